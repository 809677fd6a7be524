#pragma once
// An outside OBX database as the tests' Jet 4 writer makes it, and the working-paper folders beside it:
// two clients (235 with audits 2001-2003, 300 with a large 2006 balance), accounts that pass, are cut to
// their parent or fail the plan, papers present and missing. `codigoTexto` stores client codes as text,
// so that a client code may hold "../".
#include "support/escritor_mdb.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace obx_prueba {

using escritor_mdb::Tipo;

inline QVariant moneda(const char* texto)
{
    return QString::fromLatin1(texto);
}

struct Cuenta {
    QString cliente;
    int anio;
    QString codigo;
    QVariant nombre;
    QVariant saldo;  // currency text, or a double
    QVariant ajuste;
    QVariant auxiliar;
};

// The big 2006 balance of client 300: 150 accounts 4300000+i with debits and 150 accounts 7000000+i with
// the same amounts as credits; each amount has cents.
inline QString importeGrande(int i)
{
    return QStringLiteral("%1.%2").arg(1000 + i * 37).arg((i * 13) % 100, 2, 10, QChar(u'0'));
}
constexpr int kCuentasGrandes = 150;

inline QList<Cuenta> cuentasObx(const QString& c235, const QString& c300)
{
    QList<Cuenta> r{
        {c235, 2002, "4", "Grupo", moneda("10.00"), {}, "S"},
        {c235, 2002, "43", "Subgrupo", moneda("5.00"), {}, "S"},
        {c235, 2002, "430", "Clientes", moneda("100.00"), {}, {}},
        {c235, 2002, "4300", "Clientes euros", moneda("125.40"), {}, "S"},
        {c235, 2002, "43001", {}, moneda("74.60"), {}, "S"},
        {c235, 2002, "5720", "Bancos", moneda("-200.00"), {}, "S"},
        {c235, 2002, "700", "Ventas", moneda("0"), {}, "S"},
        {c235, 2003, "999", "Sin plan", moneda("50.00"), {}, "S"},
        {c235, 2003, "4300", "Clientes euros", moneda("-50.00"), {}, "S"},
    };
    for (int i = 0; i < kCuentasGrandes; ++i) {
        r.append(
            {c300, 2006, QString::number(4300000 + i), QStringLiteral("Cliente %1").arg(i), importeGrande(i), {}, "S"});
        r.append({c300,
                  2006,
                  QString::number(7000000 + i),
                  QStringLiteral("Venta %1").arg(i),
                  "-" + importeGrande(i),
                  {},
                  "S"});
    }
    return r;
}

struct Papel {
    QString cliente;
    int anio;
    QString cabecera;
    int numero;
    QString fichero;
    QString descripcion;
};

// `otras` replaces the accounts of cuentasObx, their balances of type `saldos` (currency text, or doubles).
inline void escribeBase(const QString& ruta, bool codigoTexto, const QString& c235, const QString& c300,
                        const QList<Papel>& papeles, const QList<Cuenta>& otras = {}, Tipo saldos = Tipo::Moneda)
{
    const Tipo tc = codigoTexto ? Tipo::Texto : Tipo::Largo;
    const auto codigo = [&](const QString& c) { return codigoTexto ? QVariant(c) : QVariant(c.toLongLong()); };
    escritor_mdb::Tabla clientes{
        "CLIENTES", {{"CLINUM", tc}, {"CLISOCRAZ", Tipo::Texto, 100}, {"CLICIF", Tipo::Texto, 20}}, {}};
    clientes.filas = {{codigo(c235), "Alfa S.A.", "A12345678"},
                      {codigo(c300), "Beta, S.L.", QVariant()},
                      {QVariant(), "Sin código", "B0"}};
    escritor_mdb::Tabla auditorias{
        "AUDITORI", {{"CLINUM", tc}, {"AUDANI", Tipo::Entero}, {"AUDCIEFEC", Tipo::Fecha}}, {}};
    for (int a : {2001, 2002, 2003})
        auditorias.filas.append({codigo(c235), a, QDateTime(QDate(a, 12, 31), QTime(0, 0))});
    auditorias.filas.append({codigo(c300), 2006, QDateTime(QDate(2006, 12, 31), QTime(0, 0))});
    escritor_mdb::Tabla cuentas{"CUENTAS",
                                {{"CLINUM", tc},
                                 {"AUDANI", Tipo::Entero},
                                 {"CUENUM", Tipo::Texto, 20},
                                 {"CUENOM", Tipo::Texto, 60},
                                 {"CUESAL", saldos},
                                 {"CUEAJUSAL", Tipo::Moneda},
                                 {"CUEAUX", Tipo::Texto, 1}},
                                {}};
    for (const Cuenta& c : otras.isEmpty() ? cuentasObx(c235, c300) : otras)
        cuentas.filas.append({codigo(c.cliente), c.anio, c.codigo, c.nombre, c.saldo, c.ajuste, c.auxiliar});
    escritor_mdb::Tabla igadet{"IGADET",
                               {{"CLINUM", tc},
                                {"AUDANI", Tipo::Entero},
                                {"IGACABCOD", Tipo::Texto, 10},
                                {"IGADETNUM", Tipo::Largo},
                                {"IGADETFIC", Tipo::Texto, 200},
                                {"IGADETDES", Tipo::Memo},
                                {"WPTIP", Tipo::Texto, 5}},
                               {}};
    for (const Papel& p : papeles)
        igadet.filas.append({codigo(p.cliente), p.anio, p.cabecera, p.numero, p.fichero, p.descripcion, "W"});
    escritor_mdb::Tabla documentos{
        "DOCUMENT",
        {{"DOCNOM", Tipo::Texto, 50}, {"DOCDES", Tipo::Texto, 100}, {"DOCTIP", Tipo::Texto, 1}},
        {{"Carta", "Carta de encargo", "W"}, {"Libro", "Anexo de cálculo", "x"}, {"Raro", "Otro", "Z"}}};
    escritor_mdb::escribe(ruta, {clientes, auditorias, cuentas, igadet, documentos});
}

inline void escribeFichero(const QString& ruta, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

}  // namespace obx_prueba

#include "imports/subcuentas_excel.h"

#include "core/conexion.h"
#include "core/progreso.h"
#include "imports/importacion.h"
#include "imports/revision_asientos.h"

#include <cmath>

namespace subcuentas_excel {

using hoja_excel::Celda;

namespace {

QString textoSubcuenta(const Celda& c)
{
    if (c.tipo == Celda::Tipo::Texto || c.tipo == Celda::Tipo::Vacia)
        return c.texto.trimmed();
    if (c.numero == std::floor(c.numero) && std::abs(c.numero) < 1e15)
        return QString::number(static_cast<long long>(c.numero));
    return QString::number(c.numero, 'g', 15);
}

}  // namespace

QList<Fila> filas(const hoja_excel::Hoja& hoja, int columnaCodigo, int columnaDescripcion, bool primeraFila)
{
    QList<Fila> out;
    for (int r = primeraFila ? 1 : 0; r < hoja.filas(); ++r) {
        Fila f;
        f.fila = r;
        if (columnaCodigo >= 0 && columnaCodigo < hoja.columnas())
            f.codigo = textoSubcuenta(hoja.celda(r, columnaCodigo)).remove(u'.').remove(u',');
        if (columnaDescripcion >= 0 && columnaDescripcion < hoja.columnas())
            f.descripcion = textoSubcuenta(hoja.celda(r, columnaDescripcion));
        out << f;
    }
    return out;
}

Resultado graba(Conexion& con, int proyecto, const QString& plan, const QDate& fechaDatos, const QList<Fila>& filas,
                Progreso& progreso)
{
    if (!fechaDatos.isValid())
        throw importacion::ErrorImportacion("Seleccione la fecha de los datos.");
    Resultado r;
    Transaccion t(con);
    QHash<QString, revision_asientos::CuentaPlan> cuentas = revision_asientos::leePlan(con, proyecto, plan, fechaDatos);
    progreso.inicio(QStringLiteral("Grabando subcuentas en el plan"), filas.size());
    qint64 n = 0;
    for (const Fila& f : filas) {
        progreso.avanza(++n);
        const QString registro = QString::number(f.fila + 1);
        const auto rechaza = [&](const QString& motivo) {
            ++r.erroneas;
            r.filasRojas << f.fila;
            if (!motivo.isEmpty())
                r.log << qMakePair(f.codigo, motivo);
        };
        if (f.codigo.isEmpty()) {
            rechaza({});
            continue;
        }
        if (f.codigo.size() < 5) {
            rechaza("(Registro: " + registro + ") Cuenta menos de 5 dígitos." + f.codigo + ". NO se grabará.");
            continue;
        }
        const auto it = cuentas.find(f.codigo);
        if (it != cuentas.end()) {
            // A blank description cell says nothing of the account: it keeps the name it has. A null
            // description compares as no difference, as the plan's own windows leave it.
            const QString nueva = f.descripcion;
            if (nueva.isEmpty() || it->descripcion.isNull() || it->descripcion.toString() == nueva)
                continue;
            con.ejecuta(
                "UPDATE PRO_CON_CUENTAS_CONTABLES SET DESCRIPCION = ? "
                "WHERE ID_PROYECTO = ? AND COD_PLAN = ? AND CODIGO = ? AND CLASE_CTA = ?",
                {nueva, proyecto, plan, f.codigo, it->clase});
            it->descripcion = nueva;
            ++r.actualizadas;
            continue;
        }
        const QString padre = revision_asientos::padreDe(cuentas, f.codigo);
        if (padre.isEmpty()) {
            rechaza("(Registro: " + registro + ") Cuenta sin padre asignado:" + f.codigo + ". NO se grabará.");
            continue;
        }
        revision_asientos::altaSubcuenta(con, proyecto, plan, f.codigo, f.descripcion, padre, cuentas);
        ++r.nuevas;
    }
    progreso.fin();
    t.commit();
    return r;
}

}  // namespace subcuentas_excel

#include "linkdocs/calculo.h"

#include "core/conexion.h"
#include "core/mensajes.h"
#include "linkdocs/asignaciones.h"
#include "linkdocs/saldos_vinculados.h"
#include "platform/decimal/typed_amount.h"
#include "platform/spreadsheet/cell_address.h"
#include "platform/spreadsheet/workbook.h"

#include <QRegularExpression>
#include <QSet>

namespace calculo {

namespace {

QString textoCampo(const QVariant& v)
{
    return v.isNull() || !v.isValid() ? QString() : v.toString();
}

int enteroCampo(const QVariant& v)
{
    return v.isNull() || !v.isValid() ? 0 : v.toInt();
}

__int128 potencia10(int n)
{
    __int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

std::optional<Importe> leeDecimal(QStringView t, bool comaDecimal)
{
    t = t.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool negativo = false;
    if (t.front() == u'-' || t.front() == u'+') {
        negativo = t.front() == u'-';
        t = t.mid(1);
    }
    Importe r;
    bool separador = false;
    bool digitos = false;
    for (QChar ch : t) {
        if (ch.isDigit() && ch.unicode() < 128) {
            if (r.escala > 30 || r.unidades > potencia10(30))
                return std::nullopt;
            r.unidades = r.unidades * 10 + (ch.unicode() - u'0');
            digitos = true;
            if (separador)
                ++r.escala;
        } else if ((ch == u'.' || (comaDecimal && ch == u',')) && !separador) {
            separador = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digitos)
        return std::nullopt;
    if (negativo)
        r.unidades = -r.unidades;
    return r;
}

Importe aEscala(const Importe& a, int escala)
{
    return {a.unidades * potencia10(escala - a.escala), escala};
}

// "-1" and the entries of an import that are 0 or more.
QString listaAsientos(const QVariant& regularizacion, const QVariant& cierre)
{
    QString lista = QStringLiteral("-1");
    for (const QVariant& v : {regularizacion, cierre})
        if (!v.isNull() && v.isValid() && v.toLongLong() > -1)
            lista += u',' + QString::number(v.toLongLong());
    return lista;
}

}  // namespace

std::optional<Importe> Importe::deTexto(QStringView texto)
{
    return leeDecimal(texto, false);
}

std::optional<Importe> Importe::deTecleado(QStringView texto)
{
    return leeDecimal(texto, true);
}

Importe Importe::operator+(const Importe& o) const
{
    const int e = std::max(escala, o.escala);
    return {aEscala(*this, e).unidades + aEscala(o, e).unidades, e};
}

bool Importe::operator==(const Importe& o) const
{
    const int e = std::max(escala, o.escala);
    return aEscala(*this, e).unidades == aEscala(o, e).unidades;
}

QString Importe::texto(QChar separador) const
{
    __int128 u = unidades;
    int e = escala;
    while (e > 0 && u % 10 == 0) {
        u /= 10;
        --e;
    }
    const bool negativo = u < 0;
    if (negativo)
        u = -u;
    QString digitos;
    do {
        digitos.prepend(QChar(u'0' + static_cast<int>(u % 10)));
        u /= 10;
    } while (u > 0);
    while (digitos.size() <= e)
        digitos.prepend(u'0');
    if (e > 0)
        digitos.insert(digitos.size() - e, separador);
    return negativo ? u'-' + digitos : digitos;
}

long long Importe::centimos() const
{
    if (escala <= 2)
        return static_cast<long long>(aEscala(*this, 2).unidades);
    const __int128 d = potencia10(escala - 2);
    const __int128 q = unidades / d;
    const __int128 r = unidades % d;
    const __int128 dos = r < 0 ? -r * 2 : r * 2;
    return static_cast<long long>(dos >= d ? q + (unidades < 0 ? -1 : 1) : q);
}

Importe multiplicador(const QVariant& v)
{
    if (v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty())
        return Importe::entero(1);
    const auto m = Importe::deTexto(v.toString());
    if (!m)
        throw ErrorEjecucion(errores::kTipoNoValido, QStringLiteral("Multiplicador no numérico: ") + v.toString());
    return *m;
}

std::optional<Importe> leeConstante(const QString& valor)
{
    const auto plano = decimal::plainFromTyped(valor);
    return plano ? Importe::deTexto(*plano) : std::nullopt;
}


std::vector<Importacion> Carga_Importaciones(Conexion& con, int proyecto)
{
    QList<int> proyectos{proyecto};
    QSet<int> vistos{proyecto};
    for (int actual = proyecto;;) {
        Recordset rs = con.consulta(QStringLiteral("SELECT PROYECTO_PADRE FROM USU_PROYECTOS WHERE ID = ?"), {actual});
        if (rs.Eof())
            break;
        const int padre = enteroCampo(rs.Fields(0));
        if (padre <= 0 || vistos.contains(padre))
            break;
        if (con.consulta(QStringLiteral("SELECT 1 FROM USU_PROYECTOS WHERE ID = ?"), {padre}).Eof())
            break;
        vistos.insert(padre);
        proyectos << padre;
        actual = padre;
    }
    QStringList marcas;
    QVector<QVariant> parametros;
    for (int p : proyectos) {
        marcas << QStringLiteral("?");
        parametros << p;
    }
    Recordset rs = con.consulta(QStringLiteral("SELECT * FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO IN (%1) AND TIPO IN "
                                               "('DIARIO') ORDER BY AGNO, FICHERO, VERSION")
                                    .arg(marcas.join(u',')),
                                parametros);
    std::vector<Importacion> lista;
    for (; !rs.Eof(); rs.MoveNext()) {
        Importacion i;
        i.proyecto = enteroCampo(rs.Fields(QStringLiteral("ID_PROYECTO")));
        i.agno = enteroCampo(rs.Fields(QStringLiteral("AGNO")));
        i.version = enteroCampo(rs.Fields(QStringLiteral("VERSION")));
        i.apertura = rs.Fields(QStringLiteral("ASTO_APERTURA"));
        i.regularizacion = rs.Fields(QStringLiteral("ASTO_REGULARIZACION"));
        i.cierre = rs.Fields(QStringLiteral("ASTO_CIERRE"));
        if (i.proyecto != proyecto &&
            con.consulta(QStringLiteral("SELECT 1 FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND AGNO = ? AND "
                                        "VERSION = ? LIMIT 1"),
                         {i.proyecto, i.agno, i.version})
                .Eof())
            continue;
        const QVariant descripcion = rs.Fields(QStringLiteral("DESCRIPCION"));
        const QString fichero =
            descripcion.isNull() ? textoCampo(rs.Fields(QStringLiteral("FICHERO"))) : descripcion.toString();
        const QVariant fecha = rs.Fields(QStringLiteral("FECHA_DATOS"));
        const QString fechaTexto = fecha.isNull() ? QString() : fecha.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        const QString revisado = textoCampo(rs.Fields(QStringLiteral("REVISADO")));
        const QString version = textoCampo(rs.Fields(QStringLiteral("VERSION")));
        i.columnas = {fichero,
                      version,
                      fechaTexto,
                      textoCampo(rs.Fields(QStringLiteral("REGISTROS"))),
                      textoCampo(rs.Fields(QStringLiteral("RECHAZADOS"))),
                      textoCampo(rs.Fields(QStringLiteral("NO_CRITICOS"))),
                      textoCampo(rs.Fields(QStringLiteral("IMPORTADO_POR"))),
                      revisado.isEmpty()                                                     ? QStringLiteral("NO")
                      : (revisado == QLatin1String("SI") || revisado == QLatin1String("ER")) ? revisado
                                                                                             : QString(),
                      fichero + version + fechaTexto,
                      textoCampo(i.apertura),
                      textoCampo(i.regularizacion),
                      textoCampo(i.cierre),
                      QString::number(i.proyecto)};
        lista.push_back(std::move(i));
    }
    return lista;
}

QString Dame_Grupo_Plan(Conexion& con, int proyecto, const QString& plan)
{
    Recordset rs = con.consulta(QStringLiteral("SELECT CODIGO FROM PRO_CON_SUMARIA_GRUPOS WHERE COD_PLAN = ? AND "
                                               "ID_PROYECTO = ? AND POR_DEFECTO = 1"),
                                {plan, proyecto});
    if (rs.Eof()) {
        MsgBox(QStringLiteral("No existe grupo activo de sumarias."));
        return {};
    }
    return textoCampo(rs.Fields(0));
}

QString Dame_Asientos_Regularizacion(Conexion& con, int proyecto, int agno, int version)
{
    Recordset rs = con.consulta(QStringLiteral("SELECT ASTO_REGULARIZACION, ASTO_CIERRE FROM PRO_IMPORT_EXPORT WHERE "
                                               "ID_PROYECTO = ? AND AGNO = ? AND VERSION = ?"),
                                {proyecto, agno, version});
    if (rs.Eof())
        return QStringLiteral("-1");
    return listaAsientos(rs.Fields(0), rs.Fields(1));
}

bool Carga_Parametros_Balance(Conexion& con, int proyecto, const QString& plan, Parametros_Balance& p)
{
    if (proyecto <= 0) {
        MsgBox(QStringLiteral("No tiene ningún proyecto seleccionado"), Boton::Aceptar, Icono::Critico);
        return false;
    }
    p.Cod_Plan = plan;
    p.Cod_Grupo = Dame_Grupo_Plan(con, proyecto, plan);
    Recordset rs = con.consulta(
        QStringLiteral("SELECT A.* FROM PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS A, PRO_CON_BALANCES_CAB B WHERE "
                       "A.ID_PROYECTO = B.ID_PROYECTO AND A.TIPO = B.TIPO AND A.COD_BALANCE = B.CODIGO AND A.TIPO = "
                       "'BTS' AND B.ACTIVO = 1 AND A.ID_PROYECTO = ? ORDER BY A.COD_BALANCE"),
        {proyecto});
    if (!rs.Eof()) {
        const char* columnas[4][3] = {
            {nullptr, "AGNO_ACTUAL", "VERSION_ACTUAL"},
            {"ID_PROYECTO_ANTERIOR", "AGNO_ANTERIOR", "VERSION_ANTERIOR"},
            {"ID_PROYECTO_PRE_ACTUAL", "AGNO_PRELIMINAR_ACTUAL", "VERSION_PRELIMINAR_ACTUAL"},
            {"ID_PROYECTO_PRE_ANTERIOR", "AGNO_PRELIMINAR_ANTERIOR", "VERSION_PRELIMINAR_ANTERIOR"}};
        for (int i = 0; i < 4; ++i) {
            JuegoDatos& j = p.juegos[static_cast<std::size_t>(i)];
            j.proyecto = columnas[i][0] ? enteroCampo(rs.Fields(QLatin1String(columnas[i][0]))) : proyecto;
            j.agno = enteroCampo(rs.Fields(QLatin1String(columnas[i][1])));
            j.version = enteroCampo(rs.Fields(QLatin1String(columnas[i][2])));
            j.asientos = Dame_Asientos_Regularizacion(con, j.proyecto, j.agno, j.version);
        }
    }
    return p.juegos[0].agno != 0;
}

std::optional<std::size_t> Asigna_Juegos_de_Datos(const std::vector<Importacion>& lista, const JuegoDatos& j)
{
    if (j.agno == 0 || j.version == 0)
        return std::nullopt;
    for (std::size_t i = 0; i < lista.size(); ++i) {
        const Importacion& r = lista[i];
        if (r.version == j.version && r.agno == j.agno && (j.proyecto <= 0 || r.proyecto == j.proyecto))
            return i;
    }
    return std::nullopt;
}

JuegoDatos juegoDe(Conexion&, const Importacion& i)
{
    JuegoDatos j;
    j.proyecto = i.proyecto;
    j.agno = i.agno;
    j.version = i.version;
    j.apertura = i.apertura;
    j.asientos = listaAsientos(i.regularizacion, i.cierre);
    j.ligado = true;
    return j;
}

std::vector<FilaDet> leerAsignaciones(Conexion& con, int modelo)
{
    Recordset rs = con.consulta(QStringLiteral("SELECT HOJA, FILA, COLUMNA, ORDEN, PROPIEDAD, VALOR, BLOQUE, "
                                               "JUEGO_DE_DATOS, MULTIPLICADOR, CAMBIO_MONEDA, ASIENTO_APERTURA, "
                                               "CON_AJUSTES FROM USU_DOCUMENTOS_VINCULADOS_DET WHERE ID = ? ORDER BY "
                                               "HOJA, FILA, COLUMNA, ORDEN"),
                                {modelo});
    std::vector<FilaDet> filas;
    for (; !rs.Eof(); rs.MoveNext())
        filas.push_back({rs.Fields(0), rs.Fields(1), rs.Fields(2), rs.Fields(3), rs.Fields(4), rs.Fields(5),
                         rs.Fields(6), rs.Fields(7), rs.Fields(8), rs.Fields(9), rs.Fields(10), rs.Fields(11)});
    return filas;
}

const QLocale& localeHoja()
{
    static const QLocale es(QLocale::Spanish, QLocale::Spain);
    return es;
}

namespace {

void sumaEnCelda(spreadsheet::Workbook& libro, int hoja, spreadsheet::CellRef celda, const Importe& v)
{
    const QLocale& es = localeHoja();
    QString entrada = libro.entry(hoja, celda, es);
    const QString numero = v.texto(es.decimalPoint().at(0));
    if (entrada.isEmpty()) {
        entrada = u'=' + numero;
    } else {
        if (!entrada.startsWith(u'='))
            entrada.prepend(u'=');
        entrada += u'+' + numero;
    }
    libro.setEntry(hoja, celda, entrada, es);
}

// The row's value into its cell: an amount added to what the cell holds, a text or a formula in its place.
void escribeValor(const FilaDet& f, int juego, const Importe& factor, saldos_vinculados::Memoria& memoria,
                  spreadsheet::Workbook& libro, int hoja, spreadsheet::CellRef celda,
                  const std::function<void(const char*)>& aviso)
{
    const QString propiedad = textoCampo(f.propiedad);
    const QString valor = textoCampo(f.valor);
    const QString bloque = textoCampo(f.bloque);
    const Importe multi = multiplicador(f.multiplicador);
    const bool apertura = f.apertura.toInt() == 1;
    const bool ajustes = f.ajustes.toInt() == 1;
    if (propiedad.endsWith(QLatin1String("_SUBCTA")) || propiedad.endsWith(QLatin1String("_MAYOR"))) {
        static const QStringList kCuentas{"DEBE_SUBCTA", "HABER_SUBCTA", "SALDO_SUBCTA",
                                          "DEBE_MAYOR",  "HABER_MAYOR",  "SALDO_MAYOR"};
        if (!kCuentas.contains(propiedad))
            return;
        if (valor.isEmpty()) {
            aviso("Falta subcuenta");
            return;
        }
        const Importe v = memoria.valorCuenta(juego, propiedad, valor, apertura, ajustes);
        sumaEnCelda(libro, hoja, celda, v * (multi * factor));
    } else if (propiedad == QLatin1String("SALDO_SUMARIA")) {
        if (valor.isEmpty()) {
            aviso("Falta código de sumaria.");
            return;
        }
        if (bloque.isEmpty()) {
            aviso("Falta código de bloque.");
            return;
        }
        const Importe v = memoria.valorSumaria(juego, valor, bloque, apertura, ajustes);
        sumaEnCelda(libro, hoja, celda, v * (multi * factor));
    } else if (propiedad == QLatin1String("VALOR")) {
        if (valor.isEmpty()) {
            aviso("Falta valor");
            return;
        }
        if (const auto numero = leeConstante(valor))
            sumaEnCelda(libro, hoja, celda, *numero * factor);
        else
            libro.setText(hoja, celda, valor);
    } else if (propiedad == QLatin1String("FORMULA")) {
        if (valor.isEmpty())
            return;
        libro.setEntry(hoja, celda, valor.startsWith(u'=') ? valor : u'=' + valor, localeHoja());
    }
}

// One assignment into its cell. `definida` tells whether its definition line is already recorded (by an
// earlier attempt at this row), so that a row run again has one line.
void evaluaFila(const FilaDet& f, const Contexto& c, saldos_vinculados::Memoria& memoria, spreadsheet::Workbook& libro,
                Definiciones& def, const Ganchos& g, int porcentaje, bool& definida)
{
    auto aviso = [&](const char* texto) {
        if (g.aviso)
            g.aviso(QString::fromUtf8(texto));
    };
    const QString propiedad = textoCampo(f.propiedad);
    // A constant or a formula reads no data set: the editor stores them with data set 0.
    const bool constante = propiedad == QLatin1String("VALOR") || propiedad == QLatin1String("FORMULA");
    if (textoCampo(f.juego).trimmed().isEmpty()) {
        aviso("Falta Juego de datos.");
        return;
    }
    const int juego = f.juego.toInt();
    if (!(constante && juego == 0)) {
        if (juego < 1 || juego > 4)
            throw ErrorEjecucion(errores::kTipoNoValido,
                                 QStringLiteral("Juego de datos fuera de 1 a 4: ") + textoCampo(f.juego));
        if (!c.juegos[static_cast<std::size_t>(juego - 1)].ligado)
            return;
    }
    // The table keeps sheet and row as whole numbers: 0 stands for an empty one.
    if (enteroCampo(f.hoja) <= 0) {
        aviso("Falta hoja");
        return;
    }
    const int hoja = enteroCampo(f.hoja) - 1;
    if (hoja >= libro.sheetCount())
        throw ErrorEjecucion(9, QStringLiteral("La plantilla no tiene la hoja %1").arg(hoja + 1));
    if (enteroCampo(f.fila) <= 0) {
        aviso("Falta fila");
        return;
    }
    const QString columna = textoCampo(f.columna).trimmed();
    if (columna.isEmpty()) {
        aviso("Falta columna");
        return;
    }
    const QString linea = definida ? lineaDefinicion(f) : def.Carga_Definicion_Celda(f);
    definida = true;
    if (g.progreso)
        g.progreso(porcentaje, linea);
    const bool moneda = !textoCampo(f.moneda).trimmed().isEmpty() && f.moneda.toInt() != 0;
    const auto col = spreadsheet::columnFromLetters(columna);
    if (!col)
        throw ErrorEjecucion(errores::kTipoNoValido, QStringLiteral("Columna no válida: ") + columna);
    const spreadsheet::CellRef celda{enteroCampo(f.fila) - 1, *col};
    escribeValor(f, juego, moneda ? c.cambio : Importe::entero(1), memoria, libro, hoja, celda, aviso);
}

}  // namespace

Resultado Carga_Grid(Conexion& con, const Contexto& c, const std::vector<FilaDet>& filas, spreadsheet::Workbook& libro,
                     Definiciones& def, const Ganchos& g)
{
    Proceso proceso(QStringLiteral("Carga_Grid"));
    def.limpiar();
    Resultado r;
    r.filas = static_cast<int>(filas.size());
    saldos_vinculados::Memoria memoria(con, c, filas);
    // Writing many entries does not recompute the workbook after each one: once at the end, also when
    // the run stops or fails.
    libro.setAutoRecalc(false);
    struct Recalculo {
        spreadsheet::Workbook& l;
        ~Recalculo()
        {
            l.setAutoRecalc(true);
            l.recalc();
        }
    } recalculo{libro};
    int n = 0;
    for (const FilaDet& f : filas) {
        if (g.ceder)
            g.ceder();
        if (g.detener && g.detener()) {
            r.completa = false;
            break;
        }
        ++n;
        r.leidas = n;
        const int porcentaje = static_cast<int>(static_cast<long long>(n) * 100 / r.filas);
        // Each row is one step for the error handler: its amount is computed whole before the one write
        // into its cell, so a step run again never adds the row twice, and a skipped step leaves the cell
        // as it was and the evaluation incomplete.
        bool definida = false;
        const bool hecha = trap([&] {
            evaluaFila(f, c, memoria, libro, def, g, porcentaje, definida);
        });
        if (!hecha) {
            ++r.omitidas;
            r.completa = false;
        }
    }
    return r;
}

}  // namespace calculo
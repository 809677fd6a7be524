#include "programs/cargador_access.h"

#include "core/access.h"
#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/errores.h"
#include "core/utilidades.h"
#include "platform/rtf/rtf.h"
#include "programs/biblioteca.h"

#include <QDateTime>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace programas {

namespace {
const QString kCabecera = QStringLiteral("Descripción del procedimiento");

// The block name as rich text: on a line of its own, Verdana 10 bold in dark blue.
QString rtfDeBloque(const QString& nombre)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Verdana")});
    f.setFontPointSize(10);
    f.setFontWeight(QFont::Bold);
    f.setForeground(QColor(0, 61, 122));
    c.insertText(QStringLiteral("\n") + nombre + QStringLiteral("\n"), f);
    return QString::fromLatin1(rtf::write(doc));
}

int columna(const QList<ColumnaAccess>& columnas, const QString& nombre)
{
    for (int i = 0; i < columnas.size(); ++i)
        if (columnas[i].nombre.compare(nombre, Qt::CaseInsensitive) == 0)
            return i;
    throw ErrorEjecucion(kErrorAccessTablaNoExiste,
                         QStringLiteral("La tabla PLAN_TRABAJO no tiene la columna %1.").arg(nombre));
}
}  // namespace

QVector<FilaBiblioteca> filasDelPlan(const QVector<std::pair<QVariant, QVariant>>& registros)
{
    QVector<FilaBiblioteca> filas{{0, QStringLiteral("CABPROC1"), kCabecera, kCabecera}};
    QString bloque;
    int contador = 1;
    for (const auto& [b, p] : registros) {
        ++contador;
        if (!b.isNull() && b.toString() != bloque) {
            bloque = b.toString();
            filas.append({contador, QStringLiteral("BLOQUE"), bloque, rtfDeBloque(bloque)});
            ++contador;
        }
        QString texto = p.isNull() ? QString() : p.toString();
        texto.replace(QChar(0x00A7), QStringLiteral("\r\n"));
        filas.append({contador, QStringLiteral("PROC1"), texto.left(100), texto});
    }
    return filas;
}

QString rutaProgramasAccess()
{
    return Lee_INI(SECCION_DATOS_LOCALES, QStringLiteral("Path_Programas_Access"),
                   G_Path_Base_Datos_Local + QStringLiteral("Programas.mdb"), Ruta_Fichero_INI(), false);
}

int cargaProgramaAccess(Conexion& con, const QString& ruta)
{
    // Everything is read before anything is written: a file that fails part way changes nothing.
    BaseAccess base(ruta);
    const QString tabla = QStringLiteral("PLAN_TRABAJO");
    const QList<ColumnaAccess> columnas = base.columnas(tabla);
    const int cb = columna(columnas, QStringLiteral("BLOQUE"));
    const int cp = columna(columnas, QStringLiteral("PROCEDIMIENTO"));
    QVector<std::pair<QVariant, QVariant>> registros;
    for (const QVector<QVariant>& r : base.filas(tabla))
        registros.append({r.value(cb), r.value(cp)});
    // An empty plan would replace the library's program with its header alone.
    if (registros.isEmpty())
        throw ErrorEjecucion(errores::kErrorProveedor,
                             QStringLiteral("El fichero no tiene ningún bloque ni procedimiento del programa: la "
                                            "biblioteca queda como estaba."));
    const QVector<FilaBiblioteca> filas = filasDelPlan(registros);

    const QDateTime ahora = QDateTime::currentDateTime();
    Transaccion t(con);
    con.ejecuta(QStringLiteral("INSERT IGNORE INTO USU_PROGRAMAS_GRUPOS (COD_GRUPO, DES_GRUPO, BLOQUEO_SISTEMA) "
                               "VALUES (?, 'Programa de trabajo importado', 0)"),
                {kGrupoTalvir});
    con.ejecuta(QStringLiteral("DELETE FROM USU_PROGRAMAS WHERE COD_GRUPO = ? AND ID = ?"),
                {kGrupoTalvir, kProgramaTalvir});
    for (const FilaBiblioteca& f : filas) {
        if (con.ejecuta(
                QStringLiteral("INSERT INTO USU_PROGRAMAS (COD_GRUPO, ID, ORDEN, TIPO, REFERENCIA, DESCRIPCION, "
                               "TEXTO, USUARIO, FEULTMOD) VALUES (?, ?, ?, ?, '1000', ?, ?, 'VELMO', ?)"),
                {kGrupoTalvir, kProgramaTalvir, f.orden, f.tipo, f.descripcion, f.texto, ahora}) != 1)
            throw ErrorEjecucion(5, QStringLiteral("No se ha podido grabar la fila %1 del programa.").arg(f.orden));
    }
    t.commit();
    return filas.size();
}

}  // namespace programas

#include "linkdocs/fusionados_modelos.h"

#include "core/conexion.h"
#include "core/identificadores.h"

namespace modelos_fusionados {

using modelos::textoDe;

namespace {

const QString kColumnasFusionado = QStringLiteral(
    "ID, ID_PROYECTO, CODIGO, REF_DOCUMENTO, DESCRIPCION_CORTA, DESCRIPCION, ID_DOCUMENTO_DONEEX, "
    "ID_DOCUMENTO_VINCULADO, BLOQUEO_SISTEMA, FICHERO_DATOS, NIVEL_USUARIO, FECHA_INICIO, FECHA_FIN");

Fusionado leeFusionado(const Recordset& rs)
{
    Fusionado f;
    f.id = rs.Fields(0).toInt();
    f.idProyecto = rs.Fields(1).toInt();
    f.codigo = textoDe(rs.Fields(2));
    f.referencia = textoDe(rs.Fields(3));
    f.descripcionCorta = textoDe(rs.Fields(4));
    f.descripcion = textoDe(rs.Fields(5));
    f.idProtegido = rs.Fields(6).toInt();
    f.idVinculado = rs.Fields(7).toInt();
    f.bloqueoSistema = rs.Fields(8).toInt();
    f.ficheroDatos = textoDe(rs.Fields(9));
    if (!rs.Fields(10).isNull())
        f.nivel = rs.Fields(10).toInt();
    f.inicio = rs.Fields(11).toDate();
    f.fin = rs.Fields(12).toDate();
    return f;
}

// A data workbook name becomes part of a path: no folder, no drive, nothing the file system refuses.
bool nombreDeFicheroValido(const QString& nombre)
{
    static const QString kProhibidos = QStringLiteral("\\/:*?\"<>|");
    for (QChar c : nombre)
        if (kProhibidos.contains(c) || c.unicode() < 32)
            return false;
    return nombre.trimmed() != QLatin1String(".") && nombre.trimmed() != QLatin1String("..");
}

}  // namespace

std::vector<Fusionado> listarVigentes(Conexion& con, int proyecto)
{
    Recordset rs =
        modelos::vigentesDe(con, modelos::TablaModelo::Fusionados, kColumnasFusionado,
                            QStringLiteral("ID_PROYECTO IN (0, ?)"), {proyecto}, QStringLiteral("ORDER BY CODIGO"));
    std::vector<Fusionado> lista;
    for (; !rs.Eof(); rs.MoveNext())
        lista.push_back(leeFusionado(rs));
    return lista;
}

std::optional<Fusionado> cargarVigente(Conexion& con, int id)
{
    Recordset rs =
        modelos::vigentesDe(con, modelos::TablaModelo::Fusionados, kColumnasFusionado, QStringLiteral("ID = ?"), {id});
    if (rs.Eof())
        return std::nullopt;
    return leeFusionado(rs);
}

bool codigoUsado(Conexion& con, const QString& codigo, std::optional<int> salvo)
{
    QString sql = QStringLiteral("SELECT ID FROM USU_DOCUMENTOS_FUSIONADOS WHERE UPPER(CODIGO) = ?");
    QVector<QVariant> p{codigo.toUpper()};
    if (salvo) {
        sql += QStringLiteral(" AND ID <> ?");
        p << *salvo;
    }
    return !con.consulta(sql, p).Eof();
}

std::vector<modelos::Cabecera> vinculados(Conexion& con)
{
    Recordset rs =
        con.consulta(QStringLiteral("SELECT ID, CODIGO, REF_DOCUMENTO, DESCRIPCION_CORTA, ID_DOCUMENTO, "
                                    "BLOQUEO_SISTEMA FROM USU_DOCUMENTOS_VINCULADOS_CAB ORDER BY CODIGO"));
    std::vector<modelos::Cabecera> lista;
    for (; !rs.Eof(); rs.MoveNext()) {
        modelos::Cabecera c;
        c.id = rs.Fields(0).toInt();
        c.codigo = textoDe(rs.Fields(1));
        c.referencia = textoDe(rs.Fields(2));
        c.descripcionCorta = textoDe(rs.Fields(3));
        if (!rs.Fields(4).isNull())
            c.idDocumento = rs.Fields(4).toInt();
        c.bloqueoSistema = rs.Fields(5).toInt();
        lista.push_back(c);
    }
    return lista;
}

std::vector<Protegido> protegidos(Conexion& con)
{
    Recordset rs =
        con.consulta(QStringLiteral("SELECT ID, REFERENCIA, NOMBRE FROM USU_DOCUMENTOS WHERE TIPO_DOC = 15"));
    std::vector<Protegido> lista;
    for (; !rs.Eof(); rs.MoveNext())
        lista.push_back({rs.Fields(0).toInt(), textoDe(rs.Fields(1)), textoDe(rs.Fields(2))});
    return lista;
}

Rechazo comprobar(Conexion& con, const Alta& a)
{
    if (a.modificacion)
        if (const QString r = modelos::rechazoModificacion(con, modelos::TablaModelo::Fusionados, a.id, a.nivel);
            !r.isEmpty())
            return {r, {}};
    if (a.idVinculado == 0)
        return {QStringLiteral("Ha de seleccioanr un documento vinculado"), QStringLiteral("vinculado")};
    if (a.idProtegido == 0)
        return {QStringLiteral("Ha de seleccioanr un documento protegido asociado"), QStringLiteral("protegido")};
    if (a.codigo.trimmed().isEmpty())
        return {QStringLiteral("Debe introducir un código de modelo."), QStringLiteral("codigo")};
    if (!nombreDeFicheroValido(a.ficheroDatos))
        return {QStringLiteral("El nombre del fichero de datos no puede llevar carpetas ni los caracteres "
                               "\\ / : * ? \" < > |"),
                QStringLiteral("fichero")};
    if (!a.inicio.isValid() || !a.fin.isValid() || a.fin < a.inicio)
        return {QStringLiteral("La fecha fin de vigencia debe ser mayor que la de inicio"), QStringLiteral("fechas")};
    if (codigoUsado(con, a.codigo, a.modificacion ? std::optional<int>(a.id) : std::nullopt))
        return {QStringLiteral("El código introducido ya existe registrado en BBDD."), {}};
    return {};
}

int grabar(Conexion& con, const Alta& a)
{
    const int proyecto = a.generico ? 0 : a.proyecto;
    Transaccion t(con);
    int id = a.id;
    if (!a.modificacion) {
        con.ejecuta(QStringLiteral("INSERT INTO USU_DOCUMENTOS_FUSIONADOS (ID_PROYECTO, CODIGO, REF_DOCUMENTO, "
                                   "DESCRIPCION_CORTA, DESCRIPCION, ID_DOCUMENTO_DONEEX, ID_DOCUMENTO_VINCULADO, "
                                   "BLOQUEO_SISTEMA, FICHERO_DATOS, NIVEL_USUARIO, FECHA_INICIO, FECHA_FIN) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?)"),
                    {proyecto, a.codigo.toUpper(), a.referencia.trimmed(), a.descripcionCorta, a.descripcion,
                     a.idProtegido, a.idVinculado, a.ficheroDatos, a.nivel, a.inicio, a.fin});
        id = con.consulta(QStringLiteral("SELECT LAST_INSERT_ID()")).Fields(0).toInt();
    } else {
        modelos::compruebaModelo(con, modelos::TablaModelo::Fusionados, a.id, a.leida);
        con.ejecuta(
            QStringLiteral("UPDATE USU_DOCUMENTOS_FUSIONADOS SET ID_PROYECTO = ?, DESCRIPCION_CORTA = ?, "
                           "DESCRIPCION = ?, FECHA_INICIO = ?, FECHA_FIN = ?, NIVEL_USUARIO = ?, "
                           "ID_DOCUMENTO_DONEEX = ?, ID_DOCUMENTO_VINCULADO = ?, FICHERO_DATOS = ? WHERE ID = ?"),
            {proyecto, a.descripcionCorta, a.descripcion, a.inicio, a.fin, a.nivel, a.idProtegido, a.idVinculado,
             a.ficheroDatos, a.id});
    }
    t.commit();
    return id;
}

modelos::Baja estadoBaja(Conexion& con, int id, int proyecto, int nivelUsuario)
{
    return modelos::estadoBajaDe(con, cargarVigente(con, id), id, proyecto, nivelUsuario,
                                 QStringLiteral("DOCUMENTOS_FUSIONADOS"), 15);
}

bool retirar(Conexion& con, int id)
{
    return modelos::retirarDe(con, modelos::TablaModelo::Fusionados, id);
}

bool esCopia(Conexion& con, int proyecto, const QString& codigo)
{
    return modelos::esCopiaElemento(con, proyecto, QStringLiteral("DOCUMENTOS_FUSIONADOS"), codigo);
}

}  // namespace modelos_fusionados

// The record panel of the auditor window: loading an auditor, its checks and save with the three child
// grids, the grids' deletions, retirement and deletion of the auditor.
#include "admin/NARO_FR_AUDITORES.h"

#include "admin/ui/ficha_lista.h"
#include "admin/ui/grid_filas_hijas.h"
#include "core/conexion.h"
#include "core/errores.h"
#include "core/huella_filas.h"
#include "core/mensajes.h"
#include "core/reloj.h"
#include "platform/widgets/multi_column_combo.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

bool pregunta(const QString& textoAuditoresFicha, Boton porDefecto = Boton::Si)
{
    return MsgBox(textoAuditoresFicha, Boton::Si | Boton::No, Icono::Ninguno, TITULO_VELMO, porDefecto) == Boton::Si;
}

void avisa(const QString& textoAuditoresFicha)
{
    MsgBox(textoAuditoresFicha, Boton::Aceptar, Icono::Exclamacion, TITULO_VELMO);
}

QVariant campo(const Recordset& rs, const char* columna)
{
    return rs.RecordCount() == 0 ? QVariant() : rs.valor(0, rs.FieldIndex(QString::fromLatin1(columna)));
}

QString textoAuditoresFicha(const Recordset& rs, const char* columna)
{
    const QVariant v = campo(rs, columna);
    return v.isNull() || !v.isValid() ? QString() : v.toString();
}

QString fecha(const Recordset& rs, const char* columna)
{
    const QVariant v = campo(rs, columna);
    return v.isNull() || !v.isValid() ? QString() : v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
}

}  // namespace

int NARO_FR_AUDITORES::idAuditor() const
{
    return TB_Id_Auditor->text().trimmed().toInt();
}

int NARO_FR_AUDITORES::idSeleccionado() const
{
    if (lista_->fichaVisible())
        return RS_Auditor && RS_Auditor->RecordCount() > 0 ? textoAuditoresFicha(*RS_Auditor, "ID").toInt() : 0;
    return lista_->idActual().toInt();
}

void NARO_FR_AUDITORES::Carga_Auditor()
{
    if (!lista_->hayFilas() || !RS_Auditor)
        return;
    Reloj espera;
    const Recordset& rs = *RS_Auditor;
    TB_Id_Auditor->setEnabled(false);
    TB_CODIGO->setText(textoAuditoresFicha(rs, "CODIGO"));
    TB_Razon_Social->setText(textoAuditoresFicha(rs, "RAZON_SOCIAL"));
    const QString id = textoAuditoresFicha(rs, "ID");
    TB_Id_Auditor->setText(id.isEmpty() ? QStringLiteral("0") : id);
    TB_NOMBRE->setText(textoAuditoresFicha(rs, "NOMBRE"));
    TB_Apellidos->setText(textoAuditoresFicha(rs, "APELLIDOS"));
    TB_Roac->setText(textoAuditoresFicha(rs, "ROAC"));
    TB_Nif->setText(textoAuditoresFicha(rs, "NIF"));
    const QString tipo = textoAuditoresFicha(rs, "TIPO");
    ficha_lista::seleccionaPorColumna(CBB_Tipo_Auditor, 1, tipo.isEmpty() ? QStringLiteral("I") : tipo);
    Pinta_Campos_Obligatorios();
    ficha_lista::seleccionaPorColumna(CBB_Corporacion, 0, textoAuditoresFicha(rs, "CORPORACION"));
    DT_FechaIniVig->setText(fecha(rs, "FECHA_INICIO"));
    DT_FechaFinVig->setText(fecha(rs, "FECHA_FIN"));
    CARGA_TAG();
    lista_->muestraFicha();
}

void NARO_FR_AUDITORES::Carga_Hijas()
{
    const int id = idAuditor();
    const std::pair<GridFilasHijas*, const filas_hijas::TablaHija*> grids[] = {
        {GRD_Domicilio, &auditores::kDirecciones},
        {GRD_Comunicacion, &auditores::kComunicaciones},
        {GRD_Oficina, &auditores::kOficinas}};
    const char* nombres[] = {"Carga_Direcciones", "Carga_Comunicaciones", "Carga_Oficinas"};
    for (int i = 0; i < 3; ++i) {
        Proceso p(QString::fromLatin1(nombres[i]));
        const auto filas = trap([&] { return filas_hijas::cargar(G_Conexion, *grids[i].second, id); });
        grids[i].first->muestra(filas.value_or(QVector<filas_hijas::FilaHija>{}));
    }
}

auditores::FichaAuditor NARO_FR_AUDITORES::fichaActual() const
{
    auditores::FichaAuditor f;
    f.id = TB_Id_Auditor->text();
    f.codigo = TB_CODIGO->text();
    f.tipo = CBB_Tipo_Auditor->columnValue(1);
    f.nombre = TB_NOMBRE->text();
    f.apellidos = TB_Apellidos->text();
    f.razonSocial = TB_Razon_Social->text();
    f.roac = TB_Roac->text();
    f.nif = TB_Nif->text();
    if (!CBB_Corporacion->columnValue(0).isEmpty())
        f.corporacion = CBB_Corporacion->columnValue(0).toInt();
    f.fechaInicio = DT_FechaIniVig->text();
    f.fechaFin = DT_FechaFinVig->text();
    return f;
}

bool NARO_FR_AUDITORES::Validaciones_Al_Grabar_Auditor()
{
    Proceso p(QStringLiteral("Validaciones_Al_Grabar_Auditor"));
    const auto r = trap([&] { return auditores::validar(G_Conexion, fichaActual(), QDate::currentDate()); });
    if (!r)
        return false;
    if (r->aviso) {
        avisa(*r->aviso);
        return false;
    }
    if (r->preguntarBaja && !pregunta(QStringLiteral("¿Dar de baja al auditor seleccionado?")))
        return false;
    // An office that cannot be written stops the save: it is never dropped without a word.
    if (const auto oficina = auditores::revisarOficinas(GRD_Oficina->filas())) {
        avisa(*oficina);
        return false;
    }
    return true;
}

bool NARO_FR_AUDITORES::Guarda_Auditor()
{
    Proceso p(QStringLiteral("Guarda_Auditor"));
    if (!Validaciones_Al_Grabar_Auditor())
        return false;
    if (!Auditor_Nuevo &&
        !pregunta(QStringLiteral("El auditor seleccionado ya se encuentra registrado, ¿Desea actualizar sus datos?")))
        return false;
    auto direcciones = GRD_Domicilio->filas();
    auto comunicaciones = GRD_Comunicacion->filas();
    auto oficinas = GRD_Oficina->filas();
    try {
        Reloj espera;
        // The card's print: the auditor's row and its three child lists as this card read them.
        auditores::guardar(G_Conexion, fichaActual(), Auditor_Nuevo, direcciones, comunicaciones, oficinas,
                           !Auditor_Nuevo && RS_Auditor && RS_Auditor->RecordCount() > 0
                               ? huellaFilas(*RS_Auditor) + filas_hijas::huella(GRD_Domicilio->leidas()) +
                                     filas_hijas::huella(GRD_Comunicacion->leidas()) +
                                     filas_hijas::huella(GRD_Oficina->leidas())
                               : QByteArray());
    } catch (const filas_hijas::MaestroCambiado& e) {
        avisa(ficha_lista::textoFichaCambiada(QStringLiteral("este auditor"), e));
        return false;
    } catch (const filas_hijas::FalloGuardado& e) {
        QString mensaje = QStringLiteral("El auditor no se ha grabado:") + e.error.descripcion;
        if (e.tabla == auditores::kDirecciones.tabla)
            mensaje.prepend(QStringLiteral("Las modificaciones en direcciones no se han realizado.\n"));
        else if (e.tabla == auditores::kComunicaciones.tabla)
            mensaje.prepend(QStringLiteral("Las modificaciones en comunicaciones no se han realizado.\n"));
        else if (e.tabla == auditores::kOficinas.tabla)
            mensaje.prepend(QStringLiteral("Las modificaciones en oficinas no se han realizado.\n"));
        avisa(mensaje);
        Pon_Error_Pendiente(e.error);
        if (Control_Errores(Proceso::actual()) == 1)
            throw Abortar();
        return false;
    }
    GRD_Domicilio->actualiza(direcciones);
    GRD_Comunicacion->actualiza(comunicaciones);
    GRD_Oficina->actualiza(oficinas);
    Auditor_Nuevo = false;
    RS_Auditor.reset();
    Carga_Lista_Auditores(QString::number(idAuditor()));
    VPF_SEMAFORO.clear();
    CARGA_TAG();
    lista_->muestraLista();
    CB_GRABAR->setEnabled(false);
    CB_FILTRAR->setEnabled(true);
    CB_Detalle->setEnabled(true);
    return true;
}

void NARO_FR_AUDITORES::CB_GRABAR_Click()
{
    // The change list is emptied only by a save that went through: a stopped save keeps the edits guarded.
    Guarda_Auditor();
    for (QLabel* l : {LB_Tipo_Auditor, LB_FechaIni, LB_FechaFin})
        ficha_lista::pintaObligatoria(l, true);
    Pinta_Campos_Obligatorios();
}

void NARO_FR_AUDITORES::Elimina_Fila(GridFilasHijas* grid, const filas_hijas::TablaHija& tabla,
                                     const QStringList& preguntas)
{
    ficha_lista::eliminaFilaHija(
        grid, tabla, idAuditor(), preguntas, false, [](const QString& t) { return pregunta(t, Boton::No); },
        TITULO_VELMO);
}

void NARO_FR_AUDITORES::CB_Baja_Click()
{
    // The retirement reloads the card from the database.
    if (lista_->fichaVisible() && !ficha_lista::descartaCambios(*this, TITULO_VELMO))
        return;
    Dar_De_Baja(idSeleccionado());
}

void NARO_FR_AUDITORES::Dar_De_Baja(int id)
{
    if (id == 0)
        return;
    Proceso p(QStringLiteral("Dar_De_Baja"));
    if (!pregunta(QStringLiteral("¿Dar de baja el auditor seleccionado?")))
        return;
    if (!trap([&] { auditores::darDeBaja(G_Conexion, id, QDate::currentDate()); }))
        return;
    Carga_Lista_Auditores(QString::number(id));
    if (lista_->fichaVisible()) {
        const auto rs =
            trap([&] { return G_Conexion.consulta(QStringLiteral("SELECT * FROM USU_AUDITORES WHERE ID = ?"), {id}); });
        if (rs)
            RS_Auditor = *rs;
        Carga_Auditor();
    }
}

void NARO_FR_AUDITORES::CB_ELIMINAR_Click()
{
    Eliminar_Auditor(idSeleccionado());
}

void NARO_FR_AUDITORES::Eliminar_Auditor(int id)
{
    if (id == 0)
        return;
    Proceso p(QStringLiteral("Eliminar_Auditor"));
    if (!pregunta(QStringLiteral("¿Eliminar el Auditor seleccionado?"), Boton::No))
        return;
    const auto eliminado = trap([&] { return auditores::eliminar(G_Conexion, id); });
    if (!eliminado)
        return;
    if (!*eliminado) {
        avisa(QStringLiteral("No es posible eliminar al auditor, existen proyectos a su nombre."));
        return;
    }
    RS_Auditor.reset();
    VPF_SEMAFORO.clear();
    Carga_Lista_Auditores(QString());
    CB_GRABAR->setEnabled(false);
    CB_FILTRAR->setEnabled(true);
    CB_Detalle->setEnabled(true);
    lista_->muestraLista();
}

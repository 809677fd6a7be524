// The record panel of the client window: loading a client, its checks and save with the addresses and
// contacts, the grids' deletions, retirement and deletion of the client.
#include "admin/NARO_FR_CLIENTES.h"

#include "admin/ui/ficha_lista.h"
#include "admin/ui/grid_filas_hijas.h"
#include "core/conexion.h"
#include "core/errores.h"
#include "core/huella_filas.h"
#include "core/mensajes.h"
#include "core/reloj.h"
#include "platform/widgets/multi_column_combo.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const QString kTituloAplicacion = QStringLiteral("VELMO");
const QString kPreguntaBaja1 = QStringLiteral(
    "Por favor, si lo que desea es tener un registro adecuado\n"
    "de los datos, no de de baja Clientes con proyectos asignados. ¿Continuar?");
const QString kPreguntaBaja2 =
    QStringLiteral("Existen proyectos abiertos a nombre\ndel cliente que se pretende dar de baja. ¿Continuar?");

bool preguntaClientesFicha(const QString& texto, Boton porDefecto = Boton::Si)
{
    return MsgBox(texto, Boton::Si | Boton::No, Icono::Pregunta, kTituloAplicacion, porDefecto) == Boton::Si;
}

void avisaClientesFicha(const QString& texto, const QString& titulo = kTituloAplicacion)
{
    MsgBox(texto, Boton::Aceptar, Icono::Exclamacion, titulo);
}

QString textoClientesFicha(const Recordset& rs, const char* columna)
{
    if (rs.RecordCount() == 0)
        return {};
    const QVariant v = rs.valor(0, rs.FieldIndex(QString::fromLatin1(columna)));
    return v.isNull() || !v.isValid() ? QString() : v.toString();
}

}  // namespace

int NARO_FR_CLIENTES::idCliente() const
{
    return TB_Id_Cliente->text().trimmed().toInt();
}

void NARO_FR_CLIENTES::Carga_Cliente()
{
    if (!lista_->hayFilas() || !RS_Cliente)
        return;
    Reloj espera;
    const Recordset& rs = *RS_Cliente;
    TB_Id_Cliente->setEnabled(false);
    TB_Razon_Social->setText(textoClientesFicha(rs, "RAZON_SOCIAL"));
    const QString id = textoClientesFicha(rs, "ID");
    TB_Id_Cliente->setText(id.isEmpty() ? QStringLiteral("0") : id);
    TB_CODIGO->setText(textoClientesFicha(rs, "CODIGO"));
    TB_NOMBRE->setText(textoClientesFicha(rs, "NOMBRE"));
    TB_Apellidos->setText(textoClientesFicha(rs, "APELLIDOS"));
    TB_Nif->setText(textoClientesFicha(rs, "NIF"));
    TB_Interesado1->setText(textoClientesFicha(rs, "TERCERO1"));
    TB_Interesado2->setText(textoClientesFicha(rs, "TERCERO2"));
    TB_Comentario->setPlainText(textoClientesFicha(rs, "MEMO"));
    const auto importe = [&](const char* c) {
        return rs.RecordCount() ? clientes::muestraImporte(rs.valor(0, rs.FieldIndex(QString::fromLatin1(c))))
                                : QStringLiteral("0");
    };
    TB_HONORARIOS->setText(importe("HONORARIOS"));
    TB_Gastos->setText(importe("GASTOS_FAC"));
    const QString estatus = textoClientesFicha(rs, "ESTATUS");
    ficha_lista::seleccionaPorColumna(CBB_ESTADO, 1, estatus.isEmpty() ? QStringLiteral("0") : estatus);
    const QString tipo = textoClientesFicha(rs, "TIPO");
    ficha_lista::seleccionaPorColumna(CBB_Tipo_Cliente, 1, tipo.isEmpty() ? QStringLiteral("P") : tipo);
    Pinta_Campos_Obligatorios();
    const QString t1 = textoClientesFicha(rs, "TIPOCLIENTE1");
    const QString t2 = textoClientesFicha(rs, "TIPOCLIENTE2");
    ficha_lista::seleccionaPorColumna(CBB_Tipo_Cliente1, 0, t1.isEmpty() ? QStringLiteral("0") : t1);
    ficha_lista::seleccionaPorColumna(CBB_Tipo_Cliente2, 0, t2.isEmpty() ? QStringLiteral("0") : t2);
    CB_GRABAR->setEnabled(estatus.toInt() == clientes::kEstadoActivo);
    CARGA_TAG();
    lista_->muestraFicha();
}

void NARO_FR_CLIENTES::Carga_Direcciones()
{
    Proceso p(QStringLiteral("Carga_Direcciones"));
    const int id = idCliente();
    const auto filas = trap([&] { return filas_hijas::cargar(G_Conexion, clientes::kDirecciones, id); });
    GRD_SITUACION->muestra(filas.value_or(QVector<filas_hijas::FilaHija>{}));
}

void NARO_FR_CLIENTES::Carga_Contactos()
{
    Proceso p(QStringLiteral("Carga_Contactos"));
    const int id = idCliente();
    const auto filas = trap([&] { return filas_hijas::cargar(G_Conexion, clientes::kContactos, id); });
    GRD_CONTACTO->muestra(filas.value_or(QVector<filas_hijas::FilaHija>{}));
}

clientes::FichaCliente NARO_FR_CLIENTES::fichaActual() const
{
    clientes::FichaCliente f;
    f.id = TB_Id_Cliente->text();
    f.estado = CBB_ESTADO->columnValue(1).isEmpty() ? 0 : CBB_ESTADO->columnValue(0).toInt();
    f.tipoId = CBB_Tipo_Cliente->columnValue(0);
    f.tipo = CBB_Tipo_Cliente->columnValue(1);
    f.codigo = TB_CODIGO->text();
    f.nombre = TB_NOMBRE->text();
    f.apellidos = TB_Apellidos->text();
    f.razonSocial = TB_Razon_Social->text();
    f.nif = TB_Nif->text();
    f.tercero1 = TB_Interesado1->text();
    f.tercero2 = TB_Interesado2->text();
    const auto clase = [](MultiColumnCombo* c) {
        return c->columnValue(1).isEmpty() ? std::nullopt : std::optional<int>(c->columnValue(0).toInt());
    };
    f.tipoCliente1 = clase(CBB_Tipo_Cliente1);
    f.tipoCliente2 = clase(CBB_Tipo_Cliente2);
    f.memo = TB_Comentario->toPlainText();
    f.honorarios = TB_HONORARIOS->text();
    f.gastos = TB_Gastos->text();
    return f;
}

bool NARO_FR_CLIENTES::Validaciones_Al_Grabar_Cliente()
{
    Proceso p(QStringLiteral("Validaciones_Al_Grabar_Cliente"));
    const auto aviso = trap([&] { return clientes::validar(G_Conexion, fichaActual()); });
    if (!aviso)
        return false;
    if (*aviso) {
        avisaClientesFicha((*aviso)->texto, (*aviso)->tituloPrograma ? TITULO_VELMO : kTituloAplicacion);
        return false;
    }
    return true;
}

void NARO_FR_CLIENTES::Guarda_Cliente()
{
    Proceso p(QStringLiteral("Guarda_Cliente"));
    const clientes::FichaCliente f = fichaActual();
    const bool almacenado = !Es_Nuevo && RS_Cliente && RS_Cliente->RecordCount() > 0;
    if (almacenado && f.estado == clientes::kEstadoBaja &&
        textoClientesFicha(*RS_Cliente, "ESTATUS") != QString::number(clientes::kEstadoBaja)) {
        if (!preguntaClientesFicha(kPreguntaBaja1))
            return;
        const auto proyectos = trap([&] { return clientes::tieneProyectos(G_Conexion, idCliente()); });
        if (proyectos.value_or(false) && !preguntaClientesFicha(kPreguntaBaja2))
            return;
    }
    if (!Validaciones_Al_Grabar_Cliente())
        return;
    if (!Es_Nuevo && !preguntaClientesFicha(QStringLiteral(
                         "El cliente seleccionado ya se encuentra registrado, ¿Desea actualizar sus datos?")))
        return;
    auto direcciones = GRD_SITUACION->filas();
    auto contactos = GRD_CONTACTO->filas();
    try {
        Reloj espera;
        // The card's print: the client's row and its addresses and contacts as this card read them.
        clientes::guardar(G_Conexion, f, Es_Nuevo, direcciones, contactos,
                          almacenado ? huellaFilas(*RS_Cliente) + filas_hijas::huella(GRD_SITUACION->leidas()) +
                                           filas_hijas::huella(GRD_CONTACTO->leidas())
                                     : QByteArray());
    } catch (const filas_hijas::MaestroCambiado& e) {
        avisaClientesFicha(ficha_lista::textoFichaCambiada(QStringLiteral("este cliente"), e));
        return;
    } catch (const filas_hijas::FalloGuardado& e) {
        QString mensaje = QStringLiteral("El cliente no se ha grabado: ") + e.error.descripcion;
        if (e.tabla == clientes::kDirecciones.tabla)
            mensaje.prepend(QStringLiteral("Las modificaciones en direcciones no se han realizado.\n"));
        else if (e.tabla == clientes::kContactos.tabla)
            mensaje.prepend(QStringLiteral("Las modificaciones en contactos no se han realizado.\n"));
        avisaClientesFicha(mensaje);
        Pon_Error_Pendiente(e.error);
        if (Control_Errores(Proceso::actual()) == 1)
            throw Abortar();
        return;
    }
    GRD_SITUACION->actualiza(direcciones);
    GRD_CONTACTO->actualiza(contactos);
    Es_Nuevo = false;
    Carga_Lista_Clientes(QString::number(idCliente()));
    VPF_SEMAFORO.clear();
    CB_GRABAR->setEnabled(false);
    CARGA_TAG();
    CB_FILTRAR->setEnabled(true);
    CB_Detalle->setEnabled(true);
    lista_->muestraLista();
}

void NARO_FR_CLIENTES::CB_GRABAR_Click()
{
    Guarda_Cliente();
}

void NARO_FR_CLIENTES::Elimina_Fila(GridFilasHijas* grid, const filas_hijas::TablaHija& tabla, const QString& texto)
{
    ficha_lista::eliminaFilaHija(
        grid, tabla, idCliente(), {texto}, true, [](const QString& t) { return preguntaClientesFicha(t, Boton::No); },
        kTituloAplicacion);
}

void NARO_FR_CLIENTES::CB_Baja_Click()
{
    if (lista_->fichaVisible()) {
        if (Es_Nuevo || !RS_Cliente || RS_Cliente->RecordCount() == 0)
            return;
        // The retirement reloads the card from the database.
        if (!ficha_lista::descartaCambios(*this, kTituloAplicacion))
            return;
        if (textoClientesFicha(*RS_Cliente, "ESTATUS") != QString::number(clientes::kEstadoBaja))
            Dar_De_Baja(textoClientesFicha(*RS_Cliente, "ID").toInt());
        return;
    }
    if (lista_->hayFilas())
        Dar_De_Baja(lista_->idActual().toInt());
}

void NARO_FR_CLIENTES::Dar_De_Baja(int id)
{
    if (id == 0)
        return;
    Proceso p(QStringLiteral("Dar_De_Baja"));
    if (!preguntaClientesFicha(kPreguntaBaja1))
        return;
    const auto proyectos = trap([&] { return clientes::tieneProyectos(G_Conexion, id); });
    if (!proyectos || (*proyectos && !preguntaClientesFicha(kPreguntaBaja2)))
        return;
    if (!trap([&] { clientes::darDeBaja(G_Conexion, id); }))
        return;
    Carga_Lista_Clientes(QString::number(id));
    if (lista_->fichaVisible()) {
        const auto rs =
            trap([&] { return G_Conexion.consulta(QStringLiteral("SELECT * FROM USU_CLIENTES WHERE ID = ?"), {id}); });
        if (rs)
            RS_Cliente = *rs;
        Carga_Cliente();
    }
    ficha_lista::seleccionaPorColumna(CBB_ESTADO, 1, QString::number(clientes::kEstadoBaja));
}

void NARO_FR_CLIENTES::CB_ELIMINAR_Click()
{
    if (lista_->fichaVisible()) {
        if (!Es_Nuevo && RS_Cliente && RS_Cliente->RecordCount() > 0)
            Eliminar_Cliente(textoClientesFicha(*RS_Cliente, "ID").toInt());
        return;
    }
    Eliminar_Cliente(lista_->idActual().toInt());
}

void NARO_FR_CLIENTES::Eliminar_Cliente(int id)
{
    if (id == 0)
        return;
    Proceso p(QStringLiteral("Eliminar_Cliente"));
    if (!preguntaClientesFicha(QStringLiteral("¿Eliminar el cliente seleccionado?"), Boton::No))
        return;
    const auto eliminado = trap([&] { return clientes::eliminar(G_Conexion, id); });
    if (!eliminado)
        return;
    if (!*eliminado) {
        avisaClientesFicha(QStringLiteral("No es posible eliminar al cliente, existen proyectos abiertos su nombre\n"));
        return;
    }
    RS_Cliente.reset();
    VPF_SEMAFORO.clear();
    Carga_Lista_Clientes(QString());
    CB_GRABAR->setEnabled(false);
    CB_FILTRAR->setEnabled(true);
    CB_Detalle->setEnabled(true);
    lista_->muestraLista();
}

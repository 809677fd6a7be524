// Saving, retyping and deleting the entry of the window, and removing a line from its grid.
#include "ledger/NARO_FR_ALTA_ASIENTOS.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

bool NARO_FR_ALTA_ASIENTOS::Comprobar_Datos_Grabar()
{
    Proceso p("Comprobar_Datos_Grabar");
    QVector<asientos::FilaAsiento> filas = filasDelGrid();
    const asientos::Comprobacion r = asientos::Comprobar_Datos_Grabar(
        filas, !CBB_DATOS->value().isEmpty() && !CBB_DATOS->columnValue(1).isEmpty(), CBB_TIPO_ASIENTO->value());
    for (int i : r.quitadas)
        Grid->removeRow(2 + i);
    if (!r.quitadas.isEmpty())
        Calcula_Acumulado();
    return r.valido;
}

bool NARO_FR_ALTA_ASIENTOS::versionSinImportacionPendiente(const asientos::Version& v)
{
    const auto pendiente = trap([&] { return asientos::importacionPendiente(G_Conexion, v); });
    if (!pendiente)
        return false;
    if (pendiente->isEmpty())
        return true;
    MsgBox(*pendiente, Boton::Aceptar, Icono::Exclamacion);
    return false;
}

template <typename F>
NARO_FR_ALTA_ASIENTOS::Cambio NARO_FR_ALTA_ASIENTOS::cambiaAsientoLeido(F&& paso)
{
    QString cambiado;
    const bool hecho = trap([&] {
        try {
            paso();
        } catch (const asientos::AsientoCambiado& e) {
            cambiado = e.error().descripcion;
        }
    });
    if (!cambiado.isEmpty()) {
        MsgBox(cambiado, Boton::Aceptar, Icono::Exclamacion);
        return Cambio::Cambiado;
    }
    return hecho ? Cambio::Hecho : Cambio::Fallo;
}

bool NARO_FR_ALTA_ASIENTOS::Graba_Asiento()
{
    Proceso p("Graba_Asiento");
    if (!Comprobar_Datos_Grabar())
        return false;
    const auto v = versionSeleccionada();
    if (!v) {
        MsgBox("No existe procedencia de datos para dar de alta los asientos");
        return false;
    }
    if (v->agno < 2000 || v->agno > 3000) {
        MsgBox("El año del fichero de datos es erroneo:" + QString::number(v->agno));
        return false;
    }
    if (!versionSinImportacionPendiente(*v))
        return false;
    TB_ULTIMO_DEBE->setText(Grid->text(1, 3));
    PN_PROGRESO->setStyleSheet({});
    PN_PROGRESO->setText("Grabando el asiento...");
    PN_PROGRESO->show();
    std::optional<int> numero;
    const Cambio hecho = cambiaAsientoLeido([&] {
        const asientos::Asiento a{*v, ASIENTO_A_EDITAR, DT_FECHA_ASIENTO->date(), CBB_TIPO_ASIENTO->value(),
                                  asientos::lineasDeFilas(filasDelGrid()), Huella_Asiento};
        numero = asientos::Graba_Asiento(G_Conexion, a);
    });
    PN_PROGRESO->hide();
    if (hecho == Cambio::Cambiado)
        return false;
    if (!numero) {
        MsgBox("El asiento NO ha sido grabado");
        return false;
    }
    TB_ULTIMO_ASIENTO->setText(QString::number(*numero));
    avisaVisor(true);
    Prepara_Grid("ASIENTOS");
    Carga_Cuentas();
    VPF_SEMAFORO.clear();
    if (ASIENTO_A_EDITAR == -1)
        LB_ASIENTO->setText(QString::number(Dame_Numero_Asiento()));
    return true;
}

bool NARO_FR_ALTA_ASIENTOS::guardaImportado()
{
    if (!Comprobar_Datos_Grabar())
        return false;
    const auto v = versionSeleccionada();
    const QString marca = CBB_TIPO_ASIENTO->value();
    if (marca.isEmpty()) {
        MsgBox("Seleccione tipo de asiento", Boton::Aceptar, Icono::Critico);
        return false;
    }
    if (v && !versionSinImportacionPendiente(*v))
        return false;
    const Cambio hecho =
        v ? cambiaAsientoLeido([&] { asientos::cambiaTipo(G_Conexion, *v, ASIENTO_A_EDITAR, marca, Huella_Asiento); })
          : Cambio::Fallo;
    if (hecho == Cambio::Cambiado)
        return false;
    if (hecho != Cambio::Hecho) {
        MsgBox("Error actualizando el asiento.\n\nOperación cancelada", Boton::Aceptar, Icono::Critico);
        return false;
    }
    avisaVisor(false);
    MsgBox("Asiento " + QString::number(ASIENTO_A_EDITAR) + " actualizado.", Boton::Aceptar, Icono::Ninguno, QString());
    return true;
}

void NARO_FR_ALTA_ASIENTOS::CB_GUARDAR_Click()
{
    Proceso p("CB_GUARDAR_Click");
    if (Asiento_Manual != u"S") {
        if (guardaImportado())
            Descargar();
        return;
    }
    const bool editado = ASIENTO_A_EDITAR != -1;
    if (!Graba_Asiento())
        return;
    FR_ULTIMO->show();
    if (editado)
        Descargar();
}

void NARO_FR_ALTA_ASIENTOS::CB_ELIMINAR_ASIENTO_Click()
{
    Proceso p("CB_ELIMINAR_ASIENTO_Click");
    const QString numero = LB_ASIENTO->text();
    if (MsgBox("¿Está seguro de eliminar el asiento #" + numero + "?", Boton::Si | Boton::No, Icono::Pregunta,
               QString(), Boton::No) != Boton::Si)
        return;
    // A new entry has nothing stored yet: its number is only the next free one, which another user may
    // have just saved.
    long long lineas = 0;
    if (ASIENTO_A_EDITAR != -1) {
        const auto v = versionSeleccionada();
        std::optional<long long> borradas;
        if (v &&
            cambiaAsientoLeido([&] { borradas = asientos::eliminaAsiento(G_Conexion, *v, ASIENTO_A_EDITAR,
                                                                          Huella_Asiento); }) == Cambio::Cambiado)
            return;
        if (!borradas) {
            MsgBox("Se han producido errores al eliminar el asiento " + numero, Boton::Aceptar, Icono::Ninguno,
                   QString());
            return;
        }
        lineas = *borradas;
        avisaVisor(false);
    }
    MsgBox("Se han eliminado " + QString::number(lineas) + " apunte(s) del asiento " + numero, Boton::Aceptar,
           Icono::Ninguno, QString());
    Descargar();
}

void NARO_FR_ALTA_ASIENTOS::CB_ELIMINAR_Click()
{
    const int fila = Grid->row();
    if (fila < 2)
        return;
    for (int c = 0; c < Grid->cols(); ++c)
        Grid->setCellBackColor(fila, c, QColor(255, 128, 0));
    if (MsgBox("¿Esta seguro de eliminar el apunte marcado?", Boton::Si | Boton::No, Icono::Pregunta, TITULO_VELMO,
               Boton::No) != Boton::Si) {
        for (int c = 0; c < Grid->cols(); ++c)
            Grid->setCellBackColor(fila, c, QColor(255, 255, 255));
        return;
    }
    Grid->removeRow(fila);
    VPF_SEMAFORO = "OK";
    avisaVisor(false);
    Calcula_Acumulado();
    if (Grid->rows() < 3) {
        anadeLineaVacia();
        Colorea_Asiento();
    }
}

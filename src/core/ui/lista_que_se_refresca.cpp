#include "core/ui/lista_que_se_refresca.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/ui/combos.h"

ListaQueSeRefresca::ListaQueSeRefresca(QWidget* padre, Lectura lee, QString aviso)
    : MultiColumnCombo(padre),
      lee_(std::move(lee)),
      aviso_(std::move(aviso))
{
}

void ListaQueSeRefresca::showPopup()
{
    const QString elegido = value();
    const auto filas = trap([&] { return lee_(G_Conexion); });
    if (!filas)
        return;
    clearRows();
    for (const QStringList& f : *filas)
        addRow(f);
    if (elegido.isEmpty() || !Pon_Valor_Combo(this, elegido))
        setCurrentIndex(-1);
    if (filas->isEmpty()) {
        MsgBox(aviso_, Boton::Aceptar, Icono::Exclamacion);
        return;
    }
    MultiColumnCombo::showPopup();
}

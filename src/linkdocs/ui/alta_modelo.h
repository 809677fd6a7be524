#pragma once
// What the two model windows ("Gestión de plantillas." for the linked models, "Gestión de documentos
// fusionados" for the merged ones) share: the header every model has (code, descriptions, validity, generic
// or project), the request that opens the window for a new model or a change, the mark of typed work, the
// close that asks about it, and the save that closes the window once it went through.
#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/ui/ventana.h"
#include "core/usuario.h"
#include "linkdocs/modelos.h"

#include <QByteArray>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QString>
#include <functional>
#include <optional>
#include <type_traits>

class QHBoxLayout;
class QPushButton;

class VentanaAltaModelo : public Ventana {
    Q_OBJECT
public:
    // The viewer's request: a new model, or the change of model `id`. An open window with unsaved changes
    // keeps them and refuses another request (false); otherwise the window is loaded again for it.
    virtual bool Abrir(bool modificacion, int id, const QString& referencia) = 0;

    bool L_Modificacion = false;
    int L_ID = 0;
    QString L_REF;
    bool hayCambios() const { return cambios_; }

    bool Cerrar_Ventana_Pregunta() override;

    QLineEdit* TB_CODIGO;
    QLineEdit* TB_DESCRIPCION_CORTA;
    QLineEdit* TB_DESCRIPCION;
    QDateEdit* DT_INI;
    QDateEdit* DT_FIN;
    QRadioButton* OPT_GENERICO;
    QRadioButton* OPT_PROYECTO;
    QLabel* LB_REF;
    QLabel* LB_NOMBRE;
    QLabel* LB_ID;
    QPushButton* CB_GRABAR;
    QPushButton* CB_NUEVO;
    QPushButton* CB_SALIR;

protected:
    // `visor`: the viewer marked for a reload when the window closes.
    VentanaAltaModelo(QWidget* parent, const QString& visor);
    // A date box of the header, as dd/MM/yyyy with a calendar, up to the last day a date column holds.
    static QDateEdit* fechaModelo(QWidget* padre, const char* nombre);
    // The row of "Grabar", "Nuevo" and "Salir" at the top of the window.
    QHBoxLayout* filaDeBotones() const;

    // Takes the viewer's request and starts loading for it; while unsaved changes are open it says
    // `abierto`, raises the window and refuses (false).
    bool tomaPeticion(const QString& abierto, bool modificacion, int id, const QString& referencia);
    // The load for a request is over: what the window shows now is what was read.
    void terminaCarga();
    // Empties the header: no code or descriptions, from today with no end, the generic option disabled.
    void limpiaCabecera();
    // Reads the changed model with `leer` and shows its header, keeping the print of its row that the save
    // is checked against; the model, or nothing when the read failed or the model is no longer in force.
    template <class F>
    auto cargaCabecera(F&& leer, modelos::TablaModelo tabla) -> std::invoke_result_t<F&>;
    // A list the window offers, read under the error handler: false when the read failed or, told
    // `ninguno`, when the list is empty.
    template <class L>
    static bool hayFilas(const std::optional<L>& lista, const QString& ninguno);
    // Runs the save `graba` (modelos' grabaModelo, which tells a failure with `fallo`); true when it went
    // through, and the window holds no unsaved work.
    bool grabaCabecera(const std::function<void()>& graba, const QString& fallo);
    // The header as typed, for a save's request.
    template <class A>
    void llenaAlta(A& a) const;
    // Saves what was typed and closes the window when the save went through.
    void grabaYCierra();
    // Saves what was typed; false (the window keeping it) when nothing was saved.
    virtual bool grabar() = 0;
    // Cancel, or a refused save, keeps the window open with what was typed: closing would lose it.
    void closeEvent(QCloseEvent* evento) override;

    bool cambios_ = false;
    bool cargando_ = false;
    // The changed model's row as it was read: its save goes through only while it still stands so.
    QByteArray leida_;

private:
    QString visor_;
};

template <class F>
auto VentanaAltaModelo::cargaCabecera(F&& leer, modelos::TablaModelo tabla) -> std::invoke_result_t<F&>
{
    const auto leido = trap(leer);
    if (!leido || !*leido)
        return {};
    const auto& m = **leido;
    const auto huella = trap([&] { return modelos::huellaModelo(G_Conexion, tabla, L_ID); });
    leida_ = huella ? *huella : QByteArray();
    TB_CODIGO->setText(m.codigo);
    TB_DESCRIPCION->setText(m.descripcion);
    TB_DESCRIPCION_CORTA->setText(m.descripcionCorta);
    DT_INI->setDate(m.inicio);
    DT_FIN->setDate(m.fin);
    return *leido;
}

template <class L>
bool VentanaAltaModelo::hayFilas(const std::optional<L>& lista, const QString& ninguno)
{
    if (!lista)
        return false;
    if (lista->empty()) {
        MsgBox(ninguno, Boton::Aceptar, Icono::Informacion);
        return false;
    }
    return true;
}

template <class A>
void VentanaAltaModelo::llenaAlta(A& a) const
{
    a.modificacion = L_Modificacion;
    a.id = L_ID;
    a.codigo = TB_CODIGO->text();
    a.generico = OPT_GENERICO->isChecked();
    a.proyecto = G_Proyecto.ID.toInt();
    a.referencia = LB_REF->text();
    a.descripcionCorta = TB_DESCRIPCION_CORTA->text();
    a.descripcion = TB_DESCRIPCION->text();
    a.inicio = DT_INI->date();
    a.fin = DT_FIN->date();
    a.nivel = G_Usuario.NIVEL;
    a.leida = leida_;
}

#pragma once
// The window of a master-data table whose records are edited on a card over their list (clients,
// auditors): the frame with its buttons, the list ⇄ card movement, filter and print, and every way out
// or away from a typed card (Ver detalle, a double click, Alta, Volver/Cancelar, Salir, the close box, the
// main window's close or another menu entry) asking first, with No as the default. Every field of the card
// marks the window when the user edits it (Sigue_Ediciones); a window adds only its card, its load and
// its save.
#include "admin/ui/ficha_lista.h"
#include "core/recordset.h"
#include "core/ui/ventana.h"

#include <QSize>
#include <QString>
#include <memory>

class Grid;
class QPushButton;
class QStackedWidget;

class VentanaFichaLista : public Ventana {
    Q_OBJECT
public:
    ~VentanaFichaLista() override;

    // Closes without asking.
    void Cerrar_Ventana();
    // Asks the unsaved-changes question under the window's message title when something typed is unsaved.
    bool Cerrar_Ventana_Pregunta() override;

    QWidget* FR_PRINCIPAL = nullptr;
    QPushButton* CB_FILTRAR = nullptr;
    QPushButton* CB_EMAIL = nullptr;
    QPushButton* CB_IMPRIMIR = nullptr;
    QPushButton* CB_Ayuda = nullptr;
    QStackedWidget* pila = nullptr;
    QWidget* FICHA = nullptr;
    QPushButton* CB_NUEVO = nullptr;
    QPushButton* CB_Baja = nullptr;
    QPushButton* CB_ELIMINAR = nullptr;
    QPushButton* CB_Detalle = nullptr;
    QPushButton* CB_GRABAR = nullptr;
    QPushButton* CB_SALIR = nullptr;
    QPushButton* CB_Volver = nullptr;  // on the card: back to the list

protected:
    // What differs between the windows' frames.
    struct Marco {
        QSize tamano;            // the fixed panel
        QString nombreLista;     // the list grid's name
        QString tabla;           // the records' table
        QString textoAlta;       // "Alta", "Altas"
        QString textoBaja;       // "Baja", "Bajas"
        QString tituloListado;   // the printed list's title
        QString errorListado;    // what a failed print says
        FichaLista::TextoCelda texto;
    };

    // `titulo` heads the window's questions and messages.
    VentanaFichaLista(QWidget* parent, QString titulo);

    // Builds the frame around the card `ficha` (its CB_Volver made already), the list and its FichaLista,
    // and connects the shared buttons; returns the list grid.
    Grid* montaMarco(QWidget* ficha, const Marco& marco);
    // Once the card's fields exist: each edit of any of them marks the window.
    void sigueFicha();

    // The list again ("" selects nothing).
    virtual void recargaLista(const QString& idSeleccion) = 0;
    // Shows the record just read (`rs`, no row when it is gone) on the card.
    virtual void muestraRegistro(const Recordset& rs) = 0;
    // Empties the card for a new record.
    virtual void nuevoRegistro() = 0;
    // The card is left for the list: what the window kept of the record goes.
    virtual void olvidaRegistro() = 0;
    virtual void grabar() = 0;
    virtual void daDeBaja() = 0;
    virtual void elimina() = 0;
    // The window is closing (its question answered Yes, or nothing was unsaved).
    virtual void alCerrar() {}

    // "Ver detalle" and a double click on the list: the list's current record on the card, after asking
    // when a typed card would be replaced.
    void Abre_Fila();
    void CB_NUEVO_Click();
    void CB_Volver_Click();
    void CB_SALIR_Click();

    void closeEvent(QCloseEvent* evento) override;
    // The panel keeps its size; a larger window centres it.
    void resizeEvent(QResizeEvent* evento) override;

    const QString& titulo() const { return titulo_; }

    std::unique_ptr<FichaLista> lista_;

private:
    QString titulo_;
    QString tabla_;
};

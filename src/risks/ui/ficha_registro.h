#pragma once
// What the risk and the control record windows share: the modes ("A" new, "M" edit, "X" view only),
// the change marker, "Salir", the list of the other kind opened to pick links and its write-back, the
// refresh of the window's own list after a committed save and the call to a dynamic document's link.
#include "core/interfaces/registros_auditoria.h"
#include "core/ui/ventana.h"
#include "risks/riesgos.h"

#include <QString>

// Said when a risk or control would be written with no project open.
inline const QString kSinProyectoRegistros =
    QStringLiteral("Abra un proyecto para dar de alta y grabar sus riesgos y controles.");

class Grid;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class FichaRegistro : public Ventana, public AperturaRegistro {
    Q_OBJECT
public:
    explicit FichaRegistro(riesgos::Registro tipo, QWidget* parent = nullptr);

    QString MODO = QStringLiteral("A");
    QString MI_Control;
    QString MI_Referencia;
    QString MI_Riesgo;
    QString MI_Referencias_ASIG;

    QFrame* PANEL;
    QLineEdit* TB_DESCRIPCION_CORTA;
    QPlainTextEdit* TB_DESCRIPCION;
    QComboBox* CBB_REFERENCIAS[4];
    Grid* GRID;
    QLabel* LB_REFERENCIA;
    QLineEdit* TB_REFERENCIA;
    QPlainTextEdit* TB_DESCRIPCION_CONTROLES;
    QPushButton* CB_GRABAR;
    QPushButton* CB_CONTROLES;
    QPushButton* CB_SALIR;

    // Shows record `id` in `modo` with `referencia` beside the label of view-only mode. A window that
    // holds unsaved changes of another record asks first; on No it keeps its own record (false). False too
    // when the record is no longer stored: the window is then empty and read-only.
    bool Muestra_Registro(const QString& modo, const QString& id, const QString& referencia = {});
    void Prepara_Registro(const ContextoRegistro& contexto) override;

    // The write-back of the list of the other kind: the picked identifiers and their short
    // descriptions; the record is marked changed when the list differs.
    void Recibe_Vinculos(const QString& lista, const QString& descripciones);

    void CB_SALIR_Click();
    void CB_CONTROLES_Click();

    riesgos::Registro tipo() const { return tipo_; }
    // The record's identifier as a number, 0 when it has none.
    int idRegistro() const;

protected:
    void showEvent(QShowEvent* evento) override;

    // Empties every field to the state of a fresh window.
    virtual void limpiaCampos() = 0;
    // Fills the fields from the stored record; false when it is not there (said to the user).
    virtual bool cargaRegistro(int id) = 0;

    // The change handlers: marks the record changed unless the fields are being filled.
    void marca();
    bool cargando() const { return cargando_; }
    // After the save's outcome: the committed identifier (0 when nothing was written) ends the window.
    void terminaGrabacion(int id, const QString& descripcionCorta);
    // Runs a save of the record's row and links; its outcome ends the window or keeps it open.
    void grabaConMensajes(const std::function<std::optional<int>()>& grabar, const QString& descripcionCorta);
    QString& miId() { return tipo_ == riesgos::Registro::Riesgo ? MI_Riesgo : MI_Control; }
    // The print of the record as shown (riesgos::Riesgo::huella); empty for a new one. A save writes only
    // over the record as it was read.
    QByteArray huellaCargada_;

    // Lays out the panel above the buttons.
    void montaVentana(QWidget* botonExtra = nullptr);
    // The first rows of the panel's layout (short description with the view-only reference, description,
    // the four references under `tituloReferencias`), `columnas` wide; returns the next row.
    int montaCabecera(QGridLayout* g, const QString& tituloReferencias, int columnas);
    // The grid: a header row, 25 numbered rows the user cannot renumber, the data columns of `titulos`.
    void preparaRejilla(const QStringList& titulos, const QVector<int>& anchosTwips);
    // The fields both records have: emptied, or filled from a stored record, or as the user left them.
    void limpiaComunes();
    void muestraComunes(const QString& corta, const QString& descripcion, const QStringList& referencias);
    QStringList referenciasMostradas() const;
    // A record read under the error handler; nothing (and a message naming `aviso` + id) when the row is
    // not there or the read failed.
    template <class T, class F>
    std::optional<T> leeConAviso(F&& leer, const QString& aviso, int id)
    {
        auto leido = trap(leer);
        if (!leido)
            return std::nullopt;
        if (!*leido)
            avisaQueFalta(aviso, id);
        return *leido;
    }

private:
    // Empties the window and loads its record; false when that record is no longer stored (said to the
    // user; the window is then read-only).
    bool cargaVentana();
    void avisaQueFalta(const QString& aviso, int id);

    riesgos::Registro tipo_;
    bool cargando_ = false;
    bool colocada_ = false;
    std::function<void(const QString&, const QString&)> grabado_;
};

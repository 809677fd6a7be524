#pragma once
// "Documento RTF": the rich-text working paper of the open project. One window at a time; an opener hands
// it the paper through Abrir_Papel (an empty id: a new blank paper). With no paper handed over, showing
// it completes a cross-reference whose first end was a rich-text paper (the paper is reopened, the
// recorded selection marked and the paper stored). The text lives in memory between the stored file
// and the box: no work file is written.
//
// The saves act on the paper shown. A paper that is a copy here, or that another user has open, is shown
// read-only and is never stored over its file.
#include "core/interfaces/apertura_papel_rtf.h"
#include "core/ui/ventana.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTextEdit;
class QToolBar;
class QToolButton;
class QHBoxLayout;

class NARO_FR_EDITOR_RTF : public Ventana, public AperturaPapelRtf {
    Q_OBJECT
    // The folder picker writes its choice here by name.
    Q_PROPERTY(QString ID_Carpeta MEMBER ID_Carpeta)
public:
    explicit NARO_FR_EDITOR_RTF(QWidget* parent = nullptr);
    ~NARO_FR_EDITOR_RTF() override;

    // The folder chosen with the folder picker, as its node key ("C" + the folder's ID).
    QString ID_Carpeta;

    void Abrir_Papel(const QString& idDocumento) override;

    // Toolbar tool by key; `pulsado` is the state of a two-state tool after the click.
    void TB_BARRA_Click(const QString& clave, bool pulsado = false);

    // Save panels.
    void BN_CARPETA_Click();
    void CB_GRABAR_PROYECTO_Click();
    void CB_GRABAR_GENERAL_Click();
    void CB_CANCELAR_Click();
    void CB_SALIR_Click();
    void CB_GRABAR_Click();
    // Stores the text and the link list over the shown paper's stored file; true when stored.
    bool CB_GUARGAR_ORIGINAL_Click();

    // Text events.
    void RTF_Click();
    void RTF_KeyPress();
    void RTF_KeyUp();
    void RTF_MouseDown(const QPoint& donde);

    // Links: the new count, or 0 when the paper is full; the count as before when a new reference finds
    // no selected words.
    int Agregar_Enlace(const QString& Tipo, const QString& Texto, bool Cargando, const QString& Enlace);
    void Mn_Agregar_Enlace_Click(const QString& tipo);
    void IMG_Enlace_MouseDown(int indice, bool derecho, const QPoint& donde);
    void IMG_Enlace_DblClick(int indice);
    void Mnu_Eli_Gral_Click();

    // Cross-references.
    void MNU_INS_REF_Click();
    void mnu_Asociar_Click();
    void MNU_DES_REF_Click();
    void MNU_ELI_REF_Click();
    void MNU_CAN_REF_Click();
    void Marca_Referencia(const QString& Texto);

    int Num_Enlaces() const { return static_cast<int>(IMG_Enlace.size()); }
    QStringList enlaces() const;  // the identifiers of the links, in order
    QString papelMostrado() const { return papelMostrado_; }

    // The font dialog; tests replace it. Nothing when the user cancels.
    std::function<std::optional<QFont>(const QFont& actual)> pedirFuente;

    QWidget* FR_PRINCIPAL;
    QToolBar* TB_BARRA;
    QWidget* FR_ENLACES;
    QList<QToolButton*> IMG_Enlace;  // link k is IMG_Enlace[k - 1]
    QLabel* IMG_BLOQUEO;
    QTextEdit* RTF;

    QGroupBox* FR_GRABAR;
    QPushButton* CB_GRABAR_PROYECTO;
    QPushButton* CB_GRABAR_GENERAL;
    QPushButton* CB_GUARGAR_ORIGINAL;
    QPushButton* CB_SALIR;

    QGroupBox* FR_DATOS_GRABAR;
    QLabel* LB_TIPO;
    QLineEdit* TX_NOMBRE;
    QLineEdit* TX_REFERENCIA;
    QLabel* Lb_Carpeta;
    QLineEdit* TX_CARPETA;
    QPushButton* BN_CARPETA;
    QLabel* LB_ID_CARPETA;
    QComboBox* CBB_TIPO_DOC;
    QComboBox* CBB_CATEGORIAS;
    QComboBox* CBB_IDIOMA;
    QComboBox* CBB_ORIGEN;
    QPushButton* CB_GRABAR;
    QPushButton* CB_CANCELAR;

    QMenu* mnu_general;
    QAction* MNU_INS_REF;
    QAction* MNU_ASO_REF;
    QAction* MNU_DES_REF;
    QAction* MNU_ELI_REF;
    QAction* MNU_CAN_REF;
    QAction* Mn_Agregar_Enlace_Tarea;
    QAction* Mn_Agregar_Enlace_Punto;
    QAction* Mnu_Eli_Gral;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void crearBarra();
    void crearPaneles();
    void crearMenu();
    void Form_Load(const QString& idDocumento);
    void Rama_Asociar();
    bool cargaTexto(int id);
    void leeEnlaces(const QStringList& lista);
    void llenaListas();
    void carpetaDelArbol(bool soloCarpetas);
    bool registra();
    void suelta();
    bool bloqueado() const;
    void quitaEnlace(int indice);
    void colocaEnlaces();
    QString referenciaPapel() const;
    void pegar();
    void fuente();
    void imprimir();

    bool cargada_ = false;
    bool cargandoTexto_ = false;  // a stored paper is being put into the box: no change of the user's
    long long idPapel_ = 0;       // the paper handed over when loading began
    QString papelMostrado_;       // the paper whose text is shown and which the saves act on
    QString referencia_;          // its reference and bis, which its open-document registration is under
    int bis_ = 0;
    bool registrado_ = false;
    QString Ultimo_Enlace;
    QString Enlace_Seleccionado;
    int Indice_Enlace_Seleccionado = 0;
};

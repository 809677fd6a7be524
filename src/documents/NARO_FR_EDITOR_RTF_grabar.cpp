// The editor's save panels: a new document of the project in a folder, a general template, or over the
// stored file of the paper shown.
#include "documents/NARO_FR_EDITOR_RTF.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/nodos_proyecto.h"
#include "core/proyecto.h"
#include "core/ui/ventanas_modales.h"
#include "documents/NARO_FR_CONSULTA_CARPETA_PROYECTO.h"
#include "documents/globales_carpeta.h"
#include "documents/papeles_rtf.h"
#include "documents/ui/arbol_principal.h"
#include "documents/ui/controles.h"
#include "platform/rtf/rtf.h"
#include "platform/widgets/tree.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidgetItem>

using controles::crear;

namespace {

QPushButton* boton(const char* nombre, const QString& texto, QWidget* padre)
{
    auto* b = crear<QPushButton>(nombre, padre);
    b->setText(texto);
    return b;
}

QVariant claveElegida(const QComboBox* c)
{
    return c->currentIndex() >= 0 ? c->currentData() : QVariant();
}

struct RelojEditor {
    RelojEditor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~RelojEditor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

void NARO_FR_EDITOR_RTF::crearPaneles()
{
    FR_GRABAR = crear<QGroupBox>("FR_GRABAR", FR_PRINCIPAL);
    FR_GRABAR->setTitle(QStringLiteral("Grabar documento"));
    CB_GRABAR_PROYECTO =
        boton("CB_GRABAR_PROYECTO", QStringLiteral("Insertar documento en proyecto actual"), FR_GRABAR);
    CB_GRABAR_GENERAL =
        boton("CB_GRABAR_GENERAL", QStringLiteral("Insertar documento como plantilla general"), FR_GRABAR);
    CB_GUARGAR_ORIGINAL = boton("CB_GUARGAR_ORIGINAL", QStringLiteral("Guardar datos en el original"), FR_GRABAR);
    CB_SALIR = boton("CB_SALIR", QStringLiteral("Cerrar"), FR_GRABAR);
    auto* filaGrabar = new QHBoxLayout(FR_GRABAR);
    for (QPushButton* b : {CB_GRABAR_PROYECTO, CB_GRABAR_GENERAL, CB_GUARGAR_ORIGINAL, CB_SALIR})
        filaGrabar->addWidget(b);
    filaGrabar->addStretch();
    FR_GRABAR->setVisible(false);

    FR_DATOS_GRABAR = crear<QGroupBox>("FR_DATOS_GRABAR", FR_PRINCIPAL);
    FR_DATOS_GRABAR->setTitle(QStringLiteral("Insertar en proyecto"));
    LB_TIPO = crear<QLabel>("LB_TIPO", FR_DATOS_GRABAR);
    LB_TIPO->setVisible(false);
    TX_NOMBRE = crear<QLineEdit>("TX_NOMBRE", FR_DATOS_GRABAR);
    TX_REFERENCIA = crear<QLineEdit>("TX_REFERENCIA", FR_DATOS_GRABAR);
    Lb_Carpeta = crear<QLabel>("Lb_Carpeta", FR_DATOS_GRABAR);
    Lb_Carpeta->setText(QStringLiteral("Carpeta"));
    TX_CARPETA = crear<QLineEdit>("TX_CARPETA", FR_DATOS_GRABAR);
    TX_CARPETA->setReadOnly(true);
    BN_CARPETA = boton("BN_CARPETA", QStringLiteral("..."), FR_DATOS_GRABAR);
    BN_CARPETA->setToolTip(QStringLiteral("Elegir la carpeta"));
    LB_ID_CARPETA = crear<QLabel>("LB_ID_CARPETA", FR_DATOS_GRABAR);
    LB_ID_CARPETA->setVisible(false);
    CBB_TIPO_DOC = crear<QComboBox>("CBB_TIPO_DOC", FR_DATOS_GRABAR);
    CBB_TIPO_DOC->setVisible(false);
    CBB_CATEGORIAS = crear<QComboBox>("CBB_CATEGORIAS", FR_DATOS_GRABAR);
    CBB_IDIOMA = crear<QComboBox>("CBB_IDIOMA", FR_DATOS_GRABAR);
    CBB_ORIGEN = crear<QComboBox>("CBB_ORIGEN", FR_DATOS_GRABAR);
    CB_GRABAR = boton("CB_GRABAR", QStringLiteral("Grabar"), FR_DATOS_GRABAR);
    CB_CANCELAR = boton("CB_CANCELAR", QStringLiteral("Cancelar"), FR_DATOS_GRABAR);

    auto* datos = new QHBoxLayout(FR_DATOS_GRABAR);
    auto* izquierda = new QFormLayout;
    izquierda->addRow(QStringLiteral("Nombre corto"), TX_NOMBRE);
    izquierda->addRow(QStringLiteral("Referencia"), TX_REFERENCIA);
    auto* carpeta = new QHBoxLayout;
    carpeta->addWidget(TX_CARPETA, 1);
    carpeta->addWidget(BN_CARPETA);
    izquierda->addRow(Lb_Carpeta, carpeta);
    auto* derecha = new QFormLayout;
    derecha->addRow(QStringLiteral("Categoria"), CBB_CATEGORIAS);
    derecha->addRow(QStringLiteral("Idioma"), CBB_IDIOMA);
    derecha->addRow(QStringLiteral("Origen"), CBB_ORIGEN);
    auto* botones = new QVBoxLayout;
    botones->addWidget(CB_GRABAR);
    botones->addWidget(CB_CANCELAR);
    botones->addStretch();
    datos->addLayout(izquierda, 2);
    datos->addLayout(derecha, 2);
    datos->addLayout(botones);
    FR_DATOS_GRABAR->setVisible(false);

    connect(BN_CARPETA, &QPushButton::clicked, this, &NARO_FR_EDITOR_RTF::BN_CARPETA_Click);
    connect(CB_GRABAR_PROYECTO, &QPushButton::clicked, this, &NARO_FR_EDITOR_RTF::CB_GRABAR_PROYECTO_Click);
    connect(CB_GRABAR_GENERAL, &QPushButton::clicked, this, &NARO_FR_EDITOR_RTF::CB_GRABAR_GENERAL_Click);
    connect(CB_CANCELAR, &QPushButton::clicked, this, &NARO_FR_EDITOR_RTF::CB_CANCELAR_Click);
    connect(CB_SALIR, &QPushButton::clicked, this, &NARO_FR_EDITOR_RTF::CB_SALIR_Click);
    connect(CB_GRABAR, &QPushButton::clicked, this, &NARO_FR_EDITOR_RTF::CB_GRABAR_Click);
    connect(CB_GUARGAR_ORIGINAL, &QPushButton::clicked, this, [this] { CB_GUARGAR_ORIGINAL_Click(); });
}

void NARO_FR_EDITOR_RTF::BN_CARPETA_Click()
{
    G_Carpeta_Modo = QStringLiteral("ANADIR DOC");
    auto* selector = new NARO_FR_CONSULTA_CARPETA_PROYECTO;
    selector->Padre = this;
    Muestra_Modal(selector, this);
}

void NARO_FR_EDITOR_RTF::CB_GRABAR_PROYECTO_Click()
{
    LB_TIPO->setText(QStringLiteral("PROYECTO"));
    FR_DATOS_GRABAR->setTitle(QStringLiteral("Insertar en proyecto"));
    FR_DATOS_GRABAR->setVisible(true);
    RTF->setEnabled(false);
}

void NARO_FR_EDITOR_RTF::CB_GRABAR_GENERAL_Click()
{
    BN_CARPETA->setVisible(false);
    TX_CARPETA->setVisible(false);
    Lb_Carpeta->setVisible(false);
    LB_TIPO->setText(QStringLiteral("PLANTILLA"));
    FR_DATOS_GRABAR->setTitle(QStringLiteral("Insertar como plantilla general"));
    FR_DATOS_GRABAR->setVisible(true);
    RTF->setEnabled(false);
}

void NARO_FR_EDITOR_RTF::CB_CANCELAR_Click()
{
    LB_TIPO->clear();
    FR_DATOS_GRABAR->setVisible(false);
    RTF->setEnabled(true);
}

void NARO_FR_EDITOR_RTF::CB_SALIR_Click()
{
    FR_GRABAR->setVisible(false);
}

void NARO_FR_EDITOR_RTF::CB_GRABAR_Click()
{
    Proceso p(LB_TIPO->text() == QLatin1String("PROYECTO") ? QStringLiteral("Graba_Proyecto")
                                                           : QStringLiteral("Graba_Plantilla"));
    if (bloqueado())
        return;  // a read-only paper's save button is disabled; a stray click stores nothing
    papeles_rtf::NuevoPapel papel;
    papel.nombre = TX_NOMBRE->text();
    papel.referencia = TX_REFERENCIA->text();
    papel.tipo = claveElegida(CBB_TIPO_DOC).toInt();
    papel.categoria = claveElegida(CBB_CATEGORIAS);
    papel.idioma = claveElegida(CBB_IDIOMA);
    papel.origen = claveElegida(CBB_ORIGEN);
    papel.enlaces = enlaces();
    papel.rtf = rtf::write(*RTF->document());
    // The folder chosen with the picker is the user's latest word; the one preselected from the tree
    // counts only when nothing was picked.
    papel.carpeta = ID_Carpeta.isEmpty()           ? LB_ID_CARPETA->text()
                    : ID_Carpeta.front().isDigit() ? ID_Carpeta
                                                   : ID_Carpeta.mid(1);
    const bool proyecto = LB_TIPO->text() == QLatin1String("PROYECTO");
    RelojEditor reloj;
    papeles_rtf::Rechazo rechazo;
    if (proyecto) {
        const auto r = trap([&] { return papeles_rtf::guardaEnProyecto(G_Conexion, G_Proyecto.ID.toInt(), papel); });
        if (!r)
            return;
        rechazo = r->rechazo;
        if (rechazo.mensaje.isEmpty()) {
            const int tipo = papel.tipo;
            QTreeWidgetItem* padre = nullptr;
            if (Tree* arbol = arbol_principal::arbol())
                padre = arbol->node(u'C' + papel.carpeta);
            if (padre) {
                const int imagen = tipo == nodos_proyecto::kTipoFisico ? 0 : tipo * 2 + 3;
                if (QTreeWidgetItem* nodo = arbol_principal::anadeNodo(padre, u'F' + QString::number(r->documento.id),
                                                                       r->textoNodo, imagen, imagen))
                    if (const auto color = nodos_proyecto::colorEstado(0))
                        nodo->setForeground(0, *color);
            }
        }
    } else {
        const auto r = trap([&] { return papeles_rtf::guardaComoPlantilla(G_Conexion, papel); });
        if (!r)
            return;
        rechazo = r->rechazo;
    }
    if (!rechazo.mensaje.isEmpty()) {
        MsgBox(rechazo.mensaje);
        if (rechazo.focoReferencia)
            TX_REFERENCIA->setFocus();
        return;
    }
    TX_NOMBRE->clear();
    TX_REFERENCIA->clear();
    LB_ID_CARPETA->clear();
    TX_CARPETA->clear();
    LB_TIPO->clear();
    FR_GRABAR->setVisible(false);
    Descargar();
}

bool NARO_FR_EDITOR_RTF::CB_GUARGAR_ORIGINAL_Click()
{
    Proceso p(QStringLiteral("CB_GUARGAR_ORIGINAL_Click"));
    if (papelMostrado_.isEmpty())
        return false;
    if (bloqueado()) {
        MsgBox(QStringLiteral("El documento está abierto solo para lectura: no se graba sobre el original."));
        return false;
    }
    RelojEditor reloj;
    const QByteArray texto = rtf::write(*RTF->document());
    const auto rechazo = trap([&] {
        return papeles_rtf::guardaSobreOriginal(G_Conexion, G_Proyecto.ID.toInt(), papelMostrado_.toInt(), texto,
                                                enlaces());
    });
    if (!rechazo)
        return false;
    if (!rechazo->isEmpty()) {
        MsgBox(*rechazo, Boton::Aceptar, Icono::Exclamacion);
        return false;
    }
    VPF_SEMAFORO.clear();
    FR_GRABAR->setVisible(false);
    return true;
}

#include "documents/NARO_FR_GUARDAR_FICHERO.h"

#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "documents/documentos_proyecto.h"
#include "documents/ui/arbol_principal.h"
#include "documents/ui/controles.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace dp = documentos_proyecto;
using controles::crear;

NARO_FR_GUARDAR_FICHERO::NARO_FR_GUARDAR_FICHERO(QWidget* parent)
    : Ventana(parent)
{
    setObjectName(QStringLiteral("NARO_FR_GUARDAR_FICHERO"));
    setWindowTitle(QStringLiteral("Descarga de ficheros"));
    Dir1 = crear<QLineEdit>("Dir1", this);
    Drive1 = crear<QPushButton>("Drive1", this);
    Drive1->setText(QStringLiteral("..."));
    TX_FICHERO = crear<QLineEdit>("TX_FICHERO", this);
    LB_ID = crear<QLabel>("LB_ID", this);
    LB_ID->setVisible(false);
    CB_GRABAR = crear<QPushButton>("CB_GRABAR", this);
    CB_GRABAR->setText(QStringLiteral("Grabar"));
    CB_SALIR = crear<QPushButton>("CB_SALIR", this);
    CB_SALIR->setText(QStringLiteral("Salir"));

    auto* ruta = new QHBoxLayout;
    ruta->addWidget(Dir1, 1);
    ruta->addWidget(Drive1);
    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Ruta de descarga"), ruta);
    campos->addRow(QStringLiteral("Nombre del fichero"), TX_FICHERO);
    auto* botones = new QHBoxLayout;
    botones->addWidget(CB_GRABAR);
    botones->addStretch();
    botones->addWidget(CB_SALIR);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(botones);
    todo->addLayout(campos);
    todo->addWidget(LB_ID);

    connect(Drive1, &QPushButton::clicked, this, &NARO_FR_GUARDAR_FICHERO::Drive1_Change);
    connect(CB_GRABAR, &QPushButton::clicked, this, &NARO_FR_GUARDAR_FICHERO::CB_Grabar_Click);
    connect(CB_SALIR, &QPushButton::clicked, this, &QWidget::close);
    Sigue_Cambios();
}

void NARO_FR_GUARDAR_FICHERO::showEvent(QShowEvent* e)
{
    Form_Load();
    CARGA_TAG();  // the folder and name proposed are nobody's typed work
    Ventana::showEvent(e);
}

// Every opening reads the frame's stored-file id and the stored name afresh.
void NARO_FR_GUARDAR_FICHERO::Form_Load()
{
    Proceso p(QStringLiteral("Form_Load"));
    arbol_principal::colocaJuntoAlMenu(this);
    Dir1->setText(QDir::fromNativeSeparators(G_Path_Exportacion));
    const int id = arbol_principal::ficheroElegido();
    LB_ID->setText(QString::number(id));
    TX_FICHERO->clear();
    if (id <= 0)
        return;
    const auto nombre = trap([&] { return dp::nombreFichero(G_Conexion, G_Proyecto.ID.toInt(), id); });
    if (nombre && *nombre && !(*nombre)->trimmed().isEmpty())
        TX_FICHERO->setText(**nombre);
}

// The folder chooser starts in the folder shown; the file chosen gives the folder and the name.
void NARO_FR_GUARDAR_FICHERO::Drive1_Change()
{
    const auto ruta =
        PideFichero(QStringLiteral("Ruta de descarga"), QString(), true, Dir1->text(), TX_FICHERO->text());
    if (!ruta)
        return;
    const QFileInfo f(*ruta);
    Dir1->setText(f.absolutePath());
    TX_FICHERO->setText(f.fileName());
}

void NARO_FR_GUARDAR_FICHERO::CB_Grabar_Click()
{
    Proceso p(QStringLiteral("CB_Grabar_Click"));
    const QString carpeta = Dir1->text().trimmed();
    if (carpeta.isEmpty()) {
        MsgBox(QStringLiteral("Seleccione ruta a grabar"));
        return;
    }
    const int id = LB_ID->text().toInt();
    const QString sinFichero = QStringLiteral("El documento no tiene fichero guardado en el proyecto");
    if (id <= 0) {
        MsgBox(sinFichero, Boton::Aceptar, Icono::Critico);
        Descargar();  // nothing to write, whatever was typed
        return;
    }
    const QString nombre = TX_FICHERO->text();
    if (nombre.trimmed().isEmpty() || dp::nombreSeguro(nombre) != nombre) {
        MsgBox(QStringLiteral("El nombre del fichero no puede estar vacío ni contener una ruta"), Boton::Aceptar,
               Icono::Critico);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto fichero = trap([&] { return dp::leeFichero(G_Conexion, G_Proyecto.ID.toInt(), id); });
    QApplication::restoreOverrideCursor();
    if (!fichero)
        return;
    if (!*fichero) {
        MsgBox(sinFichero, Boton::Aceptar, Icono::Critico);
        Descargar();  // nothing to write, whatever was typed
        return;
    }
    const QString ruta = QDir(carpeta).filePath(nombre);
    if (QFileInfo::exists(ruta)) {
        const Boton b =
            MsgBox(QStringLiteral("El fichero  ") + nombre + QStringLiteral(" ya existe en ") + carpeta +
                       QStringLiteral("\r\n                ¿Desea sobreescribir el documento? "),
                   Boton::Si | Boton::No | Boton::Cancelar, Icono::Critico, QStringLiteral("Sobreescribir fichero"),
                   Boton::No);  // Yes replaces the file on disk, so Enter keeps it
        if (b != Boton::Si)
            return;
    }
    // Written beside the target and renamed over it, so a failed write leaves any earlier file whole.
    QSaveFile salida(ruta);
    if (!salida.open(QIODevice::WriteOnly) || salida.write((*fichero)->bytes) != (*fichero)->bytes.size() ||
        !salida.commit()) {
        MsgBox(QStringLiteral("No se ha podido grabar el fichero en ") + ruta, Boton::Aceptar, Icono::Critico);
        return;
    }
    MsgBox(QStringLiteral("Fichero descargado en \r\n\r\n") + ruta, Boton::Aceptar, Icono::Informacion);
    Descargar();
}

#include "startup/NARO_FR_ACTUALIZADOR.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/ui/ventanas_modales.h"
#include "core/usuario.h"
#include "platform/widgets/grid.h"
#include "printing/NARO_FR_IMPRESION.h"
#include "printing/bloque_impresion.h"
#include "startup/actualizador.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

NARO_FR_ACTUALIZADOR::NARO_FR_ACTUALIZADOR(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("NARO_FR_ACTUALIZADOR");
    setWindowTitle(QStringLiteral("Actualización de VELMO"));
    setAttribute(Qt::WA_DeleteOnClose);
    TB_FICHERO = new QLineEdit(this);
    TB_FICHERO->setObjectName("TB_FICHERO");
    CB_FICHERO = new QPushButton(QStringLiteral("..."), this);
    CB_FICHERO->setObjectName("CB_FICHERO");
    CB_FICHERO->setToolTip(QStringLiteral("Seleccionar el paquete de actualización"));
    CB_LANZAR = new QPushButton(QStringLiteral("Lanzar"), this);
    CB_LANZAR->setObjectName("CB_LANZAR");
    CB_IMPRIMIR = new QPushButton(QStringLiteral("Imprimir"), this);
    CB_IMPRIMIR->setObjectName("CB_IMPRIMIR");
    CB_SALIR = new QPushButton(QStringLiteral("Salir"), this);
    CB_SALIR->setObjectName("CB_SALIR");
    CB_SALIR->setToolTip(QStringLiteral("Salir de la pantalla actual"));
    GRD_RESULTADO = new Grid(this);
    GRD_RESULTADO->setObjectName("GRD_RESULTADO");
    GRD_RESULTADO->setCols(4);
    const char* titulos[] = {"Fichero", "Nº", "Sentencia", "Resultado"};
    // Wide enough for a statement and its message to be read, on screen and in the printed list.
    const int anchos[] = {3200, 600, 7000, 3800};
    for (int c = 0; c < 4; ++c) {
        GRD_RESULTADO->setColumnCaption(c, QString::fromUtf8(titulos[c]));
        GRD_RESULTADO->setColumnWidthTwips(c, anchos[c]);
    }
    auto* arriba = new QHBoxLayout;
    arriba->addWidget(TB_FICHERO, 1);
    arriba->addWidget(CB_FICHERO);
    arriba->addWidget(CB_LANZAR);
    arriba->addWidget(CB_IMPRIMIR);
    arriba->addWidget(CB_SALIR);
    auto* v = new QVBoxLayout(this);
    v->addLayout(arriba);
    v->addWidget(GRD_RESULTADO, 1);
    resize(800, 400);
    connect(CB_FICHERO, &QPushButton::clicked, this, &NARO_FR_ACTUALIZADOR::CB_FICHERO_Click);
    connect(CB_LANZAR, &QPushButton::clicked, this, &NARO_FR_ACTUALIZADOR::CB_LANZAR_Click);
    connect(CB_SALIR, &QPushButton::clicked, this, &QWidget::close);
    connect(CB_IMPRIMIR, &QPushButton::clicked, this, &NARO_FR_ACTUALIZADOR::CB_IMPRIMIR_Click);
}

bool NARO_FR_ACTUALIZADOR::CB_FICHERO_Click()
{
    const QString actual = TB_FICHERO->text().trimmed();
    const std::optional<QString> ruta =
        PideFichero(QStringLiteral("Paquete de actualización"),
                    QStringLiteral("Paquetes de actualización (*.sql *.SQL);;Todos los ficheros (*)"), false,
                    actual.isEmpty() ? actualizador::rutaPaquete(QString()) : QFileInfo(actual).absolutePath());
    if (!ruta)
        return false;
    TB_FICHERO->setText(*ruta);
    return true;
}

void NARO_FR_ACTUALIZADOR::CB_LANZAR_Click()
{
    Proceso p(QStringLiteral("CB_LANZAR_Click"));
    if (TB_FICHERO->text().trimmed().isEmpty() && !CB_FICHERO_Click())
        return;
    // File names keep their case: this platform's file systems tell upper from lower case.
    const QFileInfo f(TB_FICHERO->text().trimmed());
    const actualizador::Resultado r = actualizador::Lanza_Actualizacion(f.absolutePath(), f.fileName());
    for (const auto& l : r.lineas)
        GRD_RESULTADO->addRow({l.fichero, l.numero, l.sentencia, l.mensaje});
    error_ = error_ || r.error;
    if (!r.omitido) {
        const auto errores = std::count_if(r.lineas.cbegin(), r.lineas.cend(), [](const auto& l) { return l.error; });
        trap([&] {
            actualizador::registraAplicacion(
                G_Conexion, f.absoluteFilePath(), int(errores),
                (r.error ? QStringLiteral("Aplicado con errores desde ") : QStringLiteral("Aplicado desde ")) + Origen);
        });
    }
    if (!Modo_Automatico)
        MsgBox(r.error ? QStringLiteral("La actualización ha terminado con errores.")
                       : QStringLiteral("Actualización realizada"),
               Boton::Aceptar, r.error ? Icono::Critico : Icono::Informacion);
}

void NARO_FR_ACTUALIZADOR::CB_IMPRIMIR_Click()
{
    Proceso p(QStringLiteral("CB_IMPRIMIR_Click"));
    if (GRD_RESULTADO->rows() <= GRD_RESULTADO->fixedRows()) {
        MsgBox(QStringLiteral("No hay resultados que imprimir."), Boton::Aceptar, Icono::Informacion);
        return;
    }
    Limpia_Datos_Impresion();
    G_Imp_Tipo = 2;
    G_Imp_Usuario = G_Usuario.ID.toInt();
    G_Imp_Con_Cabecera = G_Imp_Con_Pie = G_Imp_Con_Fecha = G_Imp_Con_Version = G_Imp_Con_Usuario =
        G_Imp_Con_Paginacion = true;
    G_Imp_Salida = 0;
    G_Imp_Orientacion = 2;
    G_Imp_Titulo = windowTitle();
    G_Imp_Descripcion = TB_FICHERO->text().trimmed();
    NARO_FR_IMPRESION* v = Nueva_Ventana_Impresion();
    // Over a runner shown modally, the preview must be modal too, or it could not be used.
    if (windowModality() != Qt::NonModal)
        v->setWindowModality(Qt::ApplicationModal);
    // A job the print service refused has told the user why.
    if (!v->INICIA_IMPRESION(true)) {
        v->close();
        return;
    }
    v->Pintar_Grid(GRD_RESULTADO, 0);
    v->FINALIZA_IMPRESION();
}

void NARO_FR_ACTUALIZADOR::Ejecuta_Actualizacion()
{
    if (ejecutado_)  // a package is applied once, however the run was started
        return;
    error_ = false;
    CB_LANZAR_Click();
    ejecutado_ = true;
    if (!error_)
        QTimer::singleShot(1000, this, &QWidget::close);
}

void NARO_FR_ACTUALIZADOR::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (Modo_Automatico && !ejecutado_)
        QTimer::singleShot(0, this, &NARO_FR_ACTUALIZADOR::Ejecuta_Actualizacion);
}

bool NARO_FR_ACTUALIZADOR::ejecutarModal()
{
    bool sinErrores = false;
    const QMetaObject::Connection c =
        connect(this, &NARO_FR_ACTUALIZADOR::cerrada, this, [&sinErrores](bool ok) { sinErrores = ok; });
    Muestra_Modal(this);
    disconnect(c);
    return sinErrores;
}

void NARO_FR_ACTUALIZADOR::closeEvent(QCloseEvent* e)
{
    emit cerrada(ejecutado_ && !error_);
    QWidget::closeEvent(e);
}

#include "imports/NARO_FR_PROCESOS.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/usuario.h"
#include "core/ui/dialogo_progreso.h"
#include "imports/NARO_FR_IMPORTADOR.h"
#include "imports/asientos_pendientes.h"
#include "imports/revision_asientos.h"
#include "imports/ui/avisos_importacion.h"
#include "imports/ui/lista_impresa.h"
#include "imports/ui/turno_ventana.h"
#include "imports/ui/ventana_sobre.h"
#include "imports/versiones_datos.h"
#include "platform/widgets/grid.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

using namespace revision_asientos;

namespace {

// Checks 2 to 5: the status shown while each runs and its log line when it passes or fails.
struct PasoRevision {
    const char* estado;
    const char* bien;
    const char* mal;
};
const PasoRevision kPasos[4] = {
    {"Comprobando cuadre del diario...", "Cuadre de diario OK", "Errores cuadre de diario"},
    {"Comprobando saldos con signo inesperado...", "Saldo de las cuentas OK", "Existen cuentas con saldo inesperado"},
    {"Comprobando saldos por grupos...", "Los grupos 1-5 vs 6,7 OK", "Los grupos 1-5 vs 6,7 están descuadrados"},
    {"Comprobando números de asiento...", "Nº Asientos OK", "Hay huecos en los asientos"},
};

}  // namespace

NARO_FR_PROCESOS::NARO_FR_PROCESOS(QWidget* parent)
    : Ventana(parent)
{
    setObjectName("NARO_FR_PROCESOS");
    setWindowTitle("Revisión de asientos importados");
    const auto campo = [this](const char* n) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromUtf8(n));
        return e;
    };
    const auto etiqueta = [this](const char* texto, QWidget* campo) {
        auto* e = new QLabel(QString::fromUtf8(texto), this);
        e->setBuddy(campo);
        return e;
    };
    TB_AÑO = campo("TB_AÑO");
    TB_FICHERO = campo("TB_FICHERO");
    TB_VERSION = campo("TB_VERSION");
    TB_APERTURA = campo("TB_APERTURA");
    TB_REGULARIZACION = campo("TB_REGULARIZACION");
    TB_CIERRE = campo("TB_CIERRE");
    auto* datos = new QGridLayout;
    datos->addWidget(etiqueta("Año:", TB_AÑO), 0, 0);
    datos->addWidget(TB_AÑO, 0, 1);
    datos->addWidget(etiqueta("Versión:", TB_VERSION), 0, 2);
    datos->addWidget(TB_VERSION, 0, 3);
    datos->addWidget(etiqueta("Fichero:", TB_FICHERO), 1, 0);
    datos->addWidget(TB_FICHERO, 1, 1, 1, 4);
    datos->setColumnStretch(4, 1);  // year and version as wide as their numbers, the file name the rest
    for (QLineEdit* numero : {TB_AÑO, TB_VERSION})
        numero->setMaximumWidth(numero->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")));

    auto* especiales = new QGroupBox("Asientos especiales:", this);
    auto* le = new QFormLayout(especiales);
    le->addRow(etiqueta("Asiento de apertura:", TB_APERTURA), TB_APERTURA);
    le->addRow(etiqueta("Asiento de regularización:", TB_REGULARIZACION), TB_REGULARIZACION);
    le->addRow(etiqueta("Asiento de cierre:", TB_CIERRE), TB_CIERRE);
    auto* comprobaciones = new QGroupBox("Comprobaciones:", this);
    auto* lc = new QVBoxLayout(comprobaciones);
    const char* checks[] = {"Validar cuentas", "Comprobar cuadre del diario por asientos",
                            "Comprobar saldos con signo inesperado", "Comprobar grupos (1-5) vs (6-7)",
                            "Comprobar si faltan números de asientos"};
    for (int i = 0; i < 5; ++i) {
        CK_VALIDAR[i] = new QCheckBox(QString::fromUtf8(checks[i]), this);
        CK_VALIDAR[i]->setObjectName(QString("CK_VALIDAR_%1").arg(i));
        CK_VALIDAR[i]->setChecked(true);
        lc->addWidget(CK_VALIDAR[i]);
    }
    auto* marcos = new QHBoxLayout;
    marcos->addWidget(especiales);
    marcos->addWidget(comprobaciones);
    CK_GRABAR = new QCheckBox("Activar la versión al finalizar", this);
    CK_GRABAR->setObjectName("CK_GRABAR");
    Grid_ = new Grid(this);
    Grid_->setObjectName("Grid");
    Grid_->setFixedRows(0);
    Grid_->setCols(1);
    Grid_->horizontalHeader()->setStretchLastSection(true);  // a log line uses the list's whole width
    // Where the list is narrow a long line wraps onto more rows of text instead of being cut, so every
    // check's result is read whole.
    Grid_->setWordWrap(true);
    // the scroll bar is always there so that the column keeps the width each row was wrapped to
    Grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    PN_PROCESO = new QLabel(this);
    PN_PROCESO->setObjectName("PN_PROCESO");
    const auto boton = [this](const char* n, const char* texto, const char* ayuda) {
        return botonImportacion(this, n, texto, ayuda);
    };
    CB_COMPROBAR = boton("CB_COMPROBAR", "Comprobar", "Revisa asientos importados");
    CB_IMPRIMIR = boton("CB_IMPRIMIR", "Imprimir", "Imprime el grid de log");
    CB_ELIMINAR_IMPORTACIONES =
        boton("CB_ELIMINAR_IMPORTACIONES", "Importaciones", "Muestra la pantalla de importaciones");
    CB_SALIR = boton("CB_SALIR", "Salir", "Salir de la pantalla actual");
    CB_IMPRIMIR->setEnabled(false);
    auto* botones = new QHBoxLayout;
    for (QPushButton* b : {CB_COMPROBAR, CB_IMPRIMIR, CB_ELIMINAR_IMPORTACIONES})
        botones->addWidget(b);
    botones->addStretch();
    botones->addWidget(CB_SALIR);

    auto* l = new QVBoxLayout(this);
    l->addLayout(datos);
    l->addLayout(marcos);
    l->addWidget(CK_GRABAR);
    l->addWidget(Grid_, 1);
    l->addWidget(PN_PROCESO);
    l->addLayout(botones);
    connect(CB_COMPROBAR, &QPushButton::clicked, this, [this] { CB_COMPROBAR_Click(); });
    connect(CB_IMPRIMIR, &QPushButton::clicked, this, [this] {
        lista_impresa::imprime(Grid_, QStringLiteral("Listado de comprobación de importación de asientos y cuentas"),
                               2);
    });
    connect(CB_ELIMINAR_IMPORTACIONES, &QPushButton::clicked, this, [this] {
        ventana_sobre::abreUnica(QStringLiteral("NARO_FR_VISOR_IMPORTACIONES"), this,
                                 CB_ELIMINAR_IMPORTACIONES->text());
    });
    connect(CB_SALIR, &QPushButton::clicked, this, [this] {
        if (Llamante)
            Llamante->Carga_Importaciones();
        close();
    });
}

void NARO_FR_PROCESOS::abreSobre(QWidget* llamante)
{
    // wide enough for its title and for a log line such as an unexpected balance to read on one row
    const int ancho = std::max({sizeHint().width(), fontMetrics().horizontalAdvance(windowTitle()) * 2,
                                fontMetrics().averageCharWidth() * 90});
    ventana_sobre::muestra(this, llamante, QSize(ancho, sizeHint().height()));
}

void NARO_FR_PROCESOS::Añade_Lista(const QString& texto, const QColor& color)
{
    Grid_->addRow({texto});
    if (color.isValid())
        Grid_->setCellForeColor(Grid_->rows() - 1, 0, color);
    Grid_->resizeRowToContents(Grid_->rows() - 1);
}

void NARO_FR_PROCESOS::CB_COMPROBAR_Click()
{
    // nothing may start a second review, delete the version under review or leave the window meanwhile
    turno_ventana::ejecuta({CB_COMPROBAR, CB_SALIR, CB_ELIMINAR_IMPORTACIONES}, enCurso_, [this] { Revisa(); });
}

void NARO_FR_PROCESOS::closeEvent(QCloseEvent* evento)
{
    if (enCurso_) {
        evento->ignore();
        return;
    }
    Ventana::closeEvent(evento);
}

void NARO_FR_PROCESOS::Revisa()
{
    Grid_->clearRows();
    for (const auto& [campo, texto] :
         {std::pair{TB_VERSION, "Falta versión del fichero"}, std::pair{TB_AÑO, "Falta año del fichero"},
          std::pair{TB_FICHERO, "Falta nombre de fichero"}})
        if (campo->text().trimmed().isEmpty()) {
            MsgBox(QString::fromUtf8(texto), Boton::Aceptar, Icono::Critico);
            return;
        }
    // A version with no lines, neither imported for their review, nor waiting for their commit, nor in the
    // journal, has nothing to review: its accounts check would report a critical fault that is none.
    const int proyecto = G_Proyecto.ID.toInt(), agno = TB_AÑO->text().toInt(), version = TB_VERSION->text().toInt();
    const auto vacia = trap([&] {
        if (versiones_datos::lineasImportadas(G_Conexion, proyecto, agno, version) > 0)
            return false;
        const auto pendientes = asientos_pendientes::de(G_Conexion, proyecto, agno, version, false);
        return !(pendientes && pendientes->lineas > 0) &&
               versiones_datos::lineasDiario(G_Conexion, proyecto, agno, version) == 0;
    });
    if (!vacia)
        return;
    if (*vacia) {
        MsgBox(QStringLiteral("La versión %1 del año %2 no tiene asientos importados: no hay nada que revisar.\r\n\r\n"
                              "Revise la versión que importó.")
                   .arg(version)
                   .arg(agno),
               Boton::Aceptar, Icono::Exclamacion);
        return;
    }
    CB_IMPRIMIR->setEnabled(false);
    CB_COMPROBAR->setEnabled(false);
    const auto fin = [this] { CB_COMPROBAR->setEnabled(true); };
    QString faltan;
    if (TB_APERTURA->text().trimmed().isEmpty())
        faltan += "Falta asiento de apertura.\r\n";
    if (TB_REGULARIZACION->text().trimmed().isEmpty())
        faltan += "Falta asiento de regularización.\r\n";
    if (TB_CIERRE->text().trimmed().isEmpty())
        faltan += "Falta asiento de cierre.\r\n";
    // The questions that let the user go on warn; the stop sign stays for the faults that stop.
    if (!faltan.isEmpty() &&
        MsgBox("ATENCION:\r\n\r\nFalta identificar algunos asientos que pueden ser indispensables para una correcta "
               "importación: \r\n\r\n" +
                   faltan + "\r\n\r\n¿Desea continuar? ",
               Boton::Si | Boton::No, Icono::Exclamacion, TITULO_VELMO, Boton::No) != Boton::Si)
        return fin();
    bool todas = true;
    for (auto* c : CK_VALIDAR)
        todas = todas && c->isChecked();
    if (!todas &&
        MsgBox("ATENCION:\r\n\r\nSi no pasa todos los comprobadores NO se pasará el filtro de comprobación y no "
               "podrá disponer de los datos.\r\n\r\n¿Desea continuar? ",
               Boton::Si | Boton::No, Icono::Exclamacion, TITULO_VELMO, Boton::No) != Boton::Si)
        return fin();
    Comprobar();
    for (int i = 1; i <= 5; ++i)
        if (!Resultados[i])
            CB_IMPRIMIR->setEnabled(true);
    // An account check that did not run found nothing: the version still cannot be committed without it,
    // as the question above warned, but no critical error is reported for it.
    if (!CK_VALIDAR[0]->isChecked()) {
        MsgBox(
            "No se han validado las cuentas: la versión no se activará sin esa comprobación.\r\nMarque \"Validar "
            "cuentas\" y relance el proceso de comprobación.",
            Boton::Aceptar, Icono::Exclamacion);
        return fin();
    }
    if (!Resultados[1]) {
        MsgBox(
            "Se han producido errores CRÍTICOS durante la comprobación.\r\nExisten cuentas que no coinciden con el "
            "plan contable.\r\nRevise el plan contable y relance el proceso de comprobación.",
            Boton::Aceptar, Icono::Critico);
        return fin();
    }
    // One question for all the checks that failed or did not run, naming each, rather than the same
    // question once per check.
    QString noCriticos;
    for (int i = 2; i <= 5; ++i)
        if (!Resultados[i])
            noCriticos += " - " +
                          (CK_VALIDAR[i - 1]->isChecked() ? QString::fromUtf8(kPasos[i - 2].mal)
                                                          : CK_VALIDAR[i - 1]->text() + " (no se ha realizado)") +
                          "\r\n";
    if (!noCriticos.isEmpty() &&
        MsgBox("Se han producido errores no críticos durante la comprobación:\r\n\r\n" + noCriticos +
                   "\r\nVerifique la lista antes de actualizar los datos\r\n\r\n¿Desea continuar con el proceso de "
                   "incorporación de datos?",
               Boton::Si | Boton::No, Icono::Informacion, TITULO_VELMO, Boton::No) != Boton::Si)
        return fin();
    PN_PROCESO->setText("Comprobaciones realizadas");
    // Without the tick the checks are all the button does: the user is told so, not left to think the
    // version is in the journal.
    if (!CK_GRABAR->isChecked()) {
        Añade_Lista(kSinActivar, QColor(255, 0, 0));
        MsgBox(kSinActivar, Boton::Aceptar, Icono::Informacion);
    }
    if (CK_GRABAR->isChecked()) {
        if (MsgBox("Se actualizará la versión para que los datos estén disponibles.\r\nSi la versión ya existe se "
                   "reemplazarán los datos.\r\n\r\n¿Continuar con la actualización?\r\n",
                   Boton::Si | Boton::No, Icono::Informacion, TITULO_VELMO, Boton::No) != Boton::Si)
            return fin();
        PN_PROCESO->setText("Guardando datos...");
        QList<Linea> log;
        try {
            // shown only while another import of the project keeps the commit waiting
            DialogoProgreso espera(this, windowTitle());
            grabarAsientos(G_Conexion, {G_Proyecto.ID.toInt(), TB_AÑO->text().toInt(), TB_VERSION->text().toInt()},
                           Especiales::desdeTexto(TB_APERTURA->text(), TB_REGULARIZACION->text(), TB_CIERRE->text()),
                           log, Hallazgos_No_Criticos, &espera,
                           (G_Usuario.Nombre + " " + G_Usuario.Apellido_1).left(20), Carga_Revisada);
        } catch (const ErrorEjecucion& e) {
            log << Linea{"ERROR en el proceso de grabación: " + textoErrorGrabacion(e), true};
        }
        for (const Linea& l : log)
            Añade_Lista(l.texto, l.roja ? QColor(255, 0, 0) : QColor(0, 0, 255));
        PN_PROCESO->setText("Proceso finalizado");
        if (Llamante) {
            Llamante->Busca_Version();
            Llamante->Carga_Importaciones();
        }
    }
    fin();
}

void NARO_FR_PROCESOS::Comprobar()
{
    Resultados.fill(false);
    Hallazgos_No_Criticos = 0;
    const Version v{G_Proyecto.ID.toInt(), TB_AÑO->text().toInt(), TB_VERSION->text().toInt()};
    Carga_Revisada = cargaRevisada(G_Conexion, v);
    const Especiales e = Especiales::desdeTexto(TB_APERTURA->text(), TB_REGULARIZACION->text(), TB_CIERRE->text());
    QStringList log;
    const auto vuelca = [&] {
        for (const QString& t : log)
            Añade_Lista(t);
        log.clear();
    };
    DialogoProgreso progreso(this, windowTitle());
    try {
        if (CK_VALIDAR[0]->isChecked()) {
            PN_PROCESO->setText("Comprobando cuentas...");
            try {
                Resultados[1] = validaCuentas(G_Conexion, v, log, progreso);
            } catch (const importacion::ErrorImportacion& err) {
                MsgBox(err.texto());
            }
            vuelca();
            Añade_Lista(Resultados[1] ? "Cuentas OK" : "Errores en cuentas o faltan datos.");
        }
        const std::function<bool()> comprueba[4] = {
            [&] { return compruebaCuadreDiario(G_Conexion, v, log); },
            [&] { return compruebaSaldoEsperado(G_Conexion, v, e, log); },
            [&] { return compruebaGrupos(G_Conexion, v, log); },
            [&] { return compruebaHuecos(G_Conexion, v, log); },
        };
        for (int i = 0; i < 4; ++i) {
            // the later checks wait for a passed account check only when that check was asked for
            if (!CK_VALIDAR[i + 1]->isChecked() || (CK_VALIDAR[0]->isChecked() && !Resultados[1]))
                continue;
            PN_PROCESO->setText(QString::fromUtf8(kPasos[i].estado));
            // each check is one statement on the server: the bar moves from one to the next
            progreso.inicio(QString::fromUtf8(kPasos[i].estado), 4);
            progreso.avanza(i);
            Resultados[i + 2] = comprueba[i]();
            progreso.avanza(i + 1);
            // each line a later check writes is one fault it found
            Hallazgos_No_Criticos += log.size();
            vuelca();
            Añade_Lista(QString::fromUtf8(Resultados[i + 2] ? kPasos[i].bien : kPasos[i].mal));
        }
    } catch (const ErrorEjecucion& err) {
        MsgBox(err.error().descripcion, Boton::Aceptar, Icono::Critico);
    } catch (const Cancelado&) {
        Añade_Lista("Comprobación cancelada por el usuario", QColor(255, 0, 0));
    }
    progreso.fin();
}

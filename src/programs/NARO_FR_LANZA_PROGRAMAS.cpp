#include "programs/NARO_FR_LANZA_PROGRAMAS.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/interfaces/ventana_principal.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/recordset.h"
#include "core/reloj.h"
#include "core/usuario.h"
#include "platform/rtf/rtf.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/window_registry.h"
#include "printing/NARO_FR_IMPRESION.h"
#include "printing/bloque_impresion.h"
#include "programs/cargador_access.h"
#include "programs/documento_programa.h"
#include "programs/generacion.h"
#include "workflow/ui/avisos_tareas.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>

namespace {
const QColor kGris(224, 224, 224);

template <class W>
W* controlPrograma(QWidget* padre, const char* nombre)
{
    auto* w = new W(padre);
    w->setObjectName(QString::fromLatin1(nombre));
    return w;
}

QPushButton* botonPrograma(QWidget* padre, const char* nombre, const QString& texto, const QString& ayuda)
{
    auto* b = controlPrograma<QPushButton>(padre, nombre);
    b->setText(texto);
    b->setToolTip(ayuda);
    return b;
}

QString tituloAplicacion()
{
    return QCoreApplication::applicationName();
}

// The main window's tree of the open project, read again after its program documents changed.
void recargaArbolProyecto()
{
    auto* principal =
        dynamic_cast<VentanaPrincipal*>(WindowRegistry::instance().findLoaded(QStringLiteral("NARO_FR_MENU")));
    if (!principal)
        return;
    if (Tree* arbol = principal->arbolProyecto())
        principal->Cargar_Sistema_Referencia(arbol, 1, G_Proyecto.ID);
}

int cuentaMarcados(const QVector<programas::FilaPrograma>& filas, bool soloGenerados)
{
    int n = 0;
    for (const programas::FilaPrograma& f : filas)
        if (f.marcada && f.tipo == QLatin1String("PROC1") && (!soloGenerados || f.generada))
            ++n;
    return n;
}
}  // namespace

NARO_FR_LANZA_PROGRAMAS::NARO_FR_LANZA_PROGRAMAS(QWidget* parent)
    : Ventana(parent)
{
    setObjectName(QStringLiteral("NARO_FR_LANZA_PROGRAMAS"));
    setWindowTitle(QStringLiteral("Ejecución de programas"));
    setAttribute(Qt::WA_DeleteOnClose);

    Label6 = controlPrograma<QLabel>(this, "Label6");
    Label6->setText(QStringLiteral("Seleccionar grupo:"));
    CBB_GRUPO = controlPrograma<MultiColumnCombo>(this, "CBB_GRUPO");
    CBB_GRUPO->setColumns({QStringLiteral("Código"), QStringLiteral("Descripción"), QString()});
    CBB_GRUPO->setColumnHidden(2, true);
    CBB_GRUPO->setDisplayColumn(1);
    CBB_GRUPO->setMinimumWidth(380);
    GRD_Programas = controlPrograma<QTreeWidget>(this, "GRD_Programas");
    // The mark is the check box of each row, before its caption.
    GRD_Programas->setColumnCount(1);
    GRD_Programas->setHeaderLabels({QStringLiteral("Programa")});
    GRD_Programas->setWordWrap(true);
    GRD_Programas->setContextMenuPolicy(Qt::CustomContextMenu);
    RTF = controlPrograma<QTextEdit>(this, "RTF");
    RTF->setReadOnly(true);
    CB_Nivel1 = botonPrograma(this, "CB_Nivel1", QStringLiteral("1"), QStringLiteral("Ver sólo los títulos"));
    CB_Nivel2 = botonPrograma(this, "CB_Nivel2", QStringLiteral("2"), QStringLiteral("Ver títulos y bloques"));
    CB_Nivel3 = botonPrograma(this, "CB_Nivel3", QStringLiteral("3"), QStringLiteral("Ver todos los procedimientos"));
    chk_Si = botonPrograma(this, "chk_Si", QStringLiteral("V"), QStringLiteral("Marcar todo"));
    chk_No = botonPrograma(this, "chk_No", QStringLiteral("X"), QStringLiteral("Desmarcar todo"));
    for (QPushButton* b : {CB_Nivel1, CB_Nivel2, CB_Nivel3, chk_Si, chk_No})
        b->setFixedWidth(36);
    CB_GENERAR = botonPrograma(this, "CB_GENERAR", QStringLiteral("Generar seleccionados"),
                               QStringLiteral("Genera las tareas de los procedimientos marcados"));
    CB_ELIMINAR = botonPrograma(this, "CB_ELIMINAR", QStringLiteral("Eliminar seleccionados"),
                                QStringLiteral("Elimina las tareas de los procedimientos marcados"));
    CB_LANZAR = botonPrograma(this, "CB_LANZAR", QStringLiteral("Ver"),
                              QStringLiteral("Muestra los programas de los procedimientos marcados"));
    CB_Ayuda = botonPrograma(this, "CB_Ayuda", QStringLiteral("Ayuda"), QStringLiteral("Ayuda"));
    CB_SALIR = botonPrograma(this, "CB_SALIR", QStringLiteral("Salir"), QStringLiteral("Salir"));
    Command1 = botonPrograma(this, "Command1", QStringLiteral("Cargar programa desde Access"),
                             QStringLiteral("Carga el programa de trabajo del fichero Access de la configuración"));
    Command1->setVisible(programas::ofreceCargador(G_Usuario.NIVEL));
    mnuDescripcion = new QMenu(this);
    mnuDescripcion->setObjectName(QStringLiteral("mnuDescripcion"));
    QAction* mnuDetalle = mnuDescripcion->addAction(QStringLiteral("Ver detalle"));
    mnuDetalle->setObjectName(QStringLiteral("mnuDetalle"));

    auto* grupo = new QHBoxLayout;
    grupo->addWidget(Label6);
    grupo->addWidget(CBB_GRUPO, 1);
    grupo->addSpacing(12);
    for (QPushButton* b : {CB_Nivel1, CB_Nivel2, CB_Nivel3, chk_Si, chk_No})
        grupo->addWidget(b);
    auto* panel = new QSplitter(Qt::Vertical, this);
    panel->addWidget(GRD_Programas);
    panel->addWidget(RTF);
    panel->setStretchFactor(0, 3);
    panel->setStretchFactor(1, 1);
    auto* botones = new QHBoxLayout;
    botones->addWidget(Command1);
    botones->addStretch();
    for (QPushButton* b : {CB_GENERAR, CB_ELIMINAR, CB_LANZAR, CB_Ayuda, CB_SALIR})
        botones->addWidget(b);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(grupo);
    todo->addWidget(panel, 1);
    todo->addLayout(botones);
    resize(1100, 620);

    connect(CBB_GRUPO, &QComboBox::activated, this, [this] { Construye_Arbol_Programas(); });
    connect(GRD_Programas, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* it, int columna) {
        if (pintando_ || columna != 0)
            return;
        marcaFila(items_.indexOf(it), it->checkState(0) == Qt::Checked);
    });
    // The detail pane stays in place, so that the rows do not move under the mouse between the press
    // and the release of a click on a mark.
    connect(GRD_Programas, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* it) { muestraTexto(items_.indexOf(it)); });
    connect(GRD_Programas, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { mnuDescripcion->popup(GRD_Programas->viewport()->mapToGlobal(p)); });
    connect(mnuDetalle, &QAction::triggered, this,
            [this] { muestraTexto(items_.indexOf(GRD_Programas->currentItem())); });
    connect(CB_Nivel1, &QPushButton::clicked, this, [this] { Contraer(1); });
    connect(CB_Nivel2, &QPushButton::clicked, this, [this] { Contraer(2); });
    connect(CB_Nivel3, &QPushButton::clicked, this, [this] { Contraer(3); });
    connect(chk_Si, &QPushButton::clicked, this, [this] { todas(true); });
    connect(chk_No, &QPushButton::clicked, this, [this] { todas(false); });
    connect(CB_GENERAR, &QPushButton::clicked, this, [this] { CB_Generar_Click(); });
    connect(CB_ELIMINAR, &QPushButton::clicked, this, [this] { CB_Eliminar_Click(); });
    connect(CB_LANZAR, &QPushButton::clicked, this, [this] { CB_LANZAR_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(CB_Ayuda, &QPushButton::clicked, this, [this] {
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(this, &f1);
    });
    connect(CB_SALIR, &QPushButton::clicked, this, [this] { Descargar(); });

    Carga_Combos();
    // The first group is chosen, so that the library shows at once.
    if (CBB_GRUPO->rows() > 0) {
        CBB_GRUPO->setCurrentIndex(0);
        Construye_Arbol_Programas();
    }
}

void NARO_FR_LANZA_PROGRAMAS::Carga_Combos()
{
    Proceso p(QStringLiteral("Carga_Combos"));
    const auto lista = trap([] { return programas::grupos(G_Conexion); });
    CBB_GRUPO->clearRows();
    if (!lista)
        return;
    for (const programas::Grupo& g : *lista)
        CBB_GRUPO->addRow({g.codigo, g.descripcion, QString::number(g.bloqueo)});
}

programas::Contexto NARO_FR_LANZA_PROGRAMAS::contexto() const
{
    return {CBB_GRUPO->value(), G_Proyecto.ID.toInt(), G_Usuario.ID, G_Usuario.CODIGO};
}

void NARO_FR_LANZA_PROGRAMAS::Construye_Arbol_Programas()
{
    const QString grupo = CBB_GRUPO->value();
    if (grupo.isEmpty())
        return;
    Proceso p(QStringLiteral("Construye_Arbol_Programas"));
    Reloj espera;
    const int bloqueo = CBB_GRUPO->columnValue(2).toInt();
    const auto filas = trap([&] { return programas::arbol(G_Conexion, grupo, bloqueo, G_Proyecto.ID.toInt()); });
    pintando_ = true;
    GRD_Programas->clear();
    items_.clear();
    filas_ = filas ? *filas : QVector<programas::FilaPrograma>{};
    QTreeWidgetItem* titulo = nullptr;
    QTreeWidgetItem* bloque = nullptr;
    for (const programas::FilaPrograma& f : filas_) {
        auto* it = new QTreeWidgetItem;
        it->setText(0, f.descripcion);
        it->setToolTip(0, rtf::plainText(f.texto).trimmed());
        it->setCheckState(0, Qt::Unchecked);
        QFont fuente = it->font(0);
        if (f.tipo == QLatin1String("TITULO")) {
            fuente.setBold(true);
            GRD_Programas->addTopLevelItem(it);
            titulo = it;
            bloque = nullptr;
        } else if (f.tipo == QLatin1String("BLOQUE")) {
            fuente.setBold(true);
            it->setForeground(0, QColor(153, 0, 0));
            if (titulo)
                titulo->addChild(it);
            else
                GRD_Programas->addTopLevelItem(it);
            bloque = it;
        } else {
            it->setForeground(0, QColor(0, 0, 255));
            if (f.generada)
                it->setBackground(0, kGris);
            if (bloque)
                bloque->addChild(it);
            else if (titulo)
                titulo->addChild(it);
            else
                GRD_Programas->addTopLevelItem(it);
        }
        it->setFont(0, fuente);
        items_.append(it);
    }
    GRD_Programas->expandAll();
    pintando_ = false;
    RTF->clear();
}

void NARO_FR_LANZA_PROGRAMAS::muestraTexto(int r)
{
    if (r < 0 || r >= filas_.size())
        return;
    rtf::read(filas_[r].texto, *RTF->document());
}

void NARO_FR_LANZA_PROGRAMAS::pintaMarcas()
{
    pintando_ = true;
    for (int r = 0; r < filas_.size() && r < items_.size(); ++r)
        items_[r]->setCheckState(0, filas_[r].marcada ? Qt::Checked : Qt::Unchecked);
    pintando_ = false;
}

void NARO_FR_LANZA_PROGRAMAS::marcaFila(int r, bool v)
{
    if (r < 0 || r >= filas_.size())
        return;
    programas::marca(filas_, r, v);
    pintaMarcas();
    muestraTexto(r);
}

void NARO_FR_LANZA_PROGRAMAS::todas(bool v)
{
    for (programas::FilaPrograma& f : filas_)
        f.marcada = v;
    pintaMarcas();
}

void NARO_FR_LANZA_PROGRAMAS::Contraer(int nivel)
{
    for (int r = 0; r < filas_.size(); ++r) {
        const QString& tipo = filas_[r].tipo;
        if (tipo == QLatin1String("TITULO"))
            items_[r]->setExpanded(nivel > 1);
        else if (tipo == QLatin1String("BLOQUE"))
            items_[r]->setExpanded(nivel > 2);
    }
}

void NARO_FR_LANZA_PROGRAMAS::trasCambio()
{
    Construye_Arbol_Programas();
    Refresca_Alerta_Tareas();
    recargaArbolProyecto();
}

void NARO_FR_LANZA_PROGRAMAS::CB_Generar_Click()
{
    Proceso p(QStringLiteral("CB_Generar_Click"));
    const programas::Contexto ctx = contexto();
    if (ctx.grupo.isEmpty() || ctx.proyecto == 0) {
        MsgBox(QStringLiteral("Abra un proyecto y elija un grupo de programas para generar sus tareas."),
               Boton::Aceptar);
        return;
    }
    const auto copias = trap([&] { return programas::copiasDeMaestro(G_Conexion, ctx, filas_); });
    if (!copias)
        return;
    if (!copias->isEmpty() &&
        MsgBox(
            QStringLiteral("Los siguientes programas seleccionados se encuentran en \nestado 'Master' en otra máquina, "
                           "puede generarlos si lo desea, si bien no serán \nsincronizados en caso de conflicto "
                           "entre 'Master'.\n") +
                copias->join(QLatin1Char('\n')) + QStringLiteral("\n\n¿Continuar?"),
            Boton::Si | Boton::No, Icono::Ninguno, tituloAplicacion()) != Boton::Si)
        return;
    if (MsgBox(QStringLiteral("¿Generar tareas de los programas seleccionados?"), Boton::Si | Boton::No,
               Icono::Ninguno) != Boton::Si)
        return;
    const int marcados = cuentaMarcados(filas_, false);
    if (marcados == 0) {
        MsgBox(QStringLiteral("No existen programas seleccionados."), Boton::Aceptar);
        return;
    }
    const int generados = cuentaMarcados(filas_, true);
    // Generating again keeps the work done in the tasks that exist, and the question says so.
    if (generados > 0 &&
        MsgBox(QStringLiteral("ATENCION!!!\nSe han detectado %1 tareas ya generadas de programas seleccionados,\n"
                              "si continúa, dichas tareas se conservarán con el trabajo realizado en ellas.\n"
                              "¿Continuar (S/N)?")
                   .arg(generados),
               Boton::Si | Boton::No) != Boton::Si)
        return;
    std::optional<programas::Generacion> generacion;
    {
        Reloj espera;
        generacion = trap([&] { return programas::generar(G_Conexion, ctx, filas_); });
    }
    trasCambio();
    if (!generacion) {
        MsgBox(QStringLiteral("No se han generado las tareas: el proyecto queda como estaba."), Boton::Aceptar,
               Icono::Exclamacion);
        return;
    }
    // The run ends by saying what it made.
    if (const auto resumen = trap([&] { return programas::resumenGeneracion(G_Conexion, ctx, *generacion); }))
        MsgBox(*resumen, Boton::Aceptar, Icono::Informacion);
}

void NARO_FR_LANZA_PROGRAMAS::CB_Eliminar_Click()
{
    Proceso p(QStringLiteral("CB_Eliminar_Click"));
    if (MsgBoxBorrar(
            QStringLiteral("¿Eliminar tareas de los programas seleccionados?\n\nEste proceso eliminará toda la "
                           "información completada\nreferente a estos programas.")) != Boton::Si)
        return;
    if (cuentaMarcados(filas_, false) == 0) {
        MsgBox(QStringLiteral("No existen programas seleccionados para eliminar."), Boton::Aceptar);
        return;
    }
    const programas::Contexto ctx = contexto();
    bool hecho = false;
    {
        Reloj espera;
        hecho = trap([&] { programas::eliminar(G_Conexion, ctx, filas_); });
    }
    if (!hecho)
        MsgBox(QStringLiteral("No se han eliminado las tareas: el proyecto queda como estaba."), Boton::Aceptar,
               Icono::Exclamacion);
    trasCambio();
}

void NARO_FR_LANZA_PROGRAMAS::CB_LANZAR_Click()
{
    const QStringList lista = programas::programasMarcados(filas_);
    if (lista.isEmpty()) {
        MsgBox(QStringLiteral("No hay selección."), Boton::Aceptar);
        return;
    }
    for (const QString& id : lista)
        Mostrar_Programa(CBB_GRUPO->value(), id, 0);
}

void NARO_FR_LANZA_PROGRAMAS::Mostrar_Programa(const QString& Grupo, const QString& ID_PROGRAMA, int ID_ARBOL)
{
    Proceso p(QStringLiteral("Mostrar_Programa"));
    if (ID_PROGRAMA.isEmpty())
        return;
    NARO_FR_IMPRESION* v = nullptr;
    {
        Reloj espera;
        v = Nueva_Ventana_Impresion();
        // Every value of the page head is set for this job: nothing is left from the job printed before.
        const int salida = G_Imp_Salida;
        impresion::G_Bloque_Impresion = impresion::BloqueImpresion{};
        G_Imp_Salida = salida;
        G_Imp_Tipo = 1;
        G_Imp_Auditor = QString::number(G_Proyecto.AUDITOR);
        G_Imp_Usuario = G_Usuario.ID.toInt();
        G_Imp_Con_Logotipo = G_Imp_Con_Cabecera = G_Imp_Con_Pie = true;
        G_Imp_Con_Fecha = G_Imp_Con_Usuario = G_Imp_Con_Paginacion = G_Imp_Con_Version = true;
        G_Imp_Orientacion = 1;
        const auto titulo = trap([&] { return programas::tituloPrograma(G_Conexion, Grupo, ID_PROGRAMA); });
        G_Imp_Titulo = titulo && !titulo->isEmpty() ? *titulo : QStringLiteral("Programa: ") + ID_PROGRAMA;
        G_Imp_Cliente = G_Proyecto.Nombre_Cliente;
        G_Imp_Fecha_Examen = G_Proyecto.Fecha_Cierre;
        trap([&] {
            Recordset rs = G_Conexion.consulta(
                QStringLiteral("SELECT REFERENCIA, INI_PREPARADO, FECHA_PREPARADO, INI_REVISADO, FECHA_REVISADO "
                               "FROM PRO_DOCUMENTOS_FICHEROS WHERE ID = ? AND ID_PROYECTO = ?"),
                {ID_ARBOL, G_Proyecto.ID.toInt()});
            if (rs.Eof())
                return;
            const auto texto = [&](const char* campo) { return programas::textoCampo(rs, campo); };
            const auto fecha = [&](const char* campo) {
                const QVariant v = rs.Fields(QString::fromLatin1(campo));
                return v.isNull() ? QString() : v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
            };
            G_Imp_Ini_Revisado = texto("INI_REVISADO");
            G_Imp_Ini_Preparado = texto("INI_PREPARADO");
            G_Imp_Referencia = texto("REFERENCIA");
            G_Imp_Fecha_Revisado = fecha("FECHA_REVISADO");
            G_Imp_Fecha_Preparado = fecha("FECHA_PREPARADO");
        });
    }
    if (!v->INICIA_IMPRESION(true)) {
        MsgBox(QStringLiteral("Error al imprimir programa."), Boton::Aceptar, Icono::Ninguno, tituloAplicacion());
        v->close();
        return;
    }
    bool escrito = false;
    {
        Reloj espera;
        Proceso lanza(QStringLiteral("Lanza_Programa"));
        escrito = trap([&] {
            programas::pintaPrograma(v->trabajo(),
                                     programas::leePrograma(G_Conexion, G_Proyecto.ID.toInt(), Grupo, ID_PROGRAMA));
        });
    }
    if (!escrito)
        MsgBox(QStringLiteral("Error en impresión del programa: ") + ID_PROGRAMA, Boton::Aceptar, Icono::Ninguno,
               tituloAplicacion());
    if (!v->FINALIZA_IMPRESION()) {
        MsgBox(QStringLiteral("Error al imprimir programa."), Boton::Aceptar, Icono::Ninguno, tituloAplicacion());
        return;
    }
    v->raise();
    v->activateWindow();
}

void NARO_FR_LANZA_PROGRAMAS::Command1_Click()
{
    Proceso p(QStringLiteral("Command1_Click"));
    const QString ruta = programas::rutaProgramasAccess();
    if (!QFileInfo(ruta).isFile()) {
        MsgBox(QStringLiteral("Error al abrir la base de datos"), Boton::Aceptar, Icono::Ninguno, tituloAplicacion());
        return;
    }
    bool hecho = false;
    {
        Reloj espera;
        hecho = trap([&] { programas::cargaProgramaAccess(G_Conexion, ruta); });
    }
    if (!hecho) {
        MsgBox(QStringLiteral("No se ha cargado el programa: la biblioteca queda como estaba."), Boton::Aceptar,
               Icono::Exclamacion);
        return;
    }
    // The loaded program is shown.
    Carga_Combos();
    CBB_GRUPO->selectByKey(programas::kGrupoTalvir);
    Construye_Arbol_Programas();
}

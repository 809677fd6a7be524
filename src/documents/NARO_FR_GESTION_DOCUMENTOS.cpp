#include "documents/NARO_FR_GESTION_DOCUMENTOS.h"

#include "core/catalogo_columnas.h"
#include "core/conexion.h"
#include "core/descarte.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/reloj.h"
#include "core/servidor.h"
#include "core/ui/combos.h"
#include "core/ui/servidor.h"
#include "core/ui/ventanas_modales.h"
#include "core/usuario.h"
#include "documents/ui/controles.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "printing/ui/impresion.h"
#include "query/globales_filtro.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using controles::crear;

namespace {

const QColor kGrisSistema(224, 224, 224);
const QColor kBlanco(255, 255, 255);
const QString kCamposLista = QStringLiteral("'ID','REFERENCIA','DETALLE','NOMBRE'");

QLabel* muestra(const QColor& c, QWidget* padre)
{
    auto* l = new QLabel(padre);
    l->setFixedSize(24, 14);
    l->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;").arg(c.name()));
    return l;
}

// One combo row per code: the ID, a tab, the name.
void llenarCombo(MultiColumnCombo* combo, Recordset rs, const QString& nombre)
{
    combo->clearRows();
    for (; !rs.Eof(); rs.MoveNext())
        combo->addRow({rs.Fields(QStringLiteral("ID")).toString(), rs.Fields(nombre).toString()});
    combo->setMaxDropDownRows(qMin(8, qMax(1, combo->rows())));
}

}  // namespace

NARO_FR_GESTION_DOCUMENTOS::NARO_FR_GESTION_DOCUMENTOS(QWidget* parent)
    : Ventana(parent)
{
    setObjectName("NARO_FR_GESTION_DOCUMENTOS");
    setWindowTitle(QStringLiteral("Gestión documentos"));
    crearControles();
    Form_Load();
    // Every field of the record marks the window; the check box and the placements' cells (typed, or
    // written by the folder picker) have no text to compare, so any change of theirs marks it.
    Sigue_Cambios();
    connect(CK_ACTIVO, &QCheckBox::toggled, this, [this] { marcaSinTexto(CK_ACTIVO); });
    connect(LST_SISTEMAS->model(), &QAbstractItemModel::dataChanged, this, [this] { marcaSinTexto(LST_SISTEMAS); });
}

void NARO_FR_GESTION_DOCUMENTOS::marcaSinTexto(QWidget* control)
{
    const QString entrada = QLatin1Char('$') + control->objectName() + QLatin1Char('$');
    if (!VPF_SEMAFORO.contains(entrada))
        VPF_SEMAFORO += entrada + QLatin1Char('#');
    Muestra_Cambios();
}

void NARO_FR_GESTION_DOCUMENTOS::crearControles()
{
    FR_PRINCIPAL = crear<QFrame>("FR_PRINCIPAL", this);
    FR_PRINCIPAL->setFrameShape(QFrame::Panel);
    auto* principal = new QVBoxLayout(FR_PRINCIPAL);
    principal->addWidget(crearPanelLista());
    principal->addWidget(crearPanelFicha());
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(FR_PRINCIPAL, 0, Qt::AlignCenter);
    FR_ALTA->hide();
}

QWidget* NARO_FR_GESTION_DOCUMENTOS::crearPanelLista()
{
    FR_GESTION = crear<QFrame>("FR_GESTION", this);
    FR_GESTION->setFrameShape(QFrame::Panel);
    auto* titulo = crear<QLabel>("Label7", FR_GESTION);
    titulo->setText(QStringLiteral("GESTION DE DOCUMENTOS"));
    LST_LISTADO = crear<Grid>("LST_LISTADO", FR_GESTION);
    LST_LISTADO->setRowSelection(true);
    LST_LISTADO->setMinimumSize(700, 400);
    const std::pair<QPushButton**, std::pair<const char*, const char*>> botones[] = {
        {&CB_NUEVO, {"CB_NUEVO", "Alta"}},           {&CB_ELIMINAR, {"CB_ELIMINAR", "Baja"}},
        {&CB_FILTRAR, {"CB_FILTRAR", "FILTRO"}},     {&CB_DETALLES, {"CB_DETALLES", "Ver detalle"}},
        {&CB_IMPRIMIR, {"CB_IMPRIMIR", "Imprimir"}}, {&CB_EMAIL, {"CB_EMAIL", "Email"}},
        {&CB_Ayuda, {"CB_Ayuda", "Ayuda"}},          {&CB_SALIR, {"CB_SALIR", "Salir"}}};
    auto* filaBotones = new QHBoxLayout;
    for (const auto& [miembro, datos] : botones) {
        *miembro = crear<QPushButton>(datos.first, FR_GESTION);
        (*miembro)->setText(QString::fromUtf8(datos.second));
        filaBotones->addWidget(*miembro);
    }
    auto* leyenda = new QHBoxLayout;
    auto* propio = crear<QLabel>("Label5", FR_GESTION);
    propio->setText(QStringLiteral("Sistema Propio"));
    auto* velmo = crear<QLabel>("Label8", FR_GESTION);
    velmo->setText(QStringLiteral("Sistema Velmo"));
    leyenda->addWidget(propio);
    leyenda->addWidget(muestra(kBlanco, FR_GESTION));
    leyenda->addWidget(velmo);
    leyenda->addWidget(muestra(kGrisSistema, FR_GESTION));
    leyenda->addStretch();
    auto* l = new QVBoxLayout(FR_GESTION);
    l->addWidget(titulo);
    l->addWidget(LST_LISTADO, 1);
    l->addLayout(leyenda);
    l->addLayout(filaBotones);

    connect(CB_NUEVO, &QPushButton::clicked, this, &NARO_FR_GESTION_DOCUMENTOS::CB_Nuevo_Click);
    connect(CB_ELIMINAR, &QPushButton::clicked, this, &NARO_FR_GESTION_DOCUMENTOS::CB_ELIMINAR_Click);
    connect(CB_FILTRAR, &QPushButton::clicked, this, &NARO_FR_GESTION_DOCUMENTOS::CB_FILTRAR_Click);
    connect(CB_DETALLES, &QPushButton::clicked, this, &NARO_FR_GESTION_DOCUMENTOS::CB_DETALLES_Click);
    connect(CB_IMPRIMIR, &QPushButton::clicked, this, &NARO_FR_GESTION_DOCUMENTOS::CB_IMPRIMIR_Click);
    connect(CB_Ayuda, &QPushButton::clicked, this, &NARO_FR_GESTION_DOCUMENTOS::CB_Ayuda_Click);
    connect(CB_SALIR, &QPushButton::clicked, this, &NARO_FR_GESTION_DOCUMENTOS::CB_SALIR_Click);
    connect(LST_LISTADO, &Grid::dblClick, this, &NARO_FR_GESTION_DOCUMENTOS::LST_LISTADO_DblClick);
    return FR_GESTION;
}

void NARO_FR_GESTION_DOCUMENTOS::Form_Load()
{
    Proceso p("Form_Load");
    VPF_SEMAFORO.clear();
    Bloqueo_Pantalla_Servidor_Local(this);
    mostrarFichero(false);
    recargarLista();
    trap([&] {
        Recordset tipos =
            G_Conexion.consulta(QStringLiteral("SELECT ID, TIPO FROM APP_TIPOS_FICHEROS "
                                               "WHERE ID > 5 AND ID < 999 ORDER BY ID"));
        llenarCombo(CBB_TIPO_DOC, tipos, QStringLiteral("TIPO"));
        CBB_TIPO_DOC->setCurrentIndex(-1);
        const std::tuple<MultiColumnCombo*, const char*, const char*> listas[] = {
            {CBB_CATEGORIAS, "APP_DOCUMENTOS_CATEGORIAS", "CATEGORIA"},
            {CBB_IDIOMA, "APP_DOCUMENTOS_IDIOMAS", "IDIOMA"},
            {CBB_ORIGEN, "APP_DOCUMENTOS_ORIGEN", "ORIGEN"}};
        for (const auto& [combo, tabla, nombre] : listas) {
            llenarCombo(combo,
                        G_Conexion.consulta(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(QLatin1String(tabla))),
                        QLatin1String(nombre));
            combo->setCurrentIndex(combo->rows() > 0 ? 0 : -1);
        }
    });
}

void NARO_FR_GESTION_DOCUMENTOS::reiniciarLista()
{
    LST_LISTADO->clearRows();
    LST_LISTADO->setFixedRows(1);
    LST_LISTADO->setCols(0);
    LST_LISTADO->setFont(QFont(QStringLiteral("Verdana"), 8));
}

void NARO_FR_GESTION_DOCUMENTOS::recargarLista()
{
    reiniciarLista();
    Carga_Descripcion_Cabeceras(QStringLiteral("USU_DOCUMENTOS"), kCamposLista);
    Proceso p("Carga_Grid");
    auto rs = trap([] {
        return G_Conexion.consulta(
            QStringLiteral("SELECT ID, REFERENCIA, DETALLE, NOMBRE, SISTEMA FROM USU_DOCUMENTOS "
                           "ORDER BY REFERENCIA"));
    });
    if (rs)
        Carga_Grid(LST_LISTADO, *rs);
}

void NARO_FR_GESTION_DOCUMENTOS::Carga_Descripcion_Cabeceras(const QString& Nombre_Tabla, const QString& Campos)
{
    G_Descripciones_Columnas = ::Carga_Descripcion_Cabeceras(Nombre_Tabla, Campos);
}

void NARO_FR_GESTION_DOCUMENTOS::Carga_Grid(Grid* grid, Recordset& REG)
{
    Proceso p("Carga_Grid");
    Reloj reloj;
    G_Filtro_SQL.clear();
    const int campos = REG.FieldCount();
    grid->setCols(campos);
    QStringList claves;
    int columnaTipo = -1;
    for (int i = 0; i < campos; ++i) {
        const QString nombre = REG.Column(i).name;
        bool oculta = false;  // decided per column: an undescribed column is shown
        // A column the catalogue does not describe is headed by its name in users' words.
        const QString caption = Dame_Descripcion_Campo(G_Descripciones_Columnas, nombre, oculta);
        grid->setColumnCaption(i, caption == nombre ? cabeceraDeCampo(nombre) : caption);
        grid->setColHidden(i, oculta);
        grid->setColumnAlignment(i, Qt::AlignLeft | Qt::AlignVCenter);
        grid->setColumnKey(i, nombre);
        if (nombre == QLatin1String("TIPO_DOC"))
            columnaTipo = i;
    }
    if (campos > 1)
        grid->setColumnAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    const int columnaSistema = REG.FieldIndex(QStringLiteral("SISTEMA"));
    QHash<int, QString> tipos;
    if (columnaTipo >= 0)
        trap([&] {
            for (Recordset t = G_Conexion.consulta(QStringLiteral("SELECT ID, TIPO FROM APP_TIPOS_FICHEROS")); !t.Eof();
                 t.MoveNext())
                tipos.insert(t.Fields("ID").toInt(), t.Fields("TIPO").toString());
        });
    for (REG.MoveFirst(); !REG.Eof(); REG.MoveNext()) {
        QVector<QVariant> fila;
        for (int j = 0; j < campos; ++j) {
            const QVariant v = REG.Fields(j);
            if (j == columnaTipo)
                fila << (v.isNull() ? QString() : tipos.value(v.toInt()));
            else
                fila << (v.isNull() ? QString() : v.toString());
        }
        grid->addRow(fila);
        // A result without SISTEMA (a filter that left it out) shows white rows.
        const bool incorporada =
            columnaSistema >= 0 && !REG.Fields(columnaSistema).isNull() && REG.Fields(columnaSistema).toInt() == 1;
        CellStyle estilo;
        estilo.back = incorporada ? kGrisSistema : kBlanco;
        if (campos > 0)
            grid->setCellStyle(grid->rows() - 1, 0, grid->rows() - 1, campos - 1, estilo);
    }
    if (campos > 0)
        grid->autoSize(0, campos - 1);
}

void NARO_FR_GESTION_DOCUMENTOS::CB_FILTRAR_Click()
{
    G_Filtro_Tabla = QStringLiteral("USU_DOCUMENTOS");
    G_Filtro_Recordset.Close();
    Abre_Modal(QStringLiteral("NARO_FR_FILTRO"), this);
    if (!G_Filtro_Recordset.estaAbierto())
        return;  // cancelled: the list stays as it was
    reiniciarLista();
    Carga_Grid(LST_LISTADO, G_Filtro_Recordset);
}

void NARO_FR_GESTION_DOCUMENTOS::CB_IMPRIMIR_Click()
{
    NARO_FR_IMPRESION* v = Nueva_Ventana_Impresion();
    G_Imp_Tipo = 2;
    G_Imp_Salida = 0;  // the preview, from which the user prints or saves
    G_Imp_Auditor = QString::number(G_Proyecto.AUDITOR);
    G_Imp_Usuario = G_Usuario.ID.toInt();
    G_Imp_Descripcion = QStringLiteral("Listado de documentos.");
    G_Imp_Con_Cabecera = G_Imp_Con_Pie = G_Imp_Con_Fecha = G_Imp_Con_Usuario = G_Imp_Con_Paginacion = true;
    G_Imp_Con_Version = false;
    const QString error = QStringLiteral("Error al imprimir listado de documentos.");
    if (!v->INICIA_IMPRESION(true))
        MsgBox(error);
    if (!v->Pintar_Grid(LST_LISTADO, 0))
        MsgBox(QStringLiteral("Error al imprimir tabla."));
    if (!v->FINALIZA_IMPRESION())
        MsgBox(error);
}

void NARO_FR_GESTION_DOCUMENTOS::CB_Ayuda_Click()
{
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(this, &f1);
}

void NARO_FR_GESTION_DOCUMENTOS::CB_SALIR_Click()
{
    Descargar();
}

void NARO_FR_GESTION_DOCUMENTOS::PowerButton1_Click()
{
    if (!Confirma_Descarte(!VPF_SEMAFORO.isEmpty(), QStringLiteral("salir")))
        return;  // No, the default: the record stays as typed
    verFicha(false);
}

void NARO_FR_GESTION_DOCUMENTOS::verFicha(bool ficha)
{
    if (!ficha) {
        VPF_SEMAFORO.clear();  // the list view holds nothing typed
        Muestra_Cambios();
    }
    FR_GESTION->setVisible(!ficha);
    FR_ALTA->setVisible(ficha);
    FR_PRINCIPAL->update();
}

QString NARO_FR_GESTION_DOCUMENTOS::idActual() const
{
    const int r = LST_LISTADO->row();
    if (r < LST_LISTADO->fixedRows() || r >= LST_LISTADO->rows() || LST_LISTADO->cols() == 0)
        return {};
    return LST_LISTADO->text(r, 0).trimmed();
}

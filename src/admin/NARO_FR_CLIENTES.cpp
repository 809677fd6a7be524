#include "admin/NARO_FR_CLIENTES.h"

#include "admin/ui/ficha_lista.h"
#include "admin/ui/grid_filas_hijas.h"
#include "core/bd_datos.h"
#include "core/catalogo_columnas.h"
#include "core/errores.h"
#include "core/identificadores.h"
#include "core/mensajes.h"
#include "core/servidor.h"
#include "core/sesion.h"
#include "core/ui/limite_textos.h"
#include "core/ui/servidor.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "query/globales_filtro.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kTituloAplicacionClientes = QStringLiteral("VELMO");

// The 18 by 18 status pictures: a filled disc in the status colour.
QPixmap imagenEstado(int estado)
{
    QPixmap p(18, 18);
    p.fill(Qt::transparent);
    QPainter pintor(&p);
    pintor.setRenderHint(QPainter::Antialiasing);
    const QColor color = estado == 1 ? QColor(0, 160, 0) : estado == 2 ? QColor(230, 160, 0) : QColor(200, 0, 0);
    pintor.setBrush(color);
    pintor.setPen(color.darker());
    pintor.drawEllipse(2, 2, 14, 14);
    return p;
}

// Draws the status picture beside the text of a list cell that shows a status.
class DelegadoEstado : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override
    {
        QStyledItemDelegate::initStyleOption(o, i);
        const int estado = o->text == QLatin1String("Activo") ? 1 : o->text == QLatin1String("Inactivo") ? 2 : 0;
        o->features |= QStyleOptionViewItem::HasDecoration;
        o->icon = QIcon(imagenEstado(estado));
        o->decorationSize = QSize(18, 18);
    }
};

}  // namespace

using ficha_lista::boton;
using ficha_lista::campo;
using ficha_lista::etiqueta;

NARO_FR_CLIENTES::NARO_FR_CLIENTES(QWidget* parent)
    : VentanaFichaLista(parent, kTituloAplicacionClientes)
{
    setObjectName(QStringLiteral("NARO_FR_CLIENTES"));
    setWindowTitle(QStringLiteral("Gestión de clientes"));
    crearControles();
    conectar();
    Form_Load();
}

NARO_FR_CLIENTES::~NARO_FR_CLIENTES() = default;

void NARO_FR_CLIENTES::crearControles()
{
    QWidget* ficha = crearFicha();
    GRD_Clientes = montaMarco(ficha, {QSize(11415 / 15, 9825 / 15), QStringLiteral("GRD_Clientes"),
                                      QStringLiteral("USU_CLIENTES"), QStringLiteral("Alta"), QStringLiteral("Baja"),
                                      QStringLiteral("Listado de clientes del sistema."),
                                      QStringLiteral("Error al imprimir listado de clientes."),
                                      [this](const QString& columna, const QVariant& valor) {
                                          const QString c = columna.toUpper();
                                          if (c == QLatin1String("TIPOCLIENTE1") ||
                                              c == QLatin1String("TIPOCLIENTE2"))
                                              return Dame_Descripcion_Tipo_Cliente_12(valor);
                                          return clientes::textoLista(columna, valor);
                                      }});
    auto* v = static_cast<QVBoxLayout*>(FR_PRINCIPAL->layout());

    auto* leyenda = new QHBoxLayout;
    const std::pair<const char*, int> estados[] = {{"Activo:", 1}, {"Inactivo:", 2}, {"Baja:", 3}};
    const char* nombres[] = {"imgActivo", "imginactivo", "imgbaja"};
    for (int i = 0; i < 3; ++i) {
        leyenda->addWidget(new QLabel(QString::fromUtf8(estados[i].first)));
        auto* img = new QLabel;
        img->setObjectName(QString::fromLatin1(nombres[i]));
        img->setPixmap(imagenEstado(estados[i].second));
        leyenda->addWidget(img);
    }
    leyenda->addStretch();
    v->addLayout(leyenda);
}

QWidget* NARO_FR_CLIENTES::crearFicha()
{
    auto* ficha = new QWidget;
    ficha->setObjectName(QStringLiteral("FICHA"));
    auto* g = new QGridLayout(ficha);

    CBB_ESTADO = campo<MultiColumnCombo>(QStringLiteral("CBB_ESTADO"));
    TB_CODIGO = campo<QLineEdit>(QStringLiteral("TB_CODIGO"));
    CBB_Tipo_Cliente = campo<MultiColumnCombo>(QStringLiteral("CBB_Tipo_Cliente"));
    TB_Razon_Social = campo<QLineEdit>(QStringLiteral("TB_Razon_Social"));
    TB_NOMBRE = campo<QLineEdit>(QStringLiteral("TB_NOMBRE"));
    TB_Apellidos = campo<QLineEdit>(QStringLiteral("TB_Apellidos"));
    TB_Nif = campo<QLineEdit>(QStringLiteral("TB_Nif"));
    CBB_Tipo_Cliente1 = campo<MultiColumnCombo>(QStringLiteral("CBB_Tipo_Cliente1"));
    CBB_Tipo_Cliente2 = campo<MultiColumnCombo>(QStringLiteral("CBB_Tipo_Cliente2"));
    TB_Interesado1 = campo<QLineEdit>(QStringLiteral("TB_Interesado1"));
    TB_Interesado2 = campo<QLineEdit>(QStringLiteral("TB_Interesado2"));
    TB_Comentario = campo<QPlainTextEdit>(QStringLiteral("TB_Comentario"));
    TB_HONORARIOS = campo<QLineEdit>(QStringLiteral("TB_HONORARIOS"));
    TB_Gastos = campo<QLineEdit>(QStringLiteral("TB_Gastos"));
    TB_Id_Cliente = campo<QLineEdit>(QStringLiteral("TB_Id_Cliente"));
    TB_Comentario->setMaximumHeight(70);

    LB_Razon_Social = etiqueta(QStringLiteral("Razón Social:"));
    LB_Nombre = etiqueta(QStringLiteral("Nombre:"));
    LB_Apellidos = etiqueta(QStringLiteral("Apellidos:"));
    LB_Nif = etiqueta(QStringLiteral("Nif/Cif:"), true);
    LB_Razon_Social->setObjectName(QStringLiteral("LB_Razon_Social"));
    LB_Nombre->setObjectName(QStringLiteral("LB_Nombre"));
    LB_Apellidos->setObjectName(QStringLiteral("LB_Apellidos"));
    LB_Nif->setObjectName(QStringLiteral("LB_Nif"));

    const std::pair<QLabel*, QWidget*> filas[] = {
        {etiqueta(QStringLiteral("Estado:"), true), CBB_ESTADO},
        {etiqueta(QStringLiteral("Código:"), true), TB_CODIGO},
        {etiqueta(QStringLiteral("Tipo de cliente"), true), CBB_Tipo_Cliente},
        {LB_Razon_Social, TB_Razon_Social},
        {LB_Nombre, TB_NOMBRE},
        {LB_Apellidos, TB_Apellidos},
        {LB_Nif, TB_Nif},
        {etiqueta(QStringLiteral("Tipo de cliente 1:")), CBB_Tipo_Cliente1},
        {etiqueta(QStringLiteral("Tipo de cliente 2:")), CBB_Tipo_Cliente2},
        {etiqueta(QStringLiteral("Interesado1:")), TB_Interesado1},
        {etiqueta(QStringLiteral("Interesado2:")), TB_Interesado2},
        {etiqueta(QStringLiteral("Comentario:")), TB_Comentario},
        {etiqueta(QStringLiteral("Honorarios:")), TB_HONORARIOS},
        {etiqueta(QStringLiteral("Gastos facturados:")), TB_Gastos},
    };
    int fila = 0;
    QWidget* anterior = nullptr;
    for (const auto& [l, c] : filas) {
        g->addWidget(l, fila / 2 * 1, (fila % 2) * 2);
        g->addWidget(c, fila / 2 * 1, (fila % 2) * 2 + 1);
        if (anterior)
            setTabOrder(anterior, c);
        anterior = c;
        ++fila;
    }
    int r = (fila + 1) / 2;

    SSTab1 = new QTabWidget;
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    GRD_SITUACION = new GridFilasHijas(QStringLiteral("Orden"), {{QStringLiteral("Domicilio"), 100},
                                                                 {QStringLiteral("Municipio"), 25},
                                                                 {QStringLiteral("Provincia"), 50},
                                                                 {QStringLiteral("CP"), 10},
                                                                 {QStringLiteral("Telefono"), 10},
                                                                 {QStringLiteral("Fax"), 10},
                                                                 {QStringLiteral("E-Mail"), 100},
                                                                 {QStringLiteral("Web"), 25}});
    GRD_SITUACION->setObjectName(QStringLiteral("GRD_SITUACION"));
    CB_Nueva_Dir = boton(QStringLiteral("CB_Nueva_Dir"), QStringLiteral("Nuevo"));
    CB_EliminarSit = boton(QStringLiteral("CB_EliminarSit"), QStringLiteral("Eliminar"));
    ficha_lista::pestana(SSTab1, QStringLiteral("Domicilios"), GRD_SITUACION, CB_Nueva_Dir, CB_EliminarSit);
    GRD_CONTACTO = new GridFilasHijas(QStringLiteral("Orden"), {{QStringLiteral("Contacto"), 100},
                                                                {QStringLiteral("Departamento"), 50},
                                                                {QStringLiteral("Teléfono"), 25},
                                                                {QStringLiteral("Móvil"), 25},
                                                                {QStringLiteral("E-Mail"), 100},
                                                                {QStringLiteral("Fax"), 25},
                                                                {QStringLiteral("Comentarios"), 200}});
    GRD_CONTACTO->setObjectName(QStringLiteral("GRD_CONTACTO"));
    CB_Nuevo_Cont = boton(QStringLiteral("CB_Nuevo_Cont"), QStringLiteral("Nuevo"));
    CB_EliminarCont = boton(QStringLiteral("CB_EliminarCont"), QStringLiteral("Eliminar"));
    ficha_lista::pestana(SSTab1, QStringLiteral("Contactos"), GRD_CONTACTO, CB_Nuevo_Cont, CB_EliminarCont);
    g->addWidget(SSTab1, r++, 0, 1, 4);

    auto* pie = new QHBoxLayout;
    auto* lbId = etiqueta(QStringLiteral("Id cliente:"));
    QFont negrita = lbId->font();
    negrita.setBold(true);
    lbId->setFont(negrita);
    QPalette azul = lbId->palette();
    azul.setColor(QPalette::WindowText, Qt::blue);
    lbId->setPalette(azul);
    pie->addWidget(lbId);
    pie->addWidget(TB_Id_Cliente);
    pie->addStretch();
    CB_Volver = boton(QStringLiteral("CB_Volver"), QStringLiteral("Volver"));
    pie->addWidget(CB_Volver);
    g->addLayout(pie, r, 0, 1, 4);
    TB_Id_Cliente->setEnabled(false);
    return ficha;
}

void NARO_FR_CLIENTES::conectar()
{
    connect(CB_Nueva_Dir, &QPushButton::clicked, this, [this] { GRD_SITUACION->nuevaFila(); });
    connect(CB_Nuevo_Cont, &QPushButton::clicked, this, [this] { GRD_CONTACTO->nuevaFila(); });
    connect(CB_EliminarSit, &QPushButton::clicked, this, [this] {
        Elimina_Fila(GRD_SITUACION, clientes::kDirecciones, QStringLiteral("¿Eliminar domicilio seleccionado?"));
    });
    connect(CB_EliminarCont, &QPushButton::clicked, this, [this] {
        Elimina_Fila(GRD_CONTACTO, clientes::kContactos, QStringLiteral("¿Eliminar contacto seleccionado?"));
    });
    ficha_lista::vigilaHijas(*this, {GRD_SITUACION, GRD_CONTACTO});
    connect(CBB_ESTADO, &QComboBox::currentIndexChanged, this, [this] { CBB_ESTADO_Change(); });
    connect(CBB_Tipo_Cliente, &QComboBox::currentIndexChanged, this, [this] { Pinta_Campos_Obligatorios(); });
    for (QWidget* w :
         std::initializer_list<QWidget*>{CBB_ESTADO, TB_CODIGO, CBB_Tipo_Cliente, TB_Razon_Social, TB_NOMBRE,
                                         TB_Apellidos, TB_Nif, CBB_Tipo_Cliente1, CBB_Tipo_Cliente2, TB_Interesado1,
                                         TB_Interesado2, TB_HONORARIOS, TB_Gastos, TB_Id_Cliente, TB_Comentario})
        w->installEventFilter(this);
    sigueFicha();
}

bool NARO_FR_CLIENTES::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() != QEvent::KeyPress)
        return Ventana::eventFilter(objeto, evento);
    auto* tecla = static_cast<QKeyEvent*>(evento);
    auto* control = static_cast<QWidget*>(objeto);
    if (control != TB_Comentario && SaltaCampo(tecla, control))
        return true;
    if ((control == CBB_Tipo_Cliente1 || control == CBB_Tipo_Cliente2) && tecla->key() == Qt::Key_Escape) {
        auto* combo = static_cast<QComboBox*>(control);
        if (combo->currentIndex() != -1) {
            combo->setCurrentIndex(-1);
            Marca_Edicion();  // Escape empties the class: an edit made by key, not by a list choice
        }
        return true;
    }
    // Amounts take a decimal comma; a point would be read as a thousands mark.
    if ((control == TB_HONORARIOS || control == TB_Gastos) && tecla->text() == QLatin1String("."))
        return true;
    return Ventana::eventFilter(objeto, evento);
}

void NARO_FR_CLIENTES::Form_Load()
{
    Proceso p(QStringLiteral("Form_Load"));
    G_Filtro_SQL.clear();
    CB_GRABAR->setEnabled(false);
    VPF_SEMAFORO.clear();
    GRD_SITUACION->inicializa();
    GRD_CONTACTO->inicializa();
    trap([&] {
        const QString columnas = lista_->tomaParametroMenu(
            G_Parametros_Menu, QStringLiteral("'ID','ESTATUS','CODIGO','NOMBRE','APELLIDOS','RAZON_SOCIAL'"));
        lista_->descripciones = Carga_Descripcion_Cabeceras(QStringLiteral("USU_CLIENTES"), columnas);
    });
    // The card's text boxes take no more characters than their columns hold.
    Limita_Textos(this, QStringLiteral("USU_CLIENTES"));
    Limita_Textos(QStringLiteral("USU_CLIENTES"), {{TB_Interesado1, QStringLiteral("TERCERO1")},
                                                   {TB_Interesado2, QStringLiteral("TERCERO2")}});
    Carga_Combos();
    Carga_Lista_Clientes(QString());
    Limpia_Ficha();
    lista_->muestraLista();
    CARGA_TAG();
    Bloqueo_Pantalla_Servidor_Local(this);
}

void NARO_FR_CLIENTES::Carga_Combos()
{
    Proceso p(QStringLiteral("Carga_Combos"));
    ficha_lista::llenaCombo(CBB_ESTADO,
                            QStringLiteral("select id,codigo,descripcion from app_estados order by codigo"));
    ficha_lista::llenaCombo(
        CBB_Tipo_Cliente,
        QStringLiteral("select ID,codigo,descripcion from app_clientes_tipos  order  by descripcion"));
    const QString tipos = QStringLiteral("select ID,codigo,descripcion from usu_clientes_tipos  order  by descripcion");
    ficha_lista::llenaCombo(CBB_Tipo_Cliente1, tipos);
    ficha_lista::llenaCombo(CBB_Tipo_Cliente2, tipos);
}

void NARO_FR_CLIENTES::Carga_Lista_Clientes(const QString& idSeleccion)
{
    Proceso p(QStringLiteral("Carga_Lista_Clientes"));
    tiposCliente_.clear();
    trap([&] { lista_->carga([] { return clientes::lista(G_Conexion); }, idSeleccion); });
    // The status picture goes with the column that shows the status.
    for (int c = 0; c < GRD_Clientes->cols(); ++c)
        GRD_Clientes->setItemDelegateForColumn(c, nullptr);
    const int estatus = GRD_Clientes->columnIndex(QStringLiteral("ESTATUS"));
    if (estatus >= 0) {
        GRD_Clientes->setItemDelegateForColumn(estatus, new DelegadoEstado(GRD_Clientes));
        // Room for the 18-pixel picture beside the text the column was sized to.
        GRD_Clientes->setColumnWidthTwips(estatus, GRD_Clientes->columnWidthTwips(estatus) + 24 * 15);
    }
}

QString NARO_FR_CLIENTES::Dame_Descripcion_Tipo_Cliente_12(const QVariant& valor)
{
    // A list of many clients names few kinds: each kind is read once per list load.
    const QString clave = valor.toString();
    const auto leido = tiposCliente_.constFind(clave);
    if (leido != tiposCliente_.cend())
        return *leido;
    return tiposCliente_[clave] = clientes::descripcionTipoCliente(G_Conexion, valor);
}

void NARO_FR_CLIENTES::Limpia_Ficha()
{
    Proceso p(QStringLiteral("Limpia_Ficha"));
    TB_Razon_Social->clear();
    TB_Id_Cliente->setText(QString::number(Dame_Max_Id(QStringLiteral("USU_CLIENTES"))));
    for (QLineEdit* t :
         {TB_CODIGO, TB_NOMBRE, TB_Apellidos, TB_Nif, TB_Interesado1, TB_Interesado2, TB_HONORARIOS, TB_Gastos})
        t->clear();
    TB_Comentario->clear();
    for (MultiColumnCombo* c : {CBB_ESTADO, CBB_Tipo_Cliente, CBB_Tipo_Cliente1, CBB_Tipo_Cliente2})
        c->setCurrentIndex(-1);
    for (QLabel* l : {LB_Razon_Social, LB_Nombre, LB_Apellidos})
        ficha_lista::pintaObligatoria(l, false);
    GRD_SITUACION->inicializa();
    GRD_CONTACTO->inicializa();
    lista_->muestraFicha();
}

void NARO_FR_CLIENTES::Pinta_Campos_Obligatorios()
{
    const bool particular = CBB_Tipo_Cliente->columnValue(0) == QLatin1String(clientes::kTipoParticularId);
    const auto pinta = ficha_lista::pintaObligatoria;
    pinta(LB_Nombre, particular);
    pinta(LB_Apellidos, particular);
    pinta(LB_Nif, true);
    pinta(LB_Razon_Social, !particular);
}

void NARO_FR_CLIENTES::muestraRegistro(const Recordset& rs)
{
    RS_Cliente = rs;
    Es_Nuevo = RS_Cliente->RecordCount() == 0;
    Carga_Cliente();
    Carga_Direcciones();
    Carga_Contactos();
    CB_NUEVO->setEnabled(true);
    CB_ELIMINAR->setEnabled(true);
    CB_FILTRAR->setEnabled(false);
    CB_Detalle->setEnabled(false);
    SSTab1->setCurrentIndex(0);
    lista_->muestraFicha();
    Bloqueo_Pantalla_Servidor_Local(this);
}

void NARO_FR_CLIENTES::nuevoRegistro()
{
    lista_->muestraFicha();
    RS_Cliente.reset();
    Limpia_Ficha();
    Es_Nuevo = true;
    CB_GRABAR->setEnabled(true);
    CBB_ESTADO->selectByKey(QString::number(clientes::kEstadoActivo));
    TB_CODIGO->setFocus();
}

void NARO_FR_CLIENTES::olvidaRegistro()
{
    RS_Cliente.reset();
}

void NARO_FR_CLIENTES::alCerrar()
{
    RS_Cliente.reset();
    G_Filtro_SQL.clear();
}

void NARO_FR_CLIENTES::CBB_ESTADO_Change()
{
    if (Es_Nuevo || !RS_Cliente || RS_Cliente->RecordCount() == 0)
        return;
    const QVariant guardado = RS_Cliente->valor(0, RS_Cliente->FieldIndex(QStringLiteral("ESTATUS")));
    if (guardado.isNull() || guardado.toString().trimmed().isEmpty() || guardado.toInt() == clientes::kEstadoActivo)
        return;
    CB_GRABAR->setEnabled(CBB_ESTADO->columnValue(0).toInt() == clientes::kEstadoActivo);
}

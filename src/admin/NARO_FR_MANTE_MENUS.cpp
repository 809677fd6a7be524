#include "admin/NARO_FR_MANTE_MENUS.h"
#include "admin/menus.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/huella_filas.h"
#include "core/interfaces/ventana_principal.h"
#include "core/mensajes.h"
#include "platform/widgets/window_registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kSinTipo = QStringLiteral("Seleccione primero un tipo de menú.");

QPushButton* boton(QWidget* padre, const QString& nombre, const QString& texto)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    return b;
}

QLabel* etiqueta(QWidget* padre, const char* nombre)
{
    auto* l = new QLabel(padre);
    l->setObjectName(nombre);
    return l;
}

// Runs one change of the menu table; a refusal or failure is said in its own words.
bool intenta(const std::function<void()>& paso)
{
    try {
        paso();
        return true;
    } catch (const ErrorEjecucion& e) {
        MsgBox(e.error().descripcion, Boton::Aceptar, Icono::Exclamacion);
        return false;
    } catch (const RegistroCambiado& e) {
        MsgBox(menus::textoEntradaCambiada(e.cambio()), Boton::Aceptar, Icono::Exclamacion);
        return false;
    }
}
}  // namespace

NARO_FR_MANTE_MENUS::NARO_FR_MANTE_MENUS(QWidget* parent)
    : Ventana(parent)
{
    setObjectName("NARO_FR_MANTE_MENUS");
    setWindowTitle(QStringLiteral("Mantenimiento de menús"));
    setAttribute(Qt::WA_DeleteOnClose);
    LST_TIPOS_MENU = new QListWidget(this);
    LST_TIPOS_MENU->setObjectName("LST_TIPOS_MENU");
    CB_ALTA_BOTON = boton(this, "CB_ALTA_BOTON", QStringLiteral("Nuevo tipo"));
    Command1 = boton(this, "Command1", QStringLiteral("Borrar tipo"));
    auto* niveles = new QGridLayout;
    for (int i = 0; i < menus::kNivelMaximo; ++i) {
        auto* c = new QComboBox(this);
        c->setObjectName(QStringLiteral("CBB_MENU_%1").arg(i));
        CBB_MENU << c;
        CB_CREAR << boton(this, QStringLiteral("CB_CREAR_%1").arg(i), QStringLiteral("Crear"));
        CB_EDITAR << boton(this, QStringLiteral("CB_EDITAR_%1").arg(i), QStringLiteral("Editar"));
        CB_BORRAR << boton(this, QStringLiteral("CB_BORRAR_%1").arg(i), QStringLiteral("Borrar"));
        niveles->addWidget(new QLabel(QStringLiteral("Nivel %1").arg(i + 1), this), i, 0);
        niveles->addWidget(c, i, 1);
        niveles->addWidget(CB_CREAR[i], i, 2);
        niveles->addWidget(CB_EDITAR[i], i, 3);
        niveles->addWidget(CB_BORRAR[i], i, 4);
        connect(c, qOverload<int>(&QComboBox::activated), this, [this, i] { CBB_MENU_Click(i); });
        connect(CB_CREAR[i], &QPushButton::clicked, this, [this, i] { CB_CREAR_Click(i); });
        connect(CB_EDITAR[i], &QPushButton::clicked, this, [this, i] { CB_EDITAR_Click(i); });
        connect(CB_BORRAR[i], &QPushButton::clicked, this, [this, i] { CB_BORRAR_Click(i); });
    }

    Frame1 = new QFrame(this);
    Frame1->setObjectName("Frame1");
    TX_MENU_NUEVO = new QLineEdit(Frame1);
    TX_MENU_NUEVO->setObjectName("TX_MENU_NUEVO");
    TX_FORMULARIO = new QLineEdit(Frame1);
    TX_FORMULARIO->setObjectName("TX_FORMULARIO");
    MENU_DEFECTO = new QCheckBox(QStringLiteral("menu por defecto"), Frame1);
    MENU_DEFECTO->setObjectName("MENU_DEFECTO");
    LST_ORDEN = new QListWidget(Frame1);
    LST_ORDEN->setObjectName("LST_ORDEN");
    CB_SUBIR = boton(Frame1, "CB_SUBIR", QStringLiteral("Subir"));
    CB_BAJAR = boton(Frame1, "CB_BAJAR", QStringLiteral("Bajar"));
    CB_PASAR = boton(Frame1, "CB_PASAR", QStringLiteral("Pasar"));
    CB_GRABAR = boton(Frame1, "CB_GRABAR", QStringLiteral("Grabar"));
    CB_CANCELAR = boton(Frame1, "CB_CANCELAR", QStringLiteral("Cancelar"));
    LB_Codigo = etiqueta(Frame1, "LB_Codigo");
    LB_ID_MENU = etiqueta(Frame1, "LB_ID_MENU");
    // It only tells an edit from a new entry: the code shows beside "Código:", and this one, outside the
    // panel's layout, would sit over that caption.
    LB_ID_MENU->hide();
    LB_PADRE = etiqueta(Frame1, "LB_PADRE");
    LB_NIVEL = etiqueta(Frame1, "LB_NIVEL");
    auto* fp = new QFormLayout(Frame1);
    fp->addRow(QStringLiteral("Código:"), LB_Codigo);
    fp->addRow(QStringLiteral("Padre:"), LB_PADRE);
    fp->addRow(QStringLiteral("Nivel:"), LB_NIVEL);
    fp->addRow(QStringLiteral("Menú:"), TX_MENU_NUEVO);
    fp->addRow(QStringLiteral("Formulario:"), TX_FORMULARIO);
    fp->addRow(MENU_DEFECTO);
    fp->addRow(CB_PASAR);
    fp->addRow(LST_ORDEN);
    auto* orden = new QHBoxLayout;
    for (QPushButton* b : {CB_SUBIR, CB_BAJAR, CB_GRABAR, CB_CANCELAR})
        orden->addWidget(b);
    fp->addRow(orden);
    Frame1->hide();

    auto* tipos = new QVBoxLayout;
    tipos->addWidget(LST_TIPOS_MENU);
    tipos->addWidget(CB_ALTA_BOTON);
    tipos->addWidget(Command1);
    auto* h = new QHBoxLayout(this);
    h->addLayout(tipos);
    h->addLayout(niveles, 1);
    h->addWidget(Frame1);
    resize(1000, 480);

    connect(LST_TIPOS_MENU, &QListWidget::itemClicked, this, [this] { LST_TIPOS_MENU_Click(); });
    connect(CB_ALTA_BOTON, &QPushButton::clicked, this, &NARO_FR_MANTE_MENUS::CB_ALTA_BOTON_Click);
    connect(Command1, &QPushButton::clicked, this, &NARO_FR_MANTE_MENUS::Command1_Click);
    connect(CB_PASAR, &QPushButton::clicked, this, &NARO_FR_MANTE_MENUS::CB_PASAR_Click);
    connect(CB_SUBIR, &QPushButton::clicked, this, &NARO_FR_MANTE_MENUS::CB_SUBIR_Click);
    connect(CB_BAJAR, &QPushButton::clicked, this, &NARO_FR_MANTE_MENUS::CB_BAJAR_Click);
    connect(CB_GRABAR, &QPushButton::clicked, this, &NARO_FR_MANTE_MENUS::CB_GRABAR_Click);
    connect(CB_CANCELAR, &QPushButton::clicked, this, &NARO_FR_MANTE_MENUS::CB_CANCELAR_Click);
    // What is typed in the entry's panel is the window's unsaved work until it is saved or cancelled.
    const auto cambia = [this] { VPF_SEMAFORO = QStringLiteral("ok"); };
    connect(TX_MENU_NUEVO, &QLineEdit::textEdited, this, cambia);
    connect(TX_FORMULARIO, &QLineEdit::textEdited, this, cambia);
    connect(MENU_DEFECTO, &QCheckBox::clicked, this, cambia);

    Proceso p(QStringLiteral("Form_Load"));
    trap([&] {
        for (const auto& e : menus::hijos(G_Conexion, 0)) {
            auto* item = new QListWidgetItem(e.descripcion, LST_TIPOS_MENU);
            item->setData(Qt::UserRole, e.codigo);
        }
    });
}

NARO_FR_MANTE_MENUS::~NARO_FR_MANTE_MENUS()
{
    if (auto* menu =
            dynamic_cast<VentanaPrincipal*>(WindowRegistry::instance().findLoaded(QStringLiteral("NARO_FR_MENU"))))
        menu->ocultaAviso();
}

void NARO_FR_MANTE_MENUS::vaciaDesde(int i)
{
    for (int j = i; j < CBB_MENU.size(); ++j)
        CBB_MENU[j]->clear();
}

void NARO_FR_MANTE_MENUS::cargaNivel(int i, int padre)
{
    vaciaDesde(i);
    if (i >= CBB_MENU.size())
        return;
    trap([&] {
        for (const auto& e : menus::hijos(G_Conexion, padre))
            CBB_MENU[i]->addItem(e.descripcion, e.codigo);
    });
    CBB_MENU[i]->setCurrentIndex(-1);
}

QListWidgetItem* NARO_FR_MANTE_MENUS::tipoElegido() const
{
    const QList<QListWidgetItem*> elegidos = LST_TIPOS_MENU->selectedItems();
    return elegidos.isEmpty() ? nullptr : elegidos.first();
}

bool NARO_FR_MANTE_MENUS::hayEntrada(int i) const
{
    if (CBB_MENU[i]->currentIndex() >= 0)
        return true;
    MsgBox(QStringLiteral("Seleccione primero un menú del nivel %1.").arg(i + 1), Boton::Aceptar, Icono::Informacion);
    return false;
}

void NARO_FR_MANTE_MENUS::LST_TIPOS_MENU_Click()
{
    if (QListWidgetItem* t = tipoElegido())
        cargaNivel(0, t->data(Qt::UserRole).toInt());
    else
        vaciaDesde(0);
}

void NARO_FR_MANTE_MENUS::CBB_MENU_Click(int i)
{
    if (tipoElegido() && CBB_MENU[i]->currentIndex() >= 0)
        cargaNivel(i + 1, CBB_MENU[i]->currentData().toInt());
}

void NARO_FR_MANTE_MENUS::CB_ALTA_BOTON_Click()
{
    const std::optional<QString> nombre = PideTexto(QStringLiteral("Dime el nombre"), QString());
    if (!nombre)
        return;
    int codigo = 0;
    if (!intenta([&] { codigo = menus::crearTipo(G_Conexion, *nombre); }))
        return;
    auto* item = new QListWidgetItem(nombre->trimmed(), LST_TIPOS_MENU);
    item->setData(Qt::UserRole, codigo);
}

void NARO_FR_MANTE_MENUS::cargaOrden(int padre)
{
    LST_ORDEN->clear();
    trap([&] {
        for (const auto& e : menus::hijos(G_Conexion, padre)) {
            auto* item = new QListWidgetItem(e.descripcion, LST_ORDEN);
            item->setData(Qt::UserRole, e.codigo);
        }
    });
}

void NARO_FR_MANTE_MENUS::CB_CREAR_Click(int i)
{
    if (!panelLibre())
        return;
    CB_PASAR->setEnabled(true);
    LB_ID_MENU->clear();
    int padre = 0;
    if (i == 0) {
        if (!tipoElegido()) {
            MsgBox(kSinTipo, Boton::Aceptar, Icono::Informacion);
            return;
        }
        padre = tipoElegido()->data(Qt::UserRole).toInt();
    } else {
        if (!hayEntrada(i - 1))
            return;
        padre = CBB_MENU[i - 1]->currentData().toInt();
    }
    int codigo = 0;
    if (!intenta([&] { codigo = menus::siguienteCodigoHijo(G_Conexion, padre, i); }))
        return;
    LB_PADRE->setText(QString::number(padre));
    LB_Codigo->setText(QString::number(codigo));
    LB_NIVEL->setText(QString::number(i + 1));
    cargaOrden(padre);
    CB_GRABAR->setEnabled(false);
    TX_MENU_NUEVO->clear();
    TX_FORMULARIO->clear();
    Frame1->show();
}

void NARO_FR_MANTE_MENUS::CB_PASAR_Click()
{
    if (TX_MENU_NUEVO->text().isEmpty())
        return;
    auto* item = new QListWidgetItem(TX_MENU_NUEVO->text(), LST_ORDEN);
    item->setData(Qt::UserRole, LB_Codigo->text().toInt());
    CB_PASAR->setEnabled(false);
    CB_GRABAR->setEnabled(true);
}

void NARO_FR_MANTE_MENUS::muevePorOrden(int desde, int hasta)
{
    QListWidgetItem* item = LST_ORDEN->takeItem(desde);
    LST_ORDEN->insertItem(hasta, item);
    LST_ORDEN->setCurrentRow(hasta);
}

void NARO_FR_MANTE_MENUS::CB_SUBIR_Click()
{
    const int r = LST_ORDEN->currentRow();
    if (r >= 1)
        muevePorOrden(r, r - 1);
}

void NARO_FR_MANTE_MENUS::CB_BAJAR_Click()
{
    const int r = LST_ORDEN->currentRow();
    if (r < 0 && LST_ORDEN->count() > 0)
        LST_ORDEN->setCurrentRow(0);
    else if (r >= 0 && r < LST_ORDEN->count() - 1)
        muevePorOrden(r, r + 1);
}

void NARO_FR_MANTE_MENUS::CB_EDITAR_Click(int i)
{
    if (!hayEntrada(i) || !panelLibre())
        return;
    const int codigo = CBB_MENU[i]->currentData().toInt();
    LST_ORDEN->clear();
    CB_PASAR->setEnabled(false);
    const auto fila = trap([&] { return G_Conexion.consulta(menus::lecturaEntrada(), {codigo}); });
    if (!fila || fila->Eof())
        return;
    huellaEntrada_ = huellaFilas(*fila);
    LB_Codigo->setText(QString::number(codigo));
    LB_ID_MENU->setText(QString::number(codigo));
    LB_PADRE->setText(fila->Fields("PADRE").toString());
    LB_NIVEL->setText(fila->Fields("NIVEL").toString());
    TX_FORMULARIO->setText(fila->Fields("FORMULARIO").toString());
    TX_MENU_NUEVO->setText(fila->Fields("DESCRIPCION").toString());
    MENU_DEFECTO->setChecked(fila->Fields("DEFECTO").toInt() == 1);
    Frame1->show();
    CB_GRABAR->setEnabled(true);
    cargaOrden(fila->Fields("PADRE").toInt());
}

void NARO_FR_MANTE_MENUS::CB_GRABAR_Click()
{
    if (TX_FORMULARIO->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("INDICA UN FORMULARIO"));
        return;
    }
    QVector<int> orden;
    for (int p = 0; p < LST_ORDEN->count(); ++p)
        orden << LST_ORDEN->item(p)->data(Qt::UserRole).toInt();
    const menus::Entrada e{LB_Codigo->text().toInt(), TX_MENU_NUEVO->text(), LB_NIVEL->text().toInt(),
                           LB_PADRE->text().toInt(),  TX_FORMULARIO->text(), MENU_DEFECTO->isChecked()};
    int codigo = 0;
    const bool nueva = LB_ID_MENU->text().isEmpty();
    if (!intenta([&] { codigo = menus::guardar(G_Conexion, e, orden, nueva, nueva ? QByteArray() : huellaEntrada_); }))
        return;  // the panel stays with what was typed
    LB_Codigo->setText(QString::number(codigo));
    Frame1->hide();
    VPF_SEMAFORO.clear();
}

void NARO_FR_MANTE_MENUS::CB_CANCELAR_Click()
{
    if (!panelLibre())
        return;
    Frame1->hide();
    VPF_SEMAFORO.clear();
}

bool NARO_FR_MANTE_MENUS::panelLibre()
{
    if (VPF_SEMAFORO.isEmpty() || !Frame1->isVisible())
        return true;
    if (MsgBox(kPreguntaCerrarSinGrabar, Boton::Si | Boton::No, Icono::Ninguno, TITULO_VELMO, Boton::No) != Boton::Si)
        return false;
    VPF_SEMAFORO.clear();
    return true;
}

void NARO_FR_MANTE_MENUS::borrar(int codigo, const std::function<void()>& quitarDeLista)
{
    const QString conHijos =
        QStringLiteral("Este item de menu tiene menus por debajo, borra primero sus hijos antes de borrarlo");
    const auto hijos = trap([&] { return menus::hijos(G_Conexion, codigo); });
    if (!hijos)
        return;
    if (!hijos->isEmpty()) {
        MsgBox(conHijos);
        return;
    }
    if (MsgBox(QStringLiteral("¿Seguro que quieres borrar este menu?"), Boton::Si | Boton::No, Icono::Pregunta,
               TITULO_VELMO, Boton::No) != Boton::Si)
        return;
    bool borrado = false;
    if (!intenta([&] { borrado = menus::borrar(G_Conexion, codigo); }))
        return;
    if (!borrado) {
        MsgBox(conHijos);
        return;
    }
    quitarDeLista();
    MsgBox(QStringLiteral("Item borrado"));
}

void NARO_FR_MANTE_MENUS::CB_BORRAR_Click(int i)
{
    if (!hayEntrada(i))
        return;
    const int fila = CBB_MENU[i]->currentIndex();
    borrar(CBB_MENU[i]->currentData().toInt(), [this, i, fila] { CBB_MENU[i]->removeItem(fila); });
}

void NARO_FR_MANTE_MENUS::Command1_Click()
{
    QListWidgetItem* t = tipoElegido();
    if (!t) {
        MsgBox(kSinTipo, Boton::Aceptar, Icono::Informacion);
        return;
    }
    borrar(t->data(Qt::UserRole).toInt(), [t] { delete t; });
}

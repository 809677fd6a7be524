#include "admin/NARO_FR_ALTA_PROYECTO_USUARIOS.h"
#include "admin/equipo_proyecto.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/interfaces/entrega.h"
#include "core/interfaces/miembros_proyecto.h"
#include "core/mensajes.h"
#include "core/ui/ventana.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/window_registry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

NARO_FR_ALTA_PROYECTO_USUARIOS::NARO_FR_ALTA_PROYECTO_USUARIOS(QWidget* parent)
    : DialogoEdicion(parent)
{
    setObjectName("NARO_FR_ALTA_PROYECTO_USUARIOS");
    setWindowTitle(QStringLiteral("Añadir usuarios al equipo"));
    setAttribute(Qt::WA_DeleteOnClose);
    const auto lista = [this](const char* nombre, bool visible) {
        auto* l = new QListWidget(this);
        l->setObjectName(nombre);
        l->setVisible(visible);
        return l;
    };
    LST_USUARIOS_DISPONIBLES = lista("LST_USUARIOS_DISPONIBLES", true);
    LST_USUARIOS_DISPONIBLES->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LST_ID_USUARIOS_DISPONIBLES = lista("LST_ID_USUARIOS_DISPONIBLES", false);
    LST_PERFILES = lista("LST_PERFILES", false);
    Label1 = new QLabel(QStringLiteral("Añadir al proyecto con el perfil de:"), this);
    Label1->setObjectName("Label1");
    CBB_PERFILES = new MultiColumnCombo(this);
    CBB_PERFILES->setObjectName("CBB_PERFILES");
    CB_GRABAR = new QPushButton(this);
    CB_GRABAR->setObjectName("CB_GRABAR");
    CB_GRABAR->setText(QStringLiteral("Añadir"));
    CB_GRABAR->setToolTip(QStringLiteral("Añade el usuario seleccionado"));
    CB_SALIR = new QPushButton(QStringLiteral("Salir"), this);
    CB_SALIR->setObjectName("CB_SALIR");
    CB_SALIR->setToolTip(QStringLiteral("Salir de la pantalla actual"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(LST_USUARIOS_DISPONIBLES, 1);
    v->addWidget(Label1);
    v->addWidget(CBB_PERFILES);
    auto* b = new QHBoxLayout;
    b->addWidget(CB_GRABAR);
    b->addWidget(CB_SALIR);
    v->addLayout(b);
    resize(288, 428);
    connect(CB_GRABAR, &QPushButton::clicked, this, &NARO_FR_ALTA_PROYECTO_USUARIOS::CB_GRABAR_Click);
    connect(CB_SALIR, &QPushButton::clicked, this, &QDialog::close);
    Form_Load();
    Sigue_Ediciones();
    // A name clicked is a choice not yet added, as a profile chosen is.
    connect(LST_USUARIOS_DISPONIBLES, &QListWidget::itemSelectionChanged, this, [this] {
        if (ventana::entradaDelUsuario(LST_USUARIOS_DISPONIBLES))
            Marca_Edicion();
    });
}

void NARO_FR_ALTA_PROYECTO_USUARIOS::Form_Load()
{
    Proceso p(QStringLiteral("Form_Load"));
    trap([&] {
        CBB_PERFILES->setColumns({QStringLiteral("ID"), QStringLiteral("Perfil")});
        CBB_PERFILES->setColumnHidden(0, true);
        CBB_PERFILES->setDisplayColumn(1);
        for (const auto& perfil : equipo_proyecto::perfiles(G_Conexion))
            CBB_PERFILES->addRow({QString::number(perfil.id), perfil.descripcion});
        // No profile is proposed: the first of the list is the system administrator's, and a member given it
        // by an unnoticed default would hold every right in the project. The user chooses one.
        CBB_PERFILES->setCurrentIndex(-1);
    });
    trap([&] {
        for (const auto& u : equipo_proyecto::disponibles(G_Conexion)) {
            LST_ID_USUARIOS_DISPONIBLES->addItem(QString::number(u.id));
            LST_USUARIOS_DISPONIBLES->addItem(u.nombre);
            LST_PERFILES->addItem(u.perfil);
        }
    });
}

void NARO_FR_ALTA_PROYECTO_USUARIOS::CB_GRABAR_Click()
{
    const QString nombre = QStringLiteral("NARO_FR_ALTA_PROYECTO");
    // The project window the user works in: of those open, the last one shown. Another may be loaded and
    // hidden or behind (an earlier opening), and members given to it would never be seen or saved.
    const QList<QWidget*> abiertas = WindowRegistry::instance().findAllLoaded(nombre);
    QWidget* ventana = abiertas.isEmpty() ? nullptr : abiertas.last();
    for (auto w = abiertas.crbegin(); w != abiertas.crend(); ++w)
        if ((*w)->isVisible()) {
            ventana = *w;
            break;
        }
    if (!ventana) {
        MsgBox(QStringLiteral("No hay ninguna ventana de proyecto abierta a la que añadir usuarios."));
        Descargar();  // said why nothing can be added
        return;
    }
    MiembrosProyecto* proyecto = interfazDe<MiembrosProyecto>(ventana, nombre);
    // With no profile to choose no member could be stored with one: nothing is added.
    if (!proyecto || CBB_PERFILES->rows() == 0) {
        Descargar();
        return;
    }
    // The names selected; with none, the one the list highlights (the keyboard's or the first click's).
    QList<int> filas;
    for (int i = 0; i < LST_USUARIOS_DISPONIBLES->count(); ++i)
        if (LST_USUARIOS_DISPONIBLES->item(i)->isSelected())
            filas << i;
    if (filas.isEmpty() && LST_USUARIOS_DISPONIBLES->currentRow() >= 0)
        filas << LST_USUARIOS_DISPONIBLES->currentRow();
    if (filas.isEmpty()) {
        MsgBox(QStringLiteral("Seleccione en la lista el usuario que desea añadir."), Boton::Aceptar,
               Icono::Informacion);
        return;
    }
    const int fila = CBB_PERFILES->currentIndex();
    if (fila < 0) {
        MsgBox(QStringLiteral("Elija el perfil con el que se añaden al proyecto los usuarios seleccionados."),
               Boton::Aceptar, Icono::Informacion);
        return;
    }
    const equipo_proyecto::Perfil perfil{CBB_PERFILES->cell(fila, 0).toInt(), CBB_PERFILES->cell(fila, 1)};
    for (int i : filas) {
        const QString id = LST_ID_USUARIOS_DISPONIBLES->item(i)->text();
        if (!proyecto->esMiembro(id))
            proyecto->anadeMiembro(
                equipo_proyecto::filaMiembro({id.toInt(), LST_USUARIOS_DISPONIBLES->item(i)->text(), {}}, perfil));
    }
    Descargar();  // added: nothing left to lose
}

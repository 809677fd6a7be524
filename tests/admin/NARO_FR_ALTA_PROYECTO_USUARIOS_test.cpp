#include "admin/NARO_FR_ALTA_PROYECTO_USUARIOS.h"
#include "core/interfaces/miembros_proyecto.h"
#include "core/mensajes.h"
#include "core/ui/ventana.h"
#include "datos_usuarios.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/window_registry.h"

#include <QCoreApplication>
#include <QEvent>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

using UsuariosEquipo = UsuariosBase;

// The project window as the picker meets it: loaded under its name, taking members through its
// MiembrosProyecto.
class ProyectoDePrueba : public QWidget, public MiembrosProyecto {
    Q_OBJECT
public:
    bool esMiembro(const QString& id) const override
    {
        return std::any_of(filas.begin(), filas.end(), [&](const QString& f) { return f.section('\t', 0, 0) == id; });
    }
    void anadeMiembro(const QString& fila) override { filas << fila; }
    QStringList filas;
};

class SelectorEquipo : public UsuariosEquipo {
protected:
    void SetUp() override
    {
        UsuariosEquipo::SetUp();
        fila(901, "PRUEBA", QDate(2000, 1, 1), QDate(2222, 12, 31), 4);
        fila(902, "PRUOTRO", QDate(2000, 1, 1), QDate(2222, 12, 31), 4);
        fila(903, "PRUNUEVO", QDate(2000, 1, 1), QDate(2222, 12, 31), 4);
        con().ejecuta("UPDATE USU_USUARIOS SET PERFIL = 999 WHERE ID = 903");  // a profile that does not exist
        con().ejecuta("UPDATE USU_USUARIOS SET NOMBRE = 'Berta' WHERE ID = 902");
    }
    // Opens the picker, selects the test users it offers with the second profile and accepts; returns the
    // ids it offered.
    static QStringList eligeYAcepta()
    {
        QPointer<NARO_FR_ALTA_PROYECTO_USUARIOS> d = new NARO_FR_ALTA_PROYECTO_USUARIOS;
        QStringList ofrecidos;
        for (int i = 0; i < d->LST_ID_USUARIOS_DISPONIBLES->count(); ++i) {
            ofrecidos << d->LST_ID_USUARIOS_DISPONIBLES->item(i)->text();
            if (ofrecidos.back().toInt() >= 901)
                d->LST_USUARIOS_DISPONIBLES->item(i)->setSelected(true);
        }
        d->CBB_PERFILES->setCurrentIndex(d->CBB_PERFILES->findKey(QString::number(kOtroPerfil)));
        d->CB_GRABAR->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(d.isNull());  // closed
        return ofrecidos;
    }
};

TEST_F(SelectorEquipo, AnadeLosElegidosAlProyectoAbiertoSinRepetir)
{
    ProyectoDePrueba proyecto;
    proyecto.filas << "901\tAna Prueba\tSOCIO\t \t1\t3";
    WindowRegistry::instance().track(&proyecto, "NARO_FR_ALTA_PROYECTO");

    const QStringList ofrecidos = eligeYAcepta();
    EXPECT_FALSE(ofrecidos.contains("1"));
    EXPECT_FALSE(ofrecidos.contains("903"));
    EXPECT_EQ(proyecto.filas, (QStringList{"901\tAna Prueba\tSOCIO\t \t1\t3",
                                           QStringLiteral("902\tBerta Prueba\tPERFIL %1\t \t0\t%1").arg(kOtroPerfil)}));
}

// A window under the project window's name that cannot take members is reported, not filled in silence.
TEST_F(SelectorEquipo, VentanaDeProyectoSinMiembrosLoDice)
{
    QWidget otra;
    WindowRegistry::instance().track(&otra, "NARO_FR_ALTA_PROYECTO");
    eligeYAcepta();
    EXPECT_EQ(mensajes::textos(), QStringList{"La ventana NARO_FR_ALTA_PROYECTO no admite esta operación."});
}

// The name the list highlights without a click (the list's focus puts its cursor on a name and selects
// nothing) is the one "Añadir" adds; with no name highlighted nor selected it says so and stays open.
TEST_F(SelectorEquipo, AnadeElNombreResaltadoSinClic)
{
    ProyectoDePrueba proyecto;
    WindowRegistry::instance().track(&proyecto, "NARO_FR_ALTA_PROYECTO");
    QPointer<NARO_FR_ALTA_PROYECTO_USUARIOS> d = new NARO_FR_ALTA_PROYECTO_USUARIOS;
    d->CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos(), QStringList{"Seleccione en la lista el usuario que desea añadir."});
    ASSERT_FALSE(d.isNull());
    EXPECT_TRUE(proyecto.filas.isEmpty());

    int fila = -1;
    for (int i = 0; i < d->LST_ID_USUARIOS_DISPONIBLES->count(); ++i)
        if (d->LST_ID_USUARIOS_DISPONIBLES->item(i)->text() == QLatin1String("902"))
            fila = i;
    ASSERT_GE(fila, 0);
    d->LST_USUARIOS_DISPONIBLES->setCurrentRow(fila, QItemSelectionModel::NoUpdate);
    ASSERT_TRUE(d->LST_USUARIOS_DISPONIBLES->selectedItems().isEmpty());
    // No profile is proposed (the first of the list is the system administrator's): it is asked for.
    EXPECT_EQ(d->CBB_PERFILES->currentIndex(), -1);
    mensajes::limpiar();
    d->CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos(),
              QStringList{"Elija el perfil con el que se añaden al proyecto los usuarios seleccionados."});
    ASSERT_FALSE(d.isNull());
    EXPECT_TRUE(proyecto.filas.isEmpty());
    d->CBB_PERFILES->setCurrentIndex(d->CBB_PERFILES->findKey(QString::number(kOtroPerfil)));
    d->CB_GRABAR->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(proyecto.filas, QStringList{QStringLiteral("902\tBerta Prueba\tPERFIL %1\t \t0\t%1").arg(kOtroPerfil)});
}

// With an earlier project window still loaded but not shown, the members go to the one on screen, where
// the user sees and saves them.
TEST_F(SelectorEquipo, AnadeALaVentanaDeProyectoVisible)
{
    ProyectoDePrueba oculta;
    WindowRegistry::instance().track(&oculta, "NARO_FR_ALTA_PROYECTO");
    ProyectoDePrueba visible;
    WindowRegistry::instance().track(&visible, "NARO_FR_ALTA_PROYECTO");
    visible.show();
    eligeYAcepta();
    EXPECT_TRUE(oculta.filas.isEmpty());
    EXPECT_EQ(visible.filas.size(), 2);  // 901 and 902
}

}  // namespace

#include "NARO_FR_ALTA_PROYECTO_USUARIOS_test.moc"

namespace {

// A choice not yet added (a name clicked, a profile chosen) is asked about on Escape, "Salir" and the close
// box, with No as the default: No keeps the picker with the choice. Opened and left untouched it closes at once.
TEST_F(SelectorEquipo, SalirConUnaEleccionSinAnadirPregunta)
{
    const std::pair<const char*, std::function<void(NARO_FR_ALTA_PROYECTO_USUARIOS&)>> salidas[] = {
        {"Escape", [](auto& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"Salir", [](auto& d) { d.CB_SALIR->click(); }},
        {"cerrar", [](auto& d) { d.close(); }},
    };
    for (const auto& [nombre, sal] : salidas) {
        SCOPED_TRACE(nombre);
        QPointer<NARO_FR_ALTA_PROYECTO_USUARIOS> d = new NARO_FR_ALTA_PROYECTO_USUARIOS;
        d->show();
        QListWidget* lista = d->LST_USUARIOS_DISPONIBLES;
        ASSERT_GT(lista->count(), 0);
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualItemRect(lista->item(0)).center());
        ASSERT_TRUE(lista->item(0)->isSelected());
        mensajes::limpiar();
        mensajes::responder(Boton::No);
        sal(*d);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(d.isNull());
        EXPECT_TRUE(d->isVisible());
        ASSERT_EQ(mensajes::mostrados().size(), 1);
        EXPECT_EQ(mensajes::mostrados().first().porDefecto, Boton::No);
        EXPECT_TRUE(lista->item(0)->isSelected());
        mensajes::responder(Boton::Si);
        sal(*d);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(d.isNull());
    }
    QPointer<NARO_FR_ALTA_PROYECTO_USUARIOS> intacto = new NARO_FR_ALTA_PROYECTO_USUARIOS;
    intacto->show();
    mensajes::limpiar();
    QTest::keyClick(intacto, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(intacto.isNull());
    EXPECT_TRUE(mensajes::mostrados().isEmpty());
}

}  // namespace

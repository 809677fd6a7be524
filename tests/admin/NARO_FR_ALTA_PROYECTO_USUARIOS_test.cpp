#include "admin/NARO_FR_ALTA_PROYECTO_USUARIOS.h"
#include "core/ui/ventana.h"
#include "datos_usuarios.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/window_registry.h"

#include <QCoreApplication>
#include <QEvent>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

namespace {

using UsuariosEquipo = UsuariosBase;

// The project window as the picker meets it: loaded under its name, with its member list, drawing the
// access-type picture of the rows it is told.
class ProyectoDePrueba : public Ventana {
    Q_OBJECT
public:
    Q_INVOKABLE void Pinta_Tipo_Acceso(int fila) { pintadas << fila; }
    QList<int> pintadas;
};

TEST_F(UsuariosEquipo, AnadeLosElegidosAlProyectoAbiertoSinRepetir)
{
    fila(901, "PRUEBA", QDate(2000, 1, 1), QDate(2222, 12, 31), 4);
    fila(902, "PRUOTRO", QDate(2000, 1, 1), QDate(2222, 12, 31), 4);
    fila(903, "PRUNUEVO", QDate(2000, 1, 1), QDate(2222, 12, 31), 4);
    con().ejecuta("UPDATE USU_USUARIOS SET PERFIL = 999 WHERE ID = 903");  // a profile that does not exist
    con().ejecuta("UPDATE USU_USUARIOS SET NOMBRE = 'Berta' WHERE ID = 902");

    auto* proyecto = new ProyectoDePrueba;
    proyecto->setObjectName("NARO_FR_ALTA_PROYECTO");
    auto* miembros = new Grid(proyecto);
    miembros->setObjectName("MGR_PERMISOS");
    miembros->setCols(6);
    miembros->addItem("901\tAna Prueba\tSOCIO\t \t1\t3");
    WindowRegistry::instance().track(proyecto, "NARO_FR_ALTA_PROYECTO");

    QPointer<NARO_FR_ALTA_PROYECTO_USUARIOS> d = new NARO_FR_ALTA_PROYECTO_USUARIOS;
    QStringList ofrecidos;
    for (int i = 0; i < d->LST_ID_USUARIOS_DISPONIBLES->count(); ++i)
        ofrecidos << d->LST_ID_USUARIOS_DISPONIBLES->item(i)->text();
    EXPECT_FALSE(ofrecidos.contains("1"));
    EXPECT_FALSE(ofrecidos.contains("903"));
    for (int i = 0; i < d->LST_ID_USUARIOS_DISPONIBLES->count(); ++i)
        if (d->LST_ID_USUARIOS_DISPONIBLES->item(i)->text().toInt() >= 901)
            d->LST_USUARIOS_DISPONIBLES->item(i)->setSelected(true);
    d->CBB_PERFILES->setCurrentIndex(d->CBB_PERFILES->findKey(QString::number(kOtroPerfil)));
    d->CB_GRABAR->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());  // closed

    QStringList filas;
    for (int r = miembros->fixedRows(); r < miembros->rows(); ++r) {
        QStringList celdas;
        for (int c = 0; c < 6; ++c)
            celdas << miembros->text(r, c);
        filas << celdas.join('\t');
    }
    EXPECT_EQ(filas, (QStringList{"901\tAna Prueba\tSOCIO\t \t1\t3",
                                  QStringLiteral("902\tBerta Prueba\tPERFIL %1\t \t0\t%1").arg(kOtroPerfil)}));
    EXPECT_EQ(proyecto->VPF_SEMAFORO, "C");
    EXPECT_EQ(proyecto->pintadas, QList<int>{miembros->rows() - 1});
    delete proyecto;
}

}  // namespace

#include "NARO_FR_ALTA_PROYECTO_USUARIOS_test.moc"

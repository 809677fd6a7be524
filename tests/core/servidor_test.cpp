#include "support/db/base_prueba.h"

#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/servidor.h"
#include "core/ui/servidor.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <memory>

namespace {

// A window with some controls of the lock list, the lock picture, a toolbar, a rich-text box and one
// control the lock must not touch.
struct VentanaPrueba {
    std::unique_ptr<QWidget> w;
    explicit VentanaPrueba(const char* nombre = "NARO_FR_PRUEBA")
        : w(new QWidget)
    {
        w->setObjectName(nombre);
        for (const char* b : {"CB_GRABAR", "cb_eliminar", "CB_OTRO"})
            (new QPushButton(w.get()))->setObjectName(b);
        auto* img = new QLabel(w.get());
        img->setObjectName("IMG_BLOQUEO");
        img->hide();
        auto* barra = new QToolBar(w.get());
        barra->setObjectName("TB_BARRA");
        barra->addAction("a0");
        barra->addSeparator();
        barra->addAction("a1");
        barra->addAction("a2");
        (new QTextEdit(w.get()))->setObjectName("RTF");
        (new QTableView(w.get()))->setObjectName("GRD_GRUPOS");
    }
    QWidget* hijo(const char* n) const { return w->findChild<QWidget*>(n); }
    QList<QAction*> botones() const
    {
        QList<QAction*> r;
        for (QAction* a : w->findChild<QToolBar*>("TB_BARRA")->actions())
            if (!a->isSeparator())
                r << a;
        return r;
    }
    bool bloqueada() const
    {
        return !hijo("CB_GRABAR")->isEnabled() && !hijo("cb_eliminar")->isEnabled() &&
               !hijo("GRD_GRUPOS")->isEnabled() && !hijo("IMG_BLOQUEO")->isHidden() &&
               w->findChild<QTextEdit*>("RTF")->isReadOnly();
    }
    bool intacta() const
    {
        for (const char* n : {"CB_GRABAR", "cb_eliminar", "CB_OTRO", "GRD_GRUPOS"})
            if (!hijo(n)->isEnabled())
                return false;
        for (QAction* a : botones())
            if (!a->isEnabled())
                return false;
        return hijo("IMG_BLOQUEO")->isHidden() && !w->findChild<QTextEdit*>("RTF")->isReadOnly();
    }
};

class Servidor : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        proyecto_ = G_Proyecto.ID;
        servidor_ = G_Servidor_Activo;
        con().BeginTrans();  // the rows below and any change to the parameters go with the rollback
        con().ejecuta(
            "INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, REFERENCIA, BIS, TIPO, COD_FICHERO_1) VALUES "
            "(7701, 7700, 'A.1', 0, 7, 55), (7702, 7700, 'A.2', 1, 7, 56), (7703, 7700, 'A.3', 0, 7, 57),"
            "(7704, 7700, '320', 2, 3, NULL), (7705, 7700, 'B.5', 0, 5, NULL), (7706, 7799, 'Z.9', 0, 7, 58)");
        con().ejecuta(
            "INSERT INTO PRO_SINCRONIZACION (ID_PROYECTO, GRUPO_ELEMENTO, COD_ELEMENTO, REFERENCIA, ESTADO) VALUES "
            "(7700, 'DOC', 'EXC', 'A.1/0', 'C'), (7700, 'DOC', 'EXC', 'A.2/1', 'M'), (7700, 'DOC', 'SUM', '320/2', "
            "'C'),"
            "(7700, 'DOC', 'RTF', 'B.5/0', 'C'), (7700, 'CONT', 'PLAN_CONTABLE', 'PLAN_CONTABLE', 'C'),"
            "(7700, 'TAR', 'TAREAS_PUNTOS', '15', 'M'), (7700, 'OTRO', 'OTRO', '', 'C'), (7799, 'DOC', 'EXC', 'Z.9/0', "
            "'M')");
        G_Proyecto.ID = "7700";
    }
    void TearDown() override
    {
        G_Proyecto.ID = proyecto_;
        G_Servidor_Activo = servidor_;
        Pon_Indicador_Servidor({});
        BaseDePrueba::TearDown();
    }
    QString proyecto_;
    QString servidor_;
};

TEST_F(Servidor, IndicadorSegunElPapelDeLaBase)
{
    struct Caso {
        const char* valor;  // nullptr: the row holds NULL; "-": no row
        const char* activo;
        const char* texto;
        QColor primero;
        QColor segundo;
    };
    const Caso casos[] = {
        {"-", "SERVIDOR_CENTRAL", "SC", QColor(243, 243, 243), QColor(77, 163, 250)},
        {nullptr, "SERVIDOR_CENTRAL", "SC", QColor(243, 243, 243), QColor(77, 163, 250)},
        {"SERVIDOR_CENTRAL", "SERVIDOR_CENTRAL", "SC", QColor(243, 243, 243), QColor(77, 163, 250)},
        {"SERVIDOR_LOCAL", "SERVIDOR_LOCAL", "SL", QColor(255, 255, 255), QColor(255, 128, 0)},
        {"SERVIDOR_TEMPORAL", "SERVIDOR_TEMPORAL", "ST", QColor(128, 255, 128), QColor(0, 128, 128)},
        {"SIN VALOR", "SIN VALOR", "SD", QColor(255, 255, 255), QColor(255, 0, 0)},
        {"servidor_local", "servidor_local", "SD", QColor(255, 255, 255), QColor(255, 0, 0)},
    };
    QList<IndicadorServidor> pintados;
    Pon_Indicador_Servidor([&](const IndicadorServidor& i) { pintados << i; });
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor ? c.valor : "NULL");
        con().ejecuta("DELETE FROM VELMO_PARAMETROS WHERE PROPIEDAD = 'TIPO_BASE_DE_DATOS'");
        if (!c.valor || QByteArray(c.valor) != "-")
            con().ejecuta("INSERT INTO VELMO_PARAMETROS (PROPIEDAD, VALOR) VALUES ('TIPO_BASE_DE_DATOS', ?)",
                          {c.valor ? QVariant(QString::fromLatin1(c.valor)) : QVariant()});
        pintados.clear();
        Carga_Servidor_Activo();
        EXPECT_EQ(G_Servidor_Activo, QString::fromLatin1(c.activo));
        ASSERT_EQ(pintados.size(), 1);
        EXPECT_EQ(pintados[0].texto, QString::fromLatin1(c.texto));
        EXPECT_EQ(pintados[0].primero, c.primero);
        EXPECT_EQ(pintados[0].segundo, c.segundo);
    }
    con().ejecuta("UPDATE VELMO_PARAMETROS SET VALOR = 'SERVIDOR_CENTRAL' WHERE PROPIEDAD = 'TIPO_BASE_DE_DATOS'");
}

TEST_F(Servidor, DocumentoCopiaBloqueaLaVentanaYDevuelveReferencia)
{
    struct Caso {
        const char* tipo;
        long long id;
        bool resultado;
        const char* referencia;
        int bis;
    };
    const Caso casos[] = {
        {"EXC", 55, false, "A.1", 0},      // a copy here
        {"EXC", 56, true, "A.2", 1},       // the master
        {"EXC", 57, true, "A.3", 0},       // no ownership row
        {"EXC", 58, true, "ORIGINAL", 7},  // a stored file of another project
        {"EXC", 99, true, "ORIGINAL", 7},  // unknown: not a copy, even though a row with an empty reference is
        {"SUM", 320, false, "320", 2},    {"BAL", 320, false, "320", 2},     {"RTF", 7705, false, "B.5", 0},
        {"DIN", 7701, false, "A.1", 0},   {"PRO-TAR", 7702, true, "A.2", 1}, {"", 55, true, "ORIGINAL", 7},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + std::to_string(c.id));
        VentanaPrueba v;
        QString referencia = "ORIGINAL";
        int bis = 7;
        EXPECT_EQ(Comprueba_Estado_Documento_Master(v.w.get(), c.tipo, c.id, "nombre", referencia, bis, false),
                  c.resultado);
        EXPECT_EQ(referencia, QString::fromLatin1(c.referencia));
        EXPECT_EQ(bis, c.bis);
        if (c.resultado) {
            EXPECT_TRUE(v.intacta());
        } else {
            EXPECT_TRUE(v.bloqueada());
            EXPECT_TRUE(v.hijo("CB_OTRO")->isEnabled());
            EXPECT_TRUE(v.botones()[0]->isEnabled());
            EXPECT_FALSE(v.botones()[1]->isEnabled());
            EXPECT_TRUE(v.botones()[2]->isEnabled());
        }
    }
    EXPECT_TRUE(mensajes::mostrados().isEmpty()) << mensajes::textos().join("\n").toStdString();
}

TEST_F(Servidor, BloqueoForzadoSegunLaVentana)
{
    VentanaPrueba rtf("NARO_FR_EDITOR_RTF");
    VentanaPrueba otra("NARO_FR_PARRAFOS");
    for (VentanaPrueba* v : {&rtf, &otra}) {
        QString referencia = "R";
        int bis = 3;
        EXPECT_TRUE(Comprueba_Estado_Documento_Master(v->w.get(), "EXC", 55, {}, referencia, bis, true));
        EXPECT_EQ(referencia, "R");  // nothing is read
        EXPECT_EQ(bis, 3);
        EXPECT_TRUE(v->bloqueada());
    }
    EXPECT_FALSE(rtf.botones()[0]->isEnabled());
    EXPECT_TRUE(rtf.botones()[1]->isEnabled());
    EXPECT_TRUE(otra.botones()[0]->isEnabled());
    EXPECT_FALSE(otra.botones()[1]->isEnabled());

    QWidget sinControles;
    auto* b = new QPushButton(&sinControles);
    b->setObjectName("CB_ACEPTAR");
    Bloquea_Ventana(&sinControles);
    EXPECT_TRUE(b->isEnabled());
}

TEST_F(Servidor, ElementoCopiaDelProyecto)
{
    struct Caso {
        const char* proyecto;
        const char* elemento;
        const char* referencia;
        bool bloquea;
    };
    const Caso casos[] = {
        {"7700", "PLAN_CONTABLE", "PLAN_CONTABLE", true},
        {"7700", "TAREAS_PUNTOS", "15", false},  // the master
        {"7700", "TAREAS_PUNTOS", "16", false},  // no row
        {"7799", "PLAN_CONTABLE", "PLAN_CONTABLE", false},
        {"", "PLAN_CONTABLE", "PLAN_CONTABLE", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.proyecto) + " " + c.elemento + " " + c.referencia);
        G_Proyecto.ID = c.proyecto;
        VentanaPrueba v;
        EXPECT_EQ(Bloqueo_Pantalla_Copia_Master(v.w.get(), c.elemento, c.referencia), c.bloquea);
        EXPECT_EQ(v.bloqueada(), c.bloquea);
        EXPECT_EQ(v.intacta(), !c.bloquea);
    }
}

TEST_F(Servidor, SoloElServidorLocalBloqueaLosDatosMaestros)
{
    for (const char* rol :
         {"SERVIDOR_LOCAL", "SERVIDOR_CENTRAL", "SERVIDOR_TEMPORAL", "SIN VALOR", "servidor_local", ""}) {
        SCOPED_TRACE(rol);
        G_Servidor_Activo = rol;
        VentanaPrueba v;
        Bloqueo_Pantalla_Servidor_Local(v.w.get());
        EXPECT_EQ(v.bloqueada(), QByteArray(rol) == "SERVIDOR_LOCAL");
        EXPECT_EQ(v.intacta(), QByteArray(rol) != "SERVIDOR_LOCAL");
    }
}

}  // namespace

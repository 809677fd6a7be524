#include "support/db/base_prueba.h"

#include "core/NARO_FR_AVISO_APERTURA.h"
#include "core/documentos_abiertos.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/ui/documentos_abiertos.h"
#include "core/ui/ventanas_modales.h"
#include "core/usuario.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// What the notice showed, and how the test answered it.
struct AvisoVisto {
    bool mostrado = false;
    QString propietario;
    QString fecha;
    QString texto;
};

// Answers the next notice as it is shown: with a button's name, or by closing it.
void responderAviso(AvisoVisto& visto, const QString& boton)
{
    ventanas_modales::guion([&visto, boton](QWidget* w) {
        auto* aviso = qobject_cast<NARO_FR_AVISO_APERTURA*>(w);
        if (!aviso)
            return;
        ventanas_modales::guion({});
        visto.mostrado = true;
        visto.propietario = aviso->TB_PROPIETARIO->text();
        visto.fecha = aviso->TB_FECHA->text();
        visto.texto = aviso->CD_->text();
        if (boton.isEmpty())
            aviso->close();
        else
            aviso->findChild<QPushButton*>(boton)->click();
    });
}

class DocumentosAbiertos : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        proyecto_ = G_Proyecto.ID;
        usuario_ = G_Usuario;
        limpiar();
        G_Proyecto.ID = "7710";
        G_Usuario.CODIGO = "ANA";
        G_Continuar_Apertura = true;
    }
    void TearDown() override
    {
        limpiar();
        G_Proyecto.ID = proyecto_;
        G_Usuario = usuario_;
        BaseDePrueba::TearDown();
    }
    static void limpiar() { con().ejecuta("DELETE FROM PRO_DOCUMENTOS_ABIERTOS WHERE ID_PROYECTO IN (7710, 7711)"); }
    static void registrarComo(const char* usuario, int proyecto, const char* referencia, int bis)
    {
        con().ejecuta(
            "INSERT INTO PRO_DOCUMENTOS_ABIERTOS (ID_PROYECTO, REFERENCIA, BIS, USUARIO, FEULTMOD) "
            "VALUES (?, ?, ?, ?, '2024-03-05 10:20:30')",
            {proyecto, referencia, bis, usuario});
    }
    static QStringList filas()
    {
        const auto r = con().consulta(
            "SELECT ID_PROYECTO, REFERENCIA, BIS, USUARIO FROM PRO_DOCUMENTOS_ABIERTOS "
            "WHERE ID_PROYECTO IN (7710, 7711) ORDER BY 1, 2, 3");
        QStringList out;
        for (size_t i = 0; i < static_cast<size_t>(r.RecordCount()); ++i)
            out << QStringLiteral("%1 %2/%3 %4")
                       .arg(r.valor(i, 0).toString(), r.valor(i, 1).toString(), r.valor(i, 2).toString(),
                            r.valor(i, 3).toString());
        return out;
    }
    QString proyecto_;
    CLS_USUARIO usuario_;
};

TEST_F(DocumentosAbiertos, DocumentoLibreQuedaRegistradoParaElUsuario)
{
    EXPECT_FALSE(Esta_Documento_Abierto(2, nullptr, 501, "A.1", 0, "Balance"));
    EXPECT_TRUE(G_Continuar_Apertura);
    EXPECT_EQ(filas(), QStringList{"7710 A.1/0 ANA"});
    const auto r = con().consulta(
        "SELECT ID_DOCUMENTO, NOMBRE_DOC, FEULTMOD FROM PRO_DOCUMENTOS_ABIERTOS "
        "WHERE ID_PROYECTO = 7710");
    EXPECT_EQ(r.valor(0, 0).toLongLong(), 501);
    EXPECT_EQ(r.valor(0, 1).toString(), "Balance");
    EXPECT_FALSE(r.valor(0, 2).isNull());
    EXPECT_TRUE(mensajes::mostrados().isEmpty());
}

TEST_F(DocumentosAbiertos, DocumentoYaAbiertoMuestraElAvisoYRespetaLaRespuesta)
{
    struct Caso {
        const char* titular;
        const char* boton;  // "": the notice is closed with its window button
        bool continuar;
    };
    const Caso casos[] = {
        {"ANA", "CB_CONTINUAR", true},  // the same user in another window
        {"LUIS", "CB_CONTINUAR", true},
        {"LUIS", "CB_NO_CONTINUAR", false},
        {"LUIS", "", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.titular) + " " + c.boton);
        limpiar();
        registrarComo(c.titular, 7710, "A.1", 0);
        QWidget ventana;
        auto* grabar = new QPushButton(&ventana);
        grabar->setObjectName("CB_GRABAR");
        G_Continuar_Apertura = true;
        AvisoVisto visto;
        responderAviso(visto, QString::fromLatin1(c.boton));
        EXPECT_TRUE(Esta_Documento_Abierto(2, &ventana, 501, "A.1", 0, "Balance"));
        EXPECT_TRUE(visto.mostrado);
        EXPECT_EQ(visto.propietario, QString::fromLatin1(c.titular));
        EXPECT_EQ(visto.fecha, "05/03/2024 10:20:30");
        EXPECT_EQ(visto.texto, "Este documento está abierto por otro usuario. No podrá grabar.");
        EXPECT_EQ(G_Continuar_Apertura, c.continuar);
        EXPECT_EQ(grabar->isEnabled(), !c.continuar);                         // continuing means read-only
        EXPECT_EQ(filas(), QStringList{QString("7710 A.1/0 ") + c.titular});  // no row for the second opener
    }
}

TEST_F(DocumentosAbiertos, LiberarYLimpiarSoloTocanLoDelUsuario)
{
    registrarComo("ANA", 7710, "A.1", 0);
    registrarComo("ANA", 7710, "A.1", 1);
    registrarComo("LUIS", 7710, "A.2", 0);
    registrarComo("ANA", 7711, "A.1", 0);

    EXPECT_FALSE(Esta_Documento_Abierto(3, nullptr, 0, "A.1", 0, {}));
    EXPECT_FALSE(Esta_Documento_Abierto(3, nullptr, 0, "A.2", 0, {}));  // another user's registration stays
    EXPECT_EQ(filas(), (QStringList{"7710 A.1/1 ANA", "7710 A.2/0 LUIS", "7711 A.1/0 ANA"}));

    EXPECT_FALSE(Esta_Documento_Abierto(1, nullptr, 0, {}, 0, {}));
    EXPECT_EQ(filas(), (QStringList{"7710 A.2/0 LUIS", "7711 A.1/0 ANA"}));

    for (int modo : {0, 4, -1}) {
        EXPECT_FALSE(Esta_Documento_Abierto(modo, nullptr, 501, "A.9", 0, {}));
    }
    G_Proyecto.ID.clear();  // no project loaded yet
    for (int modo : {1, 2, 3})
        EXPECT_FALSE(Esta_Documento_Abierto(modo, nullptr, 501, "A.2", 0, {}));
    EXPECT_EQ(filas(), (QStringList{"7710 A.2/0 LUIS", "7711 A.1/0 ANA"}));
    EXPECT_TRUE(mensajes::mostrados().isEmpty());
}

TEST_F(DocumentosAbiertos, ReferenciaYUsuarioConApostrofo)
{
    G_Usuario.CODIGO = "O'NEIL";
    EXPECT_FALSE(Esta_Documento_Abierto(2, nullptr, 1, "B'1 -- x", 2, "Nota 'a'"));
    EXPECT_EQ(filas(), QStringList{"7710 B'1 -- x/2 O'NEIL"});
    EXPECT_FALSE(Esta_Documento_Abierto(3, nullptr, 1, "B'1 -- x", 2, {}));
    EXPECT_TRUE(filas().isEmpty());
}

// Two sessions open the same papers at the same moment: each paper ends with one owner, and the other
// session is told who it is.
TEST_F(DocumentosAbiertos, DosConexionesRegistranALaVezUnSoloTitular)
{
    constexpr int kDocumentos = 40;
    using Resultado = std::optional<documentos_abiertos::Titular>;
    std::vector<Resultado> resultados[2];
    QStringList errores;
    std::mutex cerrojo;
    auto sesion = [&](int n, const QString& usuario) {
        try {
            Conexion c;
            c.abrir(parametrosServidor(nombreBase()));
            for (int i = 0; i < kDocumentos; ++i)
                resultados[n].push_back(
                    documentos_abiertos::registrar(c, "7710", usuario, i, QStringLiteral("R.%1").arg(i), 0, {}));
        } catch (const std::exception& e) {
            std::lock_guard<std::mutex> g(cerrojo);
            errores << QString::fromUtf8(e.what());
        }
    };
    std::thread uno(sesion, 0, QStringLiteral("ANA"));
    std::thread dos(sesion, 1, QStringLiteral("LUIS"));
    uno.join();
    dos.join();
    ASSERT_TRUE(errores.isEmpty()) << errores.join("\n").toStdString();
    ASSERT_EQ(resultados[0].size(), size_t(kDocumentos));
    ASSERT_EQ(resultados[1].size(), size_t(kDocumentos));
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_ABIERTOS", "ID_PROYECTO = 7710"), kDocumentos);
    for (int i = 0; i < kDocumentos; ++i) {
        SCOPED_TRACE(i);
        const Resultado& a = resultados[0][i];
        const Resultado& b = resultados[1][i];
        ASSERT_NE(a.has_value(), b.has_value());  // exactly one registered it
        const QString titular = a ? QStringLiteral("LUIS") : QStringLiteral("ANA");
        EXPECT_EQ(a ? a->usuario : b->usuario, titular);
        EXPECT_EQ(
            contarFilas(
                "PRO_DOCUMENTOS_ABIERTOS",
                QStringLiteral("ID_PROYECTO = 7710 AND REFERENCIA = 'R.%1' AND USUARIO = '%2'").arg(i).arg(titular)),
            1);
    }
}

}  // namespace

#include "printing/plantilla.h"
#include "ayudas.h"

#include <gtest/gtest.h>

using namespace impresion;

namespace {

DocumentoImpresion paginaVacia(Orientacion o = Orientacion::Vertical)
{
    DocumentoImpresion d;
    d.setOrientacion(o);
    d.margenSuperior = 1440;
    d.margenInferior = 1740;
    d.margenIzquierdo = 1080;
    d.margenDerecho = 1080;
    d.empezar();
    return d;
}

BloqueImpresion bloqueCompleto(int tipo)
{
    BloqueImpresion b;
    b.Tipo = tipo;
    b.Usuario = 7;
    b.Con_Cabecera = b.Con_Pie = b.Con_Fecha = b.Con_Usuario = b.Con_Version = true;
    b.Referencia = QStringLiteral("B.1");
    b.Ini_Preparado = QStringLiteral("JPG");
    b.Fecha_Preparado = QStringLiteral("15/03/2010");
    b.Ini_Revisado = QStringLiteral("MLR");
    b.Fecha_Revisado = QStringLiteral("pendiente");
    b.Cliente = QStringLiteral("Cliente S.A.");
    b.Fecha_Examen = QStringLiteral("31/12/2009");
    b.Titulo = QStringLiteral("Caja y bancos");
    b.Titulo_2 = QStringLiteral("Arqueo");
    b.Descripcion = QStringLiteral("Listado de usuarios del sistema.");
    return b;
}

ContextoPlantilla contexto()
{
    ContextoPlantilla c;
    c.margenInferiorConfigurado = 1440;
    c.iniciales = QStringLiteral("JPG");
    c.ahora = QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7));
    c.programa = QStringLiteral("VELMO V.1.0.65");
    return c;
}

}  // namespace

TEST(Plantilla, CabeceraDePapelDeTrabajoEnSusPosiciones)
{
    for (const Orientacion o : {Orientacion::Vertical, Orientacion::Horizontal}) {
        SCOPED_TRACE(o == Orientacion::Vertical ? "vertical" : "horizontal");
        DocumentoImpresion d = paginaVacia(o);
        d.colorTexto = Qt::blue;
        d.fuente.puntos = 11;
        Pintar_Plantilla(d, bloqueCompleto(1), contexto());
        const int lm = 1080, tm = 1440, r = d.anchoPagina() - 1080, l = r - 5000;

        const auto ref = prueba::texto(d, 0, QStringLiteral("B.1"));
        ASSERT_TRUE(ref);
        EXPECT_EQ(ref->rect, QRect(r - 2500 + 100, tm - 670 + 200, 2400, 300));
        EXPECT_TRUE(ref->fuente.negrita);
        EXPECT_TRUE(ref->alineacion & Qt::AlignHCenter);
        EXPECT_EQ(ref->colorTexto, kColorDatos.rgba());
        EXPECT_FALSE(ref->ajuste);

        const auto cliente = prueba::texto(d, 0, QStringLiteral("Cliente S.A."));
        ASSERT_TRUE(cliente);
        EXPECT_EQ(cliente->rect, QRect(lm + 1200, tm - 150, l - 2300, 500));
        EXPECT_FALSE(cliente->fuente.negrita);
        EXPECT_EQ(cliente->fuente.puntos, 8);
        EXPECT_EQ(prueba::texto(d, 0, QStringLiteral("Cliente: "))->colorTexto, kColorEtiquetas.rgba());
        EXPECT_EQ(prueba::texto(d, 0, QStringLiteral("Título: "))->rect, QRect(lm, tm + 475, l, 500));
        EXPECT_EQ(prueba::texto(d, 0, QStringLiteral("Arqueo"))->rect, QRect(lm + 1200, tm + 750, l - 2300, 500));
        EXPECT_EQ(prueba::texto(d, 0, QStringLiteral("Mar/2010"))->rect,
                  QRect(r - 4000 + 2850, tm - 20 + 200, 1000, 1000));
        EXPECT_TRUE(prueba::texto(d, 0, QStringLiteral("pendiente")));
        for (const int y : {50, 350, 650, 950})
            EXPECT_TRUE(prueba::hayLinea(d, 0, lm, tm + y, l)) << y;
        EXPECT_TRUE(prueba::hayLinea(d, 0, lm, tm + 1200, r));
        EXPECT_TRUE(prueba::hayLinea(d, 0, lm, tm + 1240, r));
        EXPECT_EQ(prueba::cuenta(d, 0, Operacion::Caja), 3);

        // The pieces of the footer, placed from the page's bottom edge.
        const int h = d.altoPagina();
        EXPECT_EQ(prueba::texto(d, 0, QStringLiteral("13/12/2026 09:05:07"))->rect, QRect(lm, h - 1150, 4000, 1000));
        EXPECT_EQ(prueba::texto(d, 0, QStringLiteral("Usuario: JPG"))->rect, QRect(lm, h - 1000, 4000, 1000));
        EXPECT_EQ(prueba::texto(d, 0, QStringLiteral("VELMO V.1.0.65"))->rect, QRect(lm, h - 850, 4000, 1000));
        EXPECT_TRUE(prueba::hayLinea(d, 0, lm, h - 1440 + 50, r));
        EXPECT_TRUE(prueba::hayLinea(d, 0, lm, h - 1440 + 90, r));

        // What the frame gives back.
        EXPECT_EQ(d.colorTexto, QColor(Qt::blue));
        EXPECT_EQ(d.fuente.puntos, 11);
        EXPECT_FALSE(d.fuente.negrita);
    }
}

TEST(Plantilla, ClaseDeCabeceraYPiePorSusCampos)
{
    struct Caso {
        int tipo;
        bool cabecera;
        bool pie;
        bool conListado;
        bool conPapel;
        bool conPie;
    };
    const Caso casos[] = {
        {2, true, true, true, false, true},
        {1, false, true, false, false, true},
        {5, true, true, false, false, true},
        {1, true, false, false, true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << "tipo " << c.tipo << " cabecera " << c.cabecera << " pie " << c.pie);
        DocumentoImpresion d = paginaVacia();
        BloqueImpresion b = bloqueCompleto(c.tipo);
        b.Con_Cabecera = c.cabecera;
        b.Con_Pie = c.pie;
        Pintar_Plantilla(d, b, contexto());
        const auto titulo = prueba::texto(d, 0, QStringLiteral("  Listado de usuarios del sistema."));
        EXPECT_EQ(titulo.has_value(), c.conListado);
        if (titulo) {
            EXPECT_EQ(titulo->rect, QRect(1080 + 800, 1440 + 160, d.anchoPagina() - 1080 - 1080 - 1000, 500));
            EXPECT_EQ(prueba::texto(d, 0, QStringLiteral("Título:  "))->rect.topLeft(), QPoint(1080, 1440 + 200));
        }
        EXPECT_EQ(prueba::texto(d, 0, QStringLiteral("Referencia")).has_value(), c.conPapel);
        EXPECT_EQ(prueba::texto(d, 0, QStringLiteral("Usuario: JPG")).has_value(), c.conPie);
    }
}

TEST(Plantilla, LogotipoSoloDelTrabajoYReducidoA700)
{
    DocumentoImpresion d = paginaVacia();
    BloqueImpresion b = bloqueCompleto(2);
    b.Con_Logotipo = true;
    ContextoPlantilla c = contexto();
    Pintar_Plantilla(d, b, c);
    EXPECT_EQ(prueba::cuenta(d, 0, Operacion::Imagen), 0);  // no logo of its own: none drawn

    QImage logo(140, 100, QImage::Format_RGB32);
    logo.fill(Qt::red);
    logo.setDotsPerMeterX(5669);  // 144 dots per inch: 1400 x 1000 twips
    logo.setDotsPerMeterY(5669);
    c.logotipo = logo;
    d.nuevaPagina();
    Pintar_Plantilla(d, b, c);
    ASSERT_EQ(prueba::cuenta(d, 1, Operacion::Imagen), 1);
    EXPECT_EQ(d.pagina(1).first().rect, QRect(1150, 300, 980, 700));
}

TEST(Plantilla, TamanoDelLogotipo)
{
    const std::pair<QSize, QSize> casos[] = {
        {{1400, 1000}, {980, 700}}, {{2000, 700}, {2000, 700}}, {{800, 500}, {800, 500}}, {{300, 1400}, {150, 700}}};
    for (const auto& [natural, esperado] : casos)
        EXPECT_EQ(tamanoLogotipo(natural), esperado) << natural.width() << "x" << natural.height();
}

TEST(Plantilla, FechasDeFirma)
{
    const std::pair<const char*, const char*> casos[] = {{"15/03/2010", "Mar/2010"},
                                                         {"1/12/2009", "Dic/2009"},
                                                         {"2009-09-30", "Sep/2009"},
                                                         {"pendiente", "pendiente"},
                                                         {"", ""},
                                                         {"31/02/2010", "31/02/2010"}};
    for (const auto& [texto, esperado] : casos)
        EXPECT_EQ(fechaFirma(QString::fromUtf8(texto)), QString::fromUtf8(esperado)) << texto;
}

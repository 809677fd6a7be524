#include "printing/imagenes_plantilla.h"
#include "ayudas.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

using namespace impresion;

namespace {

BloqueImpresion bloque()
{
    BloqueImpresion b;
    b.Tipo = 2;  // the pictures carry the working-paper layout whatever the kind
    b.Con_Cabecera = true;
    b.Referencia = QStringLiteral("D.4");
    b.Fecha_Preparado = QStringLiteral("10/03/2009");
    b.Cliente = QStringLiteral("Cliente S.L.");
    return b;
}

ContextoPlantilla contextoConLogo()
{
    ContextoPlantilla c;
    QImage logo(140, 100, QImage::Format_RGB32);
    logo.fill(Qt::green);
    logo.setDotsPerMeterX(5669);
    logo.setDotsPerMeterY(5669);
    c.logotipo = logo;
    return c;
}

}  // namespace

TEST(ImagenesPlantilla, ContenidoDeLasTresImagenes)
{
    BloqueImpresion b = bloque();
    const auto docs = documentosPlantillaExcel(b, contextoConLogo());
    const int w = docs[0].anchoPagina();
    EXPECT_EQ(w, kAltoA4);  // landscape
    EXPECT_EQ(prueba::texto(docs[0], 0, QStringLiteral("Referencia"))->rect.topLeft(), QPoint(w - 1800, 130));
    EXPECT_EQ(prueba::texto(docs[0], 0, QStringLiteral("D.4"))->rect, QRect(w - 2500, 530, 2400, 300));
    EXPECT_TRUE(prueba::texto(docs[0], 0, QStringLiteral("Mar/2009")));
    EXPECT_EQ(prueba::texto(docs[1], 0, QStringLiteral("Cliente S.L."))->rect, QRect(1200, 750, w - 8000 - 2300, 500));
    EXPECT_EQ(prueba::texto(docs[1], 0, QStringLiteral("Cliente S.L."))->fuente.nombre, QStringLiteral("Verdana"));
    EXPECT_TRUE(prueba::hayLinea(docs[1], 0, 0, 2140, w));
    EXPECT_TRUE(prueba::hayLinea(docs[2], 0, 0, 100, w));
    EXPECT_EQ(prueba::cuenta(docs[1], 0, Operacion::Imagen), 0);  // no logo asked for

    b.Con_Logotipo = true;
    const auto conLogo = documentosPlantillaExcel(b, contextoConLogo());
    ASSERT_EQ(prueba::cuenta(conLogo[1], 0, Operacion::Imagen), 1);
    EXPECT_EQ(conLogo[1].pagina(0).last().rect, QRect(10, 10, 980, 700));
}

TEST(ImagenesPlantilla, FicherosYSinCabeceraNingunoAnterior)
{
    QTemporaryDir dir;
    const ImagenesCabecera r = Pintar_Plantilla_EXCEL(bloque(), contextoConLogo(), dir.path());
    ASSERT_TRUE(r.escritas());
    const QImage tres(r.tres);
    EXPECT_EQ(tres.height(), 34);  // 240 twips at 200 dots per inch
    EXPECT_EQ(tres.width(), QImage(r.dos).width());
    EXPECT_FALSE(QImage(r.uno).isNull());

    BloqueImpresion sin = bloque();
    sin.Con_Cabecera = false;
    EXPECT_FALSE(Pintar_Plantilla_EXCEL(sin, contextoConLogo(), dir.path()).escritas());
    for (const QString& f : {r.uno, r.dos, r.tres})
        EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
}

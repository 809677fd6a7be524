#include "printing/trabajo.h"
#include "ayudas.h"

#include <gtest/gtest.h>

using namespace impresion;

namespace {

BloqueImpresion bloqueListado()
{
    BloqueImpresion b;
    b.Tipo = 2;
    b.Usuario = 3;
    b.Orientacion = 1;
    b.Con_Cabecera = b.Con_Pie = b.Con_Usuario = b.Con_Paginacion = true;
    b.Descripcion = QStringLiteral("Listado de usuarios del sistema.");
    return b;
}

ContextoPlantilla contextoTrabajo()
{
    ContextoPlantilla c;
    c.iniciales = QStringLiteral("ADM");
    c.ahora = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
    c.programa = QStringLiteral("VELMO V.1.0.65");
    return c;
}

TablaImpresion tabla(int filas)
{
    TablaImpresion t;
    t.columnas = {{QStringLiteral("Código"), 1500, Qt::AlignLeft, {}},
                  {QStringLiteral("Importe"), 2000, Qt::AlignRight, {}}};
    for (int i = 1; i <= filas; ++i)
        t.filas.append({CeldaTabla{QStringLiteral("U%1").arg(i), i, false, {}, {}, {}},
                        CeldaTabla{QString::number(i * 10), i * 10, false, {}, {}, {}}});
    return t;
}

// The smallest table that fills exactly `paginas` pages.
int filasPara(int paginas)
{
    for (int n = 1; n < 2000; ++n) {
        TrabajoImpresion t;
        t.iniciar(bloqueListado(), prueba::configuracion(), contextoTrabajo());
        t.pintarTabla(tabla(n));
        if (t.documento().paginas() == paginas)
            return n;
    }
    return -1;
}

}  // namespace

TEST(TrabajoImpresion, TablaDeTresPaginasConMarcoYNumeracionEnCadaUna)
{
    const int n = filasPara(3);
    ASSERT_GT(n, 0);
    TrabajoImpresion t;
    t.iniciar(bloqueListado(), prueba::configuracion(), contextoTrabajo());
    t.pintarTabla(tabla(n));
    t.finalizar();
    const DocumentoImpresion& d = t.documento();
    ASSERT_EQ(d.paginas(), 3);
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p + 1);
        const auto numero = prueba::texto(d, p, QStringLiteral("Pag.: %1/3").arg(p + 1));
        ASSERT_TRUE(numero);
        EXPECT_EQ(numero->rect.topLeft(), QPoint(d.anchoPagina() - 1080 - 1500, d.altoPagina() - 1000));
        EXPECT_TRUE(prueba::texto(d, p, QStringLiteral("  Listado de usuarios del sistema.")));
        EXPECT_TRUE(prueba::texto(d, p, QStringLiteral("Usuario: ADM")));
        // The header row starts every page, right under the listing band.
        const auto cabecera = prueba::texto(d, p, QStringLiteral("Código"));
        ASSERT_TRUE(cabecera);
        if (p > 0) {
            EXPECT_EQ(cabecera->rect.top(), 1440 + 1000);
        }
        EXPECT_FALSE(prueba::textos(d, p).filter(QStringLiteral("Pag.:")).size() > 1);
    }
    // Every row is printed once, in order.
    QStringList codigos;
    for (int p = 0; p < 3; ++p)
        for (const QString& s : prueba::textos(d, p))
            if (s.startsWith(QLatin1Char('U')) && s != QStringLiteral("Usuario: ADM"))
                codigos << s;
    ASSERT_EQ(codigos.size(), n);
    EXPECT_EQ(codigos.first(), QStringLiteral("U1"));
    EXPECT_EQ(codigos.last(), QStringLiteral("U%1").arg(n));
}

TEST(TrabajoImpresion, SinNumeracionNoHayPag)
{
    BloqueImpresion b = bloqueListado();
    b.Con_Paginacion = false;
    TrabajoImpresion t;
    t.iniciar(b, prueba::configuracion(), contextoTrabajo());
    t.finalizar();
    EXPECT_TRUE(prueba::textos(t.documento(), 0).filter(QStringLiteral("Pag.:")).isEmpty());
}

TEST(TrabajoImpresion, PaginaDelDocumentoDesdeConfiguracion)
{
    ImpresionPredeterminada c = prueba::configuracion();
    c.IMP_MARGEN_IZQUIERDO = 1000;
    c.IMP_MARGEN_DERECHO = 500;
    c.IMP_NEGRITA = 1;
    c.IMP_SALIDA_IMPRESORA = 2;
    TrabajoImpresion t;
    t.iniciar(bloqueListado(), c, contextoTrabajo());
    const DocumentoImpresion& d = t.documento();
    EXPECT_EQ(d.margenIzquierdo, 1000);
    EXPECT_EQ(d.margenDerecho, 500);
    EXPECT_EQ(d.margenInferior, 1440 + 300);
    EXPECT_TRUE(d.fuente.negrita);
    EXPECT_EQ(d.fuente.nombre, QStringLiteral("Arial"));
    EXPECT_EQ(d.modoHoja(), ModoHoja::DobleCaraH);
    EXPECT_EQ(d.y, 1440 + 1000);
}

TEST(TrabajoImpresion, Orientacion)
{
    struct Caso {
        int trabajo;
        int configuracion;
        Orientacion esperada;
    };
    const Caso casos[] = {{0, 1, Orientacion::Vertical},   {0, 2, Orientacion::Horizontal},
                          {0, 0, Orientacion::Horizontal}, {1, 2, Orientacion::Vertical},
                          {2, 1, Orientacion::Horizontal}, {5, 2, Orientacion::Vertical}};
    for (const Caso& c : casos)
        EXPECT_EQ(orientacionTrabajo(c.trabajo, c.configuracion), c.esperada) << c.trabajo << " " << c.configuracion;
}

TEST(TrabajoImpresion, SalidaYHoja)
{
    struct Caso {
        int salida;
        double impresora;
        Salida esperada;
    };
    const Caso casos[] = {{0, 1, Salida::Vista},     {0, 0, Salida::Vista},      {1, 0, Salida::ImprimirYa},
                          {2, 0, Salida::Vista},     {2, 1, Salida::ImprimirYa}, {2, 2, Salida::ImprimirYa},
                          {7, 0, Salida::ImprimirYa}};
    for (const Caso& c : casos)
        EXPECT_EQ(salidaTrabajo(c.salida, c.impresora), c.esperada) << c.salida << " " << c.impresora;
    EXPECT_EQ(modoHojaConfigurado(1), ModoHoja::UnaCara);
    EXPECT_EQ(modoHojaConfigurado(2), ModoHoja::DobleCaraH);
    EXPECT_EQ(modoHojaConfigurado(0), ModoHoja::DobleCaraV);
    EXPECT_EQ(modoHojaConfigurado(1.5), ModoHoja::DobleCaraV);
}

TEST(TrabajoImpresion, ColumnasMasAnchasQueLaPaginaSeEstrechan)
{
    TablaImpresion ancha = tabla(2);
    ancha.columnas[0].ancho = 20000;
    ancha.columnas[1].ancho = 20000;
    TrabajoImpresion t;
    t.iniciar(bloqueListado(), prueba::configuracion(), contextoTrabajo());
    t.pintarTabla(ancha);
    const DocumentoImpresion& d = t.documento();
    int derecha = 0;
    for (const auto& op : d.pagina(0))
        if (op.tipo == Operacion::Caja)
            derecha = qMax(derecha, op.rect.right());
    EXPECT_LE(derecha, d.anchoPagina() - d.margenDerecho);
}

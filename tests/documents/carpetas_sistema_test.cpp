#include "datos_sistemas.h"

#include "core/mensajes.h"
#include "documents/carpetas_sistema.h"
#include "documents/sistemas_referencia.h"

namespace cs = carpetas_sistema;

namespace {

class CarpetasSistema : public SistemasDePrueba {
protected:
    void SetUp() override
    {
        SistemasDePrueba::SetUp();
        s = sistemaVacio("EDITADO");
        otro = sistemaVacio("OTRO");
        sistemas_referencia::crearCarpetasSistema(con(), s);
        carpeta(s, 7001, 1, 0, "A", "Activo", 2);
        carpeta(s, 7002, 2, 7001, "A.2", "Dos", 2);
        carpeta(s, 7003, 2, 7001, "A.1", "Uno", 1);
        carpeta(s, 7004, 3, 7003, "A.1.1", "Uno uno", 1);
        carpeta(s, 7005, 1, 0, "B", "Banco", 1);
        carpeta(otro, 7100, 1, 0, "Z", "De otro sistema");
    }
    // "REF@NIVEL" per row, in tree order.
    static QStringList forma(const cs::Arbol& a)
    {
        QStringList r;
        for (const auto& f : a)
            r << f.referencia + "@" + QString::number(f.nivel);
        return r;
    }
    int s = 0;
    int otro = 0;
};

TEST_F(CarpetasSistema, CargaEnOrdenDeArbolSinCarpetasDelSistemaNiHuerfanas)
{
    const int sinClasificar =
        con()
            .consulta("SELECT ID FROM USU_DOCUMENTOS_CARPETAS WHERE CODIGO_GRUPO = ? AND NOMBRE = 'SIN CLASIFICAR'",
                      {s})
            .Fields("ID")
            .toInt();
    carpeta(s, 7010, 2, sinClasificar, "S.1", "Bajo el sistema");
    carpeta(s, 7011, 3, 7010, "S.1.1", "Mas abajo");
    carpeta(s, 7012, 2, 6999, "H", "Padre ausente");
    carpeta(s, 7013, 2, 7100, "O", "Padre de otro sistema");

    EXPECT_EQ(forma(cs::cargar(con(), s)), (QStringList{"B@1", "A@1", "A.1@2", "A.1.1@3", "A.2@2"}));
    EXPECT_TRUE(cs::cargar(con(), sistemaVacio("VACIO")).empty());
}

TEST_F(CarpetasSistema, EdicionesGrabadasSeVuelvenACargarIguales)
{
    cs::Arbol a = cs::cargar(con(), s);  // B, A, A.1, A.1.1, A.2
    a[0].nombre = "Bancos";
    cs::marcarEdicion(a, 0, "Banco", "Bancos");
    ASSERT_TRUE(cs::crearSubcarpeta(a, 1, -1));  // first child of A
    a[2].nombre = "Nueva";
    a[2].orden = "0";
    a[2].referencia = "a'0";  // an apostrophe is just text
    cs::crearRaiz(a, -2);
    a.back().nombre = "Raiz";
    a.back().orden = "9";
    a.back().referencia = "R";
    ASSERT_TRUE(cs::crearSubcarpeta(a, static_cast<int>(a.size()) - 1, -3));
    a.back().nombre = "Hija de la nueva";
    a.back().orden = "1";
    a.back().referencia = "R.1";
    cs::eliminar(a, 3);  // A.1 with A.1.1

    ASSERT_EQ(cs::grabar(con(), s, a), std::nullopt);

    EXPECT_EQ(forma(cs::cargar(con(), s)), (QStringList{"B@1", "A@1", "a'0@2", "A.2@2", "R@1", "R.1@2"}));
    EXPECT_EQ(cs::cargar(con(), s)[0].nombre, "Bancos");
    EXPECT_EQ(contarFilas("USU_DOCUMENTOS_CARPETAS", "ID IN (7003, 7004)"), 0);
    EXPECT_EQ(sistemas_referencia::faltas(con(), s), QStringList());
}

TEST_F(CarpetasSistema, CadaRechazoDejaLaTablaComoEstaba)
{
    struct Caso {
        const char* descripcion;
        std::function<void(cs::Arbol&)> cambio;
        int fila;
        QString mensaje;
    };
    const auto nueva = [](cs::Arbol& a, const char* ref, const char* orden, const char* nombre) {
        cs::crearRaiz(a, -static_cast<int>(a.size()) - 1);
        a.back().referencia = QString::fromUtf8(ref);
        a.back().orden = QString::fromUtf8(orden);
        a.back().nombre = QString::fromUtf8(nombre);
    };
    const QString repetida = "Esa referencia ya esta en uso en este sistema:\r\nLinea:";
    const Caso casos[] = {
        {"stored reference in other letter case", [&](cs::Arbol& a) { nueva(a, "a.1", "1", "x"); }, 6,
         repetida + "0006/ Ref: a.1"},
        {"two new rows with one reference",
         [&](cs::Arbol& a) {
             nueva(a, "Q", "1", "x");
             nueva(a, "q", "1", "y");
         },
         7, repetida + "0007/ Ref: q"},
        {"swap of two stored references",
         [&](cs::Arbol& a) {
             a[0].referencia = "A";
             cs::marcarEdicion(a, 0, "B", "A");
             a[1].referencia = "B";
             cs::marcarEdicion(a, 1, "A", "B");
         },
         1, repetida + "0001/ Ref: A"},
        {"reserved reference", [&](cs::Arbol& a) { nueva(a, "$%&", "1", "x"); }, 6, ""},
        {"bracket", [&](cs::Arbol& a) { nueva(a, "A]", "1", "x"); }, 6,
         "No se pueden usar los simbolos '[' ni ']' en los nombres de referencias"},
        {"empty name", [&](cs::Arbol& a) { nueva(a, "N", "1", "  "); }, 6,
         "Debe completar los campos orden y nombre de sistema de la tabla"},
        {"empty order before a text order", [&](cs::Arbol& a) { nueva(a, "[N", "", "x"); }, 6,
         "No se pueden usar los simbolos '[' ni ']' en los nombres de referencias"},
        {"text order", [&](cs::Arbol& a) { nueva(a, "N", "1a", "x"); }, 6, "El campo orden debe ser un dato numérico."},
        {"fraction order", [&](cs::Arbol& a) { nueva(a, "N", "1.5", "x"); }, 6,
         "El campo orden debe ser un dato numérico."},
        {"a good row written before the refused one",
         [&](cs::Arbol& a) {
             nueva(a, "BIEN", "1", "x");
             nueva(a, "MAL", "x", "y");
         },
         7, "El campo orden debe ser un dato numérico."},
    };
    const QStringList antes = filasCarpetas();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.descripcion);
        cs::Arbol a = cs::cargar(con(), s);
        c.cambio(a);
        const cs::Arbol copia = a;
        const auto r = cs::grabar(con(), s, a);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->fila, c.fila);
        if (!c.mensaje.isEmpty()) {
            EXPECT_EQ(r->mensaje, c.mensaje);
        }
        EXPECT_EQ(filasCarpetas(), antes);
        EXPECT_EQ(forma(a), forma(copia));
    }
    // The reserved reference meets the system folders first: the repeated-reference message.
    cs::Arbol a = cs::cargar(con(), s);
    nueva(a, "$%&", "1", "x");
    EXPECT_EQ(cs::grabar(con(), s, a)->mensaje, repetida + "0006/ Ref: $%&");
}

TEST_F(CarpetasSistema, ReferenciasQueNoSeRepiten)
{
    cs::Arbol a = cs::cargar(con(), s);
    a[0].nombre = "Mismo B";  // keeps its own reference
    cs::marcarEdicion(a, 0, "Banco", "Mismo B");
    const auto nueva = [&](const char* ref) {
        cs::crearRaiz(a, -static_cast<int>(a.size()) - 1);
        a.back().referencia = QString::fromUtf8(ref);
        a.back().orden = "1";
        a.back().nombre = "n";
    };
    nueva("A ");  // a trailing blank makes another reference
    nueva("");
    nueva("  ");  // blank references may repeat
    nueva("Z");   // used in another system only
    EXPECT_EQ(cs::grabar(con(), s, a), std::nullopt);
    EXPECT_EQ(sistemas_referencia::faltas(con(), s), QStringList());
}

TEST_F(CarpetasSistema, BorrarSeLlevaLoQueCuelgaAunqueSeaNuevo)
{
    cs::Arbol a = cs::cargar(con(), s);  // B, A, A.1, A.1.1, A.2
    cs::eliminar(a, 1);                  // A and its subtree marked
    ASSERT_EQ(a[4].marca, cs::kMarcaBorrada);
    ASSERT_TRUE(cs::crearSubcarpeta(a, 2, -1));  // a new folder under a marked one
    a[3].nombre = "Nueva";
    a[3].orden = "1";
    a[2].nombre = "Editada";  // a marked row edited again
    cs::marcarEdicion(a, 2, "Uno", "Editada");
    ASSERT_EQ(cs::grabar(con(), s, a), std::nullopt);
    EXPECT_EQ(forma(cs::cargar(con(), s)), QStringList{"B@1"});
    EXPECT_EQ(sistemas_referencia::faltas(con(), s), QStringList());
    EXPECT_EQ(contarFilas("USU_DOCUMENTOS_CARPETAS", "NOMBRE IN ('Nueva', 'Editada')"), 0);
}

TEST_F(CarpetasSistema, UnIdentificadorViejoNoTocaOtroSistema)
{
    cs::Arbol a = cs::cargar(con(), s);
    a[0].id = 7100;  // the row's folder went away and its number now belongs to another system
    a[0].clave = 7100;
    a[0].nombre = "Cambiada";
    cs::marcarEdicion(a, 0, "Banco", "Cambiada");
    a[0].referencia = "BB";
    ASSERT_EQ(cs::grabar(con(), s, a), std::nullopt);
    EXPECT_EQ(con().consulta("SELECT NOMBRE FROM USU_DOCUMENTOS_CARPETAS WHERE ID = 7100").Fields("NOMBRE"),
              "De otro sistema");
    EXPECT_EQ(contarFilas("USU_DOCUMENTOS_CARPETAS",
                          "CODIGO_GRUPO = " + QString::number(s) + " AND NOMBRE = 'Cambiada' AND ID <> 7100"),
              1);
}

TEST_F(CarpetasSistema, DosEditoresNoRepartenElMismoIdentificador)
{
    cs::Arbol uno = cs::cargar(con(), s);
    cs::Arbol dos = cs::cargar(con(), s);
    for (auto* a : {&uno, &dos}) {
        cs::crearRaiz(*a, -1);
        a->back().orden = "1";
        a->back().nombre = a == &uno ? "Del primero" : "Del segundo";
    }
    ASSERT_EQ(cs::grabar(con(), s, uno), std::nullopt);
    ASSERT_EQ(cs::grabar(con(), s, dos), std::nullopt);
    EXPECT_EQ(contarFilas("USU_DOCUMENTOS_CARPETAS", "NOMBRE IN ('Del primero', 'Del segundo')"), 2);
}

TEST_F(CarpetasSistema, SubcarpetaRechazadaBajoElNivelOcho)
{
    cs::Arbol a;
    cs::crearRaiz(a, -1);
    for (int n = 1; n < 8; ++n)
        ASSERT_TRUE(cs::crearSubcarpeta(a, n - 1, -1 - n));
    ASSERT_EQ(a.back().nivel, 8);
    EXPECT_FALSE(cs::crearSubcarpeta(a, 7, -99));
    EXPECT_EQ(a.size(), 8u);
    a[7].nivel = 9;  // a copied tree can be deeper: accepted there
    EXPECT_TRUE(cs::crearSubcarpeta(a, 7, -99));
}

}  // namespace

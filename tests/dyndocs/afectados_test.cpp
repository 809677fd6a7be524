#include "datos_dinamicos.h"
#include "support/db/base_prueba.h"

#include "core/mensajes.h"
#include "dyndocs/afectados.h"
#include "dyndocs/modelo_documento.h"

namespace {

// Q1 (level 1) switches X1..X3 and Y1; the nested Q2 (X1, level 10) switches X2 on while unmarked; Q3
// (level 12) switches X2 on while marked.
class LineasDependientes : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        con().ejecuta(
            "INSERT INTO APP_AFECTADOS_DINAMICOS (DOCUMENTO, PARRAFO, CODIGO, ORDEN, CAMPO_AFECTADO, "
            "ORDEN_AFECTADO_INI, ORDEN_AFECTADO_FIN, FORMA_AFECTAR) VALUES "
            "('TAFE', 1, 'Q', 1, 'X', 1, 3, 'S'), ('TAFE', 1, 'Q', 1, 'Y', 1, 0, 'S'), "
            "('TAFE', 1, 'X', 1, 'X', 2, NULL, 'N'), ('TAFE', 1, 'Z', 1, 'X', 2, 0, 'S')");
        CLS_Parrafo& p = docs.Add("TAFE", "TAFE").Parrafos.Add("1", 1, 1, "1");
        agrega(p, "CK_1", "CK", ClaseControl::Casilla, "Q", 1, "1");
        agrega(p, "CK_2", "CK", ClaseControl::Casilla, "X", 1, "10");
        agrega(p, "RTF_1", "RTF", ClaseControl::CajaRespuesta, "X", 2, "");
        agrega(p, "GRID_1", "GRID", ClaseControl::Rejilla, "X", 3, "");
        agrega(p, "CK_3", "CK", ClaseControl::Casilla, "Z", 1, "12");
        agrega(p, "RTF_2", "RTF", ClaseControl::LineaTexto, "Y", 1, "");
        c("GRID_1").grid = std::make_shared<MallaGrid>();
        c("GRID_1").grid->redimensiona(2, 2);
        c("GRID_1").grid->texto[0][1] = QStringLiteral("Cabecera");
    }
    void TearDown() override
    {
        datos_dinamicos::borrar(con());
        BaseDePrueba::TearDown();
    }
    static void agrega(CLS_Parrafo& p, const char* objeto, const char* tipo, ClaseControl clase, const char* codigo,
                       int orden, const char* afectados)
    {
        CLS_Controles& x = p.CONTROLES.Add(objeto, tipo, 1, objeto);
        x.clase = clase;
        x.CODIGO = codigo;
        x.Orden = orden;
        x.Afectados = afectados;
    }
    CLS_Controles& c(const char* objeto) { return *docs.Item(1).Parrafos.Item(1).CONTROLES.Item(objeto); }
    // "on" or "off:<level>" of the affected lines, in control order.
    QString estado()
    {
        QStringList r;
        for (const char* o : {"CK_2", "RTF_1", "GRID_1", "RTF_2"})
            r << (c(o).Apagado ? QStringLiteral("off:%1").arg(c(o).NivelApagado) : QStringLiteral("on"));
        return r.join(u' ');
    }
    COL_Documentos docs;
};

TEST_F(LineasDependientes, LasPreguntasExterioresPrevalecenSobreLasAnidadas)
{
    struct Paso {
        int q1, q2, q3;
        const char* esperado;  // CK_2 (X1), RTF_1 (X2), GRID_1 (X3), RTF_2 (Y1)
    };
    const Paso pasos[] = {
        {0, 0, 0, "off:1 off:1 off:1 off:1"},  // Q1 "N": its lines off; Q2 and Q3 may not touch them
        {1, 0, 0, "on off:12 on on"},          // Q1 "S": on; Q2 "N" switches X2 on, Q3 "N" off again
        {1, 1, 0, "on off:10 on on"},          // level 10 marks X2: Q3 (12) must not reach it
        {1, 1, 1, "on off:10 on on"},
        {0, 1, 1, "off:1 off:1 off:1 off:1"},  // Q1 prevails over level 10, never read as level 1
        {1, 0, 1, "on on on on"},
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.esperado);
        c("CK_1").Valor = p.q1;
        c("CK_2").Valor = p.q2;
        c("CK_3").Valor = p.q3;
        c("RTF_1").ponTexto(c("RTF_1").Apagado ? QString() : QStringLiteral("respuesta"));
        c("GRID_1").grid->texto[1][1] = QStringLiteral("x");
        c("GRID_1").grid->nota[1][1] = QStringLiteral("nota");
        afectados::Reajusta_Afectados_Parrafo(con(), docs);
        EXPECT_EQ(estado(), QLatin1String(p.esperado));
        EXPECT_EQ(c("RTF_1").Habilitado, !c("RTF_1").Apagado);
        if (c("RTF_1").Apagado) {
            EXPECT_EQ(c("RTF_1").Texto, QString());
        }
        if (c("GRID_1").Apagado) {
            EXPECT_EQ(c("GRID_1").grid->texto[1][1], QString());
            EXPECT_EQ(c("GRID_1").grid->nota[1][1], QString());
        }
        EXPECT_EQ(c("GRID_1").grid->texto[0][1], QStringLiteral("Cabecera"));
        EXPECT_TRUE(c("RTF_2").Habilitado);  // a text line only drops out of the print
        if (c("CK_2").Apagado) {
            EXPECT_EQ(c("CK_2").Valor, 0);
        }
    }
}

TEST_F(LineasDependientes, OtroTipoDeControlNoSeAjusta)
{
    mensajes::guion();
    c("RTF_2").Afectados = QStringLiteral("1");
    afectados::Reajusta_Afectados(con(), docs, 6, QStringLiteral("RTF"));
    EXPECT_EQ(mensajes::textos(), QStringList{"Reajuste de afectados no programado para tipo:RTF"});
    EXPECT_EQ(estado(), QStringLiteral("on on on on"));
}

}  // namespace

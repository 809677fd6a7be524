#include "datos_proyecto.h"

#include "core/recordset.h"
#include "documents/firmas_documento.h"

namespace fd = firmas_documento;

namespace {

class FirmasDocumento : public ProyectoDePrueba {
protected:
    static constexpr int kDoc = 70;
    void TearDown() override
    {
        con().ejecuta("DELETE FROM PRO_SINCRONIZACION");
        ProyectoDePrueba::TearDown();
    }
    // "INI_PREPARADO|ID_PREPARADO|FECHA_PREPARADO|INI_REVISADO|ID_REVISADO|FECHA_REVISADO|ESTADO"
    static QString fila()
    {
        const Recordset r = con().consulta(
            "SELECT INI_PREPARADO, ID_PREPARADO, FECHA_PREPARADO, INI_REVISADO, ID_REVISADO, FECHA_REVISADO, ESTADO "
            "FROM PRO_DOCUMENTOS_FICHEROS WHERE ID = ? AND ID_PROYECTO = ?",
            {kDoc, kProyecto});
        if (r.RecordCount() == 0)
            return "-";
        QStringList s;
        for (int c = 0; c < r.FieldCount(); ++c)
            s << (r.valor(0, c).isNull() ? "null" : r.valor(0, c).toString());
        return s.join('|');
    }
};

// The rules of a sign-off as a table: who signs which, on a paper in which state, and what is left.
TEST_F(FirmasDocumento, ReglasDeLaFirma)
{
    const fd::Firmante ana{11, "AA", "ana", 3};
    const fd::Firmante beto{12, "BB", "beto", 3};
    const fd::Firmante jefa{1, "JF", "jefa", 1};
    const QDate dia(2026, 3, 14);
    const auto P = fd::Firma::Preparado;
    const auto R = fd::Firma::Revisado;
    const QString ajena =
        "Esta firma es de otro usuario (AA). Solo un usuario con perfil de nivel 1 puede "
        "sustituirla o quitarla.";
    const QString copia = "Este documento es una copia: se firma en la base de datos que tiene el original.";
    const QString cambiada =
        "Otro usuario ha cambiado las firmas de este documento mientras la ventana estaba abierta. "
        "Se muestran las firmas actuales; firme de nuevo si procede.";
    const char* firmadoPorAna =
        "UPDATE PRO_DOCUMENTOS_FICHEROS SET INI_PREPARADO = 'AA', ID_PREPARADO = 11, "
        "FECHA_PREPARADO = '2026-01-10', INI_REVISADO = 'AA', ID_REVISADO = 11, "
        "FECHA_REVISADO = '2026-01-11', ESTADO = 4 WHERE ID = 70";
    struct Caso {
        const char* nombreCaso;
        const char* preparacion;  // SQL before the window reads the row ("" none)
        const char* entretanto;   // SQL after it read it ("" none)
        fd::Firmante quien;
        fd::Firma firma;
        std::optional<QDate> fecha;
        QString rechazo;
        QString filaFinal;  // "" = unchanged
    };
    const Caso casos[] = {
        {"la propia, preparado", "", "", ana, P, dia, {}, "AA|11|2026-03-14|null|0|null|2"},
        {"revisado antes que preparado", "", "", ana, R, dia, {}, "null|0|null|AA|11|2026-03-14|4"},
        {"estado nulo sigue nulo",
         "UPDATE PRO_DOCUMENTOS_FICHEROS SET ESTADO = NULL WHERE ID = 70",
         "",
         ana,
         R,
         dia,
         {},
         "null|0|null|AA|11|2026-03-14|null"},
        {"preparado vuelve a 2 un revisado", firmadoPorAna, "", ana, P, dia, {}, "AA|11|2026-03-14|AA|11|2026-01-11|2"},
        {"quita su propia fecha", firmadoPorAna, "", ana, P, std::nullopt, {}, "AA|11|null|AA|11|2026-01-11|2"},
        {"sustituir la de otro", firmadoPorAna, "", beto, R, dia, ajena, {}},
        {"quitar la fecha de otro", firmadoPorAna, "", beto, P, std::nullopt, ajena, {}},
        {"nivel 1 sustituye la de otro", firmadoPorAna, "", jefa, R, dia, {}, "AA|11|2026-01-10|JF|1|2026-03-14|4"},
        {"marcado como copia",
         "UPDATE PRO_DOCUMENTOS_FICHEROS SET ORIGINAL = 1 WHERE ID = 70",
         "",
         ana,
         P,
         dia,
         copia,
         {}},
        {"original en otra base",
         "INSERT INTO PRO_SINCRONIZACION (ID_PROYECTO, GRUPO_ELEMENTO, COD_ELEMENTO, REFERENCIA, ESTADO) VALUES (7, "
         "'DOCUMENTOS', 'DOC', 'F1/0', 'C')",
         "",
         jefa,
         P,
         dia,
         copia,
         {}},
        {"abierto por otro",
         "INSERT INTO PRO_DOCUMENTOS_ABIERTOS (ID_PROYECTO, ID_DOCUMENTO, REFERENCIA, BIS, USUARIO) "
         "VALUES (7, 70, 'F1', 0, 'beto')",
         "",
         ana,
         P,
         dia,
         "El usuario beto tiene abierto este documento: no se puede firmar hasta que lo cierre.",
         {}},
        {"abierto por el mismo",
         "INSERT INTO PRO_DOCUMENTOS_ABIERTOS (ID_PROYECTO, ID_DOCUMENTO, REFERENCIA, BIS, USUARIO) "
         "VALUES (7, 70, 'F1', 0, 'ana')",
         "",
         ana,
         P,
         dia,
         {},
         "AA|11|2026-03-14|null|0|null|2"},
        {"cambio concurrente",
         "",
         "UPDATE PRO_DOCUMENTOS_FICHEROS SET INI_REVISADO = 'BB', ID_REVISADO = 12 WHERE ID = 70",
         ana,
         P,
         dia,
         cambiada,
         {}},
        {"documento borrado",
         "",
         "DELETE FROM PRO_DOCUMENTOS_FICHEROS WHERE ID = 70",
         ana,
         P,
         dia,
         "El documento ya no está en el proyecto.",
         {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombreCaso);
        con().ejecuta("DELETE FROM PRO_DOCUMENTOS_FICHEROS");
        con().ejecuta("DELETE FROM PRO_DOCUMENTOS_ABIERTOS");
        con().ejecuta("DELETE FROM PRO_SINCRONIZACION");
        documento(kDoc, "F1", 0, kCarpetaA);
        if (*c.preparacion)
            con().ejecuta(c.preparacion);
        const fd::Firmas leidas = fd::leeFirmas(con(), kProyecto, kDoc);
        if (*c.entretanto)
            con().ejecuta(c.entretanto);
        const QString antes = fila();
        const fd::Resultado r = fd::firma(con(), kProyecto, kDoc, c.firma, c.quien, c.fecha, leidas);
        EXPECT_EQ(r.rechazo, c.rechazo);
        EXPECT_EQ(fila(), c.filaFinal.isEmpty() ? antes : c.filaFinal);
        EXPECT_EQ(r.firmas, fd::leeFirmas(con(), kProyecto, kDoc)) << "the window shows the row as it is";
        EXPECT_FALSE(con().enTransaccion());
    }
}

}  // namespace

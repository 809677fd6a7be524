#pragma once
// Stored rich-text papers for the editor's tests: a document of folder A with its stored file.
#include "datos_proyecto.h"

#include "core/recordset.h"
#include "documents/papeles_rtf.h"

class PapelesDePrueba : public ProyectoDePrueba {
protected:
    static void papel(int id, const QString& referencia, int fichero, const QByteArray& rtf,
                      const QVariant& enlaces = {})
    {
        documento(id, referencia, 0, kCarpetaA, papeles_rtf::kTipoRtf);
        con().ejecuta("UPDATE PRO_DOCUMENTOS_FICHEROS SET COD_FICHERO_1 = ?, IDDOC_DINAMICO = ? WHERE ID = ?",
                      {fichero, enlaces, id});
        con().ejecuta("INSERT INTO PRO_FICHEROS (ID, ID_PROYECTO, NOMBRE, FICHERO) VALUES (?, ?, 'p.Rtf', ?)",
                      {fichero, kProyecto, rtf});
    }
    static QByteArray fichero(int id)
    {
        return con()
            .consulta("SELECT FICHERO FROM PRO_FICHEROS WHERE ID = ? AND ID_PROYECTO = ?", {id, kProyecto})
            .valor(0, 0)
            .toByteArray();
    }
    static QVariant enlacesGuardados(int id)
    {
        return con().consulta("SELECT IDDOC_DINAMICO FROM PRO_DOCUMENTOS_FICHEROS WHERE ID = ?", {id}).valor(0, 0);
    }
};

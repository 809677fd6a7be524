#include "datos_proyecto.h"

#include "core/errores.h"
#include "core/recordset.h"
#include "documents/importacion_documentos.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace imp = importacion_documentos;

namespace {

class ImportacionDocumentos : public ProyectoDePrueba {
protected:
    QTemporaryDir dir;

    QString escribe(const QString& nombre, const QByteArray& bytes)
    {
        const QString ruta = QDir(dir.path()).filePath(nombre);
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return ruta;
    }
    static imp::DatosDocumento datos(const QString& referencia, const QString& nombre, int tipo = 8)
    {
        imp::DatosDocumento d;
        d.referencia = referencia;
        d.nombre = nombre;
        d.tipo = tipo;
        d.carpeta = kCarpetaA;
        return d;
    }
    // "REFERENCIA|BIS|TIPO|NOMBRE|DETALLE|CARPETA|ESTADO|COLOR|CODIGO|COD_FICHERO_1|ORIGINAL|CATEGORIA|IDIOMA|ORIGEN"
    static QString fila(int id)
    {
        const Recordset r = con().consulta(
            "SELECT REFERENCIA, BIS, TIPO, NOMBRE, DETALLE, CARPETA, ESTADO, COLOR, CODIGO, COD_FICHERO_1, ORIGINAL, "
            "CATEGORIA, IDIOMA, ORIGEN FROM PRO_DOCUMENTOS_FICHEROS WHERE ID = ? AND ID_PROYECTO = ?",
            {id, kProyecto});
        if (r.RecordCount() == 0)
            return {};
        QStringList s;
        for (int c = 0; c < r.FieldCount(); ++c)
            s << (r.valor(0, c).isNull() ? QString("null") : r.valor(0, c).toString());
        return s.join('|');
    }
    static QByteArray bytes(int idFichero, QString* nombre = nullptr)
    {
        const Recordset r = con().consulta("SELECT FICHERO, NOMBRE FROM PRO_FICHEROS WHERE ID = ? AND ID_PROYECTO = ?",
                                           {idFichero, kProyecto});
        if (r.RecordCount() == 0)
            return {};
        if (nombre)
            *nombre = r.valor(0, 1).toString();
        return r.valor(0, 0).toByteArray();
    }
};

// A file, the same reference twice more, and a paper: bis numbering, bytes kept exactly, a paper with no
// stored file and COD_FICHERO_1 0.
TEST_F(ImportacionDocumentos, GuardaFicherosYPapelConSuBis)
{
    const QByteArray pdf = binario(5000);
    const QString ruta = escribe("informe.pdf", pdf);
    struct Caso {
        const char* nombreCaso;
        imp::DatosDocumento d;
        bool conFichero;
        int bis;
        QString filaEsperada;  // with "#" for the stored-file ID
    };
    imp::DatosDocumento categorizado = datos("B1", "Con listas", 7);
    categorizado.categoria = "4";
    categorizado.idioma = "1";
    categorizado.origen = " 2 ";
    const Caso casos[] = {
        {"primero", datos("A1", "Informe"), true, 0, "A1|0|8|Informe||10|0|0|0|#|0|null|null|null"},
        {"misma referencia", datos("A1", "Informe 2"), true, 1, "A1|1|8|Informe 2||10|0|0|0|#|0|null|null|null"},
        {"tercera vez", datos("A1", "Informe 3"), true, 2, "A1|2|8|Informe 3||10|0|0|0|#|0|null|null|null"},
        {"papel", datos("A1", "Acta firmada", 999), false, 3, "A1|3|999|Acta firmada||10|0|0|0|0|0|null|null|null"},
        {"comilla y listas", categorizado, true, 0, "B1|0|7|Con listas||10|0|0|0|#|0|4|1|2"},
        {"referencia con comilla", datos("X' OR '1'='1", "Raro"), true, 0,
         "X' OR '1'='1|0|8|Raro||10|0|0|0|#|0|null|null|null"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombreCaso);
        const long ficherosAntes = contarFilas("PRO_FICHEROS");
        const imp::Resultado r = c.conFichero ? imp::guardaFichero(con(), kProyecto, c.d, ruta)
                                              : imp::guardaDocumento(con(), kProyecto, c.d, std::nullopt);
        ASSERT_TRUE(r.rechazo.isEmpty()) << r.rechazo.toStdString();
        EXPECT_EQ(r.bis, c.bis);
        EXPECT_EQ(fila(r.id), QString(c.filaEsperada).replace("#", QString::number(r.idFichero)));
        if (c.conFichero) {
            EXPECT_GT(r.idFichero, 0);
            QString nombre;
            EXPECT_EQ(bytes(r.idFichero, &nombre), pdf);
            EXPECT_EQ(nombre, "informe.pdf");
            EXPECT_EQ(contarFilas("PRO_FICHEROS"), ficherosAntes + 1);
        } else {
            EXPECT_EQ(r.idFichero, 0);
            EXPECT_EQ(contarFilas("PRO_FICHEROS"), ficherosAntes);
        }
    }
}

// An unreadable file writes nothing; a document row the server refuses takes its stored file with it.
TEST_F(ImportacionDocumentos, NadaQuedaAMedias)
{
    const imp::Resultado falta = imp::guardaFichero(con(), kProyecto, datos("A1", "N"), dir.filePath("no_existe.pdf"));
    EXPECT_EQ(falta.rechazo, imp::kErrorApertura);
    const QString ruta = escribe("bloqueado.pdf", "x");
    QFile::setPermissions(ruta, QFileDevice::Permissions());
    if (!QFile(ruta).open(QIODevice::ReadOnly)) {  // root reads it all the same
        EXPECT_EQ(imp::guardaFichero(con(), kProyecto, datos("A1", "N"), ruta).rechazo, imp::kErrorApertura);
    }

    // The stored file is written before the row; a name longer than the column fails the row.
    imp::Fichero f{"a.pdf", binario(100)};
    EXPECT_THROW(imp::guardaDocumento(con(), kProyecto, datos("A1", QString(300, 'n')), f), ErrorEjecucion);
    EXPECT_EQ(contarFilas("PRO_FICHEROS"), 0);
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_FICHEROS"), 0);
    EXPECT_FALSE(con().enTransaccion());
}

// The reload replaces bytes and the paper's data together, or nothing at all: never for a copy, a paper
// another user has open or a reference and bis another paper has; the new file starts without sign-offs.
TEST_F(ImportacionDocumentos, RecargaSoloConUnDocumento)
{
    imp::DatosDocumento d = datos("R1", "Original");
    d.categoria = "3";
    const imp::Resultado uno = imp::guardaDocumento(con(), kProyecto, d, imp::Fichero{"v1.xlsx", "v1"});
    const imp::Resultado otro = imp::guardaDocumento(con(), kProyecto, d, imp::Fichero{"v1b.xlsx", "v1b"});
    ASSERT_EQ(otro.bis, 1);
    con().ejecuta(
        "UPDATE PRO_DOCUMENTOS_FICHEROS SET ESTADO = 4, COLOR = 5, CODIGO = 9, DETALLE = 'd', INI_PREPARADO = 'AB', "
        "ID_PREPARADO = 5, FECHA_PREPARADO = '2026-01-02', INI_REVISADO = 'CD', ID_REVISADO = 6, "
        "FECHA_REVISADO = '2026-01-03' WHERE ID = ?",
        {otro.id});
    // A copy of an original kept elsewhere; a paper another user has open; B1 with bis 1, which the new
    // reference of R1/1 would repeat.
    const imp::Resultado copia = imp::guardaDocumento(con(), kProyecto, datos("C1", "C"), imp::Fichero{"c", "c"});
    con().ejecuta("UPDATE PRO_DOCUMENTOS_FICHEROS SET ORIGINAL = 1 WHERE ID = ?", {copia.id});
    const imp::Resultado abierto = imp::guardaDocumento(con(), kProyecto, datos("A1", "A"), imp::Fichero{"a", "a"});
    con().ejecuta(
        "INSERT INTO PRO_DOCUMENTOS_ABIERTOS (ID_PROYECTO, ID_DOCUMENTO, REFERENCIA, BIS, USUARIO) "
        "VALUES (?, ?, 'A1', 0, 'OTRO')",
        {kProyecto, abierto.id});
    imp::guardaDocumento(con(), kProyecto, datos("B1", "B"), imp::Fichero{"b", "b"});
    imp::guardaDocumento(con(), kProyecto, datos("B1", "B bis"), imp::Fichero{"b1", "b1"});
    // Two rows pointing at one stored file; a row pointing at none.
    const imp::Resultado compartido = imp::guardaDocumento(con(), kProyecto, datos("S1", "S"), imp::Fichero{"s", "s"});
    con().ejecuta("UPDATE PRO_DOCUMENTOS_FICHEROS SET COD_FICHERO_1 = ? WHERE ID = ?", {compartido.idFichero, uno.id});
    const imp::Resultado huerfano = imp::guardaDocumento(con(), kProyecto, datos("H1", "H"), imp::Fichero{"h", "h"});
    con().ejecuta("UPDATE PRO_DOCUMENTOS_FICHEROS SET COD_FICHERO_1 = 0 WHERE ID = ?", {huerfano.id});

    imp::DatosDocumento nuevo = datos("R2", "Nuevo nombre", 7);
    nuevo.carpeta = 1;  // not the reload's to change
    imp::DatosDocumento choca = nuevo;
    choca.referencia = "B1";
    struct Caso {
        const char* nombreCaso;
        int idFichero;
        QString rechazo;
        imp::DatosDocumento datos;
    };
    const Caso casos[] = {
        {"copia", copia.idFichero,
         "Este documento es una copia: se recarga en la base de datos que tiene el original. No se ha recargado.",
         nuevo},
        {"abierto por otro", abierto.idFichero,
         "El usuario OTRO tiene abierto este documento: no se puede recargar hasta que lo cierre.", nuevo},
        {"referencia y bis de otro documento", otro.idFichero,
         "Ya existe otro documento con la referencia B1 y bis 1: no se ha recargado. Cambie la referencia.", choca},
        {"fichero que no existe", 999, "Error localizando fichero actual en Pro_Ficheros (999)", nuevo},
        {"sin documento", huerfano.idFichero,
         QString("Error localizando fichero actual en Pro_Documentos_Ficheros (%1)").arg(huerfano.idFichero), nuevo},
        {"dos documentos", compartido.idFichero,
         QString(
             "Error localizando fichero actual en Pro_Documentos_Ficheros (%1)\nExisten 2 con el mismo COD_FICHERO.")
             .arg(compartido.idFichero),
         nuevo},
    };
    const QString antes =
        fila(compartido.id) + fila(uno.id) + fila(huerfano.id) + fila(copia.id) + fila(abierto.id) + fila(otro.id);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombreCaso);
        EXPECT_EQ(imp::recargaDocumento(con(), kProyecto, c.idFichero, c.datos, {"v2.xlsx", "nuevo"}, "YO").rechazo,
                  c.rechazo);
    }
    EXPECT_EQ(
        fila(compartido.id) + fila(uno.id) + fila(huerfano.id) + fila(copia.id) + fila(abierto.id) + fila(otro.id),
        antes);
    EXPECT_EQ(bytes(compartido.idFichero), "s");
    EXPECT_EQ(bytes(huerfano.idFichero), "h");
    EXPECT_EQ(bytes(copia.idFichero), "c");
    EXPECT_EQ(bytes(abierto.idFichero), "a");

    const imp::Resultado r = imp::recargaDocumento(con(), kProyecto, otro.idFichero, nuevo, {"v2.xlsx", "nuevo"}, "YO");
    ASSERT_TRUE(r.rechazo.isEmpty());
    EXPECT_EQ(r.id, otro.id);
    EXPECT_EQ(r.bis, 1);
    EXPECT_EQ(fila(otro.id), QString("R2|1|7|Nuevo nombre||10|0|0|0|%1|0|3|null|null").arg(otro.idFichero));
    const Recordset firmas = con().consulta(
        "SELECT ID_PREPARADO, INI_PREPARADO, FECHA_PREPARADO, ID_REVISADO, INI_REVISADO, FECHA_REVISADO "
        "FROM PRO_DOCUMENTOS_FICHEROS WHERE ID = ? AND ID_PROYECTO = ?",
        {otro.id, kProyecto});
    EXPECT_EQ(firmas.valor(0, 0).toInt(), 0);
    EXPECT_TRUE(firmas.valor(0, 1).isNull());
    EXPECT_TRUE(firmas.valor(0, 2).isNull());
    EXPECT_EQ(firmas.valor(0, 3).toInt(), 0);
    EXPECT_TRUE(firmas.valor(0, 4).isNull());
    EXPECT_TRUE(firmas.valor(0, 5).isNull());
    QString nombre;
    EXPECT_EQ(bytes(otro.idFichero, &nombre), "nuevo");
    EXPECT_EQ(nombre, "v2.xlsx");
}

}  // namespace

#include "workflow/ui/abre_referencia.h"

#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/errores.h"
#include "core/interfaces/apertura_documentos.h"
#include "core/interfaces/entrega.h"
#include "core/interfaces/registros_auditoria.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/referencia_documento.h"
#include "mainwin/entrega_documentos.h"
#include "platform/widgets/window_registry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

namespace tareas {

QString nombreHojaExportada(const QString& nombre)
{
    // Only the last part of the name: a stored name with folders in it never leaves the export folder.
    QString n = nombre;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    n = n.section(QLatin1Char('/'), -1).trimmed().toUpper();
    if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String(".."))
        return {};
    if (!n.endsWith(QLatin1String(".XLS")) && !n.endsWith(QLatin1String(".XLSX")))
        n += QStringLiteral(".XLS");
    return n;
}

}  // namespace tareas

namespace {

QString textoRef(const Recordset& rs, const char* campo)
{
    const QVariant v = rs.Fields(QString::fromLatin1(campo));
    return v.isNull() ? QString() : v.toString();
}

// A new window of that name, or the program's one window when `unica`; nullptr after saying why.
QWidget* ventanaRef(const QString& nombre, const QString& funcion, bool unica)
{
    WindowRegistry& r = WindowRegistry::instance();
    QWidget* w = unica ? r.findLoaded(nombre) : nullptr;
    if (!w)
        w = r.create(nombre);
    if (!w)
        MsgNoDisponible(funcion);
    return w;
}

void muestraRef(QWidget* w)
{
    w->show();
    w->raise();
    w->activateWindow();
}

void abreRegistro(const QString& nombre, const QString& funcion)
{
    QWidget* w = ventanaRef(nombre, funcion, true);
    if (auto* r = interfazDe<AperturaRegistro>(w, nombre)) {
        r->Prepara_Registro(ContextoRegistro{});
        muestraRef(w);
    }
}

}  // namespace

void Abre_Referencia_Tarea(const QString& referencia)
{
    Proceso p(QStringLiteral("Abre_Referencia_Tarea"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restaura {
        ~Restaura() { QApplication::restoreOverrideCursor(); }
    } restaura;
    const long long proyecto = G_Proyecto.ID.trimmed().toLongLong();
    const auto leido = trap([&] {
        return G_Conexion.consulta(
            QStringLiteral("SELECT COD_FICHERO_1, TIPO, ID, IDDOC_DINAMICO, REFERENCIA, INI_PREPARADO, "
                           "FECHA_PREPARADO, INI_REVISADO, FECHA_REVISADO FROM PRO_DOCUMENTOS_FICHEROS "
                           "WHERE REFERENCIA = ? AND ID_PROYECTO = ?"),
            {referencia, proyecto});
    });
    if (!leido)
        return;
    const Recordset& doc = *leido;
    if (doc.Eof()) {
        MsgBox(QStringLiteral("No hemos encontrado el fichero correspondiente a esta referencia"), Boton::Aceptar,
               Icono::Critico);
        return;
    }
    if (doc.Fields(QStringLiteral("TIPO")).isNull()) {
        MsgBox(QStringLiteral("Error al abrir el fichero de la referencia"), Boton::Aceptar, Icono::Critico);
        return;
    }
    const int tipo = doc.Fields(QStringLiteral("TIPO")).toInt();
    const auto firma = [&] {
        G_Doc_Referencia = textoRef(doc, "REFERENCIA");
        G_Doc_Ini_Preparado = textoRef(doc, "INI_PREPARADO");
        G_Doc_Fecha_Preparado = textoRef(doc, "FECHA_PREPARADO");
        G_Doc_Ini_Revisado = textoRef(doc, "INI_REVISADO");
        G_Doc_Fecha_Revisado = textoRef(doc, "FECHA_REVISADO");
    };
    switch (tipo) {
        case 7: {
            const auto fichero = trap([&] {
                return G_Conexion.consulta(
                    QStringLiteral("SELECT ID, NOMBRE, FICHERO FROM PRO_FICHEROS WHERE ID = ? AND ID_PROYECTO = ?"),
                    {doc.Fields(QStringLiteral("COD_FICHERO_1")).toLongLong(), proyecto});
            });
            if (!fichero)
                return;
            const QString nombre =
                fichero->Eof() ? QString() : tareas::nombreHojaExportada(textoRef(*fichero, "NOMBRE"));
            if (nombre.isEmpty()) {
                MsgBox(QStringLiteral("Error en ficheros de proyecto al abrir"), Boton::Aceptar, Icono::Critico);
                return;
            }
            const QString ruta = QDir(G_Path_Exportacion).filePath(nombre);
            QFile f(ruta);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                f.write(fichero->Fields(QStringLiteral("FICHERO")).toByteArray()) < 0) {
                MsgBox(QStringLiteral("No se ha podido escribir el fichero ") + ruta, Boton::Aceptar, Icono::Critico);
                return;
            }
            f.close();
            firma();
            const QString ventana = G_Ajustes.Utilizar_Excel ? QStringLiteral("NARO_FR_ABRIR_EXCEL_OLE")
                                                             : QStringLiteral("NARO_FR_ABRIR_EXCEL");
            QWidget* w = ventanaRef(ventana, QStringLiteral("Hoja de cálculo"), false);
            if (auto* h = interfazDe<AperturaHojaCalculo>(w, ventana))
                h->Abrir_Documento_Excel(fichero->Fields(QStringLiteral("ID")).toInt(), ruta, false);
            break;
        }
        case 1: {
            firma();
            QWidget* w = ventanaRef(QStringLiteral("NARO_FR_SUMARIAS"), QStringLiteral("Sumarias"), false);
            if (auto* s = interfazDe<AperturaSumaria>(w, QStringLiteral("NARO_FR_SUMARIAS"))) {
                muestraRef(w);
                s->Lanzar_Sumaria(G_Doc_Referencia, false);
            }
            break;
        }
        case 3: {
            firma();
            QWidget* w =
                ventanaRef(QStringLiteral("NARO_FR_BALANCES_DE_TRABAJO"), QStringLiteral("Balance de trabajo"), false);
            if (auto* b = interfazDe<AperturaBalanceTrabajo>(w, QStringLiteral("NARO_FR_BALANCES_DE_TRABAJO")))
                b->Lanzar_Balance_Trabajo(false);
            break;
        }
        case 2: {
            const QVariant codigo = doc.Fields(QStringLiteral("IDDOC_DINAMICO"));
            if (codigo.isNull())
                break;
            if (codigo.toString() == QLatin1String("V")) {
                abreRegistro(QStringLiteral("NARO_FR_CONSULTA_RIESGOS"), QStringLiteral("Riesgos"));
            } else if (codigo.toString() == QLatin1String("XX")) {
                abreRegistro(QStringLiteral("NARO_FR_CONSULTA_CONTROLES"), QStringLiteral("Controles"));
            } else {
                QWidget* w = ventanaRef(QStringLiteral("NARO_FR_PARRAFOS"), QStringLiteral("Documento dinámico"), true);
                if (auto* d = interfazDe<AperturaDocumentoDinamico>(w, QStringLiteral("NARO_FR_PARRAFOS"))) {
                    d->Prepara_Documento(codigo.toString(), textoRef(doc, "ID"));
                    muestraRef(w);
                }
            }
            break;
        }
        case 12: {
            G_Id_Seleccionado = textoRef(doc, "ID");
            if (QWidget* w =
                    ventanaRef(QStringLiteral("NARO_FR_EDITOR_RTF"), QStringLiteral("Editor de papeles"), true))
                muestraRef(w);
            break;
        }
        default:
            break;
    }
}

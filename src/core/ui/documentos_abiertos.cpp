#include "core/ui/documentos_abiertos.h"

#include "core/NARO_FR_AVISO_APERTURA.h"
#include "core/conexion.h"
#include "core/errores.h"
#include "core/proyecto.h"
#include "core/ui/servidor.h"
#include "core/ui/ventanas_modales.h"
#include "core/usuario.h"

bool Esta_Documento_Abierto(int modo, QWidget* ventana, long long idDocumento, const QString& referencia, int bis,
                            const QString& nombreDocumento)
{
    Proceso p(QStringLiteral("Esta_Documento_Abierto"));
    const QString proyecto = G_Proyecto.ID;
    if (proyecto.isEmpty())
        return false;

    switch (modo) {
        case 1:
            trap([&] {
                G_Conexion.ejecuta(
                    QStringLiteral("DELETE FROM pro_documentos_abiertos WHERE id_proyecto = ? AND usuario = ?"),
                    {proyecto, G_Usuario.CODIGO});
            });
            return false;
        case 3:
            trap([&] {
                G_Conexion.ejecuta(QStringLiteral("DELETE FROM pro_documentos_abiertos WHERE id_proyecto = ? "
                                                  "AND referencia = ? AND BIS = ? AND USUARIO = ?"),
                                   {proyecto, referencia, bis, G_Usuario.CODIGO});
            });
            return false;
        case 2:
            break;
        default:
            return false;
    }

    const auto titular = trap([&] {
        return documentos_abiertos::registrar(G_Conexion, proyecto, G_Usuario.CODIGO, idDocumento, referencia, bis,
                                              nombreDocumento);
    });
    if (!titular || !*titular)
        return false;

    NARO_FR_AVISO_APERTURA aviso(ventana);
    aviso.L_USUARIO = (*titular)->usuario;
    aviso.L_FECHA = (*titular)->fecha;
    Muestra_Modal(&aviso);
    if (G_Continuar_Apertura) {
        QString r;
        int b = 0;
        Comprueba_Estado_Documento_Master(ventana, QString(), 0, QString(), r, b, true);
    }
    return true;
}

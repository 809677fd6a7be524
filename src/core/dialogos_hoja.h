#pragma once
// The spreadsheet component's questions go through the message service, like every other question of
// the program, so that tests script them with mensajes::responder / responderFichero.
#include "core/mensajes.h"
#include "platform/spreadsheet/dialogs.h"

#include <QFileInfo>

inline void Conecta_Dialogos_Hoja()
{
    spreadsheet::Dialogs& d = spreadsheet::dialogs();
    d.warn = [](const QString& titulo, const QString& texto) {
        MsgBox(texto, Boton::Aceptar, Icono::Exclamacion, titulo);
    };
    // The component starts from a file name, with or without its folder.
    d.saveFile = [](const QString& titulo, const QString& filtro, const QString& inicio) {
        const QFileInfo f(inicio);
        return PideFichero(titulo, filtro, true, inicio.contains(u'/') ? f.path() : QString(), f.fileName());
    };
}

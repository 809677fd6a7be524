#pragma once
// The merged-document models (USU_DOCUMENTOS_FUSIONADOS): a linked-document model that supplies the data,
// a protected document (USU_DOCUMENTOS of TIPO_DOC 15) started on them, and the name of the data workbook
// through which the two meet. The list the viewer shows, the row the model window saves and the
// retirement. Codes are unique without regard to case among every merged model; typed texts are bound.
#include "linkdocs/modelos.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

class Conexion;

namespace modelos_fusionados {

struct Fusionado {
    int id = 0;
    int idProyecto = 0;
    QString codigo;
    QString referencia;
    QString descripcionCorta;
    QString descripcion;
    int idProtegido = 0;  // ID_DOCUMENTO_DONEEX
    int idVinculado = 0;  // ID_DOCUMENTO_VINCULADO
    int bloqueoSistema = 0;
    QString ficheroDatos;
    std::optional<int> nivel;
    QDate inicio;
    QDate fin;
};

// The models of project 0 and of `proyecto` in force today, by code.
std::vector<Fusionado> listarVigentes(Conexion& con, int proyecto);
// One model in force today; nullopt when it is not.
std::optional<Fusionado> cargarVigente(Conexion& con, int id);
// True when a model other than `salvo` has the code, compared in upper case, whatever its project or period.
bool codigoUsado(Conexion& con, const QString& codigo, std::optional<int> salvo = std::nullopt);

// Every linked-document model, whatever its project and validity, by code.
std::vector<modelos::Cabecera> vinculados(Conexion& con);
// The protected documents of the catalogue.
struct Protegido {
    int id = 0;
    QString referencia;
    QString nombre;
};
std::vector<Protegido> protegidos(Conexion& con);

// What the model window saves.
struct Alta {
    bool modificacion = false;
    int id = 0;      // the model changed
    QString codigo;  // as typed: stored in upper case, blanks kept
    bool generico = true;
    int proyecto = 0;    // the open project
    QString referencia;  // of the chosen linked model; written on insert only
    QString descripcionCorta;
    QString descripcion;
    int idProtegido = 0;
    int idVinculado = 0;
    QString ficheroDatos;  // name of the data workbook, without folder or extension
    QDate inicio;
    QDate fin;
    int nivel = 0;       // the saving user's level
    QByteArray leida{};  // a changed model: its row as the window read it (modelos::huellaModelo)
};
// The refusal the window shows and the field it concerns ("vinculado", "protegido", "codigo",
// "fichero", "fechas", or empty), or an empty text when the model can be saved.
struct Rechazo {
    QString texto;
    QString campo;
};
Rechazo comprobar(Conexion& con, const Alta& a);
// Writes the row in one transaction and returns its id. A changed model that is no longer stored raises
// ErrorEjecucion, and one saved by another session since the window read it modelos::ModeloCambiado:
// nothing is written.
int grabar(Conexion& con, const Alta& a);

// The retirement checks, read when the action runs (as for the linked models).
modelos::Baja estadoBaja(Conexion& con, int id, int proyecto, int nivelUsuario);
// Moves the end of validity to yesterday; false when the model was no longer in force.
bool retirar(Conexion& con, int id);
// True when the open project records the model (by code) as a copy: 'C' in PRO_SINCRONIZACION.
bool esCopia(Conexion& con, int proyecto, const QString& codigo);

}  // namespace modelos_fusionados

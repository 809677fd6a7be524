#pragma once
// The auditors' logos: one picture per auditor and page-template kind (1 working paper, 2 list, 3 blank),
// stored whole as the bytes of the chosen file, as the print service reads them.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

class Conexion;

namespace logotipos {

// The extensions the window offers; WMF, EMF and DLIB are offered but no picture reader here takes them.
inline const QStringList kExtensionesAceptadas{"BMP", "GIF", "JPG", "ICO", "WMF", "EMF", "DLIB"};
inline const QStringList kExtensionesLegibles{"BMP", "GIF", "JPG", "ICO"};

// The text after the path's last "." upper-cased; the whole path upper-cased when it has none.
QString extension(const QString& ruta);
bool aceptada(const QString& ruta);
// The stored format: the last three characters of the path as typed.
QString formato(const QString& ruta);

struct Logo {
    QString formato;
    QByteArray bytes;
};
// The auditor's logos by kind.
QMap<int, Logo> cargar(Conexion& con, int auditor);

enum class Resultado { Guardado, NoLegible, NoSoportado };

// Stores the file at `ruta` as the auditor's logo of `tipo`, replacing an earlier one: only a file that
// can be read, is not empty and holds a picture this program can draw (the print service must be able to
// draw it). Nothing is written otherwise. Raises ErrorEjecucion when the database refuses.
// With `leida` (huellaLogo of the logo as the window showed it; empty for none), a logo another session
// stored or deleted since is refused with RegistroCambiado naming who stored it; nothing is written.
Resultado guardar(Conexion& con, int auditor, int tipo, const QString& ruta,
                  const std::optional<QByteArray>& leida = std::nullopt);

// The print of the auditor's logo of `tipo` as stored now; empty when there is none.
QByteArray huellaLogo(Conexion& con, int auditor, int tipo);

// Deletes the auditor's logo of `tipo`; the rows deleted.
long long eliminar(Conexion& con, int auditor, int tipo);

// The name the auditor combo shows: the company name when not blank, else first name and surnames.
QString nombreCombo(const QString& nombre, const QString& apellidos, const QString& razonSocial);

}  // namespace logotipos

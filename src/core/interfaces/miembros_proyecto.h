#pragma once
// The member list of the open project window as the team picker fills it. The project window
// implements it; the picker finds the loaded "NARO_FR_ALTA_PROYECTO" through the window registry and
// reaches this with interfazDe (core/interfaces/entrega.h).
#include <QString>

class MiembrosProyecto {
public:
    virtual ~MiembrosProyecto() = default;
    virtual bool esMiembro(const QString& idUsuario) const = 0;
    // Appends a member row (its columns separated by tabs: ID, name, profile description, the picture
    // cell, access type, profile ID), draws the picture of its access type and marks the project changed.
    virtual void anadeMiembro(const QString& fila) = 0;
};

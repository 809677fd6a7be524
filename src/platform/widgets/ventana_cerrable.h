#pragma once
// What the window registry asks of a window it closes: the window's own close, which may ask the user
// about unsaved changes first. Windows that do not offer it are left open by closeWindow().
class VentanaCerrable {
public:
    virtual ~VentanaCerrable() = default;
    // True when the window closed (or is closing); false when it stays open.
    virtual bool Cerrar_Ventana_Pregunta() = 0;
};

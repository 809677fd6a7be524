#pragma once
// "USUARIOS - PERMISOS": the menu rights of one user, a column per row of the user in force today.
// A double-click changes the entry, its branch and every entry above it. Setting ID_Usuario on an open
// window loads that user: a save always concerns the user shown.
#include "admin/NARO_FR_PERFILES_PERMISOS.h"

class NARO_FR_USUARIOS_PER : public NARO_FR_PERFILES_PERMISOS {
    Q_OBJECT
    Q_PROPERTY(int ID_Usuario READ ID_Usuario WRITE ponIdUsuario)
public:
    explicit NARO_FR_USUARIOS_PER(QWidget* parent = nullptr);

    int ID_Usuario() const { return idUsuario_; }
    void ponIdUsuario(int id);
    void CB_SALIR_Click() override;

protected:
    permisos::Matriz cargar() override;
    void cambiar(int fila, int columna) override;
    bool grabar() override;

private:
    int idUsuario_ = 0;
};

#pragma once
// The user logged in to this session: emptied at start, filled once by the login, then only read.
#include <QList>
#include <QString>

struct CLS_USUARIO {
    QString CODIGO;
    QString Password;
    QString Nombre;
    QString Perfil;
    int NIVEL = 0;  // level of the user's profile; 1 is the most privileged
    QString Base_Datos_Origen;
    QString Apellido_1;
    QString Apellido_2;
    QString Iniciales;
    QString ID;  // the user's identifier in text form
    QString Descripcion_Perfil;
    QString Codigo_Real;  // the database account
    // The typed password in the login's form, which the accounts of earlier versions hold (Password is the
    // derived one the server gets): entrada_cuenta::abrir gives another server's such account the derived one.
    QString Password_Anterior;
};

extern CLS_USUARIO G_Usuario;

// The members of a project team, in order of addition (positions from 1). Members are usually added
// without a key, so the same user may be present more than once; a key, when given, is unique and
// matched without regard to case. Item and Remove with a position or key that names no member raise
// ErrorEjecucion to the caller.
class COL_Usuarios_Proyecto {
public:
    CLS_USUARIO& Add(const QString& codigo, const QString& password, const QString& nombre, const QString& perfil,
                     int nivel, const QString& baseDatosOrigen, const QString& apellido1, const QString& apellido2,
                     const QString& iniciales, const QString& id, const QString& clave = {});
    const CLS_USUARIO& Item(int posicion) const;
    const CLS_USUARIO& Item(const QString& clave) const;
    int Count() const { return static_cast<int>(miembros_.size()); }
    void Remove(int posicion);
    void Remove(const QString& clave);

    // Iteration in order of addition (range-for).
    QList<CLS_USUARIO>::const_iterator begin() const { return miembros_.cbegin(); }
    QList<CLS_USUARIO>::const_iterator end() const { return miembros_.cend(); }

private:
    int indiceDeClave(const QString& clave) const;  // -1 when absent
    void comprobarPosicion(int posicion) const;

    QList<CLS_USUARIO> miembros_;
    QList<QString> claves_;  // one per member, empty for a member added without a key
};

// True when the current user may edit a value that belongs to the user `propietario` (an identifier in
// text form): always for level 1; otherwise when he is the owner, or when his profile ranks above the
// owner's (a lower level number). Errors go to the handler under "Dame_Valor_Enabled"; with Ignore the
// result is what the steps before the failure established.
bool Dame_Valor_Enabled(const QString& propietario);

#pragma once
// The registers of risks and of controls as other areas open them: the whole register from the project
// tree, or one element from a link of a dynamic document. The list windows ("NARO_FR_CONSULTA_RIESGOS",
// "NARO_FR_CONSULTA_CONTROLES") and the record windows ("NARO_FR_RIESGOS", "NARO_FR_CONTROLES")
// implement AperturaRegistro; openers reach it with interfazDe (core/interfaces/entrega.h).
#include <QString>

#include <functional>

struct ContextoRegistro {
    // List windows: empty = the whole register. Record windows: the element's identifier; empty = a new
    // element.
    QString codigo;
    QString referenciasAsignadas;  // references the opener has already assigned (none from the tree)
    int referenciaLlamante = 0;    // the opener's reference, 0 = opened from the tree
    // Record windows opened for a link of a dynamic document: the link's code, which keys the window
    // (one window per link), and what the link learns after each committed save: the element's
    // identifier and short description.
    QString enlace;
    std::function<void(const QString& codigo, const QString& descripcion)> grabado;
};

class AperturaRegistro {
public:
    virtual ~AperturaRegistro() = default;
    virtual void Prepara_Registro(const ContextoRegistro& contexto) = 0;
};

#pragma once
// The registers of risks and of controls as other areas open them: the whole register from the project
// tree, or one element from a link of a dynamic document. Both windows implement AperturaRegistro;
// openers reach it with interfazDe (core/interfaces/entrega.h).
#include <QString>

struct ContextoRegistro {
    QString codigo;                // the element to show; empty = the whole register
    QString referenciasAsignadas;  // references the opener has already assigned (none from the tree)
    int referenciaLlamante = 0;    // the opener's reference, 0 = opened from the tree
};

class AperturaRegistro {
public:
    virtual ~AperturaRegistro() = default;
    virtual void Prepara_Registro(const ContextoRegistro& contexto) = 0;
};

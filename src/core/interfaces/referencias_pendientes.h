#pragma once
// The pending cross-reference as the main window shows it. The reference module (documents area) keeps
// the state and tells the one subscribed observer; the main window subscribes while it lives. It sits
// here because the main window's area cannot include the documents area.
#include <QString>

struct EstadoReferencia {
    QString pendiente;  // first end string, empty when none waits
    QString asociada;   // second end string of the last association tried
};

class ObservadorReferencias {
public:
    virtual ~ObservadorReferencias() = default;
    virtual void estadoCambiado(const EstadoReferencia& estado) = 0;
    // A reference was stored (after its commit): `segunda` is its second end string.
    virtual void referenciaAsignada(const QString& segunda) = 0;
    // The first end was a rich-text paper: the editor must come up to label its mark.
    virtual void abrirEditorRtf() = 0;
};

// The subscribed observer, nullptr when none.
inline ObservadorReferencias*& observadorReferencias()
{
    static ObservadorReferencias* o = nullptr;
    return o;
}

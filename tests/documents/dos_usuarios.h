#pragma once
// Two administrators on one shared record: Ana works in the windows (the global connection is on her
// account while the object lives), Eva saves on a connection of her own account. Both are made through
// the users' save, so the server names each as it would in use; both are retired at the end.
#include "core/conexion.h"

class DosUsuarios {
public:
    DosUsuarios();
    ~DosUsuarios();
    DosUsuarios(const DosUsuarios&) = delete;
    DosUsuarios& operator=(const DosUsuarios&) = delete;

    // How a refusal names Eva.
    static const char* const kEvaNombrada;

    Conexion eva;

private:
    Conexion ana_;
};

#include "dos_usuarios.h"

#include "admin/administradores_prueba.h"

#include <utility>

namespace {
constexpr int kAna = 931;
constexpr int kEva = 932;
}  // namespace

const char* const DosUsuarios::kEvaNombrada = "El usuario Eva Prueba (PRUDEVA)";

DosUsuarios::DosUsuarios()
    : eva(administradores_prueba::alta(kEva, QStringLiteral("PRUDEVA"), QStringLiteral("Eva"))),
      ana_(administradores_prueba::alta(kAna, QStringLiteral("PRUDANA"), QStringLiteral("Ana")))
{
    std::swap(G_Conexion, ana_);
}

DosUsuarios::~DosUsuarios()
{
    std::swap(G_Conexion, ana_);
    eva = Conexion();
    administradores_prueba::retira(G_Conexion, kAna, kEva);
}

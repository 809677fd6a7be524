#pragma once
// A small plan "PT", group "G1", in the family the test chooses (templates at -999 or project 77):
//   10 Activo (lead schedule)
//     100(1) Inmovilizado          -> 430 Clientes -> 43000001 Cliente uno, 43000002 Cliente dos
//     101(1) Tesoreria             -> 0430 Cuenta cero, 572 Bancos
#include "support/db/base_prueba.h"

#include "accounting/planes_contables.h"

#include <QSet>
#include <QStringList>

class PlanPrueba : public BaseDePrueba {
protected:
    static constexpr int kProyecto = 77;

    void SetUp() override;
    void TearDown() override;

    // The fixture plan in the template (false) or project (true) family.
    planes_contables::Contexto crearPlan(bool proyecto);
    static planes_contables::Contexto contexto(bool proyecto);

    void sumaria(const planes_contables::Contexto& c, const QString& codigo, const QString& descripcion);
    void sumariaII(const planes_contables::Contexto& c, const QString& sumaria, const QString& codigo, int bloque,
                   const QString& descripcion);
    void mayor(const planes_contables::Contexto& c, const QString& sumariaII, int bloque, const QString& codigo,
               const QString& descripcion);
    void auxiliar(const planes_contables::Contexto& c, const QString& padre, const QString& codigo,
                  const QString& descripcion);

    // Rows of one table of the context's family and project as sorted "a|b|c" texts of `columnas`.
    static QStringList filas(const planes_contables::Contexto& c, QString planes_contables::Tablas::*tabla,
                             const QString& columnas);

    // Every row of the plan's accounts, schedules and links as one set of texts ("cta code|parent|class|
    // name", "s2det group|schedule|block|account", "sdet group|lead|schedule|block", "scab", "s2cab").
    static QSet<QString> estado(const planes_contables::Contexto& c);
};

// The rows a change removed and added, compared with the expected ones.
struct Cambio {
    const char* nombre;
    QStringList quitadas{};
    QStringList anadidas{};
};
void comprobarCambio(const QSet<QString>& antes, const QSet<QString>& despues, const Cambio& c);

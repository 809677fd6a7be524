#pragma once
// A small project for the lead schedules: project 91 with plan "PS", default group "GS" and the schedule
// "100" (Tesorería):
//   block 1: 570 Caja, 572 Bancos (held twice in the plan, as 'M' and 'A'), 4300 Clientes, 999 (not in the plan)
//   block 2: 570 Caja again
// Four data sources: current year 2025 v1 and preliminary 2025 v3 of project 91, previous year 2024 v2 and
// preliminary 2024 v4 of project 90. Journal rows are added per test with `asiento`.
#include "support/db/base_prueba.h"

#include "schedules/fuentes_datos.h"
#include "schedules/saldos_sumaria.h"

class DatosSumarias : public BaseDePrueba {
protected:
    static constexpr int kProyecto = 91;
    static constexpr int kAnterior = 90;
    static constexpr int kAuditor = 3;
    inline static const QString kPlan = QStringLiteral("PS");
    inline static const QString kGrupo = QStringLiteral("GS");
    inline static const QString kSumaria = QStringLiteral("100");

    void SetUp() override;
    void TearDown() override;
    static void borrar();

    // One journal line of `proyecto`, year and version; `marca` null when invalid.
    void asiento(int proyecto, int agno, int version, int numero, const QString& cuenta, const QString& debe,
                 const QString& haber, const QVariant& marca = QStringLiteral("NOR"));
    // Stores the four sources as the generator window would (model "M1").
    void configura(bool conPreliminarAnterior = true);
    // The context of the open project, as the window loads it.
    saldos_sumaria::Contexto contexto();
    // The open project in G_Proyecto, for the windows.
    static void abreProyecto();

    int siguienteAsiento_ = 1;
};

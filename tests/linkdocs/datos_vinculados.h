#pragma once
// A small catalogue for the linked-document models: project 71 ("P71") with two general-ledger accounts,
// one auxiliary account and a lead schedule of two blocks; project 72 ("P72") beside it; a spreadsheet
// template of the catalogue (USU_DOCUMENTOS 7001, stored file 7001) made as a workbook of two sheets.
#include "support/db/base_prueba.h"

#include "linkdocs/asignaciones.h"

#include <QByteArray>

class DatosVinculados : public BaseDePrueba {
protected:
    static constexpr int kProyecto = 71;
    static constexpr int kOtro = 72;
    static constexpr int kPlantilla = 7001;

    void SetUp() override;
    void TearDown() override;
    static void borrar();

    // A model header in force, generic unless `proyecto`; returns its id.
    int modelo(const QString& codigo, int nivel = 5, int sistema = 0, int proyecto = 0);
    // The template workbook: sheet 1 "Balance" with labels in A1:B3, sheet 2 "Resultado".
    static QByteArray libro();
    // The open project in G_Proyecto and a user of `nivel`.
    static void abreProyecto(int nivel = 3);
    // One assignment of every source kind, on two sheets.
    static std::vector<asignaciones::Asignacion> todasLasClases();
};

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

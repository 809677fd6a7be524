#pragma once
// A project with one journal version (2020, version 1) and a small plan, for the entry tests.
#include "support/db/base_prueba.h"

#include "core/mensajes.h"
#include "ledger/asientos.h"

#include <QStringList>

inline constexpr int kProyectoAsientos = 4351;

class ConAsientos : public BaseDePrueba {
protected:
    void SetUp() override;
    void TearDown() override;
    static void limpiaAsientos();
    static asientos::Version version() { return {kProyectoAsientos, 2020, 1}; }
    // Rows of a query as texts, columns joined by spaces.
    static QStringList filas(const QString& sql, const QVector<QVariant>& parametros = {kProyectoAsientos});
    // Lines stored by hand in `tabla` (entry number, mark, account, debit, credit), one text per line.
    static QStringList lineas(const QString& tabla = asientos::kTablaAsientos);
    static asientos::Asiento asiento(const QString& marca, std::initializer_list<asientos::Linea> l, int numero = -1);
    // Imported lines (MANUAL 'N') of an entry in PRO_CON_DATOS_ASIENTOS, ids from `id`.
    static void importa(int numero, int id, const QString& marca = QStringLiteral("NOR"));
};

#pragma once
// A small table with one column of each kind the filter handles, its catalogue rows and a related table.
//   ID NOMBRE           IMPORTE   FECHA       MOMENTO           CANTIDAD CLIENTE
//   1  O'Brien          10.50     15/03/2010  15/03/2010 18:30  5        1
//   2  50% rebaja       1234.56   16/03/2010  16/03/2010 00:00  10       2
//   3  Ana              0.01      31/12/2009  31/12/2009 23:59  -3       1
//   4  ana_b            NULL      NULL        NULL              NULL     NULL
//   5  x AND y ORDER z  30000.00  01/01/2011  NULL              0        2
//   6  NULL             30000.01  15/03/2010  NULL              7        NULL
#include "support/db/base_prueba.h"

#include "query/catalogo.h"

#include <QList>

class TablaFiltro : public BaseDePrueba {
public:
    static void SetUpTestSuite();

protected:
    void SetUp() override;
    static const filtro::Catalogo& catalogo();
    // The IDs of the recordset's ID column, in its order.
    static QList<int> ids(class Recordset& rs);
    static QList<int> idsOrdenados(class Recordset& rs);
};

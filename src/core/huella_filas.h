#pragma once
// The print of rows as a window read them. A save compares it, inside its transaction and with the rows
// locked, against the rows it is about to replace: a change another session committed since the window
// read them is refused, never overwritten unseen.
#include <QByteArray>

class Recordset;

// SHA-256 of every row's values, a NULL told apart from an empty text, whatever the rows' order; empty
// when there is no row.
QByteArray huellaFilas(const Recordset& r);

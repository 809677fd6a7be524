#pragma once
// Text boxes that take no more characters than the column they are saved to holds (the server's
// catalogue, core/longitud_columnas.h): a value too long for its column is never typed or pasted, so the
// server never refuses it. Line edits and editable combo boxes get the limit as their maximum length; a
// plain-text box drops what passes it as it is typed or pasted.
#include <QList>
#include <QPair>
#include <QString>

class QWidget;

// Each control of `campos` is limited by its column of `tabla` (a table or view of the session's
// database). A column that is not a text column, or a table the session cannot read, leaves the control
// as it is.
void Limita_Textos(const QString& tabla, const QList<QPair<QWidget*, QString>>& campos);

// Every line edit below `raiz` named after a column of `tabla` as "TB_<COLUMNA>" (case aside).
void Limita_Textos(QWidget* raiz, const QString& tabla);

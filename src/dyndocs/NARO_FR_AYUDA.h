#pragma once
// The help window of the dynamic documents' grids: shows one help text, rich or plain.
#include <QWidget>

class QTextEdit;

class NARO_FR_AYUDA : public QWidget {
    Q_OBJECT
public:
    explicit NARO_FR_AYUDA(QWidget* parent = nullptr);
    void muestraAyuda(const QString& texto);
    QTextEdit* RTF_AYUDA;
};

#pragma once
// Sends the next print jobs of the print service to a PDF file instead of a printer, for as long as the
// object lives, and reads what a PDF holds.
#include <QMetaObject>
#include <QString>
#include <QStringList>

class SalidaPdf {
public:
    explicit SalidaPdf(QString ruta);
    ~SalidaPdf();
    SalidaPdf(const SalidaPdf&) = delete;
    SalidaPdf& operator=(const SalidaPdf&) = delete;

    QString texto() const;         // pdftotext
    QStringList imagenes() const;  // pdfimages -list, one line per image

private:
    QString ruta_;
    QMetaObject::Connection enlace_;
};

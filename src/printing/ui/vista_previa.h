#pragma once
// The on-screen preview of one page of a print document, at a zoom in per cent of the page's true size.
#include "printing/documento.h"

#include <QWidget>

namespace impresion {

class VistaPrevia : public QWidget {
    Q_OBJECT
public:
    explicit VistaPrevia(QWidget* parent = nullptr);

    void setDocumento(const DocumentoImpresion* doc);
    // The page shown, from 1; kept within the document.
    int pagina() const { return pagina_; }
    void setPagina(int p);
    int paginas() const { return doc_ ? doc_->paginas() : 0; }
    int zoom() const { return zoom_; }
    void setZoom(int porcentaje);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    double escala() const;
    void ajustarTamano();

    const DocumentoImpresion* doc_ = nullptr;
    int pagina_ = 1;
    int zoom_ = 75;
};

}  // namespace impresion

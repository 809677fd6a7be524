#pragma once
// "Sistema de referencia": the open project's folders and documents as a tree, with the main window's
// keys, texts, pictures, colours and italics, read once when the window loads. "Seleccionar" tells which
// table and row the chosen node stands for.
#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

class QPushButton;
class Tree;

class NARO_FR_CONSULTA_DOCUMENTOS : public QWidget {
    Q_OBJECT
public:
    explicit NARO_FR_CONSULTA_DOCUMENTOS(QWidget* parent = nullptr);

    QString VPF_SEMAFORO;  // always empty

    Tree* TV;
    QList<QIcon> ImageList2;  // pictures from 1: four folder pictures, then each type's icon and alert icon
    QPushButton* BN_SELECCIONAR;
    QPushButton* BN_SALIR;

    void Form_Load();
    void Cargar_Sistema_Referencia(Tree* arbol, const QString& proyecto);
    void BN_SELECCIONAR_Click();

private:
    QList<int> tipos_;
};

#pragma once
// The code tables window: one of the seven code tables at a time in an editable grid, new and deleted
// rows, the save of every changed row at once (tablas_maestras.h), the print of the grid and, for
// profiles, the profile-permission window.
#include "core/ui/ventana.h"

#include <QHash>
#include <QStringList>

inline const QString kPreguntaCambiarTablaSinGrabar =
    QStringLiteral("Tiene cambios sin grabar, ¿seguro que desea cambiar de tabla sin grabar los cambios?");

class Grid;
class QPushButton;
class QRadioButton;

class NARO_FR_MANT : public Ventana {
    Q_OBJECT
public:
    explicit NARO_FR_MANT(QWidget* parent = nullptr);

    void Elige_Tabla(const QString& tabla);
    void Recarga_Datos();
    QString Dame_Siguiente_ID();

    void CB_NUEVO_Click();
    void CB_GUARDAR_Click();
    void CB_ELIMINAR_Click();
    void CB_IMPRIMIR_Click();
    void CB_Perfil_Click();
    void CB_SALIR_Click();

    QString tabla() const { return tabla_; }
    // The mark column: "X" on a row with unsaved changes.
    int columnaMarca() const;

    Grid* GRD_MANT;
    QList<QRadioButton*> opciones;  // in the order of tablas_maestras::tablas()
    QPushButton *CB_NUEVO, *CB_GUARDAR, *CB_ELIMINAR, *CB_IMPRIMIR, *CB_Ayuda, *CB_Perfil, *CB_SALIR;

private:
    void Carga_Datos();
    void marca(int fila);

    QString tabla_;
    QStringList columnas_;
    QHash<QString, QStringList> leidas_;
    int colId_ = -1;
};

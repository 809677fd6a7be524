#pragma once
// The staff costs window: the list of every user's current and future cost bands, and the card on which one
// band and its contract are created or edited, with that user's past and future bands under it. The rules
// and the writes are costes.h; the table is the administrators' only (the server refuses it to the rest).
#include "admin/costes.h"
#include "core/recordset.h"
#include "core/ui/ventana.h"

#include <QVector>
#include <optional>

class Grid;
class MultiColumnCombo;
class QCheckBox;
class QDateEdit;
class QFrame;
class QLineEdit;
class QPushButton;
class QTabWidget;

class NARO_FR_COSTES : public Ventana {
    Q_OBJECT
public:
    explicit NARO_FR_COSTES(QWidget* parent = nullptr);

    void Cerrar_Ventana() { Descargar(); }

    // Fills a band grid from bands (the list's and the query builder's rows alike).
    void Carga_Grid(Grid* grid, const QVector<costes::Banda>& filas);
    void Carga_Lista_Costes(int idUsuario);
    void Carga_Costes_Pasados();
    void Carga_Costes_Futuros();
    void Carga_Combos();
    void Limpia_Ficha();

    void Guarda_Costes();
    void Elimina_Coste(Grid* grid);

    void CB_NUEVO_Click();
    void CB_ELIMINAR_Click();
    void CB_REFRESCAR_Click();
    void CB_FILTRAR_Click();
    void CB_IMPRIMIR_Click();
    void CB_Volver_Click();
    void CB_SALIR_Click();
    void CBB_Usuario_Click();
    void GRD_Lista_Click();
    void GRD_COSTES_Click(int grid);

    QPushButton *CB_NUEVO, *CB_GRABAR, *CB_ELIMINAR, *CB_REFRESCAR, *CB_FILTRAR, *CB_IMPRIMIR, *CB_Volver, *CB_SALIR;
    Grid* GRD_Lista;
    QFrame* FICHA;
    MultiColumnCombo *CBB_Usuario, *CBB_Categoria, *CBB_Vinculo;
    QLineEdit *TB_ID, *TB_Iniciales, *TB_Sueldo_Anual, *TB_Horas_Agno, *TB_Coste_Hora, *TB_Horas_Trabajadas, *TB_NRoac,
        *TB_Horas_Velmo;
    QDateEdit *DT_Fecha_Ini_Con, *DT_Fecha_Fin_Con, *DT_Fecha_Ini_Cos, *DT_Fecha_Fin_Cos;
    QCheckBox *opt_Nuevo_Contrato, *opt_Nuevo_Coste;
    QTabWidget* SSTab1;
    Grid *GRD_COSTES_PASADO, *GRD_COSTES_FUTURO;

    // The grid whose row was selected last: 1 the list, 2 past bands, 3 future bands, 0 none yet.
    int Grid_Activo = 0;
    // The band the card was filled from (Registro_Coste); none for a new record.
    std::optional<costes::Banda> Registro_Coste;

    // The day that divides current, past and future bands; the workstation's date unless a test sets it.
    QDate hoy;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void leeRegistro();
    QByteArray huellaCoste_;  // the band on the card as read (leeRegistro); empty for a new one
    void construyeFicha();
    QVector<costes::Banda>& filasDe(Grid* grid);
    void Carga_Usuario_Costes();
    void Carga_Coste_Fila(Grid* grid);
    costes::Ficha leeFicha() const;
    void restaura(costes::Paso paso);
    void muestraFicha(bool ficha);

    costes::Descripciones descripciones_;
    QVector<costes::Banda> lista_, pasado_, futuro_;
    std::optional<Recordset> RS_Filtro;
};

// The staff costs window's grids: the list, the past and future bands of the card's user, the combos and
// what a click on a band loads into the card.
#include "admin/NARO_FR_COSTES.h"
#include "admin/horas_proyecto.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/recordset.h"
#include "core/reloj.h"
#include "core/ui/combos.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "query/globales_filtro.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The band columns in their order; shown by their captions.
struct ColumnaCoste {
    const char* nombre;
    const char* titulo;
};
constexpr ColumnaCoste kColumnasCoste[] = {
    {"ID", "Id"},
    {"CODIGO", "Código"},
    {"NOMBRE", "Nombre"},
    {"INICIALES", "Iniciales"},
    {"CATEGORIA", "Categoría"},
    {"SUELDO_ANUAL", "Sueldo anual"},
    {"HORAS_AÑO", "Horas año"},
    {"COSTE_HORA", "Coste hora"},
    {"VINCULO_CONTRACTUAL", "Vínculo contractual"},
    {"HORAS_TRABAJADAS", "Horas trabajadas"},
    {"ROAC", "Nº ROAC"},
    {"HORAS_VELMO", "Horas pre - Velmo"},
    {"CONTRATO_FECHA_INI", "Inicio contrato"},
    {"CONTRATO_FECHA_FIN", "Fin contrato"},
    {"COSTE_INICIO", "Inicio coste"},
    {"COSTE_FIN", "Fin coste"},
    {"USUARIO", "Usuario"},
    {"FEULTMOD", "Modificado"},
};
constexpr int kColumnasVisibles[] = {1, 2, 4, 12, 13, 14, 15};

QString fechaCoste(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

}  // namespace

QVector<costes::Banda>& NARO_FR_COSTES::filasDe(Grid* grid)
{
    if (grid == GRD_COSTES_PASADO)
        return pasado_;
    if (grid == GRD_COSTES_FUTURO)
        return futuro_;
    return lista_;
}

void NARO_FR_COSTES::Carga_Grid(Grid* grid, const QVector<costes::Banda>& filas)
{
    Reloj reloj;
    filasDe(grid) = filas;
    QStringList nombres;
    for (const ColumnaCoste& c : kColumnasCoste)
        nombres << QString::fromUtf8(c.nombre);
    QVector<QVector<QVariant>> datos;
    for (const costes::Banda& b : filas) {
        const auto descripcion = [](const QHash<int, QString>& h, const std::optional<int>& id) {
            return id ? h.value(*id) : QString();
        };
        datos.append({b.clave.id, b.codigo, b.nombre, b.iniciales, descripcion(descripciones_.categorias, b.categoria),
                      b.sueldoAnual, b.horasAgno, b.costeHora, descripcion(descripciones_.vinculos, b.vinculo),
                      b.horasTrabajadas, b.roac, b.horasVelmo, fechaCoste(b.clave.contratoIni),
                      fechaCoste(b.clave.contratoFin), fechaCoste(b.clave.inicio), fechaCoste(b.clave.fin), QString(),
                      QString()});
    }
    grid->clearRows();
    grid->load(datos, nombres);
    for (int c = 0; c < grid->cols(); ++c) {
        grid->setColumnCaption(c, QString::fromUtf8(kColumnasCoste[c].titulo));
        grid->setColHidden(c, true);
    }
    for (int c : kColumnasVisibles)
        grid->setColHidden(c, false);
    if (grid != GRD_Lista) {
        grid->setColHidden(1, true);
        grid->setColHidden(2, true);
    }
    QStringList visibles;
    for (int c : kColumnasVisibles)
        visibles << nombres[c];
    G_Filtro_SQL = visibles.join(QLatin1Char('$'));
    for (int r = 0; r < filas.size(); ++r)
        grid->setCellBackColor(r + grid->fixedRows(), 1,
                               costes::activa(filas[r].clave, hoy) ? QColor(120, 200, 120) : QColor(200, 200, 200));
    grid->autoSize(0, grid->cols() - 1);
}

void NARO_FR_COSTES::Carga_Lista_Costes(int idUsuario)
{
    Proceso p(QStringLiteral("Carga_Lista_Costes"));
    std::optional<Recordset> filtro = std::exchange(RS_Filtro, std::nullopt);
    const auto filas = trap([&] {
        descripciones_ = costes::descripciones(G_Conexion);
        Recordset rs = filtro ? std::move(*filtro) : costes::lista(G_Conexion, hoy);
        return costes::bandas(rs);
    });
    if (!filas)
        return;
    if (filtro && filas->isEmpty())
        MsgBox(QStringLiteral("No se han encontrado registros."));
    Carga_Grid(GRD_Lista, *filas);
    if (idUsuario != 0)
        for (int r = 0; r < lista_.size(); ++r)
            if (lista_[r].clave.id == idUsuario) {
                GRD_Lista->setCurrentCell(r + GRD_Lista->fixedRows(), 1);
                break;
            }
    muestraFicha(false);
}

void NARO_FR_COSTES::Carga_Costes_Pasados()
{
    const int id = TB_ID->text().toInt();
    const auto filas = trap([&] {
        Recordset rs = costes::pasados(G_Conexion, id, hoy);
        return costes::bandas(rs);
    });
    Carga_Grid(GRD_COSTES_PASADO, filas.value_or(QVector<costes::Banda>()));
}

void NARO_FR_COSTES::Carga_Costes_Futuros()
{
    const int id = TB_ID->text().toInt();
    const auto filas = trap([&] {
        Recordset rs = costes::futuros(G_Conexion, id, hoy);
        return costes::bandas(rs);
    });
    Carga_Grid(GRD_COSTES_FUTURO, filas.value_or(QVector<costes::Banda>()));
}

void NARO_FR_COSTES::Carga_Combos()
{
    Proceso p(QStringLiteral("Carga_Combos"));
    trap([&] {
        Recordset u =
            G_Conexion.consulta(QStringLiteral("SELECT ID, CODIGO, NOMBRE, INICIALES, CATEGORIA FROM USU_USUARIOS "
                                               "WHERE CURDATE() BETWEEN FECHA_INICIO AND FECHA_FIN AND ") +
                                horas_proyecto::kSinAdministradorSuministrado + QStringLiteral(" ORDER BY NOMBRE"));
        if (!u.Eof()) {
            Carga_Combo(CBB_Usuario, u);
            for (int c : {0, 2, 3, 4})
                CBB_Usuario->setColumnHidden(c, true);
        }
        Recordset cat =
            G_Conexion.consulta(QStringLiteral("SELECT ID, CODIGO, DESCRIPCION FROM USU_CATEGORIAS ORDER BY CODIGO"));
        if (!cat.Eof()) {
            Carga_Combo(CBB_Categoria, cat);
            CBB_Categoria->setColumnHidden(0, true);
            CBB_Categoria->setDisplayColumn(2);
        }
        Recordset vin = G_Conexion.consulta(
            QStringLiteral("SELECT ID, CODIGO, DESCRIPCION FROM USU_VINCULOS_CONTRACTUALES ORDER BY CODIGO"));
        if (!vin.Eof()) {
            Carga_Combo(CBB_Vinculo, vin);
            CBB_Vinculo->setColumnHidden(0, true);
            CBB_Vinculo->setDisplayColumn(2);
        }
    });
}

void NARO_FR_COSTES::Carga_Usuario_Costes()
{
    if (!Registro_Coste)
        return;
    const costes::Banda& b = *Registro_Coste;
    TB_Iniciales->setEnabled(false);
    TB_ID->setText(QString::number(b.clave.id));
    TB_Iniciales->setText(b.iniciales);
    TB_Sueldo_Anual->setText(b.sueldoAnual);
    TB_Horas_Agno->setText(b.horasAgno);
    TB_Coste_Hora->setText(b.costeHora);
    TB_Horas_Trabajadas->setText(b.horasTrabajadas);
    TB_Horas_Velmo->setText(b.horasVelmo);
    TB_NRoac->setText(b.roac);
    CBB_Categoria->selectByKey(b.categoria ? QString::number(*b.categoria) : QString());
    CBB_Vinculo->selectByKey(b.vinculo ? QString::number(*b.vinculo) : QString());
    CBB_Usuario->selectByKey(QString::number(b.clave.id));
    DT_Fecha_Ini_Con->setDate(b.clave.contratoIni);
    DT_Fecha_Fin_Con->setDate(b.clave.contratoFin);
    DT_Fecha_Ini_Cos->setDate(b.clave.inicio);
    DT_Fecha_Fin_Cos->setDate(b.clave.fin);
    opt_Nuevo_Contrato->setChecked(false);
    opt_Nuevo_Coste->setChecked(false);
    CARGA_TAG();
    muestraFicha(true);
}

// The band chosen in a list, read again with its print: the card shows it as stored now, and its save
// is refused when another user saves it after this reading.
void NARO_FR_COSTES::leeRegistro()
{
    huellaCoste_.clear();
    QByteArray huella;
    const auto fresca = trap([&] { return costes::leeBanda(G_Conexion, Registro_Coste->clave, huella); });
    if (fresca && *fresca) {
        Registro_Coste = **fresca;
        huellaCoste_ = huella;
    }
}

void NARO_FR_COSTES::GRD_Lista_Click()
{
    Grid_Activo = 1;
    const int r = GRD_Lista->row() - GRD_Lista->fixedRows();
    if (r < 0 || r >= lista_.size())
        return;
    Registro_Coste = lista_[r];
    leeRegistro();
    Carga_Usuario_Costes();
    Carga_Costes_Pasados();
    Carga_Costes_Futuros();
    CARGA_TAG();
    CBB_Usuario->setEnabled(false);
    CB_GRABAR->setEnabled(true);
    CB_FILTRAR->setEnabled(false);
    CB_REFRESCAR->setEnabled(false);
    TB_Iniciales->setEnabled(false);
    SSTab1->setCurrentIndex(0);
}

void NARO_FR_COSTES::Carga_Coste_Fila(Grid* grid)
{
    const QVector<costes::Banda>& filas = filasDe(grid);
    const int r = grid->row() - grid->fixedRows();
    if (r < 0 || r >= filas.size())
        return;
    Registro_Coste = filas[r];
    leeRegistro();
    Carga_Usuario_Costes();
    CBB_Usuario->setEnabled(false);
    CB_GRABAR->setEnabled(true);
    CB_FILTRAR->setEnabled(false);
    CB_REFRESCAR->setEnabled(false);
}

void NARO_FR_COSTES::GRD_COSTES_Click(int grid)
{
    Grid* g = grid == 2 ? GRD_COSTES_PASADO : GRD_COSTES_FUTURO;
    // Another band on the card replaces what was typed on it.
    if (!Confirma_Salida(QStringLiteral("ver otro coste")))
        return;
    Grid_Activo = grid;
    Carga_Coste_Fila(g);
    // A band that has ended can be looked at and deleted, not saved.
    CB_GRABAR->setEnabled(grid == 3 || pasado_.isEmpty());
}

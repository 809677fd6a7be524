// Line editing, saving, copying and deleting in the balance-model configurator.
#include "accounting/NARO_FR_CONFIGURA_BALANCES.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace modelos_balance;

QVector<Linea> NARO_FR_CONFIGURA_BALANCES::lineasDelGrid() const
{
    QVector<Linea> out;
    for (int r = 1; r < GRID_BAL->rows(); ++r) {
        Linea l{GRID_BAL->text(r, cPagina), GRID_BAL->text(r, cLado), GRID_BAL->text(r, cLinea)};
        for (int n = 0; n <= 3 && l.nivel < 0; ++n)
            if (GRID_BAL->text(r, cNivel0 + n) == "1")
                l.nivel = n;
        l.descripcion = GRID_BAL->text(r, cDescripcion);
        l.sumariaBloque = GRID_BAL->text(r, cSumBloque);
        l.formula = GRID_BAL->text(r, cFormula);
        l.condicion = GRID_BAL->text(r, cCondicion);
        l.ctaPyg = GRID_BAL->text(r, cCtaPyG) == "-1";
        out.push_back(l);
    }
    return out;
}

void NARO_FR_CONFIGURA_BALANCES::ponLinea(int fila, const Linea& l)
{
    GRID_BAL->setText(fila, cPagina, l.pagina);
    GRID_BAL->setText(fila, cLado, l.lado);
    GRID_BAL->setText(fila, cLinea, l.linea);
    for (int n = 0; n <= 3; ++n)
        GRID_BAL->setText(fila, cNivel0 + n, l.nivel == n ? "1" : QString());
    GRID_BAL->setText(fila, cDescripcion, l.descripcion);
    GRID_BAL->setText(fila, cSumBloque, l.sumariaBloque);
    GRID_BAL->setText(fila, cFormula, l.formula);
    GRID_BAL->setText(fila, cCondicion, l.condicion);
    GRID_BAL->setText(fila, cCtaPyG, l.ctaPyg ? "-1" : "0");
}

void NARO_FR_CONFIGURA_BALANCES::ponLineas(const QVector<Linea>& lineas)
{
    GRID_BAL->clearRows();
    for (const auto& l : lineas) {
        GRID_BAL->addRow();
        ponLinea(GRID_BAL->rows() - 1, l);
    }
}

void NARO_FR_CONFIGURA_BALANCES::CB_NUEVA_LINEA_Click()
{
    const auto ls = lineasDelGrid();
    const auto nueva = nuevaLinea(ls.isEmpty() ? nullptr : &ls.last());
    if (!nueva) {
        MsgBox("No se pueden introducir más lineas.");
        return;
    }
    GRID_BAL->addRow();
    const int fila = GRID_BAL->rows() - 1;
    GRID_BAL->setText(fila, cPagina, nueva->pagina);
    GRID_BAL->setText(fila, cLado, nueva->lado);
    GRID_BAL->setText(fila, cLinea, nueva->linea);
    GRID_BAL->setCurrentCell(fila, cPagina);
}

void NARO_FR_CONFIGURA_BALANCES::CB_ELIMINAR_LINEA_Click()
{
    if (GRID_BAL->rows() > 1 && GRID_BAL->row() >= 1)
        GRID_BAL->removeRow(GRID_BAL->row());
}

void NARO_FR_CONFIGURA_BALANCES::CB_Ordenar_Click()
{
    const auto ls = lineasDelGrid();
    if (ls.isEmpty())
        return;
    // Every cell moves with its line, as shown, not only the values a save would keep.
    QVector<QStringList> celdas;
    for (int r = 1; r < GRID_BAL->rows(); ++r) {
        QStringList fila;
        for (int c = 0; c < kColumnas; ++c)
            fila << GRID_BAL->text(r, c);
        celdas.push_back(fila);
    }
    const QVector<int> posiciones = orden(ls);
    for (int r = 0; r < posiciones.size(); ++r)
        for (int c = 0; c < kColumnas; ++c)
            GRID_BAL->setText(r + 1, c, celdas[posiciones[r]][c]);
    GRID_BAL->setCurrentCell(1, cPagina);
    GRID_BAL->selectRows(1, GRID_BAL->rows() - 1);
}

void NARO_FR_CONFIGURA_BALANCES::GRID_BAL_Click(int fila, int columna)
{
    if (fila < 1 || fila >= GRID_BAL->rows())
        return;
    if (columna == cCtaPyG) {
        GRID_BAL->setText(fila, cCtaPyG, GRID_BAL->text(fila, cCtaPyG) == "-1" ? "0" : "-1");
        return;
    }
    if (columna < cNivel0 || columna > cNivel3)
        return;
    for (int c = cNivel0; c <= cNivel3; ++c)
        GRID_BAL->setText(fila, c, c == columna ? "1" : "0");
    if (columna != cNivel3)
        GRID_BAL->setText(fila, cSumBloque, QString());
}

void NARO_FR_CONFIGURA_BALANCES::CB_NuevoBal_Click()
{
    Inicializa_Grid_Balance();
    Carga_Bloques();
    Aplica_Bloqueo_Balance(false);
    if (!CBB_BALANCE->selectByKey(QString()))
        CBB_BALANCE->setCurrentIndex(-1);
    TB_Balance->clear();
    TB_DESCRIPCION->clear();
    TB_Balance->setFocus();
    sinCambios();
}

void NARO_FR_CONFIGURA_BALANCES::CBB_BALANCE_Change()
{
    Inicializa_Grid_Balance();
    Carga_Bloques();
    TB_Balance->setText(CBB_BALANCE->columnValue(2));
    TB_DESCRIPCION->setText(CBB_BALANCE->columnValue(1));
    Aplica_Bloqueo_Balance(CBB_BALANCE->columnValue(3) == "1");
    sinCambios();
}

void NARO_FR_CONFIGURA_BALANCES::TB_Balance_KeyUp()
{
    // A system-locked template can be saved only under another code, as a new model.
    if (!op_Generico->isChecked() || CBB_BALANCE->currentIndex() < 0 || CBB_BALANCE->columnValue(3) != "1")
        return;
    CB_GRABAR->setEnabled(normalizaCodigo(TB_Balance->text()) != CBB_BALANCE->columnValue(2).toUpper());
}

bool NARO_FR_CONFIGURA_BALANCES::Validaciones_Previas()
{
    const QString m = validar(lineasDelGrid(), TB_Balance->text(), codigoPlan(), codigoGrupo());
    if (m.isEmpty())
        return true;
    MsgBox(m);
    return false;
}

bool NARO_FR_CONFIGURA_BALANCES::Guardar_Balance()
{
    Proceso p("Guardar_Balance");
    if (!Validaciones_Previas())
        return false;
    const QString k = normalizaCodigo(TB_Balance->text());
    const QString plan = codigoPlan();
    const QString grupo = codigoGrupo();
    const auto nuevo = trap([&] { return !existe(G_Conexion, ambito_, plan, grupo, k); });
    if (!nuevo)
        return false;
    // Only the model the grid was loaded from is saved over; another stored code is never replaced unseen.
    const bool sobreElLeido = !modeloLeido_.isEmpty() && k == modeloLeido_;
    if (!*nuevo && !sobreElLeido) {
        MsgBox(yaExiste(k), Boton::Aceptar, Icono::Exclamacion);
        return false;
    }
    const QString pregunta =
        *nuevo ? "¿Generar nuevo modelo de balance:" + k + "?" : "Modificar modelo de balance:" + k + "?";
    // Saving over a stored model replaces its lines: that question defaults to "No".
    const Boton respuesta =
        *nuevo ? MsgBox(pregunta, Boton::Si | Boton::No, Icono::Pregunta) : MsgBoxBorrar(pregunta, Icono::Pregunta);
    if (respuesta != Boton::Si)
        return false;
    const std::optional<int> comprimido =
        CK_COMPRIMIR->isEnabled() ? std::optional<int>(CK_COMPRIMIR->isChecked() ? 1 : 0) : std::nullopt;
    const auto ls = lineasDelGrid();
    const QByteArray leida = sobreElLeido ? huellaLeida_ : QByteArray();
    std::optional<QString> rechazo;
    const bool hecho = trap([&] {
        try {
            guardar(G_Conexion, ambito_, plan, grupo, k, TB_DESCRIPCION->text(), comprimido, ls, leida);
        } catch (const ModeloRechazado& e) {
            rechazo = e.error().descripcion;
        }
    });
    if (rechazo) {
        // The lines stay as typed, still unsaved.
        MsgBox(*rechazo, Boton::Aceptar, Icono::Exclamacion);
        return false;
    }
    if (!hecho)
        return false;
    if (const auto huella = trap([&] { return huellaModelo(G_Conexion, ambito_, plan, grupo, k); })) {
        modeloLeido_ = k;
        huellaLeida_ = *huella;
    }
    sinCambios();  // the grid holds what is stored now
    if (*nuevo) {
        CBB_GRUPO_Change();
        CBB_BALANCE->selectByKey(k);
        CBB_BALANCE_Change();
        recuerdaEleccion();
    }
    return true;
}

void NARO_FR_CONFIGURA_BALANCES::CB_Copiar_Desde_Proyecto_Click()
{
    Proceso p("CB_Copiar_Desde_Proyecto_Click");
    if (CBB_BAL_PROYECTOS->currentIndex() < 0 || CBB_BAL_PROYECTOS->columnValue(2).trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Seleccione en la lista el modelo de balance de proyecto que desea copiar."));
        return;
    }
    const QString origen = CBB_BAL_PROYECTOS->columnValue(2);
    const int proyecto = CBB_BAL_PROYECTOS->columnValue(4).toInt();
    const QString plan = codigoPlan();
    const QString grupo = codigoGrupo();
    const Ambito plantillas = modelos_balance::ambito({}, 0);
    QString destino = origen;
    for (;;) {
        const auto ocupado = trap([&] { return existe(G_Conexion, plantillas, plan, grupo, destino); });
        if (!ocupado)
            return;
        if (!*ocupado)
            break;
        MsgBox(
            "El modelo de balance seleccionado ya existe\ncomo genérico en el plan contable y grupo de sumarias "
            "seleccionado.\nDebe introducir otro código de modelo.");
        destino = normalizaCodigo(
            PideTexto("Introducir código del modelo", "Copia de balances de proyecto a genéricos").value_or(QString()));
        if (destino.isEmpty())
            return;
    }
    if (!trap([&] { copiarAPlantillas(G_Conexion, plan, grupo, proyecto, origen, destino); }))
        return;
    Inicializa_Grid_Balance();
    CBB_GRUPO_Change();
    CBB_BALANCE->selectByKey(destino);
    CBB_BALANCE_Change();
}

void NARO_FR_CONFIGURA_BALANCES::CB_EliminarBal_Click()
{
    Proceso p("CB_EliminarBal_Click");
    const QString k = normalizaCodigo(TB_Balance->text());
    if (k.isEmpty()) {
        MsgBox(QStringLiteral("Cargue o escriba el código del modelo de balance que desea eliminar."));
        return;
    }
    const QString plan = codigoPlan();
    const QString grupo = codigoGrupo();
    const bool generico = op_Generico->isChecked();
    // The guards look at the model that would be deleted, the typed one, not only at the one listed.
    if (!generico) {
        const auto rechazo = trap([&] { return rechazoEliminar(G_Conexion, ambito_, plan, grupo, k); });
        if (!rechazo)
            return;
        if (!rechazo->isEmpty()) {
            MsgBox(*rechazo);
            return;
        }
    }
    const QString pregunta =
        generico ? "¿Eliminar modelo de balance (genérico) :" + k + "?"
                 : "¿Eliminar modelo de balance (en proyecto " + G_Proyecto.Descripcion + ") :" + k + "?";
    if (MsgBoxBorrar(pregunta, Icono::Pregunta) != Boton::Si)
        return;
    if (generico) {
        const bool elegidoBloqueado = CBB_BALANCE->currentIndex() >= 0 && CBB_BALANCE->columnValue(3) == "1";
        const auto rechazo = trap([&] { return rechazoEliminar(G_Conexion, ambito_, plan, grupo, k); });
        if (!rechazo)
            return;
        if (!rechazo->isEmpty() || elegidoBloqueado) {
            MsgBox("Balance bloqueado por sistema.");
            return;
        }
    }
    if (!trap([&] { eliminar(G_Conexion, ambito_, plan, grupo, k); }))
        return;
    CBB_GRUPO_Change();
    CB_NuevoBal_Click();
    recuerdaEleccion();
}

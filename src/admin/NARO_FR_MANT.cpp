#include "admin/NARO_FR_MANT.h"
#include "admin/tablas_maestras.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/reloj.h"
#include "core/ui/combos.h"
#include "core/ui/servidor.h"
#include "core/usuario.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/window_registry.h"
#include "printing/ui/impresion.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QPushButton* botonMant(QWidget* padre, const char* nombre, const QString& texto)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    return b;
}

bool columnaOcultaMant(const QString& tabla, const QString& columna)
{
    return columna == QLatin1String("ID") || columna == QLatin1String("USUARIO") ||
           columna == QLatin1String("FEULTMOD") || columna == QLatin1String("SISTEMA") ||
           (tablas_maestras::esPerfiles(tabla) && columna == QLatin1String("CODIGO"));
}

}  // namespace

NARO_FR_MANT::NARO_FR_MANT(QWidget* parent)
    : Ventana(parent)
{
    setObjectName("NARO_FR_MANT");
    setWindowTitle(QStringLiteral("Mantenimiento de tablas maestras"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* titulo = new QLabel(QStringLiteral("GESTION DE OTROS DATOS"), this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    titulo->setFont(f);
    auto* marco = new QGroupBox(QStringLiteral("Seleccionar tabla"), this);
    auto* vm = new QVBoxLayout(marco);
    for (const tablas_maestras::Tabla& t : tablas_maestras::tablas()) {
        auto* o = new QRadioButton(t.caption, marco);
        o->setObjectName(t.opcion);
        vm->addWidget(o);
        opciones << o;
        connect(o, &QRadioButton::clicked, this, [this, nombre = t.nombre] { Elige_Tabla(nombre); });
    }
    vm->addStretch();

    GRD_MANT = new Grid(this);
    GRD_MANT->setObjectName("GRD_MANT");
    GRD_MANT->setFont(QFont(QStringLiteral("Verdana"), 10));
    CB_NUEVO = botonMant(this, "CB_NUEVO", QStringLiteral("Nuevo"));
    CB_GUARDAR = botonMant(this, "CB_GUARDAR", QStringLiteral("Guardar"));
    CB_ELIMINAR = botonMant(this, "CB_ELIMINAR", QStringLiteral("Eliminar"));
    CB_IMPRIMIR = botonMant(this, "CB_IMPRIMIR", QStringLiteral("Imprimir"));
    CB_Ayuda = botonMant(this, "CB_Ayuda", QStringLiteral("Ayuda"));
    CB_Perfil = botonMant(this, "CB_Perfil", QStringLiteral("Ver menú perfil"));
    CB_SALIR = botonMant(this, "CB_SALIR", QStringLiteral("Salir"));

    auto* botones = new QHBoxLayout;
    for (QPushButton* b : {CB_NUEVO, CB_GUARDAR, CB_ELIMINAR, CB_IMPRIMIR, CB_Perfil})
        botones->addWidget(b);
    botones->addStretch();
    botones->addWidget(CB_Ayuda);
    botones->addWidget(CB_SALIR);
    auto* centro = new QHBoxLayout;
    centro->addWidget(marco);
    centro->addWidget(GRD_MANT, 1);
    auto* v = new QVBoxLayout(this);
    v->addWidget(titulo);
    v->addLayout(centro, 1);
    v->addLayout(botones);
    resize(1000, 560);

    connect(CB_NUEVO, &QPushButton::clicked, this, &NARO_FR_MANT::CB_NUEVO_Click);
    connect(CB_GUARDAR, &QPushButton::clicked, this, &NARO_FR_MANT::CB_GUARDAR_Click);
    connect(CB_ELIMINAR, &QPushButton::clicked, this, &NARO_FR_MANT::CB_ELIMINAR_Click);
    connect(CB_IMPRIMIR, &QPushButton::clicked, this, &NARO_FR_MANT::CB_IMPRIMIR_Click);
    connect(CB_Perfil, &QPushButton::clicked, this, &NARO_FR_MANT::CB_Perfil_Click);
    connect(CB_SALIR, &QPushButton::clicked, this, &NARO_FR_MANT::CB_SALIR_Click);
    connect(CB_Ayuda, &QPushButton::clicked, this, [this] {
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QCoreApplication::sendEvent(this, &f1);
    });
    connect(GRD_MANT, &Grid::editTextChanged, this, [this](int fila, int, const QString&) {
        marca(fila);
        VPF_SEMAFORO = QStringLiteral("OK");
    });
    connect(GRD_MANT, &Grid::validateEdit, this, [this](int fila, int col, QString& texto, bool&) {
        const int maximo = tablas_maestras::longitudMaxima(tabla_, columnas_.value(col), col);
        if (maximo > 0)
            texto = texto.left(maximo);
        // A value picked or pasted in changes the row as much as one typed.
        if (texto != GRD_MANT->text(fila, col)) {
            marca(fila);
            VPF_SEMAFORO = QStringLiteral("OK");
        }
    });
    connect(GRD_MANT, &Grid::afterEdit, this, [this] { VPF_SEMAFORO = QStringLiteral("ok"); });

    VPF_SEMAFORO.clear();
    Bloqueo_Pantalla_Servidor_Local(this);
    opciones.front()->setChecked(true);
    Elige_Tabla(tablas_maestras::tablas().front().nombre);
}

int NARO_FR_MANT::columnaMarca() const
{
    return static_cast<int>(columnas_.size());
}

void NARO_FR_MANT::marca(int fila)
{
    if (fila >= GRD_MANT->fixedRows())
        GRD_MANT->setText(fila, columnaMarca(), QStringLiteral("X"));
}

void NARO_FR_MANT::Elige_Tabla(const QString& tabla)
{
    // Another table reloads the grid: rows typed and not saved go only when the user says so, and "No"
    // keeps the table shown with them.
    if (tabla != tabla_ && !VPF_SEMAFORO.isEmpty() &&
        MsgBox(kPreguntaCambiarTablaSinGrabar, Boton::Si | Boton::No, Icono::Ninguno, TITULO_VELMO, Boton::No) !=
            Boton::Si) {
        for (int i = 0; i < opciones.size(); ++i)
            opciones[i]->setChecked(tablas_maestras::tablas()[i].nombre == tabla_);
        return;
    }
    for (int i = 0; i < opciones.size(); ++i)
        if (tablas_maestras::tablas()[i].nombre == tabla)
            opciones[i]->setChecked(true);
    tabla_ = tabla;
    Recarga_Datos();
    VPF_SEMAFORO.clear();
    CB_Perfil->setVisible(tablas_maestras::esPerfiles(tabla_));
}

void NARO_FR_MANT::Recarga_Datos()
{
    GRD_MANT->clearRows();
    GRD_MANT->setCols(0);
    GRD_MANT->setFixedRows(1);
    GRD_MANT->setEditable(true);
    Carga_Datos();
}

void NARO_FR_MANT::Carga_Datos()
{
    Proceso p(QStringLiteral("Carga_Datos"));
    const auto datos = trap([&] {
        Recordset rs = tablas_maestras::carga(G_Conexion, tabla_);
        QStringList columnas;
        for (int c = 0; c < rs.FieldCount(); ++c)
            columnas << rs.Column(c).name.trimmed().toUpper();
        QVector<QVector<QVariant>> filas;
        for (; !rs.Eof(); rs.MoveNext()) {
            QVector<QVariant> fila;
            for (int c = 0; c < rs.FieldCount(); ++c)
                fila << tablas_maestras::textoDe(rs.Fields(c));
            fila << QString();
            filas << fila;
        }
        return std::pair{columnas, filas};
    });
    if (!datos)
        return;
    columnas_ = datos->first;
    colId_ = static_cast<int>(columnas_.indexOf(QStringLiteral("ID")));
    // Each row as loaded, by its identifier: a save over a row another session saved since is refused.
    leidas_.clear();
    for (const auto& fila : datos->second) {
        QStringList leida;
        for (int c = 0; c < columnas_.size(); ++c)
            leida << fila[c].toString();
        if (colId_ >= 0)
            leidas_.insert(leida.value(colId_).trimmed(), leida);
    }
    // Headed in users' words; the columns are found by their keys, the fields' names.
    QStringList cabeceras;
    for (const QString& c : columnas_)
        cabeceras << cabeceraDeCampo(c);
    GRD_MANT->load(datos->second, cabeceras << QString());
    for (int c = 0; c < columnas_.size(); ++c) {
        GRD_MANT->setColumnKey(c, columnas_[c]);
        GRD_MANT->setColHidden(c, columnaOcultaMant(tabla_, columnas_[c]));
    }
    GRD_MANT->setColHidden(columnaMarca(), true);
    GRD_MANT->autoSize(0, columnaMarca() - 1);
}

QString NARO_FR_MANT::Dame_Siguiente_ID()
{
    Proceso p(QStringLiteral("Dame_Siguiente_ID"));
    const auto id = trap([&] { return tablas_maestras::siguienteId(G_Conexion, tabla_); });
    return id ? QString::number(*id) : QString();
}

void NARO_FR_MANT::CB_NUEVO_Click()
{
    QVector<QVariant> vacia(columnaMarca() + 1, QString());
    const int sistema = static_cast<int>(columnas_.indexOf(QStringLiteral("SISTEMA")));
    if (sistema >= 0)
        vacia[sistema] = QStringLiteral("0");
    vacia[columnaMarca()] = QStringLiteral("X");
    GRD_MANT->addRow(vacia);
    const int fila = GRD_MANT->rows() - 1;
    int primera = 0;
    while (primera < columnaMarca() && GRD_MANT->colHidden(primera))
        ++primera;
    GRD_MANT->setCurrentCell(fila, primera);
    GRD_MANT->setFocus();
    GRD_MANT->edit(GRD_MANT->currentIndex());
}

void NARO_FR_MANT::CB_GUARDAR_Click()
{
    if (GRD_MANT->rows() <= GRD_MANT->fixedRows())
        return;
    if (MsgBox(QStringLiteral("¿Salvar modificaciones?"), Boton::Si | Boton::No, Icono::Pregunta) != Boton::Si)
        return;
    QVector<tablas_maestras::Fila> filas;
    for (int r = GRD_MANT->fixedRows(); r < GRD_MANT->rows(); ++r) {
        if (GRD_MANT->text(r, columnaMarca()) != QLatin1String("X"))
            continue;
        tablas_maestras::Fila f{r, {}, leidas_.value(GRD_MANT->text(r, colId_).trimmed())};
        for (int c = 0; c < columnaMarca(); ++c)
            f.celdas << GRD_MANT->text(r, c);
        filas << f;
    }
    Proceso p(QStringLiteral("CB_GUARDAR_Click"));
    std::optional<std::optional<tablas_maestras::Rechazo>> r;
    {
        Reloj reloj;
        r = trap([&] { return tablas_maestras::guarda(G_Conexion, tabla_, columnas_, filas); });
    }
    if (!r)
        return;  // nothing was stored: the rows keep their marks and the window its change mark
    if (*r) {
        for (const QString& m : (*r)->mensajes)
            MsgBox(m);
        GRD_MANT->setCurrentCell((*r)->fila, std::max(0, GRD_MANT->col()));
        return;
    }
    Recarga_Datos();
    VPF_SEMAFORO.clear();
}

void NARO_FR_MANT::CB_ELIMINAR_Click()
{
    const int fila = GRD_MANT->row();
    if (fila < GRD_MANT->fixedRows()) {
        MsgBox(QStringLiteral("Seleccione primero el registro que desea eliminar."), Boton::Aceptar,
               Icono::Informacion);
        return;
    }
    if (MsgBoxBorrar(QStringLiteral("¿Eliminar registro?")) != Boton::Si)
        return;
    const QString id = GRD_MANT->text(fila, colId_).trimmed();
    if (id.isEmpty()) {
        GRD_MANT->removeRow(fila);
        return;
    }
    Proceso p(QStringLiteral("CB_ELIMINAR_Click"));
    Reloj reloj;
    const auto motivo = trap([&] { return tablas_maestras::borra(G_Conexion, tabla_, id.toInt()); });
    if (!motivo)
        return;
    if (!motivo->isEmpty()) {
        MsgBox(*motivo);
        return;
    }
    // Reloading would drop the rows typed and not saved yet: then only the deleted row leaves the grid.
    if (VPF_SEMAFORO.isEmpty())
        Recarga_Datos();
    else
        GRD_MANT->removeRow(fila);
}

void NARO_FR_MANT::CB_IMPRIMIR_Click()
{
    const tablas_maestras::Tabla* t = tablas_maestras::busca(tabla_);
    if (!t)
        return;
    Proceso p(QStringLiteral("CB_IMPRIMIR_Click"));
    NARO_FR_IMPRESION* v = Nueva_Ventana_Impresion();
    Limpia_Datos_Impresion();
    G_Imp_Tipo = 2;
    G_Imp_Auditor = QString::number(G_Proyecto.AUDITOR);
    G_Imp_Usuario = G_Usuario.ID.toInt();
    G_Imp_Con_Cabecera = G_Imp_Con_Pie = G_Imp_Con_Logotipo = true;
    G_Imp_Con_Fecha = G_Imp_Con_Version = G_Imp_Con_Usuario = G_Imp_Con_Paginacion = true;
    G_Imp_Titulo = t->titulo;
    G_Imp_Descripcion = t->titulo;
    G_Imp_Orientacion = 2;
    if (!v->INICIA_IMPRESION(true))
        MsgBox(QStringLiteral("Error al imprimir listado de ") + t->palabra);
    if (!v->Pintar_Grid(GRD_MANT, 0))
        MsgBox(t->titulo);
    if (!v->FINALIZA_IMPRESION())
        MsgBox(t->titulo);
}

void NARO_FR_MANT::CB_Perfil_Click()
{
    WindowRegistry& r = WindowRegistry::instance();
    QWidget* w = r.findLoaded(QStringLiteral("NARO_FR_PERFILES_PERMISOS"));
    if (!w)
        w = r.create(QStringLiteral("NARO_FR_PERFILES_PERMISOS"));
    if (!w) {
        MsgNoDisponible(QStringLiteral("Ver menú perfil"));
        return;
    }
    w->show();
    w->raise();
}

void NARO_FR_MANT::CB_SALIR_Click()
{
    close();
}

#include "admin/NARO_FR_PERFILES_PERMISOS.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/reloj.h"
#include "core/servidor.h"
#include "core/ui/servidor.h"
#include "platform/widgets/grid.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

namespace {
const QColor kCabecera(192, 192, 255);

QColor colorDe(QChar letra)
{
    if (letra == QChar('S'))
        return QColor(0, 176, 0);
    if (letra == QChar('L'))
        return QColor(240, 220, 0);
    return QColor(220, 0, 0);
}
}  // namespace

NARO_FR_PERFILES_PERMISOS::NARO_FR_PERFILES_PERMISOS(QWidget* parent)
    : NARO_FR_PERFILES_PERMISOS(parent, QStringLiteral("NARO_FR_PERFILES_PERMISOS"),
                                QStringLiteral("PERFILES - PERMISOS"), true)
{
    LB_Titulo->setText(QStringLiteral("Gestión de menús activos para cada perfil"));
    Form_Load();
}

NARO_FR_PERFILES_PERMISOS::NARO_FR_PERFILES_PERMISOS(QWidget* parent, const QString& nombre, const QString& titulo,
                                                     bool conSoloLectura)
    : Ventana(parent)
{
    setObjectName(nombre);
    setWindowTitle(titulo);
    setAttribute(Qt::WA_DeleteOnClose);
    LB_Titulo = new QLabel(this);
    LB_Titulo->setObjectName("LB_Titulo");
    LB_Titulo->setAlignment(Qt::AlignCenter);
    MGR_PERFILES_PERMISOS = new Grid(this);
    MGR_PERFILES_PERMISOS->setObjectName("MGR_PERFILES_PERMISOS");
    FR_LEYENDA = new QFrame(this);
    FR_LEYENDA->setObjectName("FR_LEYENDA");
    auto* leyenda = new QVBoxLayout(FR_LEYENDA);
    QList<std::pair<QString, QChar>> entradas{{QStringLiteral("Denegado"), 'N'}, {QStringLiteral("Permitido"), 'S'}};
    if (conSoloLectura)
        entradas.append({QStringLiteral("Solo Lectura"), 'L'});
    for (const auto& [texto, letra] : entradas) {
        auto* simbolo = new QLabel(FR_LEYENDA);
        simbolo->setFixedSize(18, 18);
        simbolo->setStyleSheet(
            QStringLiteral("background-color: %1; border: 1px solid black;").arg(colorDe(letra).name()));
        leyenda->addWidget(new QLabel(texto, FR_LEYENDA));
        leyenda->addWidget(simbolo);
    }
    leyenda->addStretch();
    CB_GRABAR = new QPushButton(QStringLiteral("Grabar cambios"), this);
    CB_GRABAR->setObjectName("CB_GRABAR");
    CB_SALIR = new QPushButton(QStringLiteral("Salir"), this);
    CB_SALIR->setObjectName("CB_SALIR");
    auto* centro = new QHBoxLayout;
    centro->addWidget(MGR_PERFILES_PERMISOS, 1);
    centro->addWidget(FR_LEYENDA);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CB_GRABAR);
    botones->addWidget(CB_SALIR);
    botones->addStretch();
    auto* v = new QVBoxLayout(this);
    v->addWidget(LB_Titulo);
    v->addLayout(centro, 1);
    v->addLayout(botones);
    resize(900, 640);
    connect(MGR_PERFILES_PERMISOS, &Grid::dblClick, this, &NARO_FR_PERFILES_PERMISOS::MGR_PERFILES_PERMISOS_DblClick);
    connect(CB_GRABAR, &QPushButton::clicked, this, &NARO_FR_PERFILES_PERMISOS::CB_GRABAR_Click);
    connect(CB_SALIR, &QPushButton::clicked, this, [this] { CB_SALIR_Click(); });
}

permisos::Matriz NARO_FR_PERFILES_PERMISOS::cargar()
{
    return permisos::cargarPerfiles(G_Conexion);
}

void NARO_FR_PERFILES_PERMISOS::cambiar(int fila, int columna)
{
    permisos::cambiarEnPerfil(matriz_, fila, columna);
}

bool NARO_FR_PERFILES_PERMISOS::grabar()
{
    if (!permisos::guardarPerfiles(G_Conexion, matriz_, &leida_))
        return false;
    MsgBox(QStringLiteral("Cambios guardados"), Boton::Aceptar, Icono::Ninguno, QString());
    return true;
}

void NARO_FR_PERFILES_PERMISOS::Form_Load()
{
    Proceso p(QStringLiteral("Form_Load"));
    Cambios_Pendientes = false;
    VPF_SEMAFORO.clear();
    Bloqueo_Pantalla_Servidor_Local(this);
    Reloj espera;
    const auto m = trap([&] { return cargar(); });
    matriz_ = m ? *m : permisos::Matriz{};
    leida_ = matriz_;
    Grid* g = MGR_PERFILES_PERMISOS;
    g->setFixedRows(0);
    g->setRows(1 + static_cast<int>(matriz_.entradas.size()));
    g->setCols(2 + static_cast<int>(matriz_.claves.size()));
    g->setColumnWidthTwips(0, 5000);
    g->setColHidden(1, true);
    for (int k = 0; k < matriz_.claves.size(); ++k) {
        g->setText(0, k + 2, matriz_.cabeceras[k]);
        g->setColumnWidthTwips(k + 2, 2200);
        // A profile's name longer than the column widens it: a cut name cannot be told from another.
        const int ancho = g->fontMetrics().horizontalAdvance(matriz_.cabeceras[k]) + 16;
        if (g->columnWidth(k + 2) < ancho)
            g->setColumnWidth(k + 2, ancho);
        g->setColumnAlignment(k + 2, Qt::AlignCenter);
    }
    for (int c = 0; c < g->cols(); ++c)
        g->setCellBackColor(0, c, kCabecera);
    for (int i = 0; i < matriz_.entradas.size(); ++i) {
        const permisos::Entrada& e = matriz_.entradas[i];
        g->setText(i + 1, 0, permisos::sangria(e.nivel) + e.descripcion);
        g->setText(i + 1, 1, QString::number(e.codigo));
        g->setCellBackColor(i + 1, 0, kCabecera);
        for (int k = 0; k < matriz_.claves.size(); ++k)
            pintaCelda(i, k);
    }
    g->setFixedRows(1);
}

void NARO_FR_PERFILES_PERMISOS::pintaCelda(int fila, int columna)
{
    MGR_PERFILES_PERMISOS->setCellBackColor(fila + 1, columna + 2, colorDe(matriz_.valores[fila][columna]));
}

void NARO_FR_PERFILES_PERMISOS::MGR_PERFILES_PERMISOS_DblClick()
{
    VPF_SEMAFORO = QStringLiteral("C");
    Cambios_Pendientes = true;
    CB_GRABAR->setStyleSheet(QStringLiteral("background-color: rgb(255, 0, 0);"));
    const int r = MGR_PERFILES_PERMISOS->row(), c = MGR_PERFILES_PERMISOS->col();
    if (r < 1 || c < 2 || r > matriz_.entradas.size() || c - 2 >= matriz_.claves.size())
        return;
    cambiar(r - 1, c - 2);
    for (int i = 0; i < matriz_.entradas.size(); ++i)
        pintaCelda(i, c - 2);
}

void NARO_FR_PERFILES_PERMISOS::CB_GRABAR_Click()
{
    Proceso p(QStringLiteral("CB_GRABAR_Click"));
    // The rights are rewritten in one transaction: a failure leaves them as they were and nothing is said
    // to be saved.
    std::optional<bool> hecho;
    {
        Reloj espera;
        hecho = trap([&] { return grabar(); });
    }
    if (!hecho)
        return;
    if (!*hecho) {
        // Another session's rights stay: the changes shown remain marked, unsaved.
        MsgBox(permisos::kPermisosCambiados, Boton::Aceptar, Icono::Exclamacion, QString());
        return;
    }
    leida_ = matriz_;
    Cambios_Pendientes = false;
    VPF_SEMAFORO.clear();
}

void NARO_FR_PERFILES_PERMISOS::CB_SALIR_Click()
{
    if (Cambios_Pendientes && MsgBox(QStringLiteral("Tiene cambios sin grabar, ¿Desea salir sin guardarlos?"),
                                     Boton::Si | Boton::No, Icono::Pregunta, QString(), Boton::No) != Boton::Si)
        return;
    Descargar();
}

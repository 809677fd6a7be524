// The save frame of the cell editor (assignments, new model) and the printed configuration.
#include "linkdocs/NARO_FR_DOC_VINCULADOS_CELDAS.h"

#include "core/conexion.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/reloj.h"
#include "core/servidor.h"
#include "core/usuario.h"
#include "linkdocs/bandas_impresion.h"
#include "linkdocs/modelos.h"
#include "platform/spreadsheet/spreadsheet_view.h"
#include "platform/spreadsheet/workbook_io.h"
#include "platform/widgets/grid.h"
#include "printing/NARO_FR_IMPRESION.h"
#include "printing/bloque_impresion.h"
#include "printing/salida.h"
#include "printing/ui/tabla_grid.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTemporaryDir>
#include <QVBoxLayout>

using asignaciones::Asignacion;

void NARO_FR_DOC_VINCULADOS_CELDAS::construirGuardar()
{
    FR_GUARDAR = new QFrame(this, Qt::Tool);
    FR_GUARDAR->setObjectName(QStringLiteral("FR_GUARDAR"));
    FR_GUARDAR->setWindowTitle(QStringLiteral("Grabar"));
    FR_GUARDAR->setFrameShape(QFrame::StyledPanel);
    chk_Plantilla = new QCheckBox(QStringLiteral("Guardar como nueva plantilla"), FR_GUARDAR);
    chk_Plantilla->setObjectName(QStringLiteral("chk_Plantilla"));
    chk_Asignacion = new QCheckBox(QStringLiteral("Guardar asignación de celdas"), FR_GUARDAR);
    chk_Asignacion->setObjectName(QStringLiteral("chk_Asignacion"));
    auto etiqueta = [this](const char* nombre, const QString& texto) {
        auto* l = new QLabel(texto, FR_GUARDAR);
        l->setObjectName(QString::fromLatin1(nombre));
        return l;
    };
    auto campo = [this](const char* nombre) {
        auto* t = new QLineEdit(FR_GUARDAR);
        t->setObjectName(QString::fromLatin1(nombre));
        return t;
    };
    LB_NOMBRE = etiqueta("LB_NOMBRE", QStringLiteral("Nombre plantilla:"));
    LB_Nombre_Plantilla = campo("LB_Nombre_Plantilla");
    LB_Referencia = etiqueta("LB_Referencia", QStringLiteral("Referencia:"));
    LB_Valor_Ref = campo("LB_Valor_Ref");
    LB_Descripcion = etiqueta("LB_Descripcion", QStringLiteral("Descripción:"));
    LB_Nueva_Descripcion = campo("LB_Nueva_Descripcion");
    opt_Generica_G = new QRadioButton(QStringLiteral("Genérica"), FR_GUARDAR);
    opt_Generica_G->setObjectName(QStringLiteral("opt_Generica_G"));
    opt_Generica_G->setChecked(true);
    opt_Proyecto_G = new QRadioButton(QStringLiteral("De proyecto"), FR_GUARDAR);
    opt_Proyecto_G->setObjectName(QStringLiteral("opt_Proyecto_G"));
    CB_Aceptar = new QPushButton(QStringLiteral("Aceptar"), FR_GUARDAR);
    CB_Aceptar->setObjectName(QStringLiteral("CB_Aceptar"));
    CB_Aceptar->setToolTip(QStringLiteral("Guardar cambios"));
    MyButton1 = new QPushButton(QStringLiteral("Volver"), FR_GUARDAR);
    MyButton1->setObjectName(QStringLiteral("MyButton1"));
    MyButton1->setToolTip(QStringLiteral("Cancelar"));
    PB1 = new QProgressBar(FR_GUARDAR);
    PB1->setObjectName(QStringLiteral("PB1"));
    PB1->setRange(0, 100);
    LB_Proceso = etiqueta("LB_Proceso", {});
    // The frame is as large as what it shows: the new template's fields under their check box, indented,
    // the progress only while saving, the buttons at the bottom right. Showing or hiding a part resizes it.
    const int anchoCampo = FR_GUARDAR->fontMetrics().averageCharWidth() * 32;
    for (QLineEdit* t : {LB_Nombre_Plantilla, LB_Valor_Ref, LB_Nueva_Descripcion})
        t->setMinimumWidth(anchoCampo);
    auto* f = new QFormLayout;
    f->setContentsMargins(FR_GUARDAR->fontMetrics().averageCharWidth() * 3, 0, 0, 0);
    f->addRow(LB_NOMBRE, LB_Nombre_Plantilla);
    f->addRow(LB_Referencia, LB_Valor_Ref);
    f->addRow(LB_Descripcion, LB_Nueva_Descripcion);
    auto* tipo = new QHBoxLayout;
    tipo->addWidget(opt_Generica_G);
    tipo->addWidget(opt_Proyecto_G);
    tipo->addStretch(1);
    f->addRow(tipo);
    auto* b = new QHBoxLayout;
    b->addStretch(1);
    b->addWidget(CB_Aceptar);
    b->addWidget(MyButton1);
    auto* l = new QVBoxLayout(FR_GUARDAR);
    l->setSizeConstraint(QLayout::SetFixedSize);
    l->addWidget(chk_Plantilla);
    l->addLayout(f);
    l->addWidget(chk_Asignacion);
    l->addWidget(LB_Proceso);
    l->addWidget(PB1);
    l->addSpacing(FR_GUARDAR->fontMetrics().height() / 2);
    l->addLayout(b);
    LB_Proceso->hide();
    PB1->hide();
    FR_GUARDAR->hide();
    connect(chk_Plantilla, &QCheckBox::toggled, this, [this](bool on) {
        campoNuevo(on);
        if (on)
            LB_Nombre_Plantilla->setFocus();
    });
    connect(CB_Aceptar, &QPushButton::clicked, this, [this] { CB_Aceptar_Click(); });
    connect(MyButton1, &QPushButton::clicked, this, [this] {
        FR_GUARDAR->hide();
        chk_Plantilla->setChecked(false);
        campoNuevo(false);
    });
    campoNuevo(false);
}

void NARO_FR_DOC_VINCULADOS_CELDAS::campoNuevo(bool visible)
{
    for (QWidget* w : {static_cast<QWidget*>(LB_NOMBRE), static_cast<QWidget*>(LB_Nombre_Plantilla),
                       static_cast<QWidget*>(LB_Referencia), static_cast<QWidget*>(LB_Valor_Ref),
                       static_cast<QWidget*>(LB_Nueva_Descripcion), static_cast<QWidget*>(LB_Descripcion),
                       static_cast<QWidget*>(opt_Generica_G), static_cast<QWidget*>(opt_Proyecto_G)})
        w->setVisible(visible);
}

void NARO_FR_DOC_VINCULADOS_CELDAS::muestraGuardar()
{
    FR_GUARDAR->move(mapToGlobal(QPoint(10, 80)));
    FR_GUARDAR->show();
    FR_GUARDAR->raise();
}

void NARO_FR_DOC_VINCULADOS_CELDAS::CB_GRABAR_Click()
{
    if (G_Servidor_Activo != QLatin1String("SERVIDOR_CENTRAL"))
        return;
    muestraGuardar();
    if (L_Bloqueado) {
        chk_Plantilla->setChecked(true);
        chk_Asignacion->setChecked(false);
        chk_Asignacion->setEnabled(false);
    } else {
        chk_Asignacion->setEnabled(true);
        chk_Asignacion->setChecked(true);
        chk_Plantilla->setChecked(false);
    }
}

// The rights of an assignment save, read when it runs: not a locked model, on the central server, the
// user's level and the other projects' documents.
bool NARO_FR_DOC_VINCULADOS_CELDAS::puedeGrabarCeldas()
{
    Proceso p(QStringLiteral("Comprueba_Utilizacion_Plantilla"));
    if (L_Bloqueado || G_Servidor_Activo != QLatin1String("SERVIDOR_CENTRAL")) {
        MsgBox(QStringLiteral("No tiene permisos para modificar la plantilla seleccionada."), Boton::Aceptar,
               Icono::Exclamacion);
        return false;
    }
    const auto u =
        trap([this] { return asignaciones::utilizacion(G_Conexion, L_ID, G_Proyecto.ID.toInt(), G_Usuario.NIVEL); });
    if (!u)
        return false;
    if (u->sinPermiso) {
        MsgBox(QStringLiteral("No tiene permisos para modificar la plantilla seleccionada."), Boton::Aceptar,
               Icono::Exclamacion);
        return false;
    }
    if (!u->otrosProyectos.isEmpty() &&
        MsgBox(QStringLiteral(
                   "Existen otros proyectos que utilizan la plantilla que quiere modificar. ¿Continuar?\r\n\r\n") +
                   u->otrosProyectos,
               Boton::Si | Boton::No, Icono::Exclamacion) != Boton::Si)
        return false;
    return true;
}

bool NARO_FR_DOC_VINCULADOS_CELDAS::Grabar_Celdas()
{
    Proceso p(QStringLiteral("Grabar_Celdas"));
    Reloj espera;
    const auto lista = filas();
    if (!lista.empty()) {
        PB1->setValue(0);
        PB1->show();
        LB_Proceso->setText(QStringLiteral("Grabando asignaciones..."));
        LB_Proceso->show();
    }
    const bool hecho = trap([&] {
        asignaciones::grabar(G_Conexion, L_ID, lista, [this](int porcentaje) {
            PB1->setValue(porcentaje);
            QApplication::processEvents();
        });
    });
    if (!hecho) {
        MsgBox(QStringLiteral("No se han grabado las asignaciones; el modelo queda como estaba."), Boton::Aceptar,
               Icono::Critico);
        return false;
    }
    cambios_ = false;
    return true;
}

QByteArray NARO_FR_DOC_VINCULADOS_CELDAS::libroSinMarcas()
{
    for (const Asignacion& a : filas())
        marca(a.hoja, a.fila, a.columna, false);
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("plantilla.xlsx"));
    F1->write(ruta);
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorEjecucion(errores::kFicheroNoEncontrado, QStringLiteral("No se puede leer el fichero ") + ruta);
    return f.readAll();
}

void NARO_FR_DOC_VINCULADOS_CELDAS::CB_Aceptar_Click()
{
    if (MsgBox(QStringLiteral("¿Desea salvar los cambios realizados?"), Boton::Si | Boton::No, Icono::Pregunta) !=
        Boton::Si) {
        FR_GUARDAR->hide();
        PB1->hide();
        LB_Proceso->clear();
        LB_Proceso->hide();
        return;
    }
    cargando_ = true;
    const bool asignar = chk_Asignacion->isChecked() && !L_Bloqueado;
    if (chk_Plantilla->isChecked()) {
        Proceso p(QStringLiteral("CB_Aceptar_Click"));
        modelos::NuevoModelo n{LB_Nombre_Plantilla->text(),
                               LB_Valor_Ref->text(),
                               LB_Nueva_Descripcion->text(),
                               opt_Generica_G->isChecked(),
                               G_Proyecto.ID.toInt(),
                               G_Usuario.NIVEL,
                               {}};
        const auto refusal = trap([&] { return modelos::comprobarNuevo(G_Conexion, n); });
        if (!refusal || !refusal->texto.isEmpty()) {
            if (refusal) {
                const bool info = refusal->texto != QLatin1String("Carácter '/' no permitido.");
                MsgBox(refusal->texto, Boton::Aceptar, info ? Icono::Informacion : Icono::Ninguno);
                if (refusal->campo == QLatin1String("nombre"))
                    LB_Nombre_Plantilla->setFocus();
                else if (refusal->campo == QLatin1String("referencia"))
                    LB_Valor_Ref->setFocus();
                else if (refusal->campo == QLatin1String("descripcion"))
                    LB_Nueva_Descripcion->setFocus();
            }
            cargando_ = false;
            return;
        }
        const auto libro = trap([this] { return libroSinMarcas(); });
        if (!libro) {
            MsgBox(QStringLiteral("Error al grabar plantilla."), Boton::Aceptar, Icono::Critico);
            cargando_ = false;
            return;
        }
        n.libro = *libro;
        const std::vector<Asignacion> lista = filas();
        // The new model is the user's own: with "Guardar asignación de celdas" it takes the grid's rows in
        // the same transaction as its header.
        const auto nuevo =
            trap([&] { return modelos::grabarComoNuevo(G_Conexion, L_ID, n, asignar ? &lista : nullptr); });
        if (!nuevo) {
            MsgBox(QStringLiteral("Error al grabar cabecera plantilla."), Boton::Aceptar, Icono::Critico);
            cargando_ = false;
            return;
        }
        L_ID = *nuevo;
        L_Nombre_Archivo = n.nombre.trimmed();
        if (asignar)
            cambios_ = false;
    } else if (asignar) {
        if (!puedeGrabarCeldas() || !Grabar_Celdas()) {
            cargando_ = false;
            return;
        }
    }
    if (!Salir()) {
        PB1->hide();
        LB_Proceso->clear();
        LB_Proceso->hide();
    }
    cargando_ = false;
}

void NARO_FR_DOC_VINCULADOS_CELDAS::Prepara_Grid_Impresion()
{
    GRD_IMP->clearRows();
    GRD_IMP->setFixedRows(0);
    GRD_IMP->setFixedCols(0);
    QFont f(QStringLiteral("Verdana"));
    f.setPointSize(10);
    GRD_IMP->setFont(f);
}

void NARO_FR_DOC_VINCULADOS_CELDAS::Añade_Leyenda(const QString& clave, const QString& texto)
{
    GRD_IMP->addRow({});
    const int r = GRD_IMP->rows() - 1;
    GRD_IMP->setText(r, 0, clave + u' ' + texto);
    GRD_IMP->setCellForeColor(r, 0, spreadsheet::colorFromBgr(0x808000));
}

QString NARO_FR_DOC_VINCULADOS_CELDAS::textoImpreso(int fila, int columna) const
{
    return GRD_IMP->text(fila, columna);
}

// The picture of a cell whose only content is its assignments: the orange box of an assigned cell.
QImage NARO_FR_DOC_VINCULADOS_CELDAS::img_Asociado()
{
    static const QImage imagen = [] {
        QImage i(32, 32, QImage::Format_ARGB32);
        i.fill(Qt::white);
        QPainter p(&i);
        p.setPen(QPen(spreadsheet::colorFromBgr(0x0080FF), 4));
        p.drawRect(4, 4, 24, 24);
        p.fillRect(12, 12, 8, 8, spreadsheet::colorFromBgr(0x0080FF));
        return i;
    }();
    return imagen;
}

// Sheet `n` of the template laid in the print grid with the definitions of its assignments, as printed: a
// cell empty in the template takes the definition and the assigned cell's picture, one with content keeps
// it and takes the definitions on lines below; texts wrap, columns as wide as their longest line up to
// 4500 twips, rows as tall as their text.
impresion::TablaImpresion NARO_FR_DOC_VINCULADOS_CELDAS::tablaConfiguracion(const spreadsheet::Workbook& libro, int n,
                                                                            bool ultima)
{
    const std::vector<Asignacion> lista = filas();
    Prepara_Grid_Impresion();
    QSet<std::pair<int, int>> conImagen;
    int filasHoja = 0;
    int columnasHoja = 0;
    if (n <= libro.sheetCount())
        if (const auto usado = libro.usedRange(n - 1)) {
            filasHoja = usado->last.row + 1;
            columnasHoja = std::min(usado->last.col + 1, 249);
        }
    GRD_IMP->setCols(std::max(1, columnasHoja));
    GRD_IMP->setRows(filasHoja);
    for (int r = 0; r < filasHoja; ++r)
        for (int c = 0; c < columnasHoja; ++c)
            GRD_IMP->setText(r, c, libro.displayText(n - 1, {r, c}));
    for (const Asignacion& a : lista) {
        if (a.hoja.toInt() != n)
            continue;
        const int r = a.fila.toInt() - 1;
        const int c = asignaciones::Dame_Numero_Columna(a.columna) - 1;
        if (r < 0 || c < 0)
            continue;
        if (r >= GRD_IMP->rows())
            GRD_IMP->setRows(r + 1);
        if (c >= GRD_IMP->cols())
            GRD_IMP->setCols(c + 1);
        const QString definicion = asignaciones::textoDefinicion(a, a.hoja);
        const QString actual = GRD_IMP->text(r, c);
        if (actual.isEmpty()) {
            GRD_IMP->setText(r, c, definicion.trimmed());
            conImagen.insert({r, c});
        } else {
            GRD_IMP->setText(r, c, actual + QStringLiteral("\r\n") + definicion);
        }
    }
    if (ultima) {
        static const char* const kLeyenda[][2] = {
            {"LEYENDA:", ""},
            {"", ""},
            {"[x-xx]:", "[Hoja-Columna Fila]"},
            {"(xxx):", "Un valor, codigo cuenta o sumaria."},
            {"Aux:", "Cuenta auxiliar."},
            {"May:", "Cuenta de mayor."},
            {"Sum:", "Sumaria."},
            {"Val:", "Valor constante."},
            {"D:", "Debe."},
            {"H:", "Haber."},
            {"S:", "Saldo."},
            {"AAc:", "Año actual."},
            {"AAn:", "Año anterior."},
            {"PAc:", "Preliminar año actual."},
            {"PAn:", "Preliminar año anterior."},
            {"Aj:", "Con ajustes"},
            {"Ap:", "Incluyendo asto. apertura."},
        };
        for (const auto& l : kLeyenda)
            Añade_Leyenda(QString::fromUtf8(l[0]), QString::fromUtf8(l[1]));
    }
    QFont f(QStringLiteral("Verdana"));
    f.setPointSize(7);
    GRD_IMP->setFont(f);
    // A column takes its longest line in the document's own font, up to 4500 twips; longer lines wrap.
    for (int c = 0; c < GRD_IMP->cols(); ++c) {
        qsizetype largo = 1;
        for (int r = 0; r < GRD_IMP->rows(); ++r)
            for (const QString& linea : GRD_IMP->text(r, c).split(QStringLiteral("\r\n")))
                largo = std::max(largo, linea.size());
        GRD_IMP->setColumnWidthTwips(c, static_cast<int>(std::min<qsizetype>(largo * 115 + 250, 4500)));
    }
    impresion::TablaImpresion t = impresion::tablaDeGrid(*GRD_IMP);
    t.ajuste = true;
    for (const auto& [r, c] : conImagen)
        if (r < t.filas.size() && c < t.filas[r].size())
            t.filas[r][c].imagen = img_Asociado();
    return t;
}

void NARO_FR_DOC_VINCULADOS_CELDAS::CB_Imprimir_Click()
{
    Proceso p(QStringLiteral("CB_Imprimir_Click"));
    // The save before printing runs the same checks as the save frame.
    if (cambios_ &&
        MsgBox(QStringLiteral("Tiene modificaciones en el documento. ¿Desea grabar antes de imprimir?"),
               Boton::Si | Boton::No) == Boton::Si &&
        puedeGrabarCeldas())
        Grabar_Celdas();
    Prepara_Grid_Impresion();
    const auto libro = trap([this] {
        try {
            return spreadsheet::loadWorkbook(G_Ruta_Archivo).workbook;
        } catch (const std::exception& e) {
            throw ErrorEjecucion(errores::kFicheroNoEncontrado, QString::fromUtf8(e.what()));
        }
    });
    if (!libro)
        return;
    const QString error = QStringLiteral("Error al imprimir documento. ");
    const QString titulo =
        QStringLiteral("Configuración del documento vinculado: ") + L_Nombre_Archivo + QStringLiteral(" (Hoja %1)");
    NARO_FR_IMPRESION* v = Nueva_Ventana_Impresion();
    G_Imp_Tipo = 2;
    G_Imp_Auditor = QString::number(G_Proyecto.AUDITOR);
    G_Imp_Usuario = G_Usuario.ID.toInt();
    G_Imp_Con_Logotipo = G_Imp_Con_Cabecera = G_Imp_Con_Pie = true;
    G_Imp_Descripcion = titulo.arg(1);
    G_Imp_Con_Fecha = G_Imp_Con_Usuario = G_Imp_Con_Version = G_Imp_Con_Paginacion = true;
    G_Imp_Orientacion = 2;
    if (!v->INICIA_IMPRESION(true)) {
        MsgBox(error, Boton::Aceptar, Icono::Ninguno, QString());
        return;
    }
    const int hojas = F1->sheetCount();
    const impresion::DocumentoImpresion& documento = v->trabajo().documento();
    const int disponible = documento.anchoPagina() - documento.margenIzquierdo - documento.margenDerecho;
    for (int n = 1; n <= hojas; ++n) {
        // A sheet wider than the page goes on in bands of columns at their own widths, each from a new page.
        const auto bandas = bandas_impresion::enBandas(tablaConfiguracion(*libro, n, n == hojas), disponible);
        bool pintada = true;
        for (int b = 0; b < bandas.size(); ++b) {
            if (b > 0)
                v->trabajo().documento().nuevaPagina();
            pintada = v->Pintar_Tabla(bandas[b]) && pintada;
        }
        if (!pintada)
            MsgBox(error, Boton::Aceptar, Icono::Ninguno, QString());
        if (n < hojas) {
            v->trabajo().ponerTituloListado(titulo.arg(n + 1));
            v->trabajo().documento().nuevaPagina();
        }
    }
    F1->setSheet(1);
    if (!v->FINALIZA_IMPRESION())
        MsgBox(error, Boton::Aceptar, Icono::Ninguno, QString());
}

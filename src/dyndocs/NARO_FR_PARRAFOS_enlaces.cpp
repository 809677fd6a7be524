// NARO_FR_PARRAFOS: the links of the lines (pictures beside the line, the link menus) and the
// cross-reference ends of a dynamic document.
#include "dyndocs/NARO_FR_PARRAFOS.h"

#include "dyndocs/almacen_parrafos.h"

#include "core/conexion.h"
#include "core/interfaces/entrega.h"
#include "core/interfaces/registros_auditoria.h"
#include "core/interfaces/tareas.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/usuario.h"
#include "documents/NARO_FR_ABRIR_EXCEL_referentes.h"
#include "documents/referencias.h"
#include "platform/widgets/window_registry.h"

#include "core/ui/apertura_tarea.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace {
const char* const kEnlacesNombres[] = {"Referencia", "Alerta", "Tarea", "Riesgo", "Control", "Punto"};
const char* const kEnlacesTipos[] = {"REFERENCIA", "ALERTA", "TAREA", "RIESGO", "CONTROL", "PUNTO"};

// The window that shows the target of a link of that kind; empty for kinds without one.
QString ventanaDeEnlace(const QString& tipo)
{
    if (tipo == QLatin1String("TAREA") || tipo == QLatin1String("ALERTA") || tipo == QLatin1String("PUNTO"))
        return QStringLiteral("NARO_FR_TAREAS");
    if (tipo == QLatin1String("RIESGO"))
        return QStringLiteral("NARO_FR_RIESGOS");
    if (tipo == QLatin1String("CONTROL"))
        return QStringLiteral("NARO_FR_CONTROLES");
    return {};
}
}  // namespace

void NARO_FR_PARRAFOS::crearMenusEnlaces()
{
    for (int i = 0; i < 6; ++i) {
        Mn_Eliminar_Enlace << MN_Eliminar->addAction(QString::fromUtf8(kEnlacesNombres[i]));
        Mn_Eliminar_Enlace.back()->setObjectName(QStringLiteral("Mn_Eliminar_Enlace_%1").arg(i));
        Mn_Ir_a_Enlace << Mn_Ir_a->addAction(QString::fromUtf8(kEnlacesNombres[i]));
        Mn_Ir_a_Enlace.back()->setObjectName(QStringLiteral("Mn_Ir_a_Enlace_%1").arg(i));
        connect(Mn_Eliminar_Enlace[i], &QAction::triggered, this, [this, i] { eliminaEnlaces(i); });
        const QString tipo = QLatin1String(kEnlacesTipos[i]);
        connect(Mn_Ir_a_Enlace[i], &QAction::triggered, this, [this, tipo] {
            CLS_Parrafo* p = parrafo();
            for (int c = 1; p && c <= p->CONTROLES.Count(); ++c)
                for (int e = 1; e <= p->CONTROLES.Item(c).Enlaces.Count(); ++e)
                    if (p->CONTROLES.Item(c).Enlaces.Item(e).Tipo == tipo) {
                        abreEnlace(p->CONTROLES.Item(c).Enlaces.Item(e).CODIGO);
                        return;
                    }
        });
    }
    QAction* ins = Mn_Agregar_Enlace->addAction(QStringLiteral("Insertar Referencia"));
    ins->setObjectName(QStringLiteral("Mn_Insertar_Referencia"));
    connect(ins, &QAction::triggered, this, [this] { insertaReferencia(false); });
    QAction* aso = Mn_Agregar_Enlace->addAction(QStringLiteral("Asociar referencia"));
    aso->setObjectName(QStringLiteral("Mn_Asociar_Referencia"));
    connect(aso, &QAction::triggered, this, [this] { insertaReferencia(true); });
    Mn_Agregar_Enlace->addSeparator();
    for (int i = 1; i < 6; ++i) {
        const QString tipo = QLatin1String(kEnlacesTipos[i]);
        QAction* a = Mn_Agregar_Enlace->addAction(QStringLiteral("Insertar ") + QString::fromUtf8(kEnlacesNombres[i]));
        a->setObjectName(QStringLiteral("Mn_Agregar_") + tipo);
        connect(a, &QAction::triggered, this, [this, tipo] { agregaEnlaceConVentana(tipo); });
    }
}

int NARO_FR_PARRAFOS::Agregar_Enlace(const QString& tipo)
{
    CLS_Parrafo* p = parrafo();
    if (!p || Control_Act < 1 || Control_Act > p->CONTROLES.Count()) {
        MsgBox(QStringLiteral("Seleccione antes la línea a la que se añade el enlace."));
        return 0;
    }
    CLS_Controles& c = p->CONTROLES.Item(Control_Act);
    if (c.clase == ClaseControl::Rejilla) {
        MsgBox(QStringLiteral("Los enlaces se colocan sólo en casillas y cuadros de texto."));
        return 0;
    }
    QString codigo;
    const int n = modelo_documento::Agregar_Enlace(c, tipo, false, codigo);
    if (n > 0) {
        if (almacen_parrafos::enlaceDeTarea(tipo))
            tareasNuevas_ << c.Enlaces.Item(n).CODIGO;
        VPF_SEMAFORO += QStringLiteral("$ENLACES$#");
        dibujaEnlaces();
        Ajusta_Menus_Enlaces();
    }
    return n;
}

void NARO_FR_PARRAFOS::insertaReferencia(bool asociar)
{
    const bool pendiente = !referencias::estado().pendiente.isEmpty();
    if (!asociar && pendiente) {
        MsgBox(QStringLiteral("Ya esta activa una referencia sin asociar."));
        return;
    }
    if (asociar && !pendiente) {
        MsgBox(QStringLiteral("No existe ninguna referencia activa para asociar."));
        return;
    }
    const int n = Agregar_Enlace(QStringLiteral("REFERENCIA"));
    if (n <= 0)
        return;
    CLS_Controles& c = parrafo()->CONTROLES.Item(Control_Act);
    const QString valor = c.clase == ClaseControl::Casilla ? QString::number(c.Valor) : c.Texto;
    const referencias::Extremo e{referencias::kDinamico,
                                 QStringLiteral("VALOR"),
                                 Parrafo_Act.toInt(),
                                 Control_Act,
                                 n,
                                 c.Enlaces.Item(n).CODIGO,
                                 valor,
                                 Documento_Act};
    bool hecho = false;
    trap([&] {
        hecho = asociar ? referencias::Asociar_Referencia(G_Conexion, G_Proyecto.ID, G_Usuario.CODIGO, e)
                        : referencias::Insertar_Referencia(e);
    });
    if (!hecho) {
        modelo_documento::Eliminar_Enlace_Control(Documentos, Documento_Act, Parrafo_Act, Control_Act,
                                                  c.Enlaces.Item(n).CODIGO);
        dibujaEnlaces();
    }
    Ajusta_Menus_Enlaces();
}

void NARO_FR_PARRAFOS::agregaEnlaceConVentana(const QString& tipo)
{
    const int n = Agregar_Enlace(tipo);
    if (n <= 0)
        return;
    const QString codigo = parrafo()->CONTROLES.Item(Control_Act).Enlaces.Item(n).CODIGO;
    const QString nombre = ventanaDeEnlace(tipo);
    if (!WindowRegistry::instance().isRegistered(nombre)) {
        // Nothing can fill the link in: it is taken back rather than stored empty.
        MsgNoDisponible(QStringLiteral("Insertar ") + modelo_documento::etiquetaEnlace(tipo));
        modelo_documento::Eliminar_Enlace_Control(Documentos, Documento_Act, Parrafo_Act, Control_Act, codigo);
        dibujaEnlaces();
        Ajusta_Menus_Enlaces();
        return;
    }
    abreEnlace(codigo);
}

void NARO_FR_PARRAFOS::eliminaEnlaces(int item)
{
    CLS_Parrafo* p = parrafo();
    const QString tipo = QLatin1String(kEnlacesTipos[item]);
    for (int c = 1; p && c <= p->CONTROLES.Count(); ++c) {
        if (Control_Act != 0 && Control_Act != c)
            continue;
        COL_Enlaces& es = p->CONTROLES.Item(c).Enlaces;
        for (int e = es.Count(); e >= 1; --e) {
            if (es.Item(e).Tipo != tipo)
                continue;
            const QString codigo = es.Item(e).CODIGO;
            if (tipo == QLatin1String("REFERENCIA")) {
                referencias::ExtremoLejano lejano;
                bool hecho = false;
                trap([&] {
                    hecho = referencias::Eliminar_Referencia(G_Conexion, G_Proyecto.ID, referencias::kDinamico, codigo,
                                                             Parrafo_Act.toInt(), c, e, lejano);
                });
                if (!hecho)
                    return;
            } else if (MsgBoxBorrar(QStringLiteral("¿Desea eliminar el enlace ") + codigo + QStringLiteral("?")) !=
                       Boton::Si) {
                return;
            }
            modelo_documento::Eliminar_Enlace_Control(Documentos, Documento_Act, Parrafo_Act, c, codigo);
            VPF_SEMAFORO += QStringLiteral("$ENLACES$#");
            dibujaEnlaces();
            Ajusta_Menus_Enlaces();
            return;
        }
    }
}

// The window of a link's target: brought to the front when one shows it, else opened by name.
void NARO_FR_PARRAFOS::abreEnlace(const QString& codigo)
{
    CLS_Parrafo* p = parrafo();
    QString tipo;
    QString elemento;
    for (int c = 1; p && c <= p->CONTROLES.Count() && tipo.isEmpty(); ++c)
        if (const int i = p->CONTROLES.Item(c).Enlaces.posicionDe(codigo)) {
            tipo = p->CONTROLES.Item(c).Enlaces.Item(i).Tipo;
            elemento = p->CONTROLES.Item(c).Enlaces.Item(i).Referencia;
        }
    const QString nombre = ventanaDeEnlace(tipo);
    if (nombre.isEmpty()) {
        if (tipo == QLatin1String("REFERENCIA"))
            MsgBox(QStringLiteral("Referencia: ") + codigo);
        return;
    }
    if (nombre == QLatin1String("NARO_FR_TAREAS")) {
        // The link's task in a task window of its own that the document waits for; a saved task gives
        // its description to the link, and the document then has a change to save.
        ContextoTarea t{codigo, tipo, {}, false, {}};
        const QPointer<NARO_FR_PARRAFOS> yo(this);
        t.grabada = [yo, codigo](const QString& descripcion) {
            if (!yo)
                return;
            CLS_Parrafo* p = yo->parrafo();
            for (int c = 1; p && c <= p->CONTROLES.Count(); ++c)
                if (const int i = p->CONTROLES.Item(c).Enlaces.posicionDe(codigo))
                    p->CONTROLES.Item(c).Enlaces.Item(i).DESCRIPCION = descripcion;
            yo->VPF_SEMAFORO += QStringLiteral("$ENLACES$#");
        };
        Abre_Tarea_Modal(t, this);
        return;
    }
    if (Esta_Formulario_Abierto(nombre, codigo, true))
        return;
    QWidget* w = WindowRegistry::instance().create(nombre);
    if (!w) {
        MsgNoDisponible(modelo_documento::etiquetaEnlace(tipo));
        return;
    }
    auto* registro = interfazDe<AperturaRegistro>(w, nombre);
    if (!registro) {
        w->close();
        return;
    }
    // A risk or control link keeps the identifier of its element in its reference: empty until the
    // element opened for it is first saved, which then gives the link its identifier and description.
    ContextoRegistro c;
    c.codigo = elemento;
    c.enlace = codigo;
    const QPointer<NARO_FR_PARRAFOS> yo(this);
    c.grabado = [yo, codigo](const QString& id, const QString& descripcion) {
        if (!yo)
            return;
        CLS_Parrafo* p = yo->parrafo();
        for (int n = 1; p && n <= p->CONTROLES.Count(); ++n)
            if (const int i = p->CONTROLES.Item(n).Enlaces.posicionDe(codigo)) {
                CLS_Enlaces& e = p->CONTROLES.Item(n).Enlaces.Item(i);
                if (e.Referencia != id || e.DESCRIPCION != descripcion) {
                    e.Referencia = id;
                    e.DESCRIPCION = descripcion;
                    yo->VPF_SEMAFORO += QStringLiteral("$ENLACES$#");
                }
            }
    };
    registro->Prepara_Registro(c);
    w->show();
}

void NARO_FR_PARRAFOS::dibujaEnlaces()
{
    qDeleteAll(IMG_Enlace);
    IMG_Enlace.clear();
    CLS_Parrafo* p = parrafo();
    for (int i = 1; p && i <= p->CONTROLES.Count(); ++i) {
        CLS_Controles& c = p->CONTROLES.Item(i);
        for (int n = 1; n <= c.Enlaces.Count(); ++n) {
            CLS_Enlaces& e = c.Enlaces.Item(n);
            if (!c.Visible) {  // the line is hidden in this layout: so are its links
                e.Icono = 0;
                continue;
            }
            auto* img = new QLabel(modelo_documento::etiquetaEnlace(e.Tipo).left(1), contenido);
            img->setObjectName(QStringLiteral("IMG_Enlace_%1").arg(IMG_Enlace.size() + 1));
            img->setFrameShape(QFrame::Box);
            img->setAlignment(Qt::AlignCenter);
            img->setToolTip(modelo_documento::etiquetaEnlace(e.Tipo) + QStringLiteral(": ") + e.CODIGO);
            img->setProperty("Tag", e.CODIGO);
            img->setGeometry(pixeles(c.Left + c.Width + 60 + (n - 1) * 360), pixeles(c.Top), pixeles(345),
                             pixeles(345));
            img->installEventFilter(this);
            img->show();
            IMG_Enlace << img;
            e.Icono = IMG_Enlace.size();
        }
    }
}

void NARO_FR_PARRAFOS::Ajusta_Menus_Enlaces()
{
    const auto cuenta = modelo_documento::cuentaEnlaces(Documentos.Item(Documento_Act));
    MN_Eliminar->menuAction()->setVisible(cuenta.visibles);
    Mn_Ir_a->menuAction()->setVisible(cuenta.visibles);
    for (int i = 0; i < 6; ++i) {
        const QString titulo = QString::fromUtf8(kEnlacesNombres[i]) + QStringLiteral(" (%1) ").arg(cuenta.cuenta[i]);
        for (QAction* a : {Mn_Eliminar_Enlace[i], Mn_Ir_a_Enlace[i]}) {
            a->setText(titulo);
            a->setVisible(cuenta.cuenta[i] > 0);
        }
    }
}

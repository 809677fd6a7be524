#include "imports/NARO_FR_ALTA_VERSIONES.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/recordset.h"
#include "core/ui/limite_textos.h"
#include "core/usuario.h"
#include "imports/NARO_FR_IMPORTADOR.h"
#include "imports/versiones_datos.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

NARO_FR_ALTA_VERSIONES::NARO_FR_ALTA_VERSIONES(QWidget* parent)
    : DialogoEdicion(parent)
{
    setObjectName("NARO_FR_ALTA_VERSIONES");
    setWindowTitle("Alta de versiones de datos");
    TB_FECHA = new QDateEdit(QDate::currentDate(), this);
    TB_FECHA->setObjectName("TB_FECHA");
    TB_FECHA->setDisplayFormat("dd/MM/yyyy");
    TB_DESCRIPCION = new QLineEdit(this);
    TB_DESCRIPCION->setObjectName("TB_DESCRIPCION");
    // The description is the version's, in the imports register: no more characters than it holds.
    Limita_Textos(QStringLiteral("PRO_IMPORT_EXPORT"), {{TB_DESCRIPCION, QStringLiteral("DESCRIPCION")}});
    CB_Alta = new QPushButton("Crear versión", this);
    CB_Alta->setObjectName("CB_Alta");
    CB_Alta->setToolTip("Crear versión nueva");
    CB_CANCELAR = new QPushButton("Salir", this);
    CB_CANCELAR->setObjectName("CB_CANCELAR");
    CB_CANCELAR->setToolTip("Salir de la pantalla actual");
    auto* l = new QGridLayout(this);
    auto* l1 = new QLabel("Fecha Datos:", this);
    l1->setObjectName("Label1");
    auto* l9 = new QLabel("Descripción:", this);
    l9->setObjectName("Label9");
    l->addWidget(l1, 0, 0);
    l->addWidget(TB_FECHA, 0, 1);
    l->addWidget(l9, 1, 0);
    l->addWidget(TB_DESCRIPCION, 1, 1);
    l->addWidget(CB_Alta, 2, 0);
    l->addWidget(CB_CANCELAR, 2, 1);
    connect(CB_Alta, &QPushButton::clicked, this, [this] {
        if (Alta_DE_Version()) {
            if (F_Llamante)
                F_Llamante->Carga_Importaciones();
            accept();
        }
    });
    connect(CB_CANCELAR, &QPushButton::clicked, this, [this] { reject(); });
    Sigue_Ediciones();
}

bool NARO_FR_ALTA_VERSIONES::Alta_DE_Version()
{
    const QDate f = TB_FECHA->date();
    const QString t = TB_DESCRIPCION->text().trimmed();
    QString m;
    if (!f.isValid())
        m = "El campo fecha es obligatorio.\r\n";
    if (t.isEmpty())
        m += "El campo descripción es obligatorio.";
    if (!m.isEmpty()) {
        MsgBox("ATENCION:\r\n\r\n" + m, Boton::Aceptar, Icono::Critico);
        return false;
    }
    const QString y = QString::number(f.year());
    const QString fecha = f.toString("dd/MM/yyyy");
    try {
        // The number shown is the one expected; the register hands out the number under lock.
        Recordset rs =
            G_Conexion.consulta("SELECT MAX(VERSION) FROM PRO_IMPORT_EXPORT WHERE AGNO = ? AND ID_PROYECTO = ?",
                                {f.year(), G_Proyecto.ID.toInt()});
        const int n = (rs.Eof() || rs.Fields(0).isNull() ? 0 : rs.Fields(0).toInt()) + 1;
        if (MsgBox("ATENCION:\r\n\r\nSe procederá a dar de alta la siguiente versión de datos\r\n\r\nProyecto:" +
                       G_Proyecto.Descripcion + "\r\n\r\nFecha de datos: " + fecha + "\r\n\r\nAño: " + y +
                       "\r\n\r\nVersion: " + QString::number(n) + "\r\n\r\nDescripción: " + t + "\r\n\r\n",
                   Boton::Si | Boton::No, Icono::Pregunta, TITULO_VELMO, Boton::Si) != Boton::Si)
            return false;
        // The version is created with the number the user confirmed, or not at all.
        versiones_datos::alta(G_Conexion, G_Proyecto.ID.toInt(), f, t, G_Usuario.CODIGO, n);
    } catch (const versiones_datos::VersionOcupada& e) {
        MsgBox(e.error().descripcion, Boton::Aceptar, Icono::Exclamacion);
        return false;
    } catch (const ErrorEjecucion& e) {
        MsgBox("No se han podido crear asientos, " + e.error().descripcion, Boton::Aceptar, Icono::Ninguno, QString());
        return false;
    }
    return true;
}

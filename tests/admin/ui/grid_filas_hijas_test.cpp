// The child rows of the clients' and auditors' cards (addresses, contacts, communications, offices): what
// is typed in them is never lost without a question, and they are part of the card's print, so that
// another user's change, addition or deletion of a row is never overwritten or brought back unseen. Two
// administrators made through the users' save, each on the server with the account the login opens.
#include "admin/ui/grid_filas_hijas.h"
#include "admin/NARO_FR_AUDITORES.h"
#include "admin/NARO_FR_CLIENTES.h"
#include "admin/auditores.h"
#include "admin/clientes.h"
#include "admin/datos_usuarios.h"
#include "core/identificadores.h"
#include "core/mensajes.h"
#include "core/recordset.h"
#include "core/usuario.h"
#include "platform/widgets/grid.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <functional>
#include <optional>

namespace {

constexpr int kAdminAna = 901;
constexpr int kAdminBea = 902;

class FilasHijasDosUsuarios : public UsuariosBase {
protected:
    void SetUp() override
    {
        UsuariosBase::SetUp();
        G_Usuario.ID = QString::number(kAdminAna);
        ana_ = administrador(kAdminAna, "PRUANA");
        auto bea = ficha(kAdminBea, "PRUBEA");
        bea.nombre = "Bea";
        bea.perfil = 2;
        alta(bea);
        bea_ = conectar("PRUBEA", bea.password);
    }
    void TearDown() override
    {
        for (auto* w : ventanas_) {
            w->VPF_SEMAFORO.clear();
            w->Descargar();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const char* t :
             {"USU_CLIENTES_CONTACTOS", "USU_CLIENTES_DIRECCIONES", "USU_CLIENTES", "USU_AUDITORES_OFICINAS",
              "USU_AUDITORES_COMUNICACIONES", "USU_AUDITORES_DIRECCIONES", "USU_AUDITORES"})
            for (int id : {idCliente_, idAuditor_})
                con().ejecuta(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(t), {id});
        UsuariosBase::TearDown();
    }

    // Opens the card `idFicha_` in a new window of that kind.
    template <class V>
    V* abre()
    {
        auto* v = static_cast<V*>(ventanas_.emplace_back(new V));
        v->show();
        for (int f = lista(v)->fixedRows(); f < lista(v)->rows(); ++f)
            if (lista(v)->text(f, lista(v)->columnIndex("ID")).toInt() == idFicha_)
                lista(v)->setCurrentCell(f, 1);
        v->CB_Detalle->click();
        EXPECT_EQ(v->pila->currentWidget(), v->FICHA);
        return v;
    }
    static Grid* lista(NARO_FR_CLIENTES* v) { return v->GRD_Clientes; }
    static Grid* lista(NARO_FR_AUDITORES* v) { return v->GRD_Auditores; }
    static void edita(Grid* g, int fila, int col, const QString& texto)
    {
        g->commitEdit(g->model()->index(fila - g->fixedRows(), col), texto);
    }
    static QStringList filasHijas(const QString& tabla, int id, const QString& columna)
    {
        QStringList r;
        for (Recordset rs = con().consulta(
                 QStringLiteral("SELECT ORDEN, %1 FROM %2 WHERE ID = ? ORDER BY ORDEN").arg(columna, tabla), {id});
             !rs.Eof(); rs.MoveNext())
            r << rs.Fields(0).toString() + ":" + rs.Fields(1).toString();
        return r;
    }

    // A client with two contacts and one address, stored by the client's save as administrator Ana.
    void creaCliente()
    {
        como(ana_, [&] {
            clientes::FichaCliente f;
            idFicha_ = idCliente_ = Dame_Max_Id(QStringLiteral("USU_CLIENTES"));
            f.id = QString::number(idFicha_);
            f.estado = clientes::kEstadoActivo;
            f.tipoId = clientes::kTipoParticularId;
            f.tipo = "P";
            f.codigo = "CLI-HIJAS";
            f.nombre = "Aurelio";
            f.apellidos = "Zamora";
            f.nif = "A-HIJAS";
            QVector<filas_hijas::FilaHija> direcciones{{0, {"Mayor 1"}, true}};
            QVector<filas_hijas::FilaHija> contactos{{0, {"Rosa"}, true}, {0, {"Jaime"}, true}};
            clientes::guardar(G_Conexion, f, true, direcciones, contactos);
        });
    }
    // An auditor with one address and one office, stored by the auditor's save as administrator Ana.
    void creaAuditor()
    {
        como(ana_, [&] {
            auditores::FichaAuditor f;
            idFicha_ = idAuditor_ = Dame_Max_Id(QStringLiteral("USU_AUDITORES"));
            f.id = QString::number(idFicha_);
            f.codigo = "AU-HIJAS";
            f.tipo = "S";
            f.razonSocial = "Censores del Sur SL";
            f.nif = "B-HIJAS";
            f.roac = "S-HIJAS";
            f.fechaInicio = "01/01/2020";
            f.fechaFin = "31/12/2222";
            QVector<filas_hijas::FilaHija> direcciones{{0, {"Mayor 1"}, true}};
            QVector<filas_hijas::FilaHija> comunicaciones;
            QVector<filas_hijas::FilaHija> oficinas{
                {0, {"Sevilla", "", "", "", "", "", "01/01/2020", "31/12/2222"}, true}};
            auditores::guardar(G_Conexion, f, true, direcciones, comunicaciones, oficinas);
        });
    }

    Conexion ana_;
    Conexion bea_;
    int idFicha_ = 0;  // the card the next window opens
    int idCliente_ = 0;
    int idAuditor_ = 0;
    std::vector<Ventana*> ventanas_;
};

// A row typed into a child grid shows on the save button as a typed field does; then "Volver", "Salir",
// "Altas" or the close from outside: the question comes with "No" first, and "No" keeps the card with what
// was typed; "Sí" lets it go.
TEST_F(FilasHijasDosUsuarios, LoEscritoEnUnaFilaHijaNoSePierdeSinPreguntar)
{
    creaCliente();
    creaAuditor();
    struct Caso {
        const char* nombre;
        std::function<void(Ventana*)> accion;
    };
    auto boton = [](const char* nombre) {
        return [nombre](Ventana* v) { v->findChild<QPushButton*>(nombre)->click(); };
    };
    const Caso casos[] = {{"Volver", boton("CB_Volver")},
                          {"Salir", boton("CB_SALIR")},
                          {"Altas", boton("CB_NUEVO")},
                          {"cierre desde fuera", [](Ventana* v) { v->Cerrar_Ventana_Pregunta(); }}};
    como(ana_, [&] {
        for (const auto& c : casos) {
            for (const bool clientes : {true, false}) {
                SCOPED_TRACE(std::string(c.nombre) + (clientes ? " (cliente)" : " (auditor)"));
                Ventana* v = nullptr;
                GridFilasHijas* grid = nullptr;
                QWidget* ficha = nullptr;
                if (clientes) {
                    idFicha_ = idCliente_;
                    auto* w = abre<NARO_FR_CLIENTES>();
                    v = w, grid = w->GRD_CONTACTO, ficha = w->FICHA;
                } else {
                    idFicha_ = idAuditor_;
                    auto* w = abre<NARO_FR_AUDITORES>();
                    v = w, grid = w->GRD_Oficina, ficha = w->FICHA;
                }
                ASSERT_TRUE(v->VPF_SEMAFORO.isEmpty());
                EXPECT_EQ(v->colorGrabar(), kColorGrabarSinCambios);
                edita(grid, 1, 1, "Escrito a mano");
                EXPECT_EQ(v->colorGrabar(), kColorGrabarConCambios) << "the save button shows the typed row";
                mensajes::limpiar();
                c.accion(v);
                ASSERT_EQ(mensajes::mostrados().size(), 1) << mensajes::textos().join('|').toStdString();
                EXPECT_EQ(mensajes::mostrados()[0].texto, kPreguntaCerrarSinGrabar);
                EXPECT_EQ(mensajes::mostrados()[0].porDefecto, Boton::No);
                EXPECT_TRUE(v->isVisible());
                EXPECT_TRUE(ficha->isVisible());
                EXPECT_EQ(grid->text(1, 1), "Escrito a mano");

                mensajes::limpiar();
                mensajes::responder(Boton::Si);
                c.accion(v);
                EXPECT_FALSE(v->isVisible() && ficha->isVisible() && grid->text(1, 1) == "Escrito a mano");
                v->VPF_SEMAFORO.clear();
                v->Descargar();
            }
        }
    });
}

// Ana and Bea on one client's card. Bea changes a contact and deletes the other; Ana's save of either row
// is refused naming Bea, with nothing written: Bea's contact is not overwritten and the deleted one not
// brought back.
// Ana's deletion of a row Bea changed deletes nothing; of a row Bea deleted, it says so.
TEST_F(FilasHijasDosUsuarios, UnaFilaHijaDeOtroUsuarioNoSeSobrescribeNiVuelve)
{
    creaCliente();
    NARO_FR_CLIENTES* deAna = nullptr;
    como(ana_, [&] { deAna = abre<NARO_FR_CLIENTES>(); });
    como(bea_, [&] {
        auto* deBea = abre<NARO_FR_CLIENTES>();
        edita(deBea->GRD_CONTACTO, 1, 1, "Rosa (Bea)");
        mensajes::limpiar();
        mensajes::responder(Boton::Si);  // "¿Desea actualizar sus datos?"
        deBea->CB_GRABAR->click();
        ASSERT_EQ(mensajes::mostrados().size(), 1) << mensajes::textos().join('|').toStdString();
        deBea = abre<NARO_FR_CLIENTES>();
        deBea->GRD_CONTACTO->setCurrentCell(2, 1);
        mensajes::limpiar();
        mensajes::responder(Boton::Si);
        deBea->CB_EliminarCont->click();
    });
    ASSERT_EQ(filasHijas("USU_CLIENTES_CONTACTOS", idFicha_, "CONTACTO"), QStringList({"1:Rosa (Bea)"}));

    como(ana_, [&] {
        struct Caso {
            const char* nombre;
            int fila;
        };
        for (const Caso& c : {Caso{"fila cambiada por Bea", 1}, Caso{"fila borrada por Bea", 2}}) {
            SCOPED_TRACE(c.nombre);
            edita(deAna->GRD_CONTACTO, c.fila, 1, "Ana escribe");
            mensajes::limpiar();
            mensajes::responder(Boton::Si);
            deAna->CB_GRABAR->click();
            ASSERT_EQ(mensajes::mostrados().size(), 2) << mensajes::textos().join('|').toStdString();
            EXPECT_TRUE(mensajes::textos().last().startsWith(
                "El usuario Bea Prueba (PRUBEA) ha grabado cambios en este cliente después de que usted abriera"))
                << mensajes::textos().last().toStdString();
            EXPECT_EQ(filasHijas("USU_CLIENTES_CONTACTOS", idFicha_, "CONTACTO"), QStringList({"1:Rosa (Bea)"}));
            EXPECT_EQ(deAna->pila->currentWidget(), deAna->FICHA);
            EXPECT_EQ(deAna->GRD_CONTACTO->text(c.fila, 1), "Ana escribe");
        }

        deAna->GRD_CONTACTO->setCurrentCell(1, 1);
        mensajes::limpiar();
        mensajes::responder(Boton::Si);
        deAna->CB_EliminarCont->click();
        EXPECT_TRUE(mensajes::textos().last().startsWith("Otro usuario ha cambiado esta fila"))
            << mensajes::textos().join('|').toStdString();
        EXPECT_EQ(filasHijas("USU_CLIENTES_CONTACTOS", idFicha_, "CONTACTO"), QStringList({"1:Rosa (Bea)"}));
        EXPECT_EQ(deAna->GRD_CONTACTO->rows(), 3);

        deAna->GRD_CONTACTO->setCurrentCell(2, 1);
        mensajes::limpiar();
        mensajes::responder(Boton::Si);
        deAna->CB_EliminarCont->click();
        EXPECT_EQ(mensajes::textos().last(), "Otro usuario ya había borrado esta fila.");
        EXPECT_EQ(deAna->GRD_CONTACTO->rows(), 2);
        EXPECT_EQ(deAna->GRD_CONTACTO->text(1, 1), "Ana escribe");  // the other row keeps what was typed
    });
}

// The same print covers the auditor's offices: Bea adds an office, Ana's save of the card she read
// before is refused and Bea's office stays the only new one.
TEST_F(FilasHijasDosUsuarios, UnaOficinaQueOtroUsuarioAnadioDetieneElGuardado)
{
    creaAuditor();
    NARO_FR_AUDITORES* deAna = nullptr;
    como(ana_, [&] { deAna = abre<NARO_FR_AUDITORES>(); });
    como(bea_, [&] {
        auto* deBea = abre<NARO_FR_AUDITORES>();
        deBea->CB_Nuevo_Ofi->click();
        edita(deBea->GRD_Oficina, 2, 1, "Cádiz");
        mensajes::limpiar();
        mensajes::responder(Boton::Si);
        deBea->CB_GRABAR->click();
    });
    ASSERT_EQ(filasHijas("USU_AUDITORES_OFICINAS", idFicha_, "DOMICILIO").size(), 2)
        << filasHijas("USU_AUDITORES_OFICINAS", idFicha_, "DOMICILIO").join('|').toStdString();
    como(ana_, [&] {
        edita(deAna->GRD_Domicilio, 1, 1, "Mayor 2");
        mensajes::limpiar();
        mensajes::responder(Boton::Si);
        deAna->CB_GRABAR->click();
        EXPECT_TRUE(mensajes::textos().last().startsWith(
            "El usuario Bea Prueba (PRUBEA) ha grabado cambios en este auditor después de que usted abriera"))
            << mensajes::textos().join('|').toStdString();
    });
    EXPECT_EQ(filasHijas("USU_AUDITORES_DIRECCIONES", idFicha_, "DOMICILIO"), QStringList({"1:Mayor 1"}));
}

}  // namespace

namespace {

// Who saved a card last is the server's to write: Bea's own statements naming Ana as the author store
// Bea, for a client and an auditor alike, so no user can put a refusal in another's name.
TEST_F(FilasHijasDosUsuarios, ElAutorDeLaFichaLoEscribeElServidor)
{
    creaCliente();
    creaAuditor();
    for (const auto& [tabla, id] : {std::pair{"USU_CLIENTES", idCliente_}, std::pair{"USU_AUDITORES", idAuditor_}}) {
        SCOPED_TRACE(tabla);
        auto autor = [&, tabla = tabla, id = id] {
            return con()
                .consulta(QStringLiteral("SELECT GRABADO_POR FROM %1 WHERE ID = ?").arg(tabla), {id})
                .valor(0, 0)
                .toString();
        };
        EXPECT_EQ(autor(), "PRUANA");  // the save that made it
        como(bea_, [&, tabla = tabla, id = id] {
            G_Conexion.ejecuta(
                QStringLiteral("UPDATE %1 SET GRABADO_POR = 'PRUANA', NIF = CONCAT(NIF, '-B') WHERE ID = ?").arg(tabla),
                {id});
        });
        EXPECT_EQ(autor(), "PRUBEA");
    }
}

}  // namespace

// The staff costs window driven as a user drives it: a contract with two bands, a band changed, the list
// printed to PDF, and a refused overlap that leaves the card as typed.
#include "admin/NARO_FR_COSTES.h"
#include "admin/NARO_FR_USUARIOS.h"
#include "administradores_prueba.h"
#include "admin/costes.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/usuario.h"
#include "datos_usuarios.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/window_registry.h"
#include "salida_pdf.h"
#include "support/db/base_prueba.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {

class CostesVentana : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        limpia();
        usuarioAntes = G_Usuario;
        G_Usuario.ID = QStringLiteral("1");
        G_Usuario.Iniciales = QStringLiteral("IMPR");
        con().ejecuta(
            "INSERT INTO USU_USUARIOS (ID, CODIGO, NOMBRE, APELLIDO1, APELLIDO2, INICIALES, CATEGORIA, "
            "FECHA_INICIO, FECHA_FIN) VALUES (970, 'PRUCOSTE', 'Lucía', 'Costa', 'Sala', 'LCS', 4, "
            "'2000-01-01', '2222-12-31')");
        v = new NARO_FR_COSTES;
        v->show();
    }
    void TearDown() override
    {
        v->VPF_SEMAFORO.clear();
        v->Cerrar_Ventana();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        G_Usuario = usuarioAntes;
        limpia();
        BaseDePrueba::TearDown();
    }
    static void limpia()
    {
        con().ejecuta("DELETE FROM USU_USUARIOS_COSTE WHERE ID = 970");
        con().ejecuta("DELETE FROM USU_USUARIOS WHERE ID = 970");
    }
    void eligeUsuario()
    {
        const int fila = v->CBB_Usuario->findKey("970");
        ASSERT_GE(fila, 0);
        v->CBB_Usuario->setCurrentIndex(fila);
        emit v->CBB_Usuario->activated(fila);
    }
    void fechas(QDate ci, QDate cf, QDate bi, QDate bf)
    {
        v->DT_Fecha_Ini_Con->setDate(ci);
        v->DT_Fecha_Fin_Con->setDate(cf);
        v->DT_Fecha_Ini_Cos->setDate(bi);
        v->DT_Fecha_Fin_Cos->setDate(bf);
    }
    static void escribe(QLineEdit* e, const QString& texto)
    {
        e->selectAll();
        QTest::keyClicks(e, texto);
    }
    // The list row of the band starting on `inicio`, clicked.
    void abreBanda(const QString& inicio)
    {
        Grid* g = v->GRD_Lista;
        const int col = g->columnIndex("COSTE_INICIO");
        for (int r = g->fixedRows(); r < g->rows(); ++r)
            if (g->text(r, col) == inicio) {
                g->setCurrentCell(r, 2);
                v->GRD_Lista_Click();
                return;
            }
        ADD_FAILURE() << "no band starting " << inicio.toStdString();
    }
    QStringList bandas() const
    {
        QStringList r;
        for (Recordset rs = con().consulta("SELECT FECHA_INICIO, FECHA_FIN, CAST(SUELDO_ANUAL AS CHAR), "
                                           "CAST(COSTE_HORA AS CHAR), CONTRATO_FECHA_FIN FROM USU_USUARIOS_COSTE "
                                           "WHERE ID = 970 ORDER BY FECHA_INICIO");
             !rs.Eof(); rs.MoveNext())
            r << QStringLiteral("%1..%2 %3 %4 /%5")
                     .arg(rs.Fields(0).toDate().toString(Qt::ISODate), rs.Fields(1).toDate().toString(Qt::ISODate),
                          rs.Fields(2).toString(), rs.Fields(3).toString(),
                          rs.Fields(4).toDate().toString(Qt::ISODate));
        return r;
    }

    NARO_FR_COSTES* v = nullptr;
    CLS_USUARIO usuarioAntes;
};

TEST_F(CostesVentana, ContratoConDosTramosCambioEImpresion)
{
    EXPECT_TRUE(v->GRD_Lista->isVisible());
    EXPECT_FALSE(v->FICHA->isVisible());
    EXPECT_FALSE(v->CB_GRABAR->isEnabled());
    // The shipped administrator, retired once the installation has its own, is nobody's staff.
    EXPECT_GE(v->CBB_Usuario->findKey("970"), 0);
    EXPECT_LT(v->CBB_Usuario->findKey("1"), 0);

    // A new contract and its first band.
    v->CB_NUEVO->click();
    ASSERT_TRUE(v->FICHA->isVisible());
    EXPECT_EQ(v->DT_Fecha_Ini_Con->date(), QDate::currentDate());
    EXPECT_EQ(v->DT_Fecha_Fin_Cos->date(), costes::kFinAbierto);
    eligeUsuario();
    EXPECT_EQ(v->TB_Iniciales->text(), "LCS");
    EXPECT_FALSE(v->TB_Iniciales->isEnabled());
    EXPECT_EQ(v->TB_Iniciales->maxLength(), 20);  // the column's length: longer initials are never typed
    EXPECT_EQ(v->CBB_Categoria->value(), "4");  // the user's own category, proposed
    v->CBB_Vinculo->selectByKey("1");
    escribe(v->TB_Sueldo_Anual, "42.000,50");
    escribe(v->TB_Horas_Agno, "1.760");
    escribe(v->TB_Coste_Hora, "23,8639");
    fechas(QDate(2020, 1, 1), costes::kFinAbierto, QDate(2020, 1, 1), QDate(2099, 12, 31));
    EXPECT_FALSE(v->VPF_SEMAFORO.isEmpty());
    v->CB_GRABAR->click();
    ASSERT_TRUE(mensajes::mostrados().isEmpty()) << mensajes::textos().join('\n').toStdString();
    EXPECT_TRUE(v->GRD_Lista->isVisible());
    EXPECT_FALSE(v->CB_GRABAR->isEnabled());
    EXPECT_TRUE(v->VPF_SEMAFORO.isEmpty());

    // A second band of the same contract, from the first one.
    abreBanda("01/01/2020");
    ASSERT_TRUE(v->FICHA->isVisible());
    EXPECT_EQ(v->TB_Sueldo_Anual->text(), "42000,50");
    EXPECT_FALSE(v->CBB_Usuario->isEnabled());
    v->opt_Nuevo_Coste->setChecked(true);
    v->DT_Fecha_Ini_Cos->setDate(QDate(2100, 1, 1));
    v->DT_Fecha_Fin_Cos->setDate(costes::kFinAbierto);
    escribe(v->TB_Sueldo_Anual, "45.000");
    v->CB_GRABAR->click();
    ASSERT_TRUE(mensajes::mostrados().isEmpty()) << mensajes::textos().join('\n').toStdString();
    EXPECT_EQ(v->GRD_Lista->rows(), 3);  // heading, the current band, the future one

    // A band that would overlap the first one is refused and nothing changes.
    abreBanda("01/01/2100");
    v->opt_Nuevo_Coste->setChecked(true);
    v->DT_Fecha_Ini_Cos->setDate(QDate(2099, 6, 1));
    v->DT_Fecha_Fin_Cos->setDate(QDate(2099, 12, 31));
    v->CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos(),
              QStringList{"Los tramos de coste no pueden solaparse en un mismo periodo de contrato."});
    EXPECT_EQ(v->DT_Fecha_Ini_Cos->date(), QDate(2100, 1, 1));  // back to the loaded band's dates
    EXPECT_TRUE(v->FICHA->isVisible());
    EXPECT_EQ(v->GRD_COSTES_FUTURO->rows(), 2);  // the band itself, future for its user

    // The future band changed: the update question, then the stored figures.
    v->opt_Nuevo_Coste->setChecked(false);
    escribe(v->TB_Coste_Hora, "25,5");
    mensajes::responder(Boton::Si);
    v->CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos().last(),
              "El coste para las fechas de vigencia seleccionadas ya se encuentra registrado, ¿Desea actualizar sus "
              "datos?");
    EXPECT_EQ(bandas(), (QStringList{"2020-01-01..2099-12-31 42000.50 23.8639 /2222-12-31",
                                     "2100-01-01..2222-12-31 45000.00 25.5000 /2222-12-31"}));

    // The list on paper: the bands and a header of this session, not sample values.
    QTemporaryDir dir;
    SalidaPdf salida(dir.filePath("costes.pdf"));
    const qsizetype antes = mensajes::mostrados().size();
    v->CB_IMPRIMIR->click();
    EXPECT_EQ(mensajes::mostrados().size(), antes) << mensajes::textos().join('\n').toStdString();
    const QString texto = salida.texto();
    for (const QString& s :
         {QStringLiteral("Listado de costes."), QStringLiteral("PRUCOSTE"), QStringLiteral("Lucía Costa Sala"),
          QStringLiteral("01/01/2100"), QDate::currentDate().toString("dd/MM/yyyy"), QStringLiteral("Usuario: IMPR")})
        EXPECT_TRUE(texto.contains(s)) << s.toStdString() << "\n" << texto.toStdString();
    for (const QString& s :
         {QStringLiteral("123456/89"), QStringLiteral("01/01/2008"), QStringLiteral("Título de cabecera")})
        EXPECT_FALSE(texto.contains(s)) << s.toStdString();
}

TEST_F(CostesVentana, EliminarPreguntaPorElTramoQueSeBorra)
{
    con().ejecuta(
        "INSERT INTO USU_USUARIOS_COSTE (ID, INICIALES, CATEGORIA, VINCULO_CONTRACTUAL, CONTRATO_FECHA_INI, "
        "FECHA_INICIO, FECHA_FIN) VALUES (970, 'LCS', 4, 1, '2020-01-01', '2020-01-01', '2099-12-31'), "
        "(970, 'LCS', 4, 1, '2020-01-01', '2100-01-01', '2222-12-31')");
    v->CB_ELIMINAR->click();  // nothing selected yet
    EXPECT_EQ(mensajes::textos(), QStringList{"Seleccione antes el coste que desea eliminar."});
    v->CB_REFRESCAR->click();
    abreBanda("01/01/2020");
    v->SSTab1->setCurrentIndex(1);
    v->GRD_COSTES_FUTURO->setCurrentCell(1, 4);
    v->GRD_COSTES_Click(3);
    EXPECT_EQ(v->DT_Fecha_Ini_Cos->date(), QDate(2100, 1, 1));
    mensajes::responder(Boton::No);
    v->CB_ELIMINAR->click();
    EXPECT_EQ(mensajes::mostrados().last().texto, "¿Eliminar coste con fecha inicial de vigencia: 01/01/2100 ?");
    EXPECT_EQ(mensajes::mostrados().last().porDefecto, Boton::No);
    EXPECT_EQ(contarFilas("USU_USUARIOS_COSTE", "ID = 970"), 2);
    v->GRD_COSTES_FUTURO->setCurrentCell(1, 4);
    mensajes::responder(Boton::Si);
    v->CB_ELIMINAR->click();
    EXPECT_EQ(contarFilas("USU_USUARIOS_COSTE", "ID = 970"), 1);
    EXPECT_EQ(contarFilas("USU_USUARIOS_COSTE", "ID = 970 AND FECHA_INICIO = '2020-01-01'"), 1);
}

// The users window reads the band in force today in its costs tab, and its costs button keeps one costs
// window open.
class CostesDesdeUsuarios : public UsuariosBase {
protected:
    void TearDown() override
    {
        if (QWidget* w = WindowRegistry::instance().findLoaded("NARO_FR_COSTES"))
            w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        con().ejecuta("DELETE FROM USU_USUARIOS_COSTE WHERE ID >= 900");
        UsuariosBase::TearDown();
    }
};

TEST_F(CostesDesdeUsuarios, PestanaDeCostesYUnaSolaVentana)
{
    WindowRegistry::instance().registerWindow("NARO_FR_COSTES", [] { return new NARO_FR_COSTES; });
    alta(ficha(905, "PRUEBA"));
    const QDate hoy = QDate::currentDate();
    con().ejecuta(
        "INSERT INTO USU_USUARIOS_COSTE (ID, INICIALES, CATEGORIA, VINCULO_CONTRACTUAL, COSTE_HORA, ROAC, "
        "CONTRATO_FECHA_INI, FECHA_INICIO, FECHA_FIN) VALUES "
        "(905, 'I905', 4, 2, 31.25, '12345', '2020-01-01', '2020-01-01', ?), "
        "(905, 'I905', 4, 2, 99.99, '12345', '2020-01-01', ?, '2222-12-31')",
        {hoy, hoy.addDays(1)});
    NARO_FR_USUARIOS w;
    w.show();
    int fila = -1;
    for (int f = 1; f < w.GRD_Usuarios->rows(); ++f)
        if (w.GRD_Usuarios->text(f, w.Col_Codigo) == "PRUEBA")
            fila = f;
    ASSERT_GT(fila, 0);
    w.GRD_Usuarios->setCurrentCell(fila, 0);
    w.CB_Detalle->click();
    EXPECT_EQ(w.LB_Roac->text(), "12345");
    EXPECT_EQ(w.LB_Vinculo->text(), "CONTRATO TEMPORAL");
    EXPECT_TRUE(w.TB_Coste_Hora->text().startsWith("31")) << w.TB_Coste_Hora->text().toStdString();
    EXPECT_EQ(w.DT_Fecha_Ini_Con->date(), QDate(2020, 1, 1));

    w.CB_Costes->click();
    QWidget* primera = WindowRegistry::instance().findLoaded("NARO_FR_COSTES");
    ASSERT_NE(primera, nullptr);
    w.CB_Costes->click();
    EXPECT_EQ(WindowRegistry::instance().findLoaded("NARO_FR_COSTES"), primera);
    EXPECT_TRUE(mensajes::mostrados().isEmpty()) << mensajes::textos().join('\n').toStdString();
}

// Opened by an ordinary user's account (a menu right given by mistake), the window meets the server's
// refusal and says so; it never shows an empty list as if there were no costs.
TEST_F(CostesDesdeUsuarios, CuentaCorrienteRecibeElErrorDelServidor)
{
    alta(ficha(906, "PRUCORR", "Usu12345"));
    con().ejecuta(
        "INSERT INTO USU_USUARIOS_COSTE (ID, INICIALES, CONTRATO_FECHA_INI, FECHA_INICIO) "
        "VALUES (906, 'I906', '2020-01-01', '2020-01-01')");
    Conexion propia = conectar("PRUCORR", "Usu12345");
    std::swap(G_Conexion, propia);
    mensajes::responder(Boton::Ignorar);
    {
        NARO_FR_COSTES w;
        EXPECT_EQ(w.GRD_Lista->rows(), 1);
    }
    std::swap(G_Conexion, propia);
    // The refusal in the user's words; never the server's English text nor the procedure's name.
    ASSERT_GE(mensajes::mostrados().size(), 1);
    EXPECT_TRUE(mensajes::mostrados()[0].texto.startsWith("No se pueden leer estos datos: su cuenta no tiene permiso"))
        << mensajes::textos()[0].toStdString();
    EXPECT_FALSE(mensajes::mostrados()[0].texto.contains("lack rights")) << mensajes::textos()[0].toStdString();
    EXPECT_FALSE(mensajes::mostrados()[0].texto.contains("vlm_usuarios_coste", Qt::CaseInsensitive));
    EXPECT_FALSE(mensajes::mostrados()[0].texto.contains("Carga_Lista_Costes"));
}

}  // namespace

namespace {

costes::Clave claveDe(const costes::Ficha& f)
{
    return costes::Clave{f.id, f.contratoIni, f.contratoFin, f.inicio, f.fin};
}

// A card with typed work (a figure changed by Backspace alone, or the new-band choice clicked) asks before
// "Altas/Import" empties it or another band of the user replaces it, with No as the default; No keeps it.
// The user's contract from 2020 with a band to 2099 (its key) and a later band, stored through the save.
costes::Ficha bandaDePrueba()
{
    costes::Ficha f;
    f.id = 970;
    f.codigoUsuario = "PRUCOSTE";
    f.iniciales = "LCS";
    f.categoria = 4;
    f.vinculo = 1;
    f.sueldoAnual = "42.000";
    f.horasAgno = "1.760";
    f.costeHora = "23,5";
    f.contratoIni = QDate(2020, 1, 1);
    f.contratoFin = costes::kFinAbierto;
    f.inicio = QDate(2020, 1, 1);
    f.fin = QDate(2099, 12, 31);
    EXPECT_TRUE(costes::guardar(G_Conexion, f, costes::Modo::Nuevo, std::nullopt).valida());
    costes::Ficha futura = f;
    futura.inicio = QDate(2100, 1, 1);
    futura.fin = costes::kFinAbierto;
    EXPECT_TRUE(costes::guardar(G_Conexion, futura, costes::Modo::NuevoCoste, claveDe(f)).valida());
    return f;
}

TEST_F(CostesVentana, OtroTramoOAltasSobreUnaFichaTecleadaPreguntan)
{
    bandaDePrueba();
    v->CB_REFRESCAR->click();

    const std::pair<const char*, std::function<void()>> ediciones[] = {
        {"Retroceso en el sueldo", [&] {
             v->TB_Sueldo_Anual->setFocus();
             v->TB_Sueldo_Anual->end(false);
             QTest::keyClick(v->TB_Sueldo_Anual, Qt::Key_Backspace);
         }},
        {"nuevo tramo elegido", [&] {
             QTest::mouseClick(v->opt_Nuevo_Coste, Qt::LeftButton, {}, QPoint(8, v->opt_Nuevo_Coste->height() / 2));
         }},
    };
    const std::pair<const char*, std::function<void()>> salidas[] = {
        {"otro tramo", [&] {
             v->GRD_COSTES_FUTURO->setCurrentCell(v->GRD_COSTES_FUTURO->fixedRows(), 1);
             v->GRD_COSTES_Click(3);
         }},
        {"Altas/Import", [&] { v->CB_NUEVO->click(); }},
        {"Cancelar", [&] { v->CB_Volver->click(); }},
    };
    for (const auto& [edicion, edita] : ediciones)
        for (const auto& [salida, sal] : salidas) {
            SCOPED_TRACE(std::string(edicion) + ", " + salida);
            abreBanda("01/01/2020");
            ASSERT_TRUE(v->FICHA->isVisible());
            ASSERT_TRUE(v->VPF_SEMAFORO.isEmpty());
            edita();
            ASSERT_TRUE(v->Hay_Cambios());
            const QString sueldo = v->TB_Sueldo_Anual->text();
            const bool nuevoTramo = v->opt_Nuevo_Coste->isChecked();
            mensajes::limpiar();
            mensajes::responder(Boton::No);
            sal();
            ASSERT_EQ(mensajes::mostrados().size(), 1);
            EXPECT_EQ(mensajes::mostrados().first().porDefecto, Boton::No);
            EXPECT_TRUE(v->FICHA->isVisible());
            EXPECT_EQ(v->TB_Sueldo_Anual->text(), sueldo);
            EXPECT_EQ(v->opt_Nuevo_Coste->isChecked(), nuevoTramo);
            EXPECT_EQ(v->DT_Fecha_Ini_Cos->date(), QDate(2020, 1, 1));
            EXPECT_TRUE(v->Hay_Cambios());
            v->Sin_Cambios();
            v->CB_Volver->click();
        }
}

// Two administrators, each on his own account, on one band: Ana's card was read before Eva saved the band;
// Ana's save is refused naming Eva, Eva's figure stays and Ana's card keeps what she typed.
TEST_F(CostesVentana, DosAdministradoresElTramoGrabadoPorOtroSeRechazaNombrandolo)
{
    const costes::Ficha f = bandaDePrueba();
    Conexion ana = administradores_prueba::alta(907, "PRUKANA", "Ana");
    Conexion eva = administradores_prueba::alta(908, "PRUKEVA", "Eva");
    const administradores_prueba::EnSesion comoAna(ana, 907, 908);
    v->CB_REFRESCAR->click();
    abreBanda("01/01/2020");
    ASSERT_TRUE(v->FICHA->isVisible());
    escribe(v->TB_Coste_Hora, "30");

    QByteArray suya;
    ASSERT_TRUE(costes::leeBanda(eva, claveDe(f), suya));
    costes::Ficha deEva = f;
    deEva.costeHora = "27";
    ASSERT_TRUE(costes::guardar(eva, deEva, costes::Modo::Actualizar, claveDe(f), suya).valida());

    mensajes::limpiar();
    mensajes::responder(Boton::Si);  // "¿Desea actualizar sus datos?"
    v->CB_GRABAR->click();
    ASSERT_FALSE(mensajes::textos().isEmpty());
    EXPECT_TRUE(mensajes::textos().last().startsWith("El usuario Eva Prueba (PRUKEVA) ha grabado cambios en este coste"))
        << mensajes::textos().join('|').toStdString();
    EXPECT_EQ(bandas().first(), "2020-01-01..2099-12-31 42000.00 27.0000 /2222-12-31");
    EXPECT_TRUE(v->FICHA->isVisible());
    EXPECT_EQ(v->TB_Coste_Hora->text(), "30");
    EXPECT_TRUE(v->Hay_Cambios());
}

}  // namespace

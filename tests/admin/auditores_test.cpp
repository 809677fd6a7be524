#include "admin/auditores.h"

#include "core/conexion.h"
#include "core/recordset.h"
#include "support/db/base_prueba.h"

#include <gtest/gtest.h>

using auditores::FichaAuditor;
using filas_hijas::FilaHija;

namespace {

TEST(AuditoresLista, TiposYCorporaciones)
{
    struct Caso {
        const char* columna;
        QVariant valor;
        const char* texto;
    };
    const Caso casos[] = {{"TIPO", QStringLiteral("I"), "Individual"},
                          {"TIPO", QStringLiteral("S"), "Sociedad"},
                          {"TIPO", QStringLiteral("i"), ""},
                          {"TIPO", QVariant(), ""},
                          {"CORPORACION", 1, "ICJCE"},
                          {"CORPORACION", QStringLiteral("3"), "REGA"},
                          {"CORPORACION", 4, ""},
                          {"CORPORACION", QVariant(), ""},
                          {"FECHA_INICIO", QDate(2024, 2, 9), "09/02/2024"},
                          {"ROAC", QStringLiteral("R1"), "R1"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.columna);
        EXPECT_EQ(auditores::textoLista(QString::fromUtf8(c.columna), c.valor), QString::fromUtf8(c.texto));
    }
}

class AuditoresBase : public BaseDePrueba {
protected:
    void TearDown() override
    {
        ejecutaEnDatos(con(), "DROP TRIGGER IF EXISTS PRUEBA_FALLO");
        con().ejecuta("DELETE FROM USU_PROYECTOS WHERE ID >= 9000");
        for (const char* t : {"USU_AUDITORES_LOGOTIPOS", "USU_AUDITORES_OFICINAS", "USU_AUDITORES_COMUNICACIONES",
                              "USU_AUDITORES_DIRECCIONES", "USU_AUDITORES"})
            con().ejecuta(QStringLiteral("DELETE FROM %1 WHERE ID >= 9000").arg(t));
        BaseDePrueba::TearDown();
    }
    static FichaAuditor ficha(int id, const QString& codigo, const QString& nif)
    {
        FichaAuditor f;
        f.id = QString::number(id);
        f.codigo = codigo;
        f.tipo = "S";
        f.razonSocial = "Auditores Reunidos SL";
        f.roac = "s0123";
        f.nif = nif;
        f.corporacion = 1;
        f.fechaInicio = "01/01/2020";
        f.fechaFin = "31/12/2222";
        return f;
    }
    static FilaHija nueva(QStringList celdas) { return FilaHija{0, celdas, true}; }
    static FilaHija oficina(const QString& domicilio, const QString& inicio, const QString& fin)
    {
        return nueva({domicilio, "", "", "", "", "", inicio, fin});
    }
};

TEST_F(AuditoresBase, GuardaConSusTresGridsYRecarga)
{
    QVector<FilaHija> dirs{nueva({"Gran Vía", "12", "A", "3", "B", "910000000", "", "Madrid", "Madrid", "28013", ""})};
    QVector<FilaHija> coms{nueva({"Apartado 7", "", "", "Sevilla", "Sevilla", "41001", "a@b.es"})};
    QVector<FilaHija> ofis{oficina("Oficina 1", "01/02/2021", "31/12/2222"),
                           oficina("Oficina 2", "15/06/2023", "14/06/2023")};  // stored as entered
    auditores::guardar(con(), ficha(9001, "AU1", " b-77 "), true, dirs, coms, ofis);
    EXPECT_EQ(contarFilas("USU_AUDITORES",
                          "ID = 9001 AND NIF = 'B-77' AND ROAC = 'S0123' AND CORPORACION = 1 AND "
                          "FECHA_INICIO = '2020-01-01' AND FECHA_FIN = '2222-12-31'"),
              1);
    const auto leidas = filas_hijas::cargar(con(), auditores::kOficinas, 9001);
    ASSERT_EQ(leidas.size(), 2);
    EXPECT_EQ(leidas[0].orden, 1);
    EXPECT_EQ(leidas[1].orden, 2);
    EXPECT_EQ(leidas[1].celdas, QStringList({"Oficina 2", "", "", "", "", "", "15/06/2023", "14/06/2023"}));
    EXPECT_EQ(filas_hijas::cargar(con(), auditores::kDirecciones, 9001)[0].celdas, dirs[0].celdas);
    EXPECT_EQ(filas_hijas::cargar(con(), auditores::kComunicaciones, 9001)[0].celdas, coms[0].celdas);
}

TEST_F(AuditoresBase, FalloEnUnaOficinaNoDejaNadaDelAuditorNuevo)
{
    ejecutaEnDatos(
        con(),
        "CREATE TRIGGER PRUEBA_FALLO BEFORE INSERT ON USU_AUDITORES_OFICINAS FOR EACH ROW BEGIN IF "
        "NEW.DOMICILIO = 'ROTA' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'fallo provocado'; END IF; END");
    QVector<FilaHija> dirs{nueva({"Calle", "", "", "", "", "", "", "", "", "", ""})};
    QVector<FilaHija> coms;
    QVector<FilaHija> ofis{oficina("Buena", "01/01/2024", "31/12/2222"), oficina("ROTA", "01/01/2024", "31/12/2222")};
    try {
        auditores::guardar(con(), ficha(9002, "AU2", "N2"), true, dirs, coms, ofis);
        FAIL() << "the save went through";
    } catch (const filas_hijas::FalloGuardado& e) {
        EXPECT_EQ(e.tabla, "USU_AUDITORES_OFICINAS");
    }
    for (const char* t : {"USU_AUDITORES", "USU_AUDITORES_DIRECCIONES", "USU_AUDITORES_OFICINAS"})
        EXPECT_EQ(contarFilas(t, "ID = 9002"), 0) << t;
    EXPECT_TRUE(ofis[0].marcada);
}

TEST_F(AuditoresBase, OficinasSinFechaOConFechaFalsa)
{
    struct Caso {
        const char* inicio;
        const char* fin;
        const char* mensaje;
    };
    const Caso casos[] = {{"01/01/2024", "31/12/2222", nullptr},
                          {"01/01/2024", "  ", "Faltan fechas inicio y fin en registro de oficina:Sede"},
                          {"", "31/12/2222", "Faltan fechas inicio y fin en registro de oficina:Sede"},
                          {"31/02/2024", "31/12/2222", "Fechas no válidas (dd/mm/aaaa) en registro de oficina:Sede"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.inicio);
        QVector<FilaHija> ofis{oficina("Otra", "", ""), oficina("Sede", c.inicio, c.fin)};
        ofis[0].marcada = false;  // unmarked rows are not written, so not checked
        const auto r = auditores::revisarOficinas(ofis);
        EXPECT_EQ(r.value_or(QString()), c.mensaje ? QString::fromUtf8(c.mensaje) : QString());
    }
}

TEST_F(AuditoresBase, ValidacionesEnOrden)
{
    QVector<FilaHija> nada;
    auditores::guardar(con(), ficha(9010, "D'ARTAGNAN", "B-1'2"), true, nada, nada, nada);
    const QDate hoy(2025, 6, 15);
    struct Caso {
        const char* nombre;
        std::function<void(FichaAuditor&)> cambio;
        QString mensaje;
        bool preguntaBaja = false;
    };
    const Caso casos[] = {
        {"sin id",
         [](FichaAuditor& f) {
             f.id = " ";
             f.codigo.clear();
         },
         "Se requiere Id auditor."},
        {"sin código",
         [](FichaAuditor& f) {
             f.codigo = " ";
             f.tipo.clear();
         },
         "Se requiere código auditor."},
        {"sin tipo",
         [](FichaAuditor& f) {
             f.tipo.clear();
             f.nif.clear();
         },
         "Se requiere código de auditor."},
        {"sin nif",
         [](FichaAuditor& f) {
             f.nif = " ";
             f.roac.clear();
         },
         "Se requiere NIF/CIF de auditor."},
        {"sin roac",
         [](FichaAuditor& f) {
             f.roac = " ";
             f.razonSocial.clear();
         },
         "Se requiere nº roac de auditor."},
        {"sociedad",
         [](FichaAuditor& f) {
             f.razonSocial = " ";
             f.nombre = "Ana";
             f.apellidos = "Ruiz";
         },
         "Se requiere razón social."},
        {"individual",
         [](FichaAuditor& f) {
             f.tipo = "I";
             f.nombre.clear();
         },
         "Se requiere nombre del particular."},
        {"individual sin apellidos",
         [](FichaAuditor& f) {
             f.tipo = "I";
             f.nombre = "Ana";
         },
         "Se requieren apellidos del particular."},
        {"código repetido",
         [](FichaAuditor& f) {
             f.codigo = "D'ARTAGNAN";
             f.nif = "B-1'2";
         },
         "El código de auditor ya existe en la tabla de auditores."},
        {"nif repetido", [](FichaAuditor& f) { f.nif = " b-1'2 "; },
         "El NIF/CIF de auditor ya existe en la tabla de auditores."},
        {"el propio auditor",
         [](FichaAuditor& f) {
             f.id = "9010";
             f.codigo = "D'ARTAGNAN";
             f.nif = "B-1'2";
         },
         {}},
        {"fecha imposible", [](FichaAuditor& f) { f.fechaInicio = "31/02/2024"; },
         "La fecha de vigencia no es válida (dd/mm/aaaa): 31/02/2024"},
        {"fecha vacía", [](FichaAuditor& f) { f.fechaFin = ""; }, "La fecha de vigencia no es válida (dd/mm/aaaa): "},
        {"inicio tras fin",
         [](FichaAuditor& f) {
             f.fechaInicio = "02/01/2024";
             f.fechaFin = "01/01/2024";
         },
         "La fecha inicial de vigencia no puede ser superior a la final."},
        {"fechas iguales",
         [](FichaAuditor& f) {
             f.fechaInicio = "01/01/2024";
             f.fechaFin = "01/01/2024";
         },
         {},
         true},
        {"fin hoy", [](FichaAuditor& f) { f.fechaFin = "15/06/2025"; }, {}},
        {"fin ayer", [](FichaAuditor& f) { f.fechaFin = "14/06/2025"; }, {}, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        FichaAuditor f = ficha(9011, "AU11", "N11");
        c.cambio(f);
        const auto r = auditores::validar(con(), f, hoy);
        EXPECT_EQ(r.aviso.value_or(QString()), c.mensaje);
        EXPECT_EQ(r.preguntarBaja, c.preguntaBaja);
    }
}

TEST_F(AuditoresBase, BajaYEliminacion)
{
    QVector<FilaHija> dirs{nueva({"Calle", "", "", "", "", "", "", "", "", "", ""})};
    QVector<FilaHija> coms{nueva({"Apartado", "", "", "", "", "", ""})};
    QVector<FilaHija> ofis{oficina("Sede", "01/01/2024", "31/12/2222")};
    auditores::guardar(con(), ficha(9020, "AU20", "N20"), true, dirs, coms, ofis);
    con().ejecuta(
        "INSERT INTO USU_AUDITORES_LOGOTIPOS (ID, TIPO_PLANTILLA, FORMATO, LOGOTIPO) VALUES (9020, 2, 'BMP', 'x')");

    const QDate hoy = QDate::currentDate();
    auto vigente = [&] {
        for (const auto& a : auditores::vigentes(con(), hoy))
            if (a.id == 9020)
                return true;
        return false;
    };
    EXPECT_TRUE(vigente());
    auditores::darDeBaja(con(), 9020, hoy);
    EXPECT_EQ(contarFilas("USU_AUDITORES",
                          QStringLiteral("ID = 9020 AND FECHA_FIN = '%1'").arg(hoy.addDays(-1).toString("yyyy-MM-dd"))),
              1);
    EXPECT_FALSE(vigente());

    con().ejecuta("INSERT INTO USU_PROYECTOS (ID, CODIGO, AUDITOR) VALUES (9020, 'P9020', 9020)");
    EXPECT_FALSE(auditores::eliminar(con(), 9020));
    EXPECT_EQ(contarFilas("USU_AUDITORES", "ID = 9020"), 1);
    EXPECT_EQ(contarFilas("USU_AUDITORES_LOGOTIPOS", "ID = 9020"), 1);

    con().ejecuta("DELETE FROM USU_PROYECTOS WHERE ID = 9020");
    EXPECT_TRUE(auditores::eliminar(con(), 9020));
    for (const char* t : {"USU_AUDITORES", "USU_AUDITORES_DIRECCIONES", "USU_AUDITORES_COMUNICACIONES",
                          "USU_AUDITORES_OFICINAS", "USU_AUDITORES_LOGOTIPOS"})
        EXPECT_EQ(contarFilas(t, "ID = 9020"), 0) << t;
}

}  // namespace

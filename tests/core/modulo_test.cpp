#include "core/modulo.h"
#include "core/errores.h"

#include <gtest/gtest.h>
#include <QStorageInfo>
#include <QTemporaryDir>

TEST(Traza, SoloSeEscribeConLaTrazaAbierta)
{
    G_Fichero_Log.reset();
    EXPECT_NO_THROW(Escribe_Log("nada"));

    QTemporaryDir tmp;
    G_Fichero_Log = std::make_unique<QFile>(tmp.filePath("Velmo_Entrada.log"));
    EXPECT_NO_THROW(Escribe_Log("cerrada"));  // not opened yet
    ASSERT_TRUE(G_Fichero_Log->open(QIODevice::WriteOnly | QIODevice::Truncate));
    Escribe_Log("Iniciando aplicación");
    Escribe_Log("Leer Ini (1)");

    // Each line is on disk at once: a start that crashes leaves a complete trace.
    QFile leido(tmp.filePath("Velmo_Entrada.log"));
    ASSERT_TRUE(leido.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(leido.readAll()), "Iniciando aplicación\nLeer Ini (1)\n");
    G_Fichero_Log.reset();
}

TEST(Traza, EscrituraFallidaEsError)
{
    QFile lleno("/dev/full");
    if (!lleno.exists())
        GTEST_SKIP() << "no /dev/full";
    G_Fichero_Log = std::make_unique<QFile>("/dev/full");
    ASSERT_TRUE(G_Fichero_Log->open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    EXPECT_THROW(Escribe_Log("linea"), ErrorEjecucion);
    G_Fichero_Log.reset();
}

TEST(Unidades, TipoPorSistemaDeFicheros)
{
    struct Caso {
        const char* sistema;
        const char* dispositivo;
        bool extraible;
        int tipo;
    };
    const Caso casos[] = {
        {"ext4", "/dev/vda", false, 3},    {"xfs", "/dev/mapper/raiz", false, 3},
        {"overlay", "overlay", false, 3},  {"zfs", "rpool/ROOT/debian", false, 3},
        {"vfat", "/dev/sdb1", true, 2},    {"ext4", "/dev/sdc1", true, 2},
        {"nfs4", "srv:/export", false, 4}, {"cifs", "//srv/datos", false, 4},
        {"fuse.sshfs", "u@h:", false, 4},  {"iso9660", "/dev/sr0", true, 5},
        {"udf", "/dev/sr0", false, 5},     {"tmpfs", "tmpfs", false, 6},
        {"proc", "proc", false, 0},        {"cgroup2", "cgroup2", false, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.sistema) + " " + c.dispositivo);
        EXPECT_EQ(modulo::tipoUnidad(c.sistema, c.dispositivo, c.extraible), c.tipo);
    }
}

TEST(Unidades, RaizDelSistema)
{
    const QStorageInfo raiz(QStringLiteral("/"));
    const int tipo = modulo::tipoUnidad(raiz.fileSystemType(), raiz.device(), false);
    // The same root whatever blanks or separator surround it.
    for (const char* escrita : {"/", " / ", "//"})
        EXPECT_EQ(Dame_Tipo_Unidad(escrita), Dame_Tipo_Unidad("/")) << escrita;
    if (tipo != 3)
        GTEST_SKIP() << "the root file system of this machine is not a fixed disk";
    EXPECT_EQ(Dame_Unidad_Fija(), "/");

    QTemporaryDir tmp;  // a folder that is not the root of a mount
    if (QStorageInfo(tmp.path()).rootPath() != tmp.path()) {
        EXPECT_EQ(Dame_Tipo_Unidad(tmp.path()), 0);
    }
    EXPECT_EQ(Dame_Tipo_Unidad("/no/existe/esta/carpeta"), 0);
    EXPECT_EQ(Dame_Tipo_Unidad(""), 0);
}

#include "core/modulo.h"

#include "core/errores.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>

std::unique_ptr<QFile> G_Fichero_Log;

namespace {

constexpr long kAccesoFichero = 75;

enum TipoUnidad { Desconocida = 0, Extraible = 2, Fija = 3, Red = 4, CdRom = 5, DiscoRam = 6 };

// The kernel's removable flag of the disk behind a device such as /dev/sdb1 (the flag sits on the whole disk,
// the partition's parent in /sys).
bool dispositivoExtraible(const QByteArray& dispositivo)
{
    if (!dispositivo.startsWith("/dev/"))
        return false;
    const QString nombre = QFileInfo(QString::fromLocal8Bit(dispositivo)).canonicalFilePath().mid(5);
    if (nombre.isEmpty() || nombre.contains(u'/'))
        return false;
    QDir sys(QFileInfo(QStringLiteral("/sys/class/block/") + nombre).canonicalFilePath());
    for (int nivel = 0; nivel < 2 && !sys.path().isEmpty(); ++nivel, sys.cdUp()) {
        QFile f(sys.filePath(QStringLiteral("removable")));
        if (f.open(QIODevice::ReadOnly))
            return f.readAll().trimmed() == "1";
    }
    return false;
}

}  // namespace

namespace modulo {

int tipoUnidad(const QByteArray& sistemaFicheros, const QByteArray& dispositivo, bool extraible)
{
    static const QByteArrayList red = {"nfs",  "nfs4",      "cifs", "smb3",       "smbfs", "ncpfs", "afs",
                                       "ceph", "glusterfs", "9p",   "fuse.sshfs", "sshfs", "davfs", "fuse.davfs"};
    static const QByteArrayList discoLocal = {"ext2",     "ext3", "ext4",  "xfs",  "btrfs", "zfs",     "f2fs",   "jfs",
                                              "reiserfs", "vfat", "exfat", "ntfs", "ntfs3", "fuseblk", "overlay"};
    const QByteArray tipo = sistemaFicheros.toLower();
    if (red.contains(tipo))
        return Red;
    if (tipo == "iso9660" || tipo == "udf")
        return CdRom;
    if (tipo == "tmpfs" || tipo == "ramfs")
        return DiscoRam;
    if (extraible)
        return Extraible;
    if (discoLocal.contains(tipo) || dispositivo.startsWith("/dev/"))
        return Fija;
    return Desconocida;
}

}  // namespace modulo

void Escribe_Log(const QString& texto)
{
    if (!G_Fichero_Log || !G_Fichero_Log->isOpen())
        return;
    const QByteArray linea = (texto + u'\n').toUtf8();
    if (G_Fichero_Log->write(linea) != linea.size() || !G_Fichero_Log->flush())
        throw ErrorEjecucion(kAccesoFichero, QStringLiteral("No se puede escribir la traza de inicio %1: %2")
                                                 .arg(G_Fichero_Log->fileName(), G_Fichero_Log->errorString()));
}

int Dame_Tipo_Unidad(const QString& raiz)
{
    QString r = raiz.trimmed();
    while (r.size() > 1 && r.endsWith(u'/'))
        r.chop(1);
    if (r.isEmpty())
        return Desconocida;
    const QStorageInfo s(r);
    if (!s.isValid() || s.rootPath() != r)
        return Desconocida;
    return modulo::tipoUnidad(s.fileSystemType(), s.device(), dispositivoExtraible(s.device()));
}

QString Dame_Unidad_Fija()
{
    QStringList raices;
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes())
        raices << s.rootPath();
    std::sort(raices.begin(), raices.end());
    for (const QString& r : raices)
        if (Dame_Tipo_Unidad(r) == Fija)
            return r;
    return {};
}

bool Existe_Instancia_Previa(const QString&)
{
    return false;
}

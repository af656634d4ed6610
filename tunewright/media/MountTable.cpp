/*
 * Reads the kernel's mount table and sorts its entries into kinds of drive. Text flows from read()
 * through parse(), which unescapes each kept field with decodeField; the rules then work on single
 * entries and keep no state. driveType does not apply isDrive itself: a proc entry would come out
 * as 2, so ask isDrive first.
 */
#include "media/MountTable.h"

#include <QFile>
#include <QList>

namespace {

// Works on bytes and converts to QString only at the end, so a multi-byte character written as
// several escapes is put together whole. "\040" becomes byte 32, a space; a backslash without
// three octal digits is copied as it is.
QString decodeField(const QByteArray& field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = false;
            const int value = digits.toInt(&ok, 8);
            if (ok && digits.size() == 3) {
                out.append(char(value));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return QFile::decodeName(out);
}

bool oneOf(const QString& value, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (value == QLatin1String(name))
            return true;
    }
    return false;
}

} // namespace

std::vector<MountEntry> MountTable::parse(const QByteArray& text)
{
    std::vector<MountEntry> entries;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // The number of optional fields before the dash varies, so type and source are counted
        // from it: with the dash at 7 they are fields 8 and 9. Splitting comes before decoding, or
        // a space in a folder name would shift the fields.
        const qsizetype dash = fields.indexOf(QByteArray("-"));
        if (fields.size() < 5 || dash < 6 || dash + 2 >= fields.size())
            continue;
        entries.push_back({decodeField(fields[3]), decodeField(fields[4]), decodeField(fields[dash + 1]),
                           decodeField(fields[dash + 2])});
    }
    return entries;
}

std::vector<MountEntry> MountTable::read()
{
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    // A table that cannot be opened looks the same to the caller as an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(file.readAll());
}

bool MountTable::isPseudo(const QString& fsType)
{
    return oneOf(fsType, {"proc",       "sysfs",   "devtmpfs", "devpts",    "tmpfs",       "cgroup",    "cgroup2",
                          "securityfs", "debugfs", "tracefs",  "bpf",       "mqueue",      "hugetlbfs", "configfs",
                          "fusectl",    "pstore",  "efivarfs", "autofs",    "binfmt_misc", "nsfs",      "ramfs",
                          "rpc_pipefs", "overlay", "squashfs", "selinuxfs", "nfsd"});
}

bool MountTable::isDrive(const MountEntry& entry)
{
    return !isPseudo(entry.fsType) && entry.root == QLatin1String("/") &&
           !oneOf(entry.fsType, {"fuse.portal", "fuse.gvfsd-fuse"});
}

// The order decides: a CD under /media/ is 4, not 1, and fuse.sshfs is 3 before the general fuse
// test can make it 0. A fuseblk disk is 1 under /run/media/, but 0 elsewhere unless the caller
// reports the device as removable.
int MountTable::driveType(const MountEntry& entry, bool removableDevice)
{
    const QString& type = entry.fsType;
    if (oneOf(type, {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "9p", "davfs", "ceph", "glusterfs", "afs"}))
        return 3;
    if (oneOf(type, {"iso9660", "udf"}) || entry.source.startsWith(QLatin1String("/dev/sr")))
        return 4;
    if (removableDevice || entry.mountPoint.startsWith(QLatin1String("/media/")) ||
        entry.mountPoint.startsWith(QLatin1String("/run/media/")))
        return 1;
    if (type.startsWith(QLatin1String("fuse")))
        return 0;
    return 2;
}

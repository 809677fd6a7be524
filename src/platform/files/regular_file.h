#pragma once
// Opening an outside file for reading only when it is a regular file. The judgement is made on the opened
// file, not on its path: a pipe, a device or a folder named by the path (or put there after a check of the
// path) is refused before the first byte, and opening a pipe without a writer does not wait.
#include <QString>
#include <QtGlobal>

namespace files {

struct RegularFile {
    int fd = -1;           // open for reading, blocking, closed on exec; -1 when refused or missing
    bool special = false;  // it exists but is no regular file
    qint64 size = 0;       // of the opened file
};

RegularFile openRegular(const QString& path);

}  // namespace files

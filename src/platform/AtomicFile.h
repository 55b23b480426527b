#pragma once
// Writing a whole file so that it is either replaced completely or left as
// it was: a list file holds a morning's records, and a full disk, a pulled
// plug or a crash halfway through a save must not cost the copy on disk.

#include <QByteArray>
#include <QString>

namespace qbx {

// Writes bytes to a new file beside path, forces them to the disk and only
// then renames the new file over path. Any failure removes the new file and
// leaves path untouched. A file at path that is read-only is not replaced
// (the platform refuses to write over a read-only file); a replaced file
// keeps its permissions.
// Throws EInOutError with the platform error number (see InOutError): 3 when
// the folder is missing, 5 when access is denied, 112 when the disk is full.
void WriteFileAtomically(const QString& path, const QByteArray& bytes);

}  // namespace qbx

#pragma once
// Reading a file a member mailed in without trusting what its name leads
// to: only an ordinary file is read, it is opened so that a pipe cannot hold
// the run up, and no more than a bound is read, so that a device or a file
// still growing cannot fill the memory.

#include <QByteArray>
#include <QString>

namespace qbx::collect {

struct TFileBytes {
  QByteArray Bytes;
  QString Error;        // why the file was not read, in plain words; empty when it was
  qint64 Modified = 0;  // last change, in nanoseconds since 1970
};

// The bytes of the file at nativePath (the name as the disk holds it). A
// file larger than limit is not read; with prefixOnly, only its first limit
// bytes are, whatever its size.
TFileBytes ReadOrdinaryFile(const QByteArray& nativePath, qint64 limit, bool prefixOnly = false);

// The reason an operation on a file failed with errno err, in plain words.
QString FileErrorText(int err);

}  // namespace qbx::collect

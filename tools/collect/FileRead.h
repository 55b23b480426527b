#pragma once
// Reading a file a member mailed in without trusting what its name leads
// to: only an ordinary file is read, it is opened so that a pipe cannot hold
// the run up, and no more than a bound is read, so that a device or a file
// still growing cannot fill the memory.

#include <QByteArray>
#include <QString>

namespace qbx::collect {

// Far more than the longest list a member can make (every species of the
// catalogue ticked, with notes), far less than the machine's memory.
inline constexpr qint64 kMaxListFileBytes = qint64(16) << 20;
// The catalogue of a million species is some 60 MB.
inline constexpr qint64 kMaxCatalogueBytes = qint64(512) << 20;

struct TFileBytes {
  QByteArray Bytes;
  QString Error;      // why the file was not read, in plain words; empty when it was
  qint64 Modified = 0;  // last change, in nanoseconds since 1970
};

// The bytes of the file at nativePath (the name as the disk holds it). A
// file larger than limit is not read; with prefixOnly, only its first limit
// bytes are, whatever its size.
TFileBytes ReadOrdinaryFile(const QByteArray& nativePath, qint64 limit, bool prefixOnly = false);

// The reason an operation on a file failed with errno err, in plain words.
QString FileErrorText(int err);

}  // namespace qbx::collect

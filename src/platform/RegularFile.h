#pragma once
// Opening the files the program reads from outside itself (the catalogue,
// areas.txt, defaults.txt, info.txt, list files, journals) only when they are
// ordinary files. Anything else in a file's place would hold the program:
// opening a named pipe waits for a writer that never comes, a device such as
// /dev/zero never ends, and a folder reads as nothing. Such a file is
// refused at once, before any byte is read, with a message that says what it
// is.

#include <QByteArray>
#include <QString>

#include "platform/Errors.h"

class QFile;

namespace qbx {

// The path names something other than an ordinary file (a folder, a pipe, a
// device, a socket, or a link where links are not followed). The message
// begins "Cannot open file <path>:" and says what is there and what to do.
class ENotRegularFile : public EFOpenError {
  using EFOpenError::EFOpenError;
};

enum class TLinks { Follow, Refuse };

// Opens path for reading, or for reading and writing when readWrite is set
// (then appending). The descriptor is the caller's to close; it is
// close-on-exec and its reads block as any file's do.
// Throws ENotRegularFile when the path is not an ordinary file (with
// TLinks::Refuse, also when it is a symbolic link), and EFOpenError
// "Cannot open file <path>" when it cannot be opened at all (missing,
// not permitted).
int OpenRegularFile(const QString& path, TLinks links = TLinks::Follow, bool readWrite = false);

// The same, handed to file, which closes it. File must not be open.
void OpenRegularFile(QFile& file, const QString& path);

// At most maxBytes from the start of an open descriptor (maxBytes < 0: all
// of it). Throws EInOutError "Cannot read file <path>".
QByteArray ReadFromStart(int fd, qint64 maxBytes, const QString& path);

// The whole of an ordinary file, at most maxBytes of it (maxBytes < 0: all).
// Throws as OpenRegularFile and ReadFromStart do.
QByteArray ReadRegularFile(const QString& path, qint64 maxBytes = -1);

}  // namespace qbx

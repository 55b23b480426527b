#pragma once
// Values as the store's columns hold them.

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace qbx::store {

inline QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); }

// A text for a column that holds no NULL: Qt SQL binds a null string as
// NULL, and a value a list leaves out is read as one.
inline QVariant Text(const QString& text) { return text.isNull() ? QVariant(QString::fromLatin1("")) : QVariant(text); }

// The files table's native column for a path: the bytes the disk holds
// in hex, where they are not the path's UTF-8; empty where they are.
inline QString NativeColumn(const QString& path, const QByteArray& native) {
  return native.isEmpty() || native == path.toUtf8() ? QString() : Hex(native);
}
// The bytes to open a stored path by: its native column, else its UTF-8.
inline QByteArray NativeOfStored(const QString& path, const QString& native) {
  return native.isEmpty() ? path.toUtf8() : QByteArray::fromHex(native.toLatin1());
}
// A stored file as the Lists sheet and the copy remarks name it. Collectors
// before the files table held an absolute display named a file relative to
// the folder one run found it in, which another run named otherwise: such
// a row is named by its path until a run sees the file again.
inline QString DisplayOfStored(const QString& path, const QString& display) {
  return display.startsWith(u'/') ? display : path;
}

}  // namespace qbx::store

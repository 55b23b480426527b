#pragma once
// Side files read and written as lines: a line ends at CR, LF or CR LF, a NUL
// ends the text, and lines are written back each followed by CR LF.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace qbx {

// Bytes of a text file as text, decided line by line: a line that is valid
// UTF-8 is UTF-8, any other line Windows-1252, the code page that lists
// written on older Windows installations use. A leading byte-order mark is
// dropped.
QString DecodeText(const QByteArray& bytes);

// Splits text into lines at CR, LF or CR LF; a NUL ends the text. A final
// line break does not start another line.
QStringList SplitLines(QStringView text);

// Reads a file as lines. Throws EFOpenError "Cannot open file <path>", and
// ENotRegularFile for a folder, a pipe or a device in the file's place.
QStringList ReadTextLines(const QString& path);

// The lines as a text file holds them: each followed by CR LF, in UTF-8.
QByteArray EncodeLines(const QStringList& lines);

// Writes the lines, each followed by CR LF, in UTF-8. The file is replaced
// only once everything is on the disk (WriteFileAtomically), so a failure,
// a full disk included, never leaves half a file or an empty one.
// Throws EFCreateError "Cannot create file <path>".
void WriteTextLines(const QString& path, const QStringList& lines);

// The value of a key in key=value lines: a line takes part only if it holds
// "="; its key is the text before the first "=", compared without regard to
// letter case and without trimming; the first match wins; the value is all the
// text after that "=". A key no line carries gives the empty string.
QString ValueOfKey(const QStringList& lines, QStringView key);

}  // namespace qbx

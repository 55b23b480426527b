#pragma once
// A delimited text file read a line at a time, as the grid's
// LoadDelimitedFile reads it (the same pieces, decoding, separator and
// fields), without storing anything: for a reader that wants some fields of
// a file the grid loaded, later and at its own pace.

#include <QChar>
#include <QString>
#include <QStringView>
#include <memory>
#include <optional>
#include <vector>

#include "model/DelimitedFields.h"

namespace qbx {

class TDelimitedFileReader {
 public:
  // Opens the file; throws what LoadDelimitedFile throws for a file it
  // cannot open or read. A NUL separator is found from the first two
  // lines.
  TDelimitedFileReader(const QString& fileName, QChar separator, TFieldBreaks breaks);
  ~TDelimitedFileReader();
  TDelimitedFileReader(const TDelimitedFileReader&) = delete;
  TDelimitedFileReader& operator=(const TDelimitedFileReader&) = delete;

  // The next line's fields, nullptr after the last line; valid until the
  // next call.
  const std::vector<QStringView>* Next();

 private:
  class TPieces;
  std::unique_ptr<TPieces> bytes_;
  QString text_;
  TDelimitedLines lines_{QStringView()};
  std::optional<TDelimitedSplitter> splitter_;
};

}  // namespace qbx

#pragma once
// A sheet of the streamed workbook as it is written, and the thread that
// compresses its rows (XlsxCompressor.cpp).

#include <QString>
#include <QTemporaryFile>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Errors.h"
#include "workbook/XlsxStream.h"
#include "workbook/ZipParts.h"

namespace qbx {

// How much of a sheet's XML is handed to the compressor at a time, and how
// much of its compressed data is copied into the archive at a time.
inline constexpr std::size_t kXlsxChunk = 1 << 18;

inline EFCreateError CannotCreate(const QString& path) {
  return EFCreateError(QStringLiteral("Cannot create file %1").arg(path));
}

struct TXlsxSheet {
  QString Name;
  QTemporaryFile Data;
  TDeflater Deflate{1};
  std::string Xml;
  int Rows = 0;
  QString Target;  // for messages
  // A table: a bold header row frozen in place, filters, widths to fit.
  bool Table = false;
  int Columns = 0;
  std::vector<TCellFormat> Formats;
  std::vector<int> Widths;   // in characters, per column
  std::vector<bool> Shared;  // per column: texts through the table of texts
  std::vector<TXlsxChart> Charts;
  bool PrintAcross = false;  // one page wide, landscape, the title row on each page
  std::vector<bool> Whole;   // per column: as wide as its longest text

  void WriteCompressed(const char* bytes, std::size_t n) {
    if (Data.write(bytes, qint64(n)) != qint64(n)) throw CannotCreate(Target);
  }
  void Compress(const std::string& xml, int flush) {
    Deflate.Feed(xml, flush, [this](const char* b, std::size_t n) { WriteCompressed(b, n); });
  }
  void Flush(int flush) {
    Compress(Xml, flush);
    Xml.clear();
  }
  void Widen(std::size_t col, int width) {
    if (!Table) return;
    if (col >= Widths.size()) Widths.resize(col + 1, 0);
    Widths[col] = std::max(Widths[col], width);
  }
};

// Compressing the sheets' XML takes as long as making it: a thread of its
// own compresses and writes each sheet's finished chunks, in the order they
// came, while the caller makes the next rows. The queue is short, so memory
// holds a few chunks at most; a failure to write is thrown to the caller at
// its next chunk or at Commit.
class TXlsxStream::TCompressor {
 public:
  ~TCompressor();

  // Hands the chunk over and gives back an empty buffer to go on with.
  void Add(TSheet& sheet, std::string& xml);
  // Waits until every chunk handed over is written.
  void Finish();

 private:
  static constexpr std::size_t kDepth = 4;
  struct TJob {
    TSheet* Sheet;
    std::string Xml;
  };

  void Rethrow();
  void Run();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<TJob> jobs_;
  std::vector<std::string> spare_;
  std::exception_ptr failure_;
  bool busy_ = false;
  bool stop_ = false;
  bool started_ = false;
  std::thread worker_;
};

}  // namespace qbx

// Feeds arbitrary bytes to the club's collector as a folder of list files:
// the input is cut into files at each line "====", the odd ones put in a
// subfolder. Whatever the files hold, the run must not crash, hang or read
// out of bounds, must account for every file, and must write its workbook.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Collector.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  // In memory where the machine has it: the workbook is flushed to disk
  // before it is renamed, which on a real disk would be most of each run.
  QTemporaryDir dir(QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/qbx-fuzz-XXXXXX") : QString());
  if (!dir.isValid()) return 0;
  const QString lists = dir.path() + QStringLiteral("/lists");
  QDir().mkpath(lists + QStringLiteral("/sub"));
  const QList<QByteArray> pieces = bytes.split('\n');
  QByteArray file;
  int files = 0;
  auto flush = [&] {
    QFile f(lists + (files % 2 ? QStringLiteral("/sub/") : QStringLiteral("/")) + QString::number(files) +
            QStringLiteral(".lst"));
    if (f.open(QIODevice::WriteOnly)) f.write(file);
    file.clear();
    ++files;
  };
  for (const QByteArray& line : pieces) {
    if (line == "====" || line == "====\r") {
      flush();
      continue;
    }
    file += line + '\n';
  }
  flush();

  qbx::collect::TCollectOptions options;
  options.Inputs = {lists};
  options.Output = dir.path() + QStringLiteral("/club.xlsx");
  options.Quiet = true;
  options.WriteError = [](const QString&) {};
  const qbx::collect::TCollectResult r = qbx::collect::Collect(options);
  if (r.Files != files || r.Collected + r.Problems + r.Duplicates + r.LeftOut != r.Files) std::abort();
  if (!r.Failure.isEmpty()) std::abort();
  QFile book(options.Output);
  if (!book.open(QIODevice::ReadOnly) || !book.read(4).startsWith("PK\x03\x04")) std::abort();
  return 0;
}

// Feeds arbitrary bytes to the club's collector as a folder of list files:
// the input is cut into files at each line "====", the odd ones put in a
// subfolder. Whatever the files hold, the run must not crash, hang or read
// out of bounds, must account for every file, and must write its workbook.
// A small catalogue gives names to some keys, so that the species are
// ordered by it and named, as a club's run does.

#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "collect/Collect.h"

namespace {

// One folder for the whole process, emptied after each input: making and
// removing a folder tree every time took a tenth of each run, none of it
// the collector's. In memory where the machine has it, since the workbook
// is flushed to disk before it is renamed.
const QTemporaryDir& Folder() {
  static const QTemporaryDir dir(QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/qbx-fuzz-XXXXXX") : QString());
  return dir;
}

bool WriteWhole(const std::string& path, const QByteArray& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const char* p = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, std::size_t(left));
    if (n <= 0) break;
    p += n;
    left -= n;
  }
  ::close(fd);
  return left == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QTemporaryDir& dir = Folder();
  if (!dir.isValid()) return 0;
  const QString lists = dir.path() + QStringLiteral("/lists");
  const QString catalogue = dir.path() + QStringLiteral("/devurezi.txt");
  static const bool made = QDir().mkpath(lists + QStringLiteral("/sub")) &&
                           WriteWhole(QFile::encodeName(catalogue).toStdString(),
                                      "Afrikaans,English,Code,Key,s,h,No,Count,Breeding,Notes\r\n"
                                      "Volstruis,Common Ostrich,3,1,,,,,,\r\n"
                                      "Kuifkopdobbertjie,Great Crested Grebe,3,2,,,,,,\r\n"
                                      "Kw\xc3\xaavo\xc3\xabl,Grey Go-away-bird,1,27,,,,,,\r\n"
                                      "Hamerkop,Hamerkop,2,81,,,,,,\r\n"
                                      "\"Ibis, glansibis\",Glossy Ibis,3,2A,,,,,,\r\n"
                                      "Sonder sleutel,No key,3,,,,,,,\r\n");
  if (!made) return 0;
  const std::string root = QFile::encodeName(lists).toStdString();

  std::vector<std::string> written;
  QByteArray file;
  int files = 0;
  auto flush = [&] {
    std::string path = root + (files % 2 ? "/sub/" : "/") + std::to_string(files) + ".lst";
    if (WriteWhole(path, file)) written.push_back(std::move(path));
    file.clear();
    ++files;
  };
  const char* begin = reinterpret_cast<const char*>(data);
  const char* end = begin + size;
  for (const char* line = begin; line <= end;) {
    const char* next = static_cast<const char*>(std::memchr(line, '\n', std::size_t(end - line)));
    const char* stop = next ? next : end;
    const std::string_view text(line, std::size_t(stop - line));
    if (text == "====" || text == "====\r") {
      flush();
    } else {
      file.append(text.data(), qsizetype(text.size()));
      file.append('\n');
    }
    line = stop + 1;
  }
  flush();

  qbx::collect::TCollectOptions options;
  options.Inputs = {lists};
  options.Catalogue = catalogue;
  options.Output = dir.path() + QStringLiteral("/club.xlsx");
  options.Quiet = true;
  options.WriteError = [](const QString&) {};
  const qbx::collect::TCollectResult r = qbx::collect::Collect(options);
  if (r.Files != int(written.size()) || r.Collected + r.Problems + r.Duplicates + r.LeftOut != r.Files) std::abort();
  if (!r.Failure.isEmpty()) std::abort();
  QFile book(options.Output);
  if (!book.open(QIODevice::ReadOnly) || !book.read(4).startsWith("PK\x03\x04")) std::abort();
  book.close();

  // Empty the folder for the next input; a file left over would be counted
  // next time and fail the check above.
  for (const std::string& path : written) ::unlink(path.c_str());
  book.remove();
  return 0;
}

/*
 * Writes a zip archive into a TFileReplacement one entry at a time. Begin writes an entry's local
 * header and remembers the entry, and the caller then passes exactly Compressed bytes of its
 * deflated data through Write before the next Begin. AddSmall does both steps for a part held in
 * memory. Write keeps offset_ as the archive's running length, which is where the next header goes
 * and what the 4 GB check watches. Commit must come last: it builds the central directory from the
 * remembered entries, appends it and only then commits the file.
 */
#include "workbook/ZipWriter.h"

#include <QDateTime>
#include <algorithm>

#include "platform/Errors.h"
#include "workbook/ZipParts.h"

namespace qbx {
namespace {

// Every size and offset goes into a 32-bit header field, so anything past this limit ends the
// write with TooLarge rather than being cut short.
constexpr quint64 kZipLimit = 0xFFFFFFFFu;  // sizes and offsets without zip64

constexpr quint32 kLocalHeader = 0x04034b50;
constexpr quint32 kDirectoryEntry = 0x02014b50;
constexpr quint32 kDirectoryEnd = 0x06054b50;
constexpr unsigned kVersion = 20;  // 2.0: deflate
constexpr unsigned kDeflated = 8;

}  // namespace

TZipWriter::TZipWriter(const QString& path) : path_(path), file_(path, TReplaceOptions::Copy()) {
  const QDateTime now = QDateTime::currentDateTime();
  // DOS time packs hour, minute and seconds halved into 16 bits: 14:30:47 gives 14<<11 | 30<<5 |
  // 23 = 28672 + 960 + 23 = 29655.
  dosTime_ = unsigned(now.time().hour() << 11 | now.time().minute() << 5 | now.time().second() / 2);
  // Years count from 1980 and are held at 0 below it: 1 June 2026 gives 46<<9 | 6<<5 | 1 = 23745.
  dosDate_ = unsigned(std::max(0, now.date().year() - 1980) << 9 | now.date().month() << 5 | now.date().day());
}

void TZipWriter::TooLarge() const { throw EQbxError(QStringLiteral("The workbook %1 would exceed 4 GB").arg(path_)); }

void TZipWriter::Write(const char* bytes, std::size_t n) {
  file_.Write(QByteArray::fromRawData(bytes, qsizetype(n)));
  offset_ += n;
  // The bytes are already in the temporary file when this throws, but Commit is never reached, so
  // the target is not replaced.
  if (offset_ > kZipLimit) TooLarge();
}

void TZipWriter::PutEntry(std::string& out, const TZipEntry& entry) const {
  Put16(out, kDeflated);
  Put16(out, dosTime_);
  Put16(out, dosDate_);
  Put32(out, entry.Crc);
  // The 32-bit casts cannot lose bits, because Begin has already rejected sizes over kZipLimit.
  Put32(out, quint32(entry.Compressed));
  Put32(out, quint32(entry.Size));
  Put16(out, unsigned(entry.Name.size()));
  Put16(out, 0);
}

void TZipWriter::Begin(TZipEntry entry) {
  entry.Offset = offset_;
  // Sizes are checked before anything is written, so an oversize entry leaves no header behind.
  if (entry.Size > kZipLimit || entry.Compressed > kZipLimit) TooLarge();
  std::string header;
  Put32(header, kLocalHeader);
  Put16(header, kVersion);
  Put16(header, 0);  // no flags
  PutEntry(header, entry);
  header += entry.Name;
  Write(header.data(), header.size());
  entries_.push_back(std::move(entry));
}

// Level 6 is used, and the content's size is passed so the deflater sizes its window and tables to
// this part alone.
void TZipWriter::AddSmall(std::string name, const std::string& content) {
  TDeflater deflate(6, content.size());
  std::string compressed;
  deflate.Feed(content, Z_FINISH, [&](const char* b, std::size_t n) { compressed.append(b, n); });
  Begin(TZipEntry{std::move(name), deflate.Crc(), deflate.Size(), deflate.CompressedSize(), 0});
  Write(compressed.data(), compressed.size());
}

std::string TZipWriter::Directory() const {
  std::string directory;
  for (const TZipEntry& entry : entries_) {
    Put32(directory, kDirectoryEntry);
    Put16(directory, kVersion);  // made by
    Put16(directory, kVersion);  // needed to extract
    Put16(directory, 0);         // no flags
    PutEntry(directory, entry);
    Put16(directory, 0);  // comment length
    Put16(directory, 0);  // disk number
    Put16(directory, 0);  // internal attributes
    Put32(directory, 0);  // external attributes
    Put32(directory, quint32(entry.Offset));
    directory += entry.Name;
  }
  // The directory's length is taken before the end record is added, because the end record gives
  // the directory's size without itself.
  const quint64 size = directory.size();
  Put32(directory, kDirectoryEnd);
  Put16(directory, 0);  // this disk
  Put16(directory, 0);  // the directory's disk
  Put16(directory, unsigned(entries_.size()));
  Put16(directory, unsigned(entries_.size()));
  Put32(directory, quint32(size));
  // Directory runs before Commit writes it, so offset_ here is still the directory's start, which
  // is just past the last entry's data.
  Put32(directory, quint32(offset_));
  Put16(directory, 0);  // comment length
  return directory;
}

void TZipWriter::Commit() {
  const std::string directory = Directory();
  Write(directory.data(), directory.size());
  file_.Commit();
}

}  // namespace qbx

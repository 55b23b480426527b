#pragma once
// A zip archive written straight into the file it is to replace: each
// entry's local header and deflated data in turn, the central directory at
// the end, and the archive put in place of the target only by Commit (until
// then the target is untouched, and a writer dropped unfinished leaves
// nothing behind). Sizes and offsets stay below 4 GB: no zip64.

#include <QString>
#include <QtGlobal>
#include <string>
#include <vector>

#include "platform/FileReplacement.h"

namespace qbx {

struct TZipEntry {
  std::string Name;
  quint32 Crc = 0;         // of the uncompressed data
  quint64 Size = 0;        // uncompressed
  quint64 Compressed = 0;  // the deflated bytes that follow the header
  quint64 Offset = 0;      // of the local header; Begin sets it
};

class TZipWriter {
 public:
  // Makes the temporary file beside path (EFCreateError when it cannot).
  explicit TZipWriter(const QString& path);

  // Deflates a part held whole in memory and adds it.
  void AddSmall(std::string name, const std::string& content);
  // Starts an entry whose CRC and sizes are already known; its deflated
  // bytes, Compressed of them, follow through Write.
  void Begin(TZipEntry entry);
  void Write(const char* bytes, std::size_t n);
  // Writes the central directory and puts the archive in place of path.
  void Commit();

 private:
  [[noreturn]] void TooLarge() const;
  // What an entry's local header and its directory entry both say, from
  // the compression method to the length of the extra field.
  void PutEntry(std::string& out, const TZipEntry& entry) const;
  std::string Directory() const;

  QString path_;
  TFileReplacement file_;
  quint64 offset_ = 0;
  unsigned dosTime_ = 0;
  unsigned dosDate_ = 0;
  std::vector<TZipEntry> entries_;
};

}  // namespace qbx

#pragma once
// Reading and decoding the list files on a thread of their own, a few files
// ahead of the workbook writer, so that the two halves of a run share the
// machine's cores. The queue is short, so memory still holds only a few
// lists at a time.

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "model/CatalogueChanges.h"
#include "model/ListFile.h"
#include "model/SpeciesNames.h"
#include "workbook/WorkbookContent.h"

namespace qbx::collect {

struct TReadFile {
  QString IoError;  // why the file could not be read, in plain words
  // The list as far as it was read; Read.Error, in words a club member
  // understands, is set for a file that is no list, a list that stops
  // part-way, and a line that cannot be read.
  TListReadResult Read;
  qint64 Modified = 0;  // last change of the file, for choosing between copies
  qint64 Size = 0;      // bytes read
  QByteArray Hash;      // SHA-256 of the bytes, to tell a file touched but unchanged
  // What the run works out from a whole list, worked out on the reader
  // thread when TReadAhead is given a Prepare (PrepareList), so that the
  // thread writing the workbook or the store need not.
  bool Prepared = false;
  QByteArray Content;                      // ContentDigest
  QString Remark;                          // ListRemarks
  std::vector<QString> Counted;            // the key each record counts under (CountedKeys)
  std::vector<const TSpeciesName*> Found;  // the catalogue's entry of each record's counted key
  // The Records sheet's rows of the list, when the reader was asked to make
  // them: all but the list's number, which only the writer knows.
  std::vector<std::vector<TWorkbookCell>> Rows;
  // The records packed for an SQLite store, when the reader was asked to.
  std::shared_ptr<const struct TPackedList> Packed;
};

// Fills a whole list's Prepared, Content, Remark, Counted and Found; a
// file that is no whole list is left as it is.
// The content digest only with digest: a run without a store needs it
// only for copies of one outing, which it reads again.
void PrepareList(TReadFile& file, const TSpeciesNames& names, const TCatalogueChanges& changes, bool digest = true);

// One file, read and decoded line by line (UTF-8, else Windows-1252). Never
// throws: whatever goes wrong is told in IoError or Read.Error.
// The SHA-256 of the bytes only with hash: a run without a store has no
// use for it.
TReadFile ReadOneListFile(const QByteArray& nativePath, bool hash = true);

// What is wrong with a list file that was read as bytes and lines, with the
// line where it shows (0 for the file as a whole); nothing for a sound list.
// A list that stops part-way is told apart from one that is merely wrong by
// the two signs a saved list carries: its Count line and the line end after
// every line. The fault keeps the kind, line and field the reader gave it.
std::optional<TListError> ListFault(const QByteArray& bytes, const QStringList& lines, const TListReadResult& read);

// The outing a list file records, as a short digest of its observer, area,
// date and times (letter case and blanks around the values aside), read
// from the header alone; nothing when the header cannot be read.
std::optional<QByteArray> OutingOfFile(const QByteArray& nativePath);
QByteArray OutingDigest(const TListFile& list, const QDate& date);

class TReadAhead {
 public:
  // prepare, when given, runs on the reader thread on each file read.
  explicit TReadAhead(std::vector<QByteArray> paths, std::size_t depth = 32,
                      std::function<void(TReadFile&)> prepare = {}, bool hash = true);
  // The same over count files whose paths pathOf gives, on the reader
  // thread, so that no list of every path need be made first.
  TReadAhead(std::size_t count, std::function<QByteArray(std::size_t)> pathOf, std::size_t depth = 32,
             std::function<void(TReadFile&)> prepare = {}, bool hash = true);
  // Stops the reader and waits for it, also when not every file was taken.
  ~TReadAhead();
  TReadAhead(const TReadAhead&) = delete;
  TReadAhead& operator=(const TReadAhead&) = delete;

  // The next file in the order given. Call once per path.
  TReadFile Next();

 private:
  void Run();

  std::vector<QByteArray> paths_;
  std::size_t count_;
  std::function<QByteArray(std::size_t)> pathOf_;
  std::size_t depth_;
  // The run is woken when this many files are ready, or the last one.
  static constexpr std::size_t kWakeEvery = 8;
  std::function<void(TReadFile&)> prepare_;
  bool hash_ = true;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<TReadFile> ready_;
  bool stop_ = false;
  std::thread reader_;  // last, so that it starts after the rest is set up
};

}  // namespace qbx::collect

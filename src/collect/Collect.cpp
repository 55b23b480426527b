#include "collect/Collect.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStorageInfo>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "collect/read/FileRead.h"
#include "collect/Progress.h"
#include "collect/read/ReadAhead.h"
#include "collect/sheets/Rows.h"
#include "store/Store.h"
#include "collect/sink/store/IntoStore.h"
#include "collect/prepare/SpeciesSummary.h"
#include "model/ListFile.h"
#include "model/SpeciesNames.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"
#include "workbook/XlsxStream.h"

namespace qbx::collect {
namespace {


class TRun {
 public:
  TRun(const TCollectOptions& options, const TSpeciesNames& names, TListFileNames files)
      : options_(options),
        names_(names),
        known_(names.All().size()),
        files_(std::move(files)),
        book_(options.Output),
        progress_(int(files_.size()), options.ProgressAfter, options.Quiet, options.WriteError, options.Now) {
    lists_ = book_.AddTable(QStringLiteral("Lists"), ListsTitles(), ListsFormats());
    // Printed by the secretary: one page wide, the files' names whole.
    book_.PrintAcross(lists_, {1});
    species_ = book_.AddTable(QStringLiteral("Species"), SpeciesTitles(), SpeciesFormats());
    records_ = AddRecordsSheet(QStringLiteral("Records"));
  }

  TCollectResult Go() {
    // The files to read, by their place among the files found.
    std::vector<quint32> toRead;
    toRead.reserve(files_.size());
    for (std::size_t i = 0; i < files_.size(); ++i)
      if (!files_.HasProblem(i)) toRead.push_back(quint32(i));
    result_.Files = int(toRead.size());
    FindCopies();
    // The reader thread works out the remarks and makes the Records rows of
    // each list, so that this thread only writes them.
    TReadAhead reader(toRead.size(), [this, &toRead](std::size_t k) { return files_.Native(toRead[k]); }, 32,
                      [this](TReadFile& file) {
      PrepareList(file, names_, false);
      if (!file.Prepared) return;
      const std::vector<TListEntry>& entries = file.Read.List.Entries;
      file.Rows.resize(entries.size());
      for (std::size_t i = 0; i < entries.size(); ++i) RecordRowCells(file.Rows[i], 0, entries[i], file.Found[i]);
    }, false);
    for (std::size_t i = 0; i < files_.size(); ++i) {
      if (files_.HasProblem(i)) {
        FolderRow(files_[i]);
      } else {
        TReadFile got = reader.Next();
        Handle(i, got);
      }
      progress_.Update(int(i) + 1);
    }
    progress_.Finish(int(files_.size()));
    WriteSpecies();
    book_.Commit();
    return result_;
  }

 private:
  int AddRecordsSheet(const QString& name) {
    const int sheet = book_.AddTable(name, RecordsTitles());
    // The key, the names, seen or heard and the breeding code repeat from
    // the catalogue's few hundred species on every row.
    book_.ShareTexts(sheet, {1, 2, 3, 4, 7});
    return sheet;
  }

  void Report(const TInputFile& file, int line, const QString& reason) {
    progress_.Interrupt();
    const QString where = line > 0 ? QStringLiteral("%1:%2: ").arg(file.Path).arg(line) : file.Path + QStringLiteral(": ");
    options_.WriteError(where + reason + u'\n');
  }

  // count: the records of the list; none when it was not read whole.
  void ListRow(const TInputFile& file, const TListFile& list, std::optional<int> count, const QString& problem) {
    ListRowCells(row_, ++listNo_, file.Display, list, count, problem);
    book_.AppendRow(lists_, row_);
  }

  void FolderRow(const TInputFile& folder) {
    ++result_.Folders;
    Report(folder, 0, QStringLiteral("the folder cannot be read (%1); the lists in it are not collected")
                          .arg(folder.Problem));
    FolderRowCells(row_, folder.Display, folder.Problem);
    book_.AppendRow(lists_, row_);
  }

  void Problem(const TInputFile& file, const TListFile& list, int line, const QString& reason) {
    ++result_.Problems;
    Report(file, line, reason + QStringLiteral("; the list is not collected"));
    ListRow(file, list, {}, Where(line) + reason + QStringLiteral(". Not collected."));
  }

  bool LeftOut(const TListFile& list) const {
    const std::optional<QDate> date = ReadListDate(list.Date, u'/');
    if (!date) return false;
    return (options_.From && *date < *options_.From) || (options_.To && *date > *options_.To) ||
           (!options_.Area.isEmpty() && !list.Area.contains(options_.Area, Qt::CaseInsensitive));
  }

  // --- Copies of one outing ---
  //
  // Members mail a list again when the first copy was cut short or when they
  // added to it. Before the run every file's header is read to find the
  // files that record the same outing; when the first of them comes up,
  // they are all read and the best kept: a whole one, then the one with
  // more records, then the newer file, then the first by path.

  struct TCopy {
    std::size_t File = 0;
    bool Whole = false;
    int Records = 0;
    qint64 Modified = 0;
    QByteArray Content;  // digest of the species lines, to tell equal copies
    QString Fault;       // what is wrong with a copy that is not whole
  };
  struct TCopies {
    std::vector<std::size_t> Files;
    bool Decided = false;
    std::optional<std::size_t> Kept;  // none when no copy is whole
    std::vector<TCopy> Copies;
  };

  void FindCopies() {
    // Opening every file costs more waiting than work: two threads, each
    // every other file, keep both cores busy. Each file's outing is 16
    // bytes, kept in one array.
    std::vector<std::array<char, 16>> outings(files_.size());
    std::vector<char> has(files_.size(), 0);
    auto read = [&](std::size_t from) {
      for (std::size_t i = from; i < files_.size(); i += 2) {
        if (files_.HasProblem(i)) continue;
        const std::optional<QByteArray> outing = OutingOfFile(files_.Native(i));
        if (!outing || outing->size() != qsizetype(outings[i].size())) continue;
        std::memcpy(outings[i].data(), outing->constData(), outings[i].size());
        has[i] = 1;
      }
    };
    try {
      std::thread other(read, 1);
      read(0);
      other.join();
    } catch (const std::system_error&) {  // no thread to be had: one after the other
      read(0);
      read(1);
    }
    // The files by outing, and in the order given within one outing: each
    // run of two or more is a group of copies.
    std::vector<std::uint32_t> order;
    for (std::size_t i = 0; i < files_.size(); ++i)
      if (has[i]) order.push_back(std::uint32_t(i));
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return outings[a] < outings[b]; });
    for (std::size_t from = 0; from < order.size();) {
      std::size_t to = from + 1;
      while (to < order.size() && outings[order[to]] == outings[order[from]]) ++to;
      if (to - from > 1) {
        groups_.emplace_back();
        for (std::size_t k = from; k < to; ++k) {
          groups_.back().Files.push_back(order[k]);
          groupOf_.insert(order[k], groups_.size() - 1);
        }
      }
      from = to;
    }
  }

  TCopies& Decide(std::size_t group) {
    TCopies& g = groups_[group];
    if (g.Decided) return g;
    g.Decided = true;
    for (std::size_t f : g.Files) {
      const TReadFile r = ReadOneListFile(files_.Native(f));
      TCopy c;
      c.File = f;
      c.Whole = r.IoError.isEmpty() && !r.Read.Error;
      c.Records = int(r.Read.List.Entries.size());
      c.Modified = r.Modified;
      if (!r.IoError.isEmpty())
        c.Fault = QStringLiteral("The file cannot be read: ") + r.IoError;
      else if (r.Read.Error)
        c.Fault = Where(r.Read.Error->Line) + r.Read.Error->Message;
      c.Content = ContentDigest(r.Read.List);
      g.Copies.push_back(std::move(c));
    }
    const TCopy* best = nullptr;
    for (const TCopy& c : g.Copies) {
      if (!c.Whole) continue;
      // Copies alike are one list mailed twice: the first by path stays,
      // whichever was saved later.
      if (!best || c.Records > best->Records ||
          (c.Records == best->Records && c.Content != best->Content && c.Modified > best->Modified))
        best = &c;
    }
    if (best) g.Kept = best->File;
    return g;
  }

  // Why a copy is passed over for the kept one, for its row.
  QString PassedOver(const TCopies& g, std::size_t file) const {
    const TCopy* kept = nullptr;
    const TCopy* self = nullptr;
    for (const TCopy& c : g.Copies) {
      if (c.File == *g.Kept) kept = &c;
      if (c.File == file) self = &c;
    }
    auto facts = [&](const TCopy& c) {
      return TCopyFacts{files_[c.File].Display, c.Whole, c.Records, c.Modified, c.Content, c.Fault};
    };
    return PassedOverText(facts(*kept), facts(*self));
  }

  void Handle(std::size_t index, TReadFile& got) {
    const TInputFile file = files_[index];
    const TListFile& list = got.Read.List;
    if (const auto group = groupOf_.constFind(index); group != groupOf_.constEnd()) {
      const TCopies& g = Decide(*group);
      if (g.Kept && *g.Kept != index) {
        // The copies share their date and area, so the filters take or
        // leave them all.
        if (LeftOut(list)) {
          ++result_.LeftOut;
          return;
        }
        ++result_.Duplicates;
        const QString why = PassedOver(g, index);
        Report(file, 0, why);
        const bool whole = got.IoError.isEmpty() && !got.Read.Error;
        ListRow(file, list, whole ? std::optional<int>(int(list.Entries.size())) : std::nullopt, why);
        return;
      }
    }
    if (!got.IoError.isEmpty())
      return Problem(file, {}, 0, QStringLiteral("The file cannot be read: %1").arg(got.IoError));
    if (got.Read.Error) return Problem(file, list, got.Read.Error->Line, got.Read.Error->Message);
    if (LeftOut(list)) {
      ++result_.LeftOut;
      return;
    }

    const QDate date = *ReadListDate(list.Date, u'/');
    const bool prepared = got.Prepared && got.Rows.size() == list.Entries.size();
    const QString remark = prepared ? got.Remark : ListRemarks(list, names_, &found_);
    if (!remark.isEmpty()) {
      ++result_.Remarks;
      Report(file, 0, remark);
    }
    ++result_.Collected;
    ListRow(file, list, int(list.Entries.size()), remark);
    const TWorkbookCell number = NumberCell(listNo_);
    for (std::size_t i = 0; i < list.Entries.size(); ++i) {
      Tally(prepared ? got.Found[i] : found_[i], date, list.Entries[i]);
      if (prepared) {
        TRow& row = got.Rows[i];
        row[0] = number;
        Record(row);
      } else {
        RecordRowCells(row_, listNo_, list.Entries[i], found_[i]);
        Record(row_);
      }
    }
  }

  // A record of a catalogue species is counted in that species' tally,
  // kept by its place in the catalogue; the summary, which looks tallies up
  // by key, gets them at the end. Others go to the summary at once.
  void Tally(const TSpeciesName* species, const QDate& date, const TListEntry& entry) {
    if (!species) return summary_.Add(listNo_, date, entry);
    TSpeciesSummary::Count(known_[std::size_t(species - names_.All().data())], listNo_, date, entry);
  }

  void Record(const TRow& row) {
    // A workbook sheet holds a little over a million rows; a collection
    // bigger than that goes on in further Records sheets.
    if (book_.RowCount(records_) >= kXlsxMaxRows)
      records_ = AddRecordsSheet(QStringLiteral("Records (%1)").arg(++recordSheets_));
    book_.AppendRow(records_, row);
  }

  void WriteSpecies() {
    for (const TSpeciesTally& t : known_)
      if (t.Lists > 0) summary_.Put(t);
    for (const TSpeciesTally* t : summary_.Ordered(names_)) {
      SpeciesRowCells(row_, *t, names_, result_.Collected);
      book_.AppendRow(species_, row_);
    }
  }

  const TCollectOptions& options_;
  const TSpeciesNames& names_;
  std::vector<TSpeciesTally> known_;  // by place in the catalogue
  TListFileNames files_;
  TXlsxStream book_;
  TProgress progress_;
  int lists_ = 0, records_ = 0, species_ = 0;
  int recordSheets_ = 1;
  int listNo_ = 0;
  std::vector<TWorkbookCell> row_;
  std::vector<const TSpeciesName*> found_;  // the catalogue's entry of each record of the list at hand
  TSpeciesSummary summary_;
  QHash<std::size_t, std::size_t> groupOf_;  // file -> its copies, for files that have copies
  std::vector<TCopies> groups_;
  TCollectResult result_;
};

}  // namespace

// Where the workbook failed, in plain words: what the secretary can do.
QString WorkbookFailure(const QString& output, const QString& message) {
  const QFileInfo target(output);
  const QString folder = QDir::toNativeSeparators(target.absolutePath());
  QString why;
  if (!QFileInfo(folder).isDir()) {
    why = QStringLiteral("the folder %1 does not exist").arg(folder);
  } else if (!QFileInfo(folder).isWritable()) {
    why = QStringLiteral("you are not allowed to write in the folder %1").arg(folder);
  } else {
    const QStorageInfo disk(folder);
    if (disk.isValid() && disk.bytesAvailable() < (qint64(1) << 20))
      why = QStringLiteral("the disk is full");
    else
      why = message;
  }
  return QStringLiteral("The workbook %1 was not written: %2. Any older workbook of that name is left as it was.")
      .arg(output, why);
}

namespace {

// "1 list", "2 lists".
QString Counted(int n, const char* one, const char* many) {
  return QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(n == 1 ? one : many));
}

TCollectResult CollectWithStore(const TCollectOptions& options, const TSpeciesNames& names) {
  // A workbook that is one of the files named would be lost; in a folder
  // only .lst files are read, and the workbook is .xlsx.
  // A missing input stops the run before the store is opened or made.
  char resolved[PATH_MAX], other[PATH_MAX];
  const bool output = !options.Output.isEmpty() && ::realpath(QFile::encodeName(options.Output).constData(), resolved);
  // With --prune, an input that is gone from a folder that is there (a
  // club folder moved or renamed) is not missing: what the store knows
  // under it is forgotten.
  TCollectOptions there = options;
  there.Inputs.clear();
  there.NativeInputs.clear();
  QList<QByteArray> gone;
  for (qsizetype n = 0; n < options.Inputs.size(); ++n) {
    const QByteArray input = options.NativeInputs.size() == options.Inputs.size() ? options.NativeInputs[n]
                                                                                     : QFile::encodeName(options.Inputs[n]);
    struct stat st {};
    if (::stat(input.constData(), &st) != 0) {
      const int err = errno;
      struct stat parent {};
      const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(input)).absolutePath());
      if (options.Prune && (err == ENOENT || err == ENOTDIR) && ::stat(folder.constData(), &parent) == 0 &&
          S_ISDIR(parent.st_mode) && ::access(folder.constData(), R_OK | X_OK) == 0) {
        gone << input;
        options.WriteError(QStringLiteral("%1: no longer there; what the store knows under it is forgotten (--prune)\n")
                               .arg(options.Inputs[n]));
        continue;
      }
      throw EQbxError(QStringLiteral("%1: no such file or folder").arg(options.Inputs[n]));
    }
    there.Inputs << options.Inputs[n];
    there.NativeInputs << input;
    if (output && ::realpath(input.constData(), other) && qstrcmp(resolved, other) == 0)
      throw EQbxError(QStringLiteral("the workbook %1 is one of the files to collect; name another workbook with -o")
                          .arg(options.Output));
  }
  const TCollectResult result = CollectIntoStore(there, names, gone);
  if (!options.Quiet && result.Failure.isEmpty()) {
    QString summary = QStringLiteral("%1 of %2 new or changed, %3 collected from them into %4, which holds %5")
                          .arg(result.Files - result.Unchanged)
                          .arg(Counted(result.Files, "list file", "list files"))
                          .arg(Counted(result.Collected, "list", "lists"))
                          .arg(store::TStore::ShownName(options.Database))
                          .arg(Counted(result.Stored, "list", "lists"));
    if (!options.Output.isEmpty()) summary += QStringLiteral("; workbook %1").arg(options.Output);
    QStringList notes;
    if (result.Duplicates)
      notes << Counted(result.Duplicates, "copy of a list collected already", "copies of lists collected already");
    if (result.Problems) notes << QStringLiteral("%1 with problems").arg(result.Problems);
    if (result.Remarks) notes << QStringLiteral("%1 collected with remarks").arg(result.Remarks);
    if (result.Folders) notes << Counted(result.Folders, "folder that cannot be read", "folders that cannot be read");
    if (result.LeftOut) notes << QStringLiteral("%1 outside the dates or area asked for").arg(result.LeftOut);
    if (result.Pruned) notes << Counted(result.Pruned, "file gone, forgotten", "files gone, forgotten");
    if (result.Moved) notes << Counted(result.Moved, "file moved, known by its content", "files moved, known by their content");
    if (!notes.isEmpty()) summary += QStringLiteral(" (") + notes.join(QStringLiteral(", ")) + u')';
    // Problems are told in the run that reads the file; the store keeps
    // them, and a run that read nothing new says they are still there.
    if (result.StoredProblems)
      summary += QStringLiteral("; the store holds %1 (see the Lists sheet)")
                     .arg(Counted(result.StoredProblems, "file with a problem", "files with problems"));
    options.WriteError(summary + u'\n');
  }
  return result;
}

}  // namespace

int TCollectResult::ExitStatus() const {
  if (!Failure.isEmpty()) return 3;
  return Problems > 0 || Remarks > 0 || Folders > 0 ? 1 : 0;
}


TCollectResult Collect(const TCollectOptions& given) {
  TCollectOptions options = given;
  if (!options.WriteError)
    options.WriteError = [](const QString& text) {
      std::fputs(text.toLocal8Bit().constData(), stderr);
      std::fflush(stderr);
    };
  TSpeciesNames names;
  if (!options.Catalogue.isEmpty()) {
    const TFileBytes catalogue = ReadOrdinaryFile(QFile::encodeName(options.Catalogue), kMaxCatalogueBytes);
    if (!catalogue.Error.isEmpty())
      throw EQbxError(QStringLiteral("the catalogue %1 cannot be read: %2").arg(options.Catalogue, catalogue.Error));
    names = TSpeciesNames::FromBytes(catalogue.Bytes);
  }
  if (!options.Database.isEmpty()) return CollectWithStore(options, names);
  TListFileNames files = FindListFiles(options.Inputs, options.NativeInputs);

  // Writing the workbook over one of the files it is made from would lose
  // that file.
  char resolved[PATH_MAX];
  if (::realpath(QFile::encodeName(options.Output).constData(), resolved) && files.Holds(QByteArray(resolved)))
    throw EQbxError(QStringLiteral("the workbook %1 is one of the files to collect; name another workbook with -o")
                        .arg(options.Output));
  int total = 0;
  for (std::size_t i = 0; i < files.size(); ++i) total += files.HasProblem(i) ? 0 : 1;


  TCollectResult result;
  try {
    TRun run(options, names, std::move(files));
    result = run.Go();
  } catch (const EQbxError& e) {
    result = {};
    result.Files = total;
    result.Failure = WorkbookFailure(options.Output, e.Message());
    options.WriteError(result.Failure + u'\n');
    return result;
  }
  if (!options.Quiet) {
    QString summary = QStringLiteral("%1 of %2 list files collected into %3").arg(result.Collected).arg(result.Files).arg(options.Output);
    QStringList notes;
    if (result.Duplicates) notes << Counted(result.Duplicates, "duplicate counted once", "duplicates counted once");
    if (result.Problems) notes << QStringLiteral("%1 with problems").arg(result.Problems);
    if (result.Remarks) notes << QStringLiteral("%1 collected with remarks").arg(result.Remarks);
    if (result.Folders) notes << Counted(result.Folders, "folder that cannot be read", "folders that cannot be read");
    if (result.LeftOut) notes << QStringLiteral("%1 outside the dates or area asked for").arg(result.LeftOut);
    if (!notes.isEmpty()) summary += QStringLiteral(" (") + notes.join(QStringLiteral(", ")) + u')';
    options.WriteError(summary + u'\n');
  }
  return result;
}

}  // namespace qbx::collect

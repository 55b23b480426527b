#include "Collector.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStorageInfo>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "FileRead.h"
#include "Progress.h"
#include "ReadAhead.h"
#include "SpeciesSummary.h"
#include "model/ListFile.h"
#include "model/SpeciesNames.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"
#include "workbook/XlsxStream.h"

namespace qbx::collect {
namespace {

QString BreedingText(const TListEntry& e) {
  if (e.BreedingIndex >= 1 && e.BreedingIndex <= 5) return BreedingItemText(e.BreedingIndex);
  // A code the program has no item for is shown as written, not dropped.
  return e.BreedingIndex == 0 ? QString() : e.Breeding;
}

// A text that does not fit a workbook cell is cut, and the cut shows.
const QString kCutMark = QStringLiteral(" [cut]");

bool TooLong(const QString& text) { return !CellTextFits(text); }

QString Fit(const QString& text) {
  if (!TooLong(text)) return text;
  return text.left(kMaxCellText - kCutMark.size()) + kCutMark;
}

TWorkbookCell FitText(const QString& text) { return TextCell(Fit(text)); }
TWorkbookCell FitCell(const QString& text) { return TooLong(text) ? FitText(text) : CellOf(text); }

// "06:30" as minutes after midnight; nothing for other text.
std::optional<int> TimeOfDay(QStringView text) {
  text = text.trimmed();
  const qsizetype colon = text.indexOf(u':');
  if (colon < 1 || colon > 2 || text.size() - colon != 3) return std::nullopt;
  int h = 0, m = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (i == colon) continue;
    const QChar c = text[i];
    if (c < u'0' || c > u'9') return std::nullopt;
    (i < colon ? h : m) = (i < colon ? h : m) * 10 + (c.unicode() - u'0');
  }
  if (h > 23 || m > 59) return std::nullopt;
  return h * 60 + m;
}

TWorkbookCell TimeOrText(const QString& text) {
  if (const std::optional<int> t = TimeOfDay(text)) return TimeCell(*t);
  return FitText(text);
}

// A file name as text: UTF-8, else Windows-1252, as the lists themselves.
QString NameText(const QByteArray& native) { return DecodeText(native); }

bool IsListFile(const QByteArray& name) {
  return name.size() >= 4 && qstrnicmp(name.constData() + name.size() - 4, ".lst", 4) == 0;
}

// The companion a Mac writes beside each file of an archive, ._name, holds
// the file's Finder details, never a list.
bool IsMacCompanion(const QByteArray& name) { return name.startsWith("._"); }

class TRun {
 public:
  TRun(const TCollectOptions& options, const TSpeciesNames& names, std::vector<TInputFile> files)
      : options_(options),
        names_(names),
        files_(std::move(files)),
        book_(options.Output),
        progress_(int(files_.size()), options.ProgressAfter, options.Quiet, options.WriteError, options.Now) {
    lists_ = book_.AddTable(QStringLiteral("Lists"),
                            {"List", "File", "Observer", "Area", "Date", "Start", "Stop", "Records", "Problem"},
                            {cfGeneral, cfGeneral, cfGeneral, cfGeneral, cfDate, cfTime, cfTime});
    species_ = book_.AddTable(QStringLiteral("Species"),
                              {"Key", "English", "Afrikaans", "Lists", "Reporting rate", "First date", "Last date",
                               "Highest breeding code", "Sum of No"},
                              {cfGeneral, cfGeneral, cfGeneral, cfGeneral, cfPercent, cfDate, cfDate});
    records_ = AddRecordsSheet(QStringLiteral("Records"));
  }

  TCollectResult Go() {
    std::vector<QByteArray> paths;
    paths.reserve(files_.size());
    for (const TInputFile& f : files_)
      if (f.Problem.isEmpty()) paths.push_back(f.Native);
    result_.Files = int(paths.size());
    FindCopies();
    TReadAhead reader(std::move(paths));
    for (std::size_t i = 0; i < files_.size(); ++i) {
      if (!files_[i].Problem.isEmpty()) {
        FolderRow(files_[i]);
      } else {
        Handle(i, reader.Next());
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
    return book_.AddTable(name, {"List", "Key", "English", "Afrikaans", "Seen or heard", "No", "Count", "Breeding",
                                 "Notes"});
  }

  void Report(const TInputFile& file, int line, const QString& reason) {
    progress_.Interrupt();
    const QString where = line > 0 ? QStringLiteral("%1:%2: ").arg(file.Path).arg(line) : file.Path + QStringLiteral(": ");
    options_.WriteError(where + reason + u'\n');
  }

  // count: the records of the list; none when it was not read whole.
  void ListRow(const TInputFile& file, const TListFile& list, std::optional<int> count, const QString& problem) {
    row_.clear();
    row_.push_back(NumberCell(++listNo_));
    row_.push_back(FitText(file.Display));
    row_.push_back(FitText(list.Observer));
    row_.push_back(FitText(list.Area));
    if (const std::optional<QDate> date = ReadListDate(list.Date, u'/'))
      row_.push_back(DateCell(*date));
    else
      row_.push_back(FitText(list.Date));
    row_.push_back(TimeOrText(list.Start));
    row_.push_back(TimeOrText(list.Stop));
    row_.push_back(count ? NumberCell(*count) : TWorkbookCell{});
    row_.push_back(FitText(problem));
    book_.AppendRow(lists_, row_);
  }

  void FolderRow(const TInputFile& folder) {
    ++result_.Folders;
    Report(folder, 0, QStringLiteral("the folder cannot be read (%1); the lists in it are not collected")
                          .arg(folder.Problem));
    row_.clear();
    row_.push_back(TWorkbookCell{});
    row_.push_back(FitText(folder.Display));
    row_.resize(8);
    row_.push_back(FitText(QStringLiteral("The folder cannot be read (%1). The lists in it are not collected.")
                               .arg(folder.Problem)));
    book_.AppendRow(lists_, row_);
  }

  static QString Where(int line) { return line > 0 ? QStringLiteral("Line %1: ").arg(line) : QString(); }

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
    // every other file, keep both cores busy.
    std::vector<std::optional<QByteArray>> outings(files_.size());
    auto read = [&](std::size_t from) {
      for (std::size_t i = from; i < files_.size(); i += 2)
        if (files_[i].Problem.isEmpty()) outings[i] = OutingOfFile(files_[i].Native);
    };
    try {
      std::thread other(read, 1);
      read(0);
      other.join();
    } catch (const std::system_error&) {  // no thread to be had: one after the other
      read(0);
      read(1);
    }
    QHash<QByteArray, std::size_t> first;  // outing -> the file that has it first
    for (std::size_t i = 0; i < files_.size(); ++i) {
      const std::optional<QByteArray>& outing = outings[i];
      if (!outing) continue;
      const auto found = first.constFind(*outing);
      if (found == first.constEnd()) {
        first.insert(*outing, i);
        continue;
      }
      const std::size_t f = *found;
      auto group = groupOf_.constFind(f);
      if (group == groupOf_.constEnd()) {
        groups_.emplace_back();
        groups_.back().Files.push_back(f);
        group = groupOf_.insert(f, groups_.size() - 1);
      }
      groups_[*group].Files.push_back(i);
      groupOf_.insert(i, *group);
    }
  }

  TCopies& Decide(std::size_t group) {
    TCopies& g = groups_[group];
    if (g.Decided) return g;
    g.Decided = true;
    for (std::size_t f : g.Files) {
      const TReadFile r = ReadOneListFile(files_[f].Native);
      TCopy c;
      c.File = f;
      c.Whole = r.IoError.isEmpty() && !r.Read.Error;
      c.Records = int(r.Read.List.Entries.size());
      c.Modified = r.Modified;
      if (!r.IoError.isEmpty())
        c.Fault = QStringLiteral("The file cannot be read: ") + r.IoError;
      else if (r.Read.Error)
        c.Fault = Where(r.Read.Error->Line) + r.Read.Error->Message;
      QCryptographicHash hash(QCryptographicHash::Sha256);
      for (const TListEntry& e : r.Read.List.Entries) hash.addData(DetailLine(e).toUtf8() + '\n');
      c.Content = hash.result();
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
    const QString& name = files_[*g.Kept].Display;
    if (!self->Whole)
      return self->Fault + QStringLiteral(". Not collected: %1, a whole copy of this list, is collected instead.").arg(name);
    if (self->Content == kept->Content) return QStringLiteral("Duplicate of %1; counted once.").arg(name);
    if (kept->Records > self->Records)
      return QStringLiteral("Not collected: %1, a copy of this list with more records (%2, this one %3), is collected "
                            "instead.")
          .arg(name).arg(kept->Records).arg(self->Records);
    if (kept->Modified > self->Modified)
      return QStringLiteral("Not collected: %1, a newer copy of this list, is collected instead.").arg(name);
    return QStringLiteral("Not collected: %1, a copy of this list with the same number of records, is collected "
                          "instead.")
        .arg(name);
  }

  void Handle(std::size_t index, const TReadFile& got) {
    const TInputFile& file = files_[index];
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
    const QString remark = Remarks(list);
    if (!remark.isEmpty()) {
      ++result_.Remarks;
      Report(file, 0, remark);
    }
    ++result_.Collected;
    ListRow(file, list, int(list.Entries.size()), remark);
    for (std::size_t i = 0; i < list.Entries.size(); ++i) {
      summary_.Add(listNo_, date, list.Entries[i]);
      Record(list.Entries[i], found_[i]);
    }
  }

  // What the secretary should know about a list that is collected: keys the
  // catalogue lacks, whose records carry no names, and texts too long for a
  // cell, which are cut. Keeps the catalogue's entry of each record in
  // found_, for the records' rows.
  QString Remarks(const TListFile& list) {
    QStringList unknown;
    QSet<QString> seen;
    QStringList cutLines;
    bool cutHeader = TooLong(list.Observer) || TooLong(list.Area) || TooLong(list.Date) || TooLong(list.Start) ||
                     TooLong(list.Stop);
    found_.assign(list.Entries.size(), nullptr);
    const bool catalogue = !names_.All().empty();
    for (std::size_t i = 0; i < list.Entries.size(); ++i) {
      const TListEntry& e = list.Entries[i];
      if (catalogue) found_[i] = names_.Find(e.Key);
      if (catalogue && !found_[i]) {
        const QString folded = e.Key.toUpper();
        if (!seen.contains(folded)) {
          seen.insert(folded);
          unknown << Fit(e.Key).left(40);
        }
      }
      if (TooLong(e.Key) || TooLong(e.No) || TooLong(e.Count) || (e.Notes && TooLong(*e.Notes)))
        cutLines << QString::number(e.Line);
    }
    QStringList parts;
    if (!unknown.isEmpty()) {
      constexpr int kShown = 10;
      QString keys = unknown.mid(0, kShown).join(QStringLiteral(", "));
      if (unknown.size() > kShown) keys += QStringLiteral(" and %1 more").arg(unknown.size() - kShown);
      parts << QStringLiteral("Species keys not in the catalogue: %1; their records are kept without names.").arg(keys);
    }
    if (cutHeader)
      parts << QStringLiteral("A header value is longer than a workbook cell holds (%1 characters) and was cut, marked "
                              "[cut].")
                   .arg(kMaxCellText);
    if (!cutLines.isEmpty()) {
      if (cutLines.size() > 10) cutLines = cutLines.mid(0, 10) << QStringLiteral("...");
      parts << QStringLiteral("Texts longer than a workbook cell holds (%1 characters) were cut, marked [cut], in "
                              "line %2.")
                   .arg(kMaxCellText).arg(cutLines.join(QStringLiteral(", ")));
    }
    return parts.join(u' ');
  }

  void Record(const TListEntry& e, const TSpeciesName* s) {
    // A workbook sheet holds a little over a million rows; a collection
    // bigger than that goes on in further Records sheets.
    if (book_.RowCount(records_) >= kXlsxMaxRows)
      records_ = AddRecordsSheet(QStringLiteral("Records (%1)").arg(++recordSheets_));
    row_.clear();
    row_.push_back(NumberCell(listNo_));
    row_.push_back(FitCell(e.Key));
    row_.push_back(s ? FitText(s->English) : TWorkbookCell{});
    row_.push_back(s ? FitText(s->Afrikaans) : TWorkbookCell{});
    row_.push_back(TextCell(e.Sighting == siHeard ? QStringLiteral("h") : e.Sighting == siSeen ? QStringLiteral("s")
                                                                                               : QString()));
    row_.push_back(FitCell(e.No));
    row_.push_back(FitCell(e.Count));
    row_.push_back(FitText(BreedingText(e)));
    row_.push_back(FitText(e.Notes.value_or(QString())));
    book_.AppendRow(records_, row_);
  }

  void WriteSpecies() {
    for (const TSpeciesTally* t : summary_.Ordered(names_)) {
      const TSpeciesName* s = names_.Find(t->Key);
      row_.clear();
      row_.push_back(FitCell(t->Key));
      row_.push_back(s ? FitText(s->English) : TWorkbookCell{});
      row_.push_back(s ? FitText(s->Afrikaans) : TWorkbookCell{});
      row_.push_back(NumberCell(t->Lists));
      row_.push_back(NumberCell(double(t->Lists) / result_.Collected));
      row_.push_back(DateCell(t->First));
      row_.push_back(DateCell(t->Last));
      row_.push_back(TextCell(BreedingItemText(t->HighestBreeding)));
      // Empty when no list gave a whole number: nothing was counted, which
      // is not the same as a count of none.
      row_.push_back(t->Counted ? NumberCell(double(t->Sum)) : TWorkbookCell{});
      book_.AppendRow(species_, row_);
    }
  }

  const TCollectOptions& options_;
  const TSpeciesNames& names_;
  std::vector<TInputFile> files_;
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

// The .lst files under a folder, at any depth, by the names the disk holds.
void Walk(const QByteArray& folder, const QByteArray& relative, std::vector<std::pair<QByteArray, QString>>& found) {
  const QByteArray path = relative.isEmpty() ? folder : folder + '/' + relative;
  DIR* dir = ::opendir(path.constData());
  if (!dir) {
    // Kept as an entry whose name ends in "/", sorted among the files.
    found.emplace_back(relative + '/', FileErrorText(errno));
    return;
  }
  std::vector<QByteArray> subfolders;
  while (const dirent* entry = ::readdir(dir)) {
    const QByteArray name(entry->d_name);
    if (name == "." || name == "..") continue;
    const QByteArray child = relative.isEmpty() ? name : relative + '/' + name;
    bool isFolder = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN) {  // a file system that does not say
      struct stat st {};
      if (::lstat((folder + '/' + child).constData(), &st) != 0) continue;
      isFolder = S_ISDIR(st.st_mode);
    }
    if (isFolder) {
      // A Mac archive's folder of companions holds no lists.
      if (name != "__MACOSX") subfolders.push_back(child);
    } else if (IsListFile(name) && !IsMacCompanion(name)) {
      // Links and anything else named .lst are listed, and reading tells
      // what they are; links to folders are not followed, so a link round
      // in a circle cannot trap the search.
      found.emplace_back(child, QString());
    }
  }
  ::closedir(dir);
  for (const QByteArray& sub : subfolders) Walk(folder, sub, found);
}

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

}  // namespace

int TCollectResult::ExitStatus() const {
  if (!Failure.isEmpty()) return 3;
  return Problems > 0 || Remarks > 0 || Folders > 0 ? 1 : 0;
}

std::vector<TInputFile> FindListFiles(const QStringList& givenInputs, const QList<QByteArray>& nativeInputs) {
  std::vector<TInputFile> files;
  QSet<QByteArray> known;
  auto add = [&](const QByteArray& native, const QString& path, const QString& display) {
    char resolved[PATH_MAX];
    const QByteArray canonical = ::realpath(native.constData(), resolved) ? QByteArray(resolved) : native;
    if (known.contains(canonical)) return;
    known.insert(canonical);
    files.push_back({path, display, native, {}});
  };
  for (qsizetype n = 0; n < givenInputs.size(); ++n) {
    const bool raw = nativeInputs.size() == givenInputs.size();
    const QByteArray native = raw ? nativeInputs[n] : QFile::encodeName(givenInputs[n]);
    const QString input = raw ? NameText(native) : givenInputs[n];
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) {
      throw EQbxError(QStringLiteral("%1: no such file or folder").arg(input));
    }
    if (S_ISDIR(st.st_mode)) {
      std::vector<std::pair<QByteArray, QString>> found;
      Walk(native, {}, found);
      std::sort(found.begin(), found.end());
      const QString prefix = input.endsWith(u'/') ? input : input + u'/';
      for (const auto& [relative, problem] : found) {
        const QString display = relative == "/" ? input : NameText(relative);
        if (!problem.isEmpty()) {
          files.push_back({prefix + display, display, native + '/' + relative, problem});
          continue;
        }
        add(native + '/' + relative, prefix + display, display);
      }
    } else {
      add(native, input, input);
    }
  }
  return files;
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
  std::vector<TInputFile> files = FindListFiles(options.Inputs, options.NativeInputs);

  // Writing the workbook over one of the files it is made from would lose
  // that file.
  char resolved[PATH_MAX];
  if (::realpath(QFile::encodeName(options.Output).constData(), resolved)) {
    const QByteArray output(resolved);
    for (const TInputFile& f : files) {
      char other[PATH_MAX];
      if (f.Problem.isEmpty() && ::realpath(f.Native.constData(), other) && output == other)
        throw EQbxError(QStringLiteral("the workbook %1 is one of the files to collect; name another workbook with -o")
                            .arg(options.Output));
    }
  }
  int total = 0;
  for (const TInputFile& f : files) total += f.Problem.isEmpty() ? 1 : 0;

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
    if (result.Duplicates) notes << QStringLiteral("%1 duplicate(s) counted once").arg(result.Duplicates);
    if (result.Problems) notes << QStringLiteral("%1 with problems").arg(result.Problems);
    if (result.Remarks) notes << QStringLiteral("%1 collected with remarks").arg(result.Remarks);
    if (result.Folders) notes << QStringLiteral("%1 folders that cannot be read").arg(result.Folders);
    if (result.LeftOut) notes << QStringLiteral("%1 outside the dates or area asked for").arg(result.LeftOut);
    if (!notes.isEmpty()) summary += QStringLiteral(" (") + notes.join(QStringLiteral(", ")) + u')';
    options.WriteError(summary + u'\n');
  }
  return result;
}

}  // namespace qbx::collect

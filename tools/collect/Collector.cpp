#include "Collector.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstdio>

#include "Progress.h"
#include "ReadAhead.h"
#include "SpeciesSummary.h"
#include "app/ListFile.h"
#include "app/SpeciesNames.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"
#include "platform/XlsxStream.h"

namespace qbx::collect {
namespace {

QString BreedingText(const TListEntry& e) {
  if (e.BreedingIndex >= 1 && e.BreedingIndex <= 5) return BreedingItemText(e.BreedingIndex);
  // A code the program has no item for is shown as written, not dropped.
  return e.BreedingIndex == 0 ? QString() : e.Breeding;
}

// The same outing mailed twice: the same observer, area, date and times,
// letter case and blanks around the values aside. Kept as a digest, so the
// check costs sixteen bytes a list however long the names are.
QByteArray OutingDigest(const TListFile& list, const QDate& date) {
  const QString key = list.Observer.trimmed().toCaseFolded() + u'\x1f' + list.Area.trimmed().toCaseFolded() +
                      u'\x1f' + date.toString(Qt::ISODate) + u'\x1f' + list.Start.trimmed() + u'\x1f' +
                      list.Stop.trimmed();
  return QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).first(16);
}

class TRun {
 public:
  TRun(const TCollectOptions& options, const TSpeciesNames& names, std::vector<TInputFile> files)
      : options_(options),
        names_(names),
        files_(std::move(files)),
        book_(options.Output),
        progress_(int(files_.size()), options.ProgressAfter, options.Quiet, options.WriteError, options.Now) {
    lists_ = book_.AddSheet(QStringLiteral("Lists"));
    records_ = book_.AddSheet(QStringLiteral("Records"));
    species_ = book_.AddSheet(QStringLiteral("Species"));
    Header(lists_, {"List", "File", "Observer", "Area", "Date", "Start", "Stop", "Count", "Problem"});
    RecordsHeader();
    Header(species_, {"Key", "English", "Afrikaans", "Lists", "Reporting rate", "First date", "Last date",
                      "Highest breeding code", "Sum of No"});
  }

  TCollectResult Go() {
    result_.Files = int(files_.size());
    std::vector<QString> paths;
    paths.reserve(files_.size());
    for (const TInputFile& f : files_) paths.push_back(f.Path);
    TReadAhead reader(std::move(paths));
    for (std::size_t i = 0; i < files_.size(); ++i) {
      Handle(files_[i], reader.Next());
      progress_.Update(int(i) + 1);
    }
    progress_.Finish(int(files_.size()));
    WriteSpecies();
    book_.Commit();
    return result_;
  }

 private:
  void Header(int sheet, std::initializer_list<const char*> titles) {
    row_.clear();
    for (const char* t : titles) row_.push_back(TextCell(QString::fromLatin1(t)));
    book_.AppendRow(sheet, row_);
  }
  void RecordsHeader() {
    Header(records_, {"List", "Key", "English", "Afrikaans", "Seen or heard", "No", "Count", "Breeding", "Notes"});
  }

  void Report(const TInputFile& file, int line, const QString& reason) {
    progress_.Interrupt();
    const QString where = line > 0 ? QStringLiteral("%1:%2: ").arg(file.Path).arg(line) : file.Path + QStringLiteral(": ");
    options_.WriteError(where + reason + u'\n');
  }

  // count: the records collected from the list; none when it was not.
  void ListRow(const TInputFile& file, const TListFile& list, const QString& date, std::optional<int> count,
               const QString& problem) {
    row_.clear();
    row_.push_back(NumberCell(++listNo_));
    row_.push_back(TextCell(file.Display));
    row_.push_back(TextCell(list.Observer));
    row_.push_back(TextCell(list.Area));
    row_.push_back(TextCell(date));
    row_.push_back(TextCell(list.Start));
    row_.push_back(TextCell(list.Stop));
    row_.push_back(count ? NumberCell(*count) : TWorkbookCell{});
    row_.push_back(TextCell(problem));
    book_.AppendRow(lists_, row_);
  }

  void Problem(const TInputFile& file, const TListFile& list, int line, const QString& reason) {
    ++result_.Problems;
    Report(file, line, reason + QStringLiteral("; the list is not collected"));
    const QString where = line > 0 ? QStringLiteral("Line %1: ").arg(line) : QString();
    ListRow(file, list, list.Date, {}, where + reason + QStringLiteral(". Not collected."));
  }

  void Handle(const TInputFile& file, const TReadFile& got) {
    if (!got.IoError.isEmpty())
      return Problem(file, {}, 0, QStringLiteral("The file cannot be read (%1)").arg(got.IoError));
    const TListReadResult& read = got.Read;
    if (read.Error) return Problem(file, read.List, read.Error->Line, read.Error->Message);

    const TListFile& list = read.List;
    const QDate date = *ReadListDate(list.Date, u'/');
    if ((options_.From && date < *options_.From) || (options_.To && date > *options_.To) ||
        (!options_.Area.isEmpty() && !list.Area.contains(options_.Area, Qt::CaseInsensitive))) {
      ++result_.LeftOut;
      return;
    }

    const QString isoDate = date.toString(Qt::ISODate);
    const QByteArray digest = OutingDigest(list, date);
    if (const auto first = seen_.constFind(digest); first != seen_.constEnd()) {
      ++result_.Duplicates;
      const QString& original = files_[std::size_t(*first)].Display;
      Report(file, 0, QStringLiteral("the same list as %1, counted once").arg(original));
      ListRow(file, list, isoDate, {}, QStringLiteral("Duplicate of %1; counted once.").arg(original));
      return;
    }
    seen_.insert(digest, int(&file - files_.data()));

    ++result_.Collected;
    ListRow(file, list, isoDate, int(list.Entries.size()), {});
    for (const TListEntry& e : list.Entries) {
      summary_.Add(listNo_, date, e);
      Record(e);
    }
  }

  void Record(const TListEntry& e) {
    // A workbook sheet holds a little over a million rows; a collection
    // bigger than that goes on in further Records sheets.
    if (book_.RowCount(records_) >= kXlsxMaxRows) {
      records_ = book_.AddSheet(QStringLiteral("Records (%1)").arg(++recordSheets_));
      RecordsHeader();
    }
    const TSpeciesName* s = names_.Find(e.Key);
    row_.clear();
    row_.push_back(NumberCell(listNo_));
    row_.push_back(CellOf(e.Key));
    row_.push_back(s ? TextCell(s->English) : TWorkbookCell{});
    row_.push_back(s ? TextCell(s->Afrikaans) : TWorkbookCell{});
    row_.push_back(TextCell(e.Sighting == siHeard ? QStringLiteral("h") : e.Sighting == siSeen ? QStringLiteral("s")
                                                                                               : QString()));
    row_.push_back(CellOf(e.Col5));
    row_.push_back(CellOf(e.Col6));
    row_.push_back(TextCell(BreedingText(e)));
    row_.push_back(TextCell(e.Col8.value_or(QString())));
    book_.AppendRow(records_, row_);
  }

  void WriteSpecies() {
    for (const TSpeciesTally* t : summary_.Ordered(names_)) {
      const TSpeciesName* s = names_.Find(t->Key);
      row_.clear();
      row_.push_back(CellOf(t->Key));
      row_.push_back(s ? TextCell(s->English) : TWorkbookCell{});
      row_.push_back(s ? TextCell(s->Afrikaans) : TWorkbookCell{});
      row_.push_back(NumberCell(t->Lists));
      row_.push_back(NumberCell(double(t->Lists) / result_.Collected));
      row_.push_back(TextCell(t->First.toString(Qt::ISODate)));
      row_.push_back(TextCell(t->Last.toString(Qt::ISODate)));
      row_.push_back(TextCell(BreedingItemText(t->HighestBreeding)));
      row_.push_back(NumberCell(double(t->Sum)));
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
  TSpeciesSummary summary_;
  QHash<QByteArray, int> seen_;  // outing digest -> index of the file that brought it first
  TCollectResult result_;
};

bool IsListFile(const QString& name) { return name.endsWith(QStringLiteral(".lst"), Qt::CaseInsensitive); }

}  // namespace

int TCollectResult::ExitStatus() const {
  if (!Failure.isEmpty()) return 3;
  return Problems > 0 ? 1 : 0;
}

std::vector<TInputFile> FindListFiles(const QStringList& inputs) {
  std::vector<TInputFile> files;
  QSet<QString> known;
  auto add = [&](const QString& path, const QString& display) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (known.contains(canonical)) return;
    known.insert(canonical);
    files.push_back({path, display});
  };
  for (const QString& input : inputs) {
    const QFileInfo info(input);
    if (info.isDir()) {
      const QDir root(info.absoluteFilePath());
      std::vector<QString> found;
      QDirIterator it(input, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
      while (it.hasNext()) {
        const QString path = it.next();
        if (IsListFile(path)) found.push_back(path);
      }
      std::sort(found.begin(), found.end());
      for (const QString& path : found) add(path, root.relativeFilePath(QFileInfo(path).absoluteFilePath()));
    } else if (info.isFile()) {
      add(input, input);
    } else {
      throw EQbxError(QStringLiteral("%1: no such file or folder").arg(input));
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
  const TSpeciesNames names = options.Catalogue.isEmpty() ? TSpeciesNames() : TSpeciesNames::Read(options.Catalogue);
  std::vector<TInputFile> files = FindListFiles(options.Inputs);
  const int total = int(files.size());

  TCollectResult result;
  try {
    TRun run(options, names, std::move(files));
    result = run.Go();
  } catch (const EQbxError& e) {
    result.Files = total;
    result.Failure = e.Message();
    options.WriteError(QStringLiteral("The workbook was not written: %1\n").arg(e.Message()));
    return result;
  }
  if (!options.Quiet) {
    QString summary = QStringLiteral("%1 of %2 list files collected into %3").arg(result.Collected).arg(result.Files).arg(options.Output);
    QStringList notes;
    if (result.Duplicates) notes << QStringLiteral("%1 duplicate(s) counted once").arg(result.Duplicates);
    if (result.Problems) notes << QStringLiteral("%1 with problems").arg(result.Problems);
    if (result.LeftOut) notes << QStringLiteral("%1 outside the dates or area asked for").arg(result.LeftOut);
    if (!notes.isEmpty()) summary += QStringLiteral(" (") + notes.join(QStringLiteral(", ")) + u')';
    options.WriteError(summary + u'\n');
  }
  return result;
}

}  // namespace qbx::collect

#include "collect/sink/workbook/WorkbookRun.h"

#include <optional>
#include <vector>

#include "collect/Pipeline.h"
#include "collect/RunReport.h"
#include "collect/prepare/ListChecks.h"
#include "collect/prepare/OutingCopies.h"
#include "collect/prepare/Prepare.h"
#include "collect/prepare/SpeciesSummary.h"
#include "collect/read/ReadAhead.h"
#include "collect/sheets/Rows.h"
#include "collect/sheets/Sheets.h"
#include "workbook/XlsxStream.h"

namespace qbx::collect {
namespace {

// The files found, all in one step.
class TFoundFiles : public TScanStep {
 public:
  explicit TFoundFiles(const TListFileNames& files) : files_(files) {}
  std::size_t size() const override { return files_.size(); }
  bool HasProblem(std::size_t i) const override { return files_.HasProblem(i); }
  TInputFile operator[](std::size_t i) const override { return files_[i]; }
  QByteArray Native(std::size_t i) const override { return files_.Native(i); }

 private:
  const TListFileNames& files_;
};

// The sink: the rows of each list written as soon as it is read.
class TWorkbookRun : public TSink {
 public:
  TWorkbookRun(const TCollectOptions& options, const TSpeciesNames& names, TListFileNames files)
      : options_(options),
        names_(names),
        filter_(options),
        known_(names.All().size()),
        files_(std::move(files)),
        book_(options.Output),
        report_(options, int(files_.size())) {
    lists_ = AddSheet(book_, ListsSheet());
    species_ = AddSheet(book_, SpeciesSheet(TBookKind::Files));
    records_ = AddSheet(book_, RecordsSheet(TBookKind::Files));
  }

  TCollectResult Go();

  // The reader thread works out the remarks and makes the Records rows of
  // each list, so that this thread only writes them.
  TReading Reading() const override { return {32, false}; }
  bool Wants(const TScanStep&, std::size_t) override { return true; }
  void Prepare(TReadFile& file, std::size_t) override {
    PrepareList(file, names_, ChangesOf(options_), false);
    MakeRecordRows(file);
  }
  void Unreadable(const TInputFile& folder, std::size_t i) override {
    FolderRow(folder);
    report_.Progress().Update(int(i) + 1);
  }
  void Take(const TScanStep&, std::size_t i, TReadFile&& file) override {
    Handle(i, file);
    report_.Progress().Update(int(i) + 1);
  }

 private:
  void ListRow(const TInputFile& file, const TListFile& list, std::optional<int> count, const QString& problem);
  void FolderRow(const TInputFile& folder);
  void Problem(const TInputFile& file, const TListFile& list, int line, const QString& reason);
  bool PassedOver(std::size_t index, const TInputFile& file, const TReadFile& got);
  void Handle(std::size_t index, TReadFile& got);
  void Collected(const TInputFile& file, TReadFile& got);
  void Tally(const TSpeciesName* species, const QDate& date, const TListEntry& entry, const QString& counted);
  void Record(const TRow& row);
  void WriteSpecies();

  const TCollectOptions& options_;
  const TSpeciesNames& names_;
  const TListFilter filter_;
  std::vector<TSpeciesTally> known_;  // by place in the catalogue
  TListFileNames files_;
  TXlsxStream book_;
  TRunReport report_;
  std::optional<TOutingCopies> copies_;
  int lists_ = 0, records_ = 0, species_ = 0;
  int recordSheets_ = 1;
  int listNo_ = 0;
  std::vector<TWorkbookCell> row_;
  std::vector<QString> counted_;            // the key each record of the list at hand counts under
  std::vector<const TSpeciesName*> found_;  // the catalogue's entry of each of them
  TSpeciesSummary summary_;
  TCollectResult result_;
};

TCollectResult TWorkbookRun::Go() {
  for (std::size_t i = 0; i < files_.size(); ++i) result_.Files += files_.HasProblem(i) ? 0 : 1;
  copies_.emplace(files_);
  RunStep(TFoundFiles(files_), *this);
  report_.Progress().Finish(int(files_.size()));
  WriteSpecies();
  book_.Commit();
  return result_;
}

// count: the records of the list; none when it was not read whole.
void TWorkbookRun::ListRow(const TInputFile& file, const TListFile& list, std::optional<int> count,
                           const QString& problem) {
  ListRowCells(row_, ++listNo_, file.Display, list, count, problem);
  book_.AppendRow(lists_, row_);
}

void TWorkbookRun::FolderRow(const TInputFile& folder) {
  ++result_.Folders;
  report_.Unreadable(folder);
  FolderRowCells(row_, folder.Display, folder.Problem);
  book_.AppendRow(lists_, row_);
}

void TWorkbookRun::Problem(const TInputFile& file, const TListFile& list, int line, const QString& reason) {
  ++result_.Problems;
  report_.NotCollected(file.Path, line, reason);
  ListRow(file, list, {}, Where(line) + reason + QStringLiteral(". Not collected."));
}

// A copy of an outing whose kept copy is another: its row says which.
// Returns whether the file was one.
bool TWorkbookRun::PassedOver(std::size_t index, const TInputFile& file, const TReadFile& got) {
  if (!copies_->HasCopies(index)) return false;
  const std::optional<std::size_t> kept = copies_->Kept(index);
  if (!kept || *kept == index) return false;
  const TListFile& list = got.Read.List;
  // The copies share their date and area, so the filters take or leave
  // them all.
  if (filter_.LeftOut(list)) {
    ++result_.LeftOut;
    return true;
  }
  ++result_.Duplicates;
  const QString why = copies_->PassedOver(index);
  report_.Tell(file.Path, 0, why);
  const bool whole = got.IoError.isEmpty() && !got.Read.Error;
  ListRow(file, list, whole ? std::optional<int>(int(list.Entries.size())) : std::nullopt, why);
  return true;
}

void TWorkbookRun::Handle(std::size_t index, TReadFile& got) {
  const TInputFile file = files_[index];
  const TListFile& list = got.Read.List;
  if (PassedOver(index, file, got)) return;
  if (!got.IoError.isEmpty()) return Problem(file, {}, 0, ProblemOf(got));
  if (got.Read.Error) return Problem(file, list, got.Read.Error->Line, got.Read.Error->Message);
  if (filter_.LeftOut(list)) {
    ++result_.LeftOut;
    return;
  }
  Collected(file, got);
}

void TWorkbookRun::Collected(const TInputFile& file, TReadFile& got) {
  const TListFile& list = got.Read.List;
  const QDate date = *ReadListDate(list.Date, u'/');
  const bool prepared = got.Prepared && got.Rows.size() == list.Entries.size();
  if (!prepared) counted_ = CountedKeys(list, ChangesOf(options_));
  const std::vector<QString>& counted = prepared ? got.Counted : counted_;
  const QString remark = prepared ? got.Remark : ListRemarks(list, counted, names_, &found_);
  if (!remark.isEmpty()) {
    ++result_.Remarks;
    report_.Tell(file.Path, 0, remark);
  }
  ++result_.Collected;
  ListRow(file, list, int(list.Entries.size()), remark);
  const TWorkbookCell number = NumberCell(listNo_);
  for (std::size_t i = 0; i < list.Entries.size(); ++i) {
    Tally(prepared ? got.Found[i] : found_[i], date, list.Entries[i], counted[i]);
    if (prepared) {
      TRow& row = got.Rows[i];
      row[0] = number;
      Record(row);
    } else {
      RecordRowCells(row_, listNo_, list.Entries[i], counted[i], found_[i]);
      Record(row_);
    }
  }
}

// A record of a catalogue species is counted in that species' tally,
// kept by its place in the catalogue; the summary, which looks tallies up
// by key, gets them at the end. Others go to the summary at once.
void TWorkbookRun::Tally(const TSpeciesName* species, const QDate& date, const TListEntry& entry,
                         const QString& counted) {
  if (!species) return summary_.Add(listNo_, date, entry, counted);
  TSpeciesSummary::Count(known_[std::size_t(species - names_.All().data())], listNo_, date, entry, counted);
}

void TWorkbookRun::Record(const TRow& row) {
  // Past a sheet's rows, the sheet's overflow rule: further Records sheets.
  const TSheetSpec& sheet = RecordsSheet(TBookKind::Files);
  if (sheet.Overflow == TOverflow::FurtherSheets && book_.RowCount(records_) >= kXlsxMaxRows)
    records_ = AddSheet(book_, sheet, QStringLiteral("%1 (%2)").arg(sheet.Name).arg(++recordSheets_));
  book_.AppendRow(records_, row);
}

void TWorkbookRun::WriteSpecies() {
  for (const TSpeciesTally& t : known_)
    if (t.Lists > 0) summary_.Put(t);
  for (const TSpeciesTally* t : summary_.Ordered(names_)) {
    SpeciesRowCells(row_, *t, names_, result_.Collected);
    book_.AppendRow(species_, row_);
  }
}

}  // namespace

TCollectResult CollectIntoWorkbook(const TCollectOptions& options, const TSpeciesNames& names, TListFileNames files) {
  return TWorkbookRun(options, names, std::move(files)).Go();
}

}  // namespace qbx::collect

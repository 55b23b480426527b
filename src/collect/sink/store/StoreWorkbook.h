#pragma once
// The workbook written from the store: every file it knows on the Lists
// sheet, the Species sheet summed from the tallies of each day, the months,
// and as many records as a sheet holds.
//
// A first collection into an SQLite store writes the Records rows as it
// reads the lists (Foresee, on the reader thread), rather than reading
// them back from the store; the workbook takes them when the store holds
// what they foresaw, and is made afresh otherwise.

#include <QString>
#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <vector>

#include "collect/Collect.h"
#include "collect/prepare/ListChecks.h"
#include "collect/sheets/Rows.h"
#include "collect/sheets/Sheets.h"
#include "collect/sink/store/RecordRows.h"
#include "collect/sink/store/StoreItem.h"
#include "collect/sink/store/TallyLedger.h"
#include "model/SpeciesNames.h"
#include "workbook/XlsxStream.h"

namespace qbx::collect {

class TStoreWorkbook {
 public:
  TStoreWorkbook(const TCollectOptions& options, const TSpeciesNames& names, const TListFilter& filter, TStore& store)
      : options_(options), names_(names), filter_(filter), store_(store) {}

  // Starts the early Records rows where the store's numbering of its files
  // is this run's: an SQLite store that knows no file yet.
  void StartEarly();
  // Whether the early rows may still be the store's; a copy passed over
  // ends that.
  bool Early() const { return earlyOn_; }
  void GiveUpEarly() { earlyOn_ = false; }
  // Whether the reader should make the Records rows of the next list.
  bool WantsRows() const { return earlyOn_ && earlyRecords_ < RecordRowsLimit(); }
  // A file as the reader thread reads it, in the order of the run.
  void Foresee(const QString& path, TReadFile& file);

  // unread: the folders this run could not read. figures: what the
  // tallies come to, when the run knows it as the store holds it
  // (TTallyLedger::Figures); read from the store otherwise.
  void Write(const std::vector<TUnread>& unread, const TTallyFigures* figures);

 private:
  struct TBook {
    std::unique_ptr<TXlsxStream> Stream;
    int Lists = 0, Species = 0, Months = 0, Records = 0;
  };
  TBook MakeBook() const;
  bool WriteLists(TBook& book, const std::vector<TUnread>& unread, bool early, std::vector<TCollected>& collected,
                  qint64& records);
  qint64 RecordRowsLimit() const;
  qint64 RecordsRoom(qint64 records) const;
  void WriteSpecies(TBook& book, const TTallyFigures* figures);
  std::map<QString, std::array<qint64, 3>> MonthFigures(const TTallyFigures* figures);
  void WriteMonths(TBook& book, const TTallyFigures* figures);
  static void PlaceChart(TXlsxStream& stream, int sheet, const TSheetSpec& spec, TXlsxChart chart, int categories);
  qint64 WriteRecordRows(TBook& book, TRecordRows& made);
  qint64 WriteRecordRows(TBook& book, const std::vector<TCollected>& collected, qint64 room);

  const TCollectOptions& options_;
  const TSpeciesNames& names_;
  const TListFilter& filter_;
  TStore& store_;
  // The Records rows written as the lists were read: the book, whether
  // they may still be right, and the lists they hold (number on the Lists
  // sheet, file, records), as the store should number them.
  struct TForeseen {
    int Number;
    QString Path;
    int Records;
  };
  TBook early_;
  std::atomic<bool> earlyOn_{false};
  std::vector<TForeseen> foreseen_;
  QString earlyPath_;
  int earlyFiles_ = 0;
  qint64 earlyRecords_ = 0, earlyRows_ = 0;
};

}  // namespace qbx::collect

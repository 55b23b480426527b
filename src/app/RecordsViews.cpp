// The Records window's views: the choosers filled from the index, each
// view's table filled from the member's records, the charts and the status.

#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QProgressBar>
#include <QTabWidget>
#include <QTreeWidget>

#include "app/RecordsCharts.h"
#include "app/RecordsKeeper.h"
#include "app/RecordsWindow.h"
#include "platform/Errors.h"
#include "platform/FormatSettings.h"

namespace qbx {

// An ISO date (yyyy-MM-dd) in the user's short date format; text that does not read as one is
// shown as it is.
QString TF_Records::ShownDate(const QString& iso) {
  const QDate date = QDate::fromString(iso, Qt::ISODate);
  return date.isValid() ? date.toString(FormatSettings().ShortDateFormat) : iso;
}

// Fills the choosers from the records last read, keeping each one's choice where it is still
// offered; filling_ makes Refresh ignore the changes this causes.
void TF_Records::FillChoosers() {
  const std::shared_ptr<const records::TSpeciesTable> table = keeper_.Species();
  filling_ = true;
  // Re-adds the items after an all entry (none when all is null), then chooses wanted, else the
  // previous choice, by its data regardless of case; failing that, the first item.
  const auto refill = [](QComboBox* box, const QString& all, const QStringList& items, const QString& wanted) {
    const QString was = !wanted.isEmpty() ? wanted : ChosenText(box);
    box->clear();
    if (!all.isNull()) box->addItem(all, QString());
    for (const QString& item : items) box->addItem(item, item);
    const int at = was.isEmpty() ? -1 : box->findData(was, Qt::UserRole, Qt::MatchFixedString);
    box->setCurrentIndex(at >= 0 ? at : 0);
  };
  QStringList observers = table ? table->Observers() : QStringList();
  QString wantedObserver;
  // Only on the first fill is the default observer chosen, and it is put in front of the list when
  // no records name it yet, so that the chooser can show it.
  if (!filled_ && !defaultObserver_.trimmed().isEmpty()) {
    wantedObserver = defaultObserver_.trimmed();
    bool there = false;
    for (const QString& o : observers) there = there || o.compare(wantedObserver, Qt::CaseInsensitive) == 0;
    if (!there) observers.prepend(wantedObserver);
  }
  refill(ObserverChoice, tr("All observers"), observers, wantedObserver);
  const QStringList areas = table ? table->Areas() : QStringList();
  refill(AreaChoice, tr("All areas"), areas, {});
  refill(PatchChoice, {}, areas, {});
  const QString year = ChosenText(YearChoice);
  YearChoice->clear();
  if (table)
    for (int y : table->Years()) YearChoice->addItem(QString::number(y), QString::number(y));
  // The year chosen before, or the first year when it is gone.
  YearChoice->setCurrentIndex(std::max(0, YearChoice->findData(year)));

  // The species chosen is kept by its key, since the shown names follow the language.
  const QString key = SpeciesChoice->currentData().toString();
  SpeciesChoice->clear();
  if (names_)
    for (const TSpeciesName& s : names_->All())
      SpeciesChoice->addItem(QStringLiteral("%1 (%2)").arg(afrikaans_ ? s.Afrikaans : s.English, s.Key), s.Key);
  // Keys the catalogue lacks are there too, by their key.
  if (table)
    for (const records::TSpeciesRow& row : table->LifeList({}, Catalogue(), records::TSpeciesOrder::Catalogue))
      if (row.Position == 0) SpeciesChoice->addItem(row.Key, row.Key);
  SpeciesChoice->setCurrentIndex(key.isEmpty() ? 0 : std::max(0, SpeciesChoice->findData(key)));
  filling_ = false;
  filled_ = true;
}

// One row per species in the columns name, key, first date, first area, last date and lists, then
// the count under the table and the columns widened to their contents.
void TF_Records::FillSpeciesTable(QTreeWidget* table, QLabel* count, const std::vector<records::TSpeciesRow>& rows) {
  table->clear();
  QList<QTreeWidgetItem*> items;
  items.reserve(qsizetype(rows.size()));
  for (const records::TSpeciesRow& r : rows)
    items << new QTreeWidgetItem(QStringList{r.Name, r.Key, ShownDate(r.FirstDate), r.FirstArea, ShownDate(r.LastDate),
                                             QString::number(r.Lists)});
  table->addTopLevelItems(items);
  count->setText(tr("Species: %1").arg(rows.size()));
  for (int c = 0; c < table->columnCount(); ++c) table->resizeColumnToContents(c);
}

// The status is shown in every case; the tables wait for the first records read and are not filled
// while the choosers are being refilled, and only the view on show is filled.
void TF_Records::Refresh() {
  ShowStatus();
  const std::shared_ptr<const records::TSpeciesTable> table = keeper_.Species();
  if (!table || filling_) return;
  const records::TRecordFilter f = Filter();
  const records::TCatalogue catalogue = Catalogue();
  const auto life = [&](const records::TRecordFilter& within) {
    // The order chooser's second entry gives catalogue order; any other gives first-date order.
    const records::TSpeciesOrder order =
        LifeOrder->currentIndex() == 1 ? records::TSpeciesOrder::Catalogue : records::TSpeciesOrder::FirstDate;
    return table->LifeList(within, catalogue, order);
  };
  switch (Views->currentIndex()) {
    case vwLife: FillSpeciesTable(LifeTable, LifeCount, life(f)); break;
    case vwYear: {
      const int year = YearChoice->currentData().toInt();
      FillSpeciesTable(YearTable, YearCount,
                       year ? life(records::WithinYear(f, year)) : std::vector<records::TSpeciesRow>{});
      FillYearTotals(*table, f);
      break;
    }
    case vwArea: {
      records::TRecordFilter patch = f;
      patch.Area = ChosenText(PatchChoice);
      FillSpeciesTable(PatchTable, PatchCount,
                       PatchChoice->count() ? life(patch) : std::vector<records::TSpeciesRow>{});
      break;
    }
    case vwHistory: FillHistory(*table, f); break;
    case vwCharts: ShowCharts(*table, f); break;
    case vwLists: FillLists(*table, f); break;
  }
}

void TF_Records::FillYearTotals(const records::TSpeciesTable& table, const records::TRecordFilter& f) {
  YearTotalsTable->clear();
  for (const records::TYearTotal& t : table.YearTotals(f))
    YearTotalsTable->addTopLevelItem(new QTreeWidgetItem(
        QStringList{QString::number(t.Year), QString::number(t.Species), QString::number(t.Lists)}));
}

// The chosen species' lists.
void TF_Records::FillHistory(const records::TSpeciesTable& table, const records::TRecordFilter& f) {
  HistoryTable->clear();
  const QString key = SpeciesChoice->currentData().toString();
  const std::vector<records::THistoryRow> rows =
      key.isEmpty() ? std::vector<records::THistoryRow>{} : table.SpeciesHistory(f, key);
  // Sighting "s" reads as seen; any other value reads as heard.
  for (const records::THistoryRow& r : rows) {
    auto* item =
        new QTreeWidgetItem(QStringList{ShownDate(r.Date), r.Area, r.Observer,
                                        r.Sighting == u"s" ? tr("seen") : tr("heard"), r.No, r.Count, r.Breeding});
    // The list's file rides in the first cell's data.
    item->setData(0, Qt::UserRole, r.File);
    item->setToolTip(0, r.File);
    HistoryTable->addTopLevelItem(item);
  }
  HistoryCount->setText(tr("Lists: %1").arg(rows.size()));
  for (int c = 0; c < HistoryTable->columnCount(); ++c) HistoryTable->resizeColumnToContents(c);
}

void TF_Records::FillLists(const records::TSpeciesTable& table, const records::TRecordFilter& f) {
  ListsTable->clear();
  const std::vector<records::TListRow> rows = table.MyLists(f);
  QList<QTreeWidgetItem*> items;
  for (const records::TListRow& r : rows) {
    auto* item = new QTreeWidgetItem(QStringList{ShownDate(r.Date), r.Area, r.Observer, r.Start, r.Stop,
                                                 QString::number(r.Species), QFileInfo(r.File).fileName()});
    item->setData(0, Qt::UserRole, r.File);
    item->setToolTip(6, r.File);
    items << item;
  }
  ListsTable->addTopLevelItems(items);
  ListsCount->setText(tr("Lists: %1").arg(rows.size()));
  for (int c = 0; c < ListsTable->columnCount(); ++c) ListsTable->resizeColumnToContents(c);
}

// Works out the three charts' series from the records under the filter, then makes the charts
// widget anew through the module.
void TF_Records::ShowCharts(const records::TSpeciesTable& table, const records::TRecordFilter& filter) {
  TRecordsChartData data;
  data.LifeTitle = tr("Life list over the years");
  data.YearTitle = tr("Species per year");
  data.MonthTitle = tr("Lists per month");
  const std::vector<records::TSpeciesRow> life = table.LifeList(filter, Catalogue());
  const std::vector<records::TYearTotal> years = table.YearTotals(filter);
  // The life list by the end of each year with records.
  int total = 0;
  std::size_t next = 0;
  for (const records::TYearTotal& y : years) {
    // One walk through the life list beside the years: each species whose first date's year is not
    // after y counts once, e.g. first years 2019, 2019, 2021 over years 2019, 2020, 2021 give 2,
    // 2, 3.
    while (next < life.size() && life[next].FirstDate.left(4).toInt() <= y.Year) {
      ++total;
      ++next;
    }
    data.LifeByYear.emplace_back(y.Year, total);
    data.SpeciesPerYear.emplace_back(y.Year, y.Species);
  }
  // Every month from the first list's to the last one's, those without a
  // list at 0.
  QMap<QString, int> months;
  // Lists are counted by their month's first day; dates that do not read are skipped.
  for (const records::TListRow& list : table.ListsOf(filter))
    if (const QDate date = QDate::fromString(list.Date, Qt::ISODate); date.isValid())
      ++months[QDate(date.year(), date.month(), 1).toString(Qt::ISODate)];
  // The map's ISO keys sort by date, so the walk runs from the earliest month to the latest, e.g.
  // lists in January and March give January 1, February 0, March 1.
  if (!months.isEmpty())
    for (QDate m = QDate::fromString(months.firstKey(), Qt::ISODate);
         m <= QDate::fromString(months.lastKey(), Qt::ISODate); m = m.addMonths(1))
      data.ListsPerMonth.emplace_back(m.toString(Qt::ISODate), months.value(m.toString(Qt::ISODate)));

  QString problem;
  IRecordsCharts* module = LoadRecordsCharts(problem);
  // The previous charts widget goes before the new one is made; when the module cannot be had,
  // none is left.
  delete Charts;
  Charts = module ? module->MakeCharts(data, ChartsPage) : nullptr;
  if (Charts) {
    Charts->setObjectName(QStringLiteral("Charts"));
    ChartsPage->layout()->addWidget(Charts);
  }
  // The problem line shows only when there are no charts.
  ChartsProblem->setVisible(!Charts);
  ChartsProblem->setText(Charts ? QString() : tr("The charts cannot be shown: %1").arg(problem));
}

// One status line, first match wins: a fault, then the progress of files read, then reading while
// there are no counts yet or work is pending, else up to date.
void TF_Records::ShowStatus() {
  // The bar shows only while an update's files are being read and nothing has failed.
  const bool reading = keeper_.Fault().isEmpty() && progressTotal_ > 0 && progressDone_ < progressTotal_;
  Progress->setVisible(reading);
  if (reading) {
    Progress->setRange(0, progressTotal_);
    Progress->setValue(progressDone_);
  }
  if (!keeper_.Fault().isEmpty()) Status->setText(tr("Your records cannot be read: %1").arg(keeper_.Fault()));
  else if (progressTotal_ > 0 && progressDone_ < progressTotal_)
    Status->setText(tr("Reading your lists: %1 of %2").arg(progressDone_).arg(progressTotal_));
  else if (keeper_.Busy() || !keeper_.First()) Status->setText(tr("Reading your lists..."));
  else Status->setText(tr("Your records are up to date."));
}

}  // namespace qbx

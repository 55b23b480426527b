#include "app/RecordsWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/RecordsCharts.h"
#include "app/RecordsKeeper.h"
#include "platform/Errors.h"
#include "platform/FormatSettings.h"

namespace qbx {
namespace {

const QDate kOpenEnd(1900, 1, 1);

QString ShownDate(const QString& iso) {
  const QDate date = QDate::fromString(iso, Qt::ISODate);
  return date.isValid() ? date.toString(FormatSettings().ShortDateFormat) : iso;
}

QTreeWidget* MakeTable(QWidget* parent, const QString& objectName) {
  auto* table = new QTreeWidget(parent);
  table->setObjectName(objectName);
  table->setRootIsDecorated(false);
  table->setUniformRowHeights(true);
  table->setAllColumnsShowFocus(true);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->header()->setStretchLastSection(false);
  // Columns fitted to the first rows' texts: measuring every text of ten
  // years of lists would take longer than reading them.
  table->header()->setResizeContentsPrecision(200);
  return table;
}

void SetColumns(QTreeWidget* table, const QStringList& titles) {
  table->setColumnCount(int(titles.size()));
  table->setHeaderLabels(titles);
}

QLabel* LabelFor(QWidget* field, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setBuddy(field);
  return label;
}

// The text of the label made for a field by LabelFor.
void SetLabelText(const QWidget* window, const QWidget* field, const QString& text) {
  if (auto* l = window->findChild<QLabel*>(field->objectName() + QStringLiteral("Label"))) l->setText(text);
}

// A label's text, or the combo box's chosen data as text.
QString ChosenText(const QComboBox* box) { return box->currentData().toString(); }

}  // namespace

TF_Records::TF_Records(TRecordsKeeper& keeper, QWidget* parent) : QWidget(parent, Qt::Window), keeper_(keeper) {
  setObjectName(QStringLiteral("F_Records"));
  Build();
  Retranslate();
  connect(&keeper_, &TRecordsKeeper::Updated, this, [this] {
    progressDone_ = progressTotal_ = 0;
    if (!isVisible()) return;
    FillChoosers();
    Refresh();
  });
  connect(&keeper_, &TRecordsKeeper::Progress, this, [this](int done, int total) {
    progressDone_ = done;
    progressTotal_ = total;
    ShowStatus();
  });
  auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(close, &QShortcut::activated, this, &QWidget::close);
}

TF_Records::~TF_Records() = default;

void TF_Records::Build() {
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(BuildFilters());

  Views = new QTabWidget(this);
  Views->setObjectName(QStringLiteral("Views"));
  layout->addWidget(Views, 1);
  BuildViews();
  BuildChartsPage();

  layout->addLayout(BuildFoot());
  ConnectChoices();
  resize(820, 560);
}

// The filters every view shares, in a row above the views.
QHBoxLayout* TF_Records::BuildFilters() {
  auto* filters = new QHBoxLayout;
  ObserverChoice = new QComboBox(this);
  ObserverChoice->setObjectName(QStringLiteral("ObserverChoice"));
  ObserverChoice->setMinimumContentsLength(14);
  FromDate = new QDateEdit(this);
  ToDate = new QDateEdit(this);
  for (QDateEdit* edit : {FromDate, ToDate}) {
    edit->setMinimumDate(kOpenEnd);
    edit->setDate(kOpenEnd);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(FormatSettings().ShortDateFormat);
  }
  FromDate->setObjectName(QStringLiteral("FromDate"));
  ToDate->setObjectName(QStringLiteral("ToDate"));
  AreaChoice = new QComboBox(this);
  AreaChoice->setObjectName(QStringLiteral("AreaChoice"));
  AreaChoice->setMinimumContentsLength(14);
  HeardToo = new QCheckBox(this);
  HeardToo->setObjectName(QStringLiteral("HeardToo"));
  HeardToo->setChecked(true);
  for (QWidget* field : std::initializer_list<QWidget*>{ObserverChoice, FromDate, ToDate, AreaChoice}) {
    QLabel* label = LabelFor(field, this);
    label->setObjectName(field->objectName() + QStringLiteral("Label"));
    filters->addWidget(label);
    filters->addWidget(field);
  }
  filters->addWidget(HeardToo);
  filters->addStretch();
  return filters;
}

// A view's tab: its chooser (if any) and count above its table.
QVBoxLayout* TF_Records::AddTablePage(QWidget* chooser, QLabel*& count, QTreeWidget*& table, const QString& name) {
  auto* w = new QWidget(Views);
  auto* v = new QVBoxLayout(w);
  auto* top = new QHBoxLayout;
  if (chooser) {
    QLabel* label = LabelFor(chooser, w);
    label->setObjectName(chooser->objectName() + QStringLiteral("Label"));
    top->addWidget(label);
    top->addWidget(chooser);
  }
  count = new QLabel(w);
  count->setObjectName(name + QStringLiteral("Count"));
  top->addWidget(count, 1);
  v->addLayout(top);
  table = MakeTable(w, name + QStringLiteral("Table"));
  v->addWidget(table, 1);
  Views->addTab(w, QString());
  return v;
}

// The tabs of the views made of tables, in the order of TView.
void TF_Records::BuildViews() {
  LifeOrder = new QComboBox(this);
  LifeOrder->setObjectName(QStringLiteral("LifeOrder"));
  LifeOrder->addItems({QString(), QString()});
  AddTablePage(LifeOrder, LifeCount, LifeTable, QStringLiteral("Life"));
  YearChoice = new QComboBox(this);
  YearChoice->setObjectName(QStringLiteral("YearChoice"));
  QVBoxLayout* year = AddTablePage(YearChoice, YearCount, YearTable, QStringLiteral("Year"));
  YearTotalsTable = MakeTable(this, QStringLiteral("YearTotalsTable"));
  YearTotalsTable->setMaximumHeight(140);
  year->addWidget(YearTotalsTable);
  PatchChoice = new QComboBox(this);
  PatchChoice->setObjectName(QStringLiteral("PatchChoice"));
  PatchChoice->setMinimumContentsLength(20);
  AddTablePage(PatchChoice, PatchCount, PatchTable, QStringLiteral("Patch"));
  SpeciesChoice = new QComboBox(this);
  SpeciesChoice->setObjectName(QStringLiteral("SpeciesChoice"));
  SpeciesChoice->setEditable(true);
  SpeciesChoice->setInsertPolicy(QComboBox::NoInsert);
  SpeciesChoice->setMinimumContentsLength(28);
  SpeciesChoice->completer()->setCompletionMode(QCompleter::PopupCompletion);
  SpeciesChoice->completer()->setFilterMode(Qt::MatchContains);
  SpeciesChoice->completer()->setCaseSensitivity(Qt::CaseInsensitive);
  AddTablePage(SpeciesChoice, HistoryCount, HistoryTable, QStringLiteral("History"));
  AddTablePage(nullptr, ListsCount, ListsTable, QStringLiteral("Lists"));
}

// The charts' tab, the last one: the charts come when it is shown.
void TF_Records::BuildChartsPage() {
  ChartsPage = new QWidget(Views);
  ChartsPage->setObjectName(QStringLiteral("ChartsPage"));
  auto* charts = new QVBoxLayout(ChartsPage);
  ChartsProblem = new QLabel(ChartsPage);
  ChartsProblem->setWordWrap(true);
  ChartsProblem->hide();
  charts->addWidget(ChartsProblem);
  Views->addTab(ChartsPage, QString());
}

// The index's status and the buttons for the view shown, below the views.
QHBoxLayout* TF_Records::BuildFoot() {
  auto* foot = new QHBoxLayout;
  Status = new QLabel(this);
  Status->setObjectName(QStringLiteral("Status"));
  foot->addWidget(Status, 1);
  PrintButton = new QPushButton(this);
  PrintButton->setObjectName(QStringLiteral("PrintButton"));
  WorkbookButton = new QPushButton(this);
  WorkbookButton->setObjectName(QStringLiteral("WorkbookButton"));
  foot->addWidget(PrintButton);
  foot->addWidget(WorkbookButton);
  connect(PrintButton, &QPushButton::clicked, this, [this] { Guard([this] { PrintView(); }); });
  connect(WorkbookButton, &QPushButton::clicked, this, [this] { Guard([this] { SaveViewAsWorkbook(); }); });
  return foot;
}

// A changed filter, choice or tab reads the view again; Enter on a list
// opens it.
void TF_Records::ConnectChoices() {
  const auto refresh = [this] {
    if (!filling_) Refresh();
  };
  connect(ObserverChoice, &QComboBox::currentIndexChanged, this, refresh);
  connect(AreaChoice, &QComboBox::currentIndexChanged, this, refresh);
  connect(FromDate, &QDateEdit::dateChanged, this, refresh);
  connect(ToDate, &QDateEdit::dateChanged, this, refresh);
  connect(HeardToo, &QCheckBox::toggled, this, refresh);
  connect(LifeOrder, &QComboBox::currentIndexChanged, this, refresh);
  connect(YearChoice, &QComboBox::currentIndexChanged, this, refresh);
  connect(PatchChoice, &QComboBox::currentIndexChanged, this, refresh);
  connect(SpeciesChoice, &QComboBox::currentIndexChanged, this, refresh);
  connect(Views, &QTabWidget::currentChanged, this, refresh);
  // The charts print as they are drawn; a workbook holds tables only.
  connect(Views, &QTabWidget::currentChanged, this, [this](int view) { WorkbookButton->setEnabled(view != vwCharts); });
  for (QTreeWidget* table : {HistoryTable, ListsTable})
    connect(table, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
      const QString file = item ? item->data(0, Qt::UserRole).toString() : QString();
      if (!file.isEmpty() && OpenList) OpenList(file);
    });
}

void TF_Records::Retranslate() {
  setWindowTitle(tr("My records"));
  RetranslateFilters();
  RetranslateViews();
  RetranslateForReaders();
  PrintButton->setText(tr("Pri&nt..."));
  PrintButton->setAccessibleDescription(tr("Prints the view shown, or saves it as a PDF file"));
  WorkbookButton->setText(tr("Save as wor&kbook..."));
  WorkbookButton->setAccessibleDescription(tr("Saves the view shown as an .xlsx workbook"));
  if (filled_) {
    FillChoosers();
    Refresh();
  }
  ShowStatus();
}

void TF_Records::RetranslateFilters() {
  SetLabelText(this, ObserverChoice, tr("&Observer"));
  SetLabelText(this, FromDate, tr("&From"));
  SetLabelText(this, ToDate, tr("&To"));
  SetLabelText(this, AreaChoice, tr("A&rea"));
  HeardToo->setText(tr("&Heard too"));
  for (QDateEdit* edit : {FromDate, ToDate}) {
    edit->setSpecialValueText(tr("any date"));
    // Wide enough for the words of an open end as well as for a date.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(edit->specialValueText()) +
                          edit->sizeHint().height() * 2);
  }
}

// The views' choosers, tabs and columns.
void TF_Records::RetranslateViews() {
  SetLabelText(this, LifeOrder, tr("Sort &by"));
  SetLabelText(this, YearChoice, tr("&Year"));
  SetLabelText(this, PatchChoice, tr("&Patch"));
  SetLabelText(this, SpeciesChoice, tr("Spec&ies"));
  LifeOrder->setItemText(0, tr("By first date"));
  LifeOrder->setItemText(1, tr("In catalogue order"));
  Views->setTabText(vwLife, tr("&Life list"));
  Views->setTabText(vwYear, tr("Y&ear list"));
  Views->setTabText(vwArea, tr("&Area list"));
  Views->setTabText(vwHistory, tr("Spe&cies history"));
  Views->setTabText(vwLists, tr("&My lists"));
  Views->setTabText(vwCharts, tr("Chart&s"));
  const QStringList species{tr("Species"), tr("Key"), tr("First date"), tr("First area"), tr("Last date"), tr("Lists")};
  for (QTreeWidget* table : {LifeTable, YearTable, PatchTable}) SetColumns(table, species);
  SetColumns(YearTotalsTable, {tr("Year"), tr("Species"), tr("Lists")});
  SetColumns(HistoryTable, {tr("Date"), tr("Area"), tr("Observer"), tr("Seen or heard"), tr("No"), tr("Count"),
                            tr("Breeding code")});
  SetColumns(ListsTable, {tr("Date"), tr("Area"), tr("Observer"), tr("From"), tr("To"), tr("Species"), tr("File")});
}

// What a screen reader says of each part.
void TF_Records::RetranslateForReaders() {
  ObserverChoice->setAccessibleName(tr("Observer"));
  ObserverChoice->setAccessibleDescription(tr("Whose lists count: one observer or all"));
  FromDate->setAccessibleName(tr("From date"));
  FromDate->setAccessibleDescription(tr("The first day that counts; the earliest day means any date"));
  ToDate->setAccessibleName(tr("To date"));
  ToDate->setAccessibleDescription(tr("The last day that counts; the earliest day means any date"));
  AreaChoice->setAccessibleName(tr("Area"));
  AreaChoice->setAccessibleDescription(tr("The area whose lists count, or all areas"));
  HeardToo->setAccessibleName(tr("Heard too"));
  HeardToo->setAccessibleDescription(tr("Count species heard as well as those seen"));
  LifeOrder->setAccessibleName(tr("Order of the life list"));
  YearChoice->setAccessibleName(tr("Year"));
  PatchChoice->setAccessibleName(tr("Area of the area list"));
  SpeciesChoice->setAccessibleName(tr("Species"));
  SpeciesChoice->setAccessibleDescription(tr("Type part of a name or a key, or choose from the list"));
  Views->setAccessibleName(tr("Views of your records"));
  LifeTable->setAccessibleName(tr("Life list"));
  YearTable->setAccessibleName(tr("Year list"));
  YearTotalsTable->setAccessibleName(tr("Species of each year"));
  PatchTable->setAccessibleName(tr("Area list"));
  HistoryTable->setAccessibleName(tr("Species history"));
  HistoryTable->setAccessibleDescription(tr("Enter opens the list in the main window"));
  ListsTable->setAccessibleName(tr("My lists"));
  ListsTable->setAccessibleDescription(tr("Enter opens the list in the main window"));
  Status->setAccessibleName(tr("Index status"));
  ChartsPage->setAccessibleName(tr("Charts"));
  ChartsPage->setAccessibleDescription(tr("Your life list over the years, species per year and lists per month"));
}

void TF_Records::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) Retranslate();
}

void TF_Records::SetCatalogue(std::shared_ptr<const TSpeciesNames> names, bool afrikaans) {
  names_ = std::move(names);
  afrikaans_ = afrikaans;
}

records::TCatalogue TF_Records::Catalogue() const { return {names_.get(), afrikaans_}; }

records::TRecordFilter TF_Records::Filter() const {
  records::TRecordFilter f;
  if (ObserverChoice->currentIndex() > 0) f.Observer = ChosenText(ObserverChoice);
  if (FromDate->date() > kOpenEnd) f.From = FromDate->date();
  if (ToDate->date() > kOpenEnd) f.To = ToDate->date();
  if (AreaChoice->currentIndex() > 0) f.Area = ChosenText(AreaChoice);
  f.HeardToo = HeardToo->isChecked();
  return f;
}

void TF_Records::ShowView(TView view) {
  if (!filled_) FillChoosers();
  Views->setCurrentIndex(view);
  Refresh();
  show();
  raise();
  activateWindow();
}

void TF_Records::FillChoosers() {
  store::TStore* store = keeper_.Views();
  filling_ = true;
  const auto refill = [](QComboBox* box, const QString& all, const QStringList& items, const QString& wanted) {
    const QString was = !wanted.isEmpty() ? wanted : ChosenText(box);
    box->clear();
    if (!all.isNull()) box->addItem(all, QString());
    for (const QString& item : items) box->addItem(item, item);
    const int at = was.isEmpty() ? -1 : box->findData(was, Qt::UserRole, Qt::MatchFixedString);
    box->setCurrentIndex(at >= 0 ? at : 0);
  };
  QStringList observers = store ? records::Observers(*store) : QStringList();
  QString wantedObserver;
  if (!filled_ && !defaultObserver_.trimmed().isEmpty()) {
    wantedObserver = defaultObserver_.trimmed();
    bool there = false;
    for (const QString& o : observers) there = there || o.compare(wantedObserver, Qt::CaseInsensitive) == 0;
    if (!there) observers.prepend(wantedObserver);
  }
  refill(ObserverChoice, tr("All observers"), observers, wantedObserver);
  const QStringList areas = store ? records::Areas(*store) : QStringList();
  refill(AreaChoice, tr("All areas"), areas, {});
  refill(PatchChoice, {}, areas, {});
  const QString year = ChosenText(YearChoice);
  YearChoice->clear();
  if (store)
    for (int y : records::Years(*store)) YearChoice->addItem(QString::number(y), QString::number(y));
  YearChoice->setCurrentIndex(std::max(0, YearChoice->findData(year)));

  const QString key = SpeciesChoice->currentData().toString();
  SpeciesChoice->clear();
  if (names_)
    for (const TSpeciesName& s : names_->All())
      SpeciesChoice->addItem(QStringLiteral("%1 (%2)").arg(afrikaans_ ? s.Afrikaans : s.English, s.Key), s.Key);
  // Keys the catalogue lacks are there too, by their key.
  if (store) {
    const std::shared_ptr<const records::TSpeciesTable> table = keeper_.Species();
    const records::TSpeciesOrder order = records::TSpeciesOrder::Catalogue;
    for (const records::TSpeciesRow& row :
         table ? table->LifeList({}, Catalogue(), order) : records::LifeList(*store, {}, Catalogue(), order))
      if (row.Position == 0) SpeciesChoice->addItem(row.Key, row.Key);
  }
  SpeciesChoice->setCurrentIndex(key.isEmpty() ? 0 : std::max(0, SpeciesChoice->findData(key)));
  filling_ = false;
  filled_ = true;
}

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

void TF_Records::Refresh() {
  ShowStatus();
  store::TStore* store = keeper_.Views();
  if (!store || filling_) return;
  const records::TRecordFilter f = Filter();
  const records::TCatalogue catalogue = Catalogue();
  // The species views from the records in memory; the queries where there
  // are none yet.
  const std::shared_ptr<const records::TSpeciesTable> table = keeper_.Species();
  const auto life = [&](const records::TRecordFilter& within) {
    const records::TSpeciesOrder order =
        LifeOrder->currentIndex() == 1 ? records::TSpeciesOrder::Catalogue : records::TSpeciesOrder::FirstDate;
    return table ? table->LifeList(within, catalogue, order) : records::LifeList(*store, within, catalogue, order);
  };
  switch (Views->currentIndex()) {
    case vwLife:
      FillSpeciesTable(LifeTable, LifeCount, life(f));
      break;
    case vwYear: {
      const int year = YearChoice->currentData().toInt();
      FillSpeciesTable(YearTable, YearCount,
                       year ? life(records::WithinYear(f, year)) : std::vector<records::TSpeciesRow>{});
      FillYearTotals(*store, table.get(), f);
      break;
    }
    case vwArea: {
      records::TRecordFilter patch = f;
      patch.Area = ChosenText(PatchChoice);
      FillSpeciesTable(PatchTable, PatchCount, PatchChoice->count() ? life(patch) : std::vector<records::TSpeciesRow>{});
      break;
    }
    case vwHistory:
      FillHistory(*store, f);
      break;
    case vwCharts:
      ShowCharts(*store, f);
      break;
    case vwLists:
      FillLists(*store, table.get(), f);
      break;
  }
}

void TF_Records::FillYearTotals(store::TStore& store, const records::TSpeciesTable* table,
                                const records::TRecordFilter& f) {
  YearTotalsTable->clear();
  for (const records::TYearTotal& t : table ? table->YearTotals(f) : records::YearTotals(store, f))
    YearTotalsTable->addTopLevelItem(new QTreeWidgetItem(
        QStringList{QString::number(t.Year), QString::number(t.Species), QString::number(t.Lists)}));
}

// The chosen species' lists.
void TF_Records::FillHistory(store::TStore& store, const records::TRecordFilter& f) {
  HistoryTable->clear();
  const QString key = SpeciesChoice->currentData().toString();
  const std::vector<records::THistoryRow> rows =
      key.isEmpty() ? std::vector<records::THistoryRow>{} : records::SpeciesHistory(store, f, key);
  for (const records::THistoryRow& r : rows) {
    auto* item = new QTreeWidgetItem(QStringList{ShownDate(r.Date), r.Area, r.Observer,
                                                 r.Sighting == u"s" ? tr("seen") : tr("heard"), r.No, r.Count,
                                                 r.Breeding});
    item->setData(0, Qt::UserRole, r.File);
    item->setToolTip(0, r.File);
    HistoryTable->addTopLevelItem(item);
  }
  HistoryCount->setText(tr("Lists: %1").arg(rows.size()));
  for (int c = 0; c < HistoryTable->columnCount(); ++c) HistoryTable->resizeColumnToContents(c);
}

void TF_Records::FillLists(store::TStore& store, const records::TSpeciesTable* table, const records::TRecordFilter& f) {
  ListsTable->clear();
  const std::vector<records::TListRow> rows = table ? table->MyLists(store, f) : records::MyLists(store, f);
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

void TF_Records::ShowCharts(store::TStore& store, const records::TRecordFilter& filter) {
  TRecordsChartData data;
  data.LifeTitle = tr("Life list over the years");
  data.YearTitle = tr("Species per year");
  data.MonthTitle = tr("Lists per month");
  const std::shared_ptr<const records::TSpeciesTable> table = keeper_.Species();
  const std::vector<records::TSpeciesRow> life =
      table ? table->LifeList(filter, Catalogue()) : records::LifeList(store, filter, Catalogue());
  const std::vector<records::TYearTotal> years = table ? table->YearTotals(filter) : records::YearTotals(store, filter);
  // The life list by the end of each year with records.
  int total = 0;
  std::size_t next = 0;
  for (const records::TYearTotal& y : years) {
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
  for (const records::TListRow& list : records::ListsOf(store, filter))
    if (const QDate date = QDate::fromString(list.Date, Qt::ISODate); date.isValid())
      ++months[QDate(date.year(), date.month(), 1).toString(Qt::ISODate)];
  if (!months.isEmpty())
    for (QDate m = QDate::fromString(months.firstKey(), Qt::ISODate); m <= QDate::fromString(months.lastKey(), Qt::ISODate);
         m = m.addMonths(1))
      data.ListsPerMonth.emplace_back(m.toString(Qt::ISODate), months.value(m.toString(Qt::ISODate)));

  QString problem;
  IRecordsCharts* module = LoadRecordsCharts(problem);
  delete Charts;
  Charts = module ? module->MakeCharts(data, ChartsPage) : nullptr;
  if (Charts) {
    Charts->setObjectName(QStringLiteral("Charts"));
    ChartsPage->layout()->addWidget(Charts);
  }
  ChartsProblem->setVisible(!Charts);
  ChartsProblem->setText(Charts ? QString() : tr("The charts cannot be shown: %1").arg(problem));
}

void TF_Records::ShowStatus() {
  if (!keeper_.Fault().isEmpty())
    Status->setText(tr("Your records cannot be read: %1").arg(keeper_.Fault()));
  else if (progressTotal_ > 0 && progressDone_ < progressTotal_)
    Status->setText(tr("Reading your lists: %1 of %2").arg(progressDone_).arg(progressTotal_));
  else if (keeper_.Busy() || !keeper_.First())
    Status->setText(tr("Reading your lists..."));
  else
    Status->setText(tr("Your records are up to date."));
}

}  // namespace qbx

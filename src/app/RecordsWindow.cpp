/*
 * Builds the records window: a row of filters shared by every view, one tab per view (five table
 * pages, then the charts page), and a foot with the status, a progress bar and the print and
 * workbook buttons. The constructor builds every widget first and only then sets all texts through
 * Retranslate, which runs again on each language change. Any filter, chooser or tab change calls
 * Refresh unless filling_ is set, so choosers can be filled without a read for each item set. The
 * keeper's Progress signal stores counts that ShowStatus shows. Its Updated signal clears them and
 * refills the window only while it is visible.
 */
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
#include <QProgressBar>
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

// The earliest date either date edit allows, standing for an open end: at this date the edit shows
// its special value text, and Filter sets no bound.
const QDate kOpenEnd(1900, 1, 1);

// A flat, single-selection table whose focus covers whole rows; the last column is not stretched,
// so each column keeps the width fitted to its texts.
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

// The count is set as well, so a table given fewer titles than it had drops the extra columns.
void SetColumns(QTreeWidget* table, const QStringList& titles) {
  table->setColumnCount(int(titles.size()));
  table->setHeaderLabels(titles);
}

// The label gets its text later from SetLabelText, which finds it by name, so callers must name it
// after its field's object name plus "Label".
QLabel* LabelFor(QWidget* field, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setBuddy(field);
  // The underlined access key is drawn as a run of its own, which loses
  // the kerning the label's width was measured with: "To" came out a pixel
  // or two wider than its label and was cut to "Tc". Without kerning the
  // text is measured as it is drawn.
  QFont font = label->font();
  font.setKerning(false);
  label->setFont(font);
  return label;
}

// The text of the label made for a field by LabelFor.
void SetLabelText(const QWidget* window, const QWidget* field, const QString& text) {
  // Does nothing when no label of that name exists.
  if (auto* l = window->findChild<QLabel*>(field->objectName() + QStringLiteral("Label"))) l->setText(text);
}

// A label's text, or the combo box's chosen data as text.
QString ChosenText(const QComboBox* box) { return box->currentData().toString(); }

}  // namespace

// Qt::Window makes this a top-level window even when it has a parent. Build must come before
// Retranslate, which sets texts on the widgets Build makes.
TF_Records::TF_Records(TRecordsKeeper& keeper, QWidget* parent) : QWidget(parent, Qt::Window), keeper_(keeper) {
  setObjectName(QStringLiteral("F_Records"));
  Build();
  Retranslate();
  connect(&keeper_, &TRecordsKeeper::Updated, this, [this] {
    // Reading has ended, so the progress counts are cleared; a hidden window is not refilled here.
    progressDone_ = progressTotal_ = 0;
    if (!isVisible()) return;
    FillChoosers();
    Refresh();
  });
  connect(&keeper_, &TRecordsKeeper::Progress, this, [this](int done, int total) {
    // Kept so that ShowStatus, which Retranslate also calls, can show the counts again.
    progressDone_ = done;
    progressTotal_ = total;
    ShowStatus();
  });
  // Escape closes the window from whichever of its widgets has focus.
  auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(close, &QShortcut::activated, this, &QWidget::close);
}

TF_Records::~TF_Records() = default;

// Tabs are added in TView order with the charts last, so tab indexes match the enum.
// ConnectChoices comes last because it connects widgets made by every earlier step.
void TF_Records::Build() {
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(BuildFilters());

  // The tab widget must exist before BuildViews and BuildChartsPage, which add their pages to it.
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
  // Wide enough for 14 characters whatever the items are.
  ObserverChoice->setMinimumContentsLength(14);
  FromDate = new QDateEdit(this);
  ToDate = new QDateEdit(this);
  // Both edits start at kOpenEnd, so at first no date bounds the records.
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
  // Only these four fields get a separate label; HeardToo carries its own text.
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
  // The count label and table are returned through the reference parameters, so the caller's
  // members point at them. They are named after the view, e.g. "YearCount" and "YearTable". The
  // tab's text stays empty until RetranslateViews.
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
  // Two empty items whose texts RetranslateViews sets by index: 0 sorts by first date, 1 by
  // catalogue order.
  LifeOrder->addItems({QString(), QString()});
  AddTablePage(LifeOrder, LifeCount, LifeTable, QStringLiteral("Life"));
  YearChoice = new QComboBox(this);
  YearChoice->setObjectName(QStringLiteral("YearChoice"));
  QVBoxLayout* year = AddTablePage(YearChoice, YearCount, YearTable, QStringLiteral("Year"));
  // Sits below the year table, and is capped in height so the year list keeps most of the page.
  YearTotalsTable = MakeTable(this, QStringLiteral("YearTotalsTable"));
  YearTotalsTable->setMaximumHeight(140);
  year->addWidget(YearTotalsTable);
  PatchChoice = new QComboBox(this);
  PatchChoice->setObjectName(QStringLiteral("PatchChoice"));
  PatchChoice->setMinimumContentsLength(20);
  // This tab is vwArea's.
  AddTablePage(PatchChoice, PatchCount, PatchTable, QStringLiteral("Patch"));
  SpeciesChoice = new QComboBox(this);
  SpeciesChoice->setObjectName(QStringLiteral("SpeciesChoice"));
  // Editable but with NoInsert, so typed text never becomes an item. The completer matches any
  // part of an item in either case, so "eagle" offers every name containing it.
  SpeciesChoice->setEditable(true);
  SpeciesChoice->setInsertPolicy(QComboBox::NoInsert);
  SpeciesChoice->setMinimumContentsLength(28);
  SpeciesChoice->completer()->setCompletionMode(QCompleter::PopupCompletion);
  SpeciesChoice->completer()->setFilterMode(Qt::MatchContains);
  SpeciesChoice->completer()->setCaseSensitivity(Qt::CaseInsensitive);
  AddTablePage(SpeciesChoice, HistoryCount, HistoryTable, QStringLiteral("History"));
  // The lists view has no chooser, only its count and table.
  AddTablePage(nullptr, ListsCount, ListsTable, QStringLiteral("Lists"));
}

// The charts' tab, the last one: the charts come when it is shown.
void TF_Records::BuildChartsPage() {
  ChartsPage = new QWidget(Views);
  ChartsPage->setObjectName(QStringLiteral("ChartsPage"));
  auto* charts = new QVBoxLayout(ChartsPage);
  // Hidden until there is a reason to give for having no charts. The Charts member stays null
  // until charts are made.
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
  // How far the first reading of a member's lists has come; shown only
  // while the index is being read.
  Progress = new QProgressBar(this);
  Progress->setObjectName(QStringLiteral("Progress"));
  Progress->setMaximumWidth(240);
  Progress->setVisible(false);
  foot->addWidget(Progress);
  PrintButton = new QPushButton(this);
  PrintButton->setObjectName(QStringLiteral("PrintButton"));
  WorkbookButton = new QPushButton(this);
  WorkbookButton->setObjectName(QStringLiteral("WorkbookButton"));
  foot->addWidget(PrintButton);
  foot->addWidget(WorkbookButton);
  // Both buttons act on whichever tab is current.
  connect(PrintButton, &QPushButton::clicked, this, [this] { Guard([this] { PrintView(); }); });
  connect(WorkbookButton, &QPushButton::clicked, this, [this] { Guard([this] { SaveViewAsWorkbook(); }); });
  return foot;
}

// A changed filter, choice or tab reads the view again; Enter on a list
// opens it.
void TF_Records::ConnectChoices() {
  // filling_ is set while choosers are filled, so setting their items does not read the view once
  // per change.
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
  // A tab change also reads the newly shown view.
  connect(Views, &QTabWidget::currentChanged, this, refresh);
  // The charts print as they are drawn; a workbook holds tables only.
  connect(Views, &QTabWidget::currentChanged, this, [this](int view) { WorkbookButton->setEnabled(view != vwCharts); });
  // Only these two tables open lists. A row's file path is held in column 0's UserRole data.
  // Nothing happens for a row without one, or when no OpenList handler is set.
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
  // Only once the choosers have been filled are they and the view filled again, so what they show
  // follows the new language; ShowStatus always runs, so the status line does too.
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
    // QDateEdit shows this text when the date is at its minimum, kOpenEnd.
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
  // Item texts are set by index in the order the items were added.
  LifeOrder->setItemText(0, tr("By first date"));
  LifeOrder->setItemText(1, tr("In catalogue order"));
  Views->setTabText(vwLife, tr("&Life list"));
  Views->setTabText(vwYear, tr("Y&ear list"));
  Views->setTabText(vwArea, tr("&Area list"));
  Views->setTabText(vwHistory, tr("Spe&cies history"));
  Views->setTabText(vwLists, tr("&My lists"));
  Views->setTabText(vwCharts, tr("Chart&s"));
  // The life, year and area lists share these six columns.
  const QStringList species{tr("Species"), tr("Key"), tr("First date"), tr("First area"), tr("Last date"), tr("Lists")};
  for (QTreeWidget* table : {LifeTable, YearTable, PatchTable}) SetColumns(table, species);
  SetColumns(YearTotalsTable, {tr("Year"), tr("Species"), tr("Lists")});
  SetColumns(HistoryTable,
             {tr("Date"), tr("Area"), tr("Observer"), tr("Seen or heard"), tr("No"), tr("Count"), tr("Breeding code")});
  SetColumns(ListsTable, {tr("Date"), tr("Area"), tr("Observer"), tr("From"), tr("To"), tr("Species"), tr("File")});
}

// What a screen reader says of each part.
void TF_Records::RetranslateForReaders() {
  ObserverChoice->setAccessibleName(tr("Observer"));
  ObserverChoice->setAccessibleDescription(tr("Whose lists count: one observer or all"));
  FromDate->setAccessibleName(tr("From date"));
  Progress->setAccessibleName(tr("Lists read"));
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
  // The base class handles the event first. LanguageChange arrives when a translator is installed
  // or removed.
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) Retranslate();
}

void TF_Records::SetCatalogue(std::shared_ptr<const TSpeciesNames> names, bool afrikaans) {
  // Catalogue hands out a raw pointer into names_, which stays valid while names_ holds the names;
  // it is null before SetCatalogue is called.
  names_ = std::move(names);
  afrikaans_ = afrikaans;
}

records::TCatalogue TF_Records::Catalogue() const { return {names_.get(), afrikaans_}; }

records::TRecordFilter TF_Records::Filter() const {
  records::TRecordFilter f;
  // Index 0 of the observer and area choosers means all, so no observer or area is set. A date
  // bounds the records only when it is past kOpenEnd. For example, a From left at 1900-01-01 sets
  // no From, while 2020-03-01 sets From to that day.
  if (ObserverChoice->currentIndex() > 0) f.Observer = ChosenText(ObserverChoice);
  if (FromDate->date() > kOpenEnd) f.From = FromDate->date();
  if (ToDate->date() > kOpenEnd) f.To = ToDate->date();
  if (AreaChoice->currentIndex() > 0) f.Area = ChosenText(AreaChoice);
  f.HeardToo = HeardToo->isChecked();
  return f;
}

void TF_Records::ShowView(TView view) {
  // The choosers are filled first if they never have been. Changing the tab already triggers a
  // refresh, but Refresh is called anyway, so the view is read even when the tab stays the same.
  // The window is then brought to the front.
  if (!filled_) FillChoosers();
  Views->setCurrentIndex(view);
  Refresh();
  show();
  raise();
  activateWindow();
}

}  // namespace qbx

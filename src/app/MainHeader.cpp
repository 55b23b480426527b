// Building the main window's header panel, menu and grid.

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStyle>
#include <functional>

#include "app/Main.h"
#include "app/UpDown.h"
#include "model/BreedingCodes.h"
#include "platform/DesignFonts.h"
#include "platform/Errors.h"
#include "platform/FormatSettings.h"

namespace qbx {
namespace {

// A label whose right edge stays where it is whatever its text, so that a
// longer translation grows to the left, away from its field.
class TLabelBefore final : public QLabel {
 public:
  // Only the field's left edge and top are kept here; the label gets no size or place until
  // SetText measures its text.
  TLabelBefore(QWidget* panel, int right, int top, const QFont& font) : QLabel(panel), right_(right), top_(top) {
    setFont(font);
  }
  void SetText(const QString& text) {
    setText(text);
    // The label ends 4 px before the field and is 2 px wider than its text. For example, a 60 px
    // caption before the field at x 84 gives width 62 and x 84 - 4 - 62 = 18, at the field's top
    // plus 3.
    const int width = QFontMetrics(font()).horizontalAdvance(text) + 2;
    setGeometry(right_ - 4 - width, top_ + 3, width, 16);
  }

 private:
  int right_;
  int top_;
};

// The label is returned as a plain QLabel so that it can sit in labels_ beside ordinary labels;
// SetLabelText finds the right-anchored ones again by dynamic_cast.
QLabel* LabelBefore(QWidget* panel, int right, int top, const QFont& font) {
  return new TLabelBefore(panel, right, top, font);
}

// Each time field starts at "00" and is 22 by 21 px, wide enough for two digits.
QLineEdit* TimeEdit(QWidget* panel, const QString& name, int left, int top) {
  auto* edit = new QLineEdit(QStringLiteral("00"), panel);
  edit->setObjectName(name);
  edit->setGeometry(left, top, 22, 21);
  // No length limit: a field showing "07" must still take the next digit
  // typed, which pushes the padding zero out (see the time-edit rule).
  edit->setAlignment(Qt::AlignCenter);
  edit->setTextMargins(0, 0, 0, 0);
  return edit;
}

// The spinner is tied to its edit with the range 0 to max. It sits flush right of the edit:
// QRect::right() is left + width - 1, so StartH at 209, width 22, puts the spinner at 231, 15 px
// wide, ending before the colon at 247.
TUpDown* Spinner(QWidget* panel, const QString& name, QLineEdit* edit, int max) {
  auto* updown = new TUpDown(edit, 0, max, panel);
  updown->setObjectName(name);
  const QRect r = edit->geometry();
  updown->setGeometry(r.right() + 1, r.top(), 15, r.height());
  return updown;
}

}  // namespace

// Two hour:minute pairs, hours up to 23 and minutes up to 59. Their "from" and "to" labels are
// anchored at the hour fields' left edges, 209 and 318, so a longer caption grows leftward.
void TF_Main::CreateTimes(const QFont& font) {
  StartH = TimeEdit(Panel1, QStringLiteral("StartH"), 209, 33);
  UD1 = Spinner(Panel1, QStringLiteral("UD1"), StartH, 23);
  auto* colon1 = new QLabel(QStringLiteral(":"), Panel1);
  colon1->setGeometry(247, 36, 6, 16);
  StartM = TimeEdit(Panel1, QStringLiteral("StartM"), 254, 33);
  UD2 = Spinner(Panel1, QStringLiteral("UD2"), StartM, 59);
  labels_.From = LabelBefore(Panel1, 209, 33, font);

  StopH = TimeEdit(Panel1, QStringLiteral("StopH"), 318, 33);
  UD3 = Spinner(Panel1, QStringLiteral("UD3"), StopH, 23);
  auto* colon2 = new QLabel(QStringLiteral(":"), Panel1);
  colon2->setGeometry(356, 36, 6, 16);
  StopM = TimeEdit(Panel1, QStringLiteral("StopM"), 363, 33);
  UD4 = Spinner(Panel1, QStringLiteral("UD4"), StopM, 59);
  labels_.To = LabelBefore(Panel1, 318, 33, font);

  // textChanged fires on every change, including the setText calls that ShowListHeader makes when
  // a list is read. textEdited, connected below, fires only for what the user types.
  connect(StartH, &QLineEdit::textChanged, this, &TF_Main::StartHChange);
  connect(StartM, &QLineEdit::textChanged, this, &TF_Main::StartMChange);
  connect(StopH, &QLineEdit::textChanged, this, &TF_Main::StopHChange);
  connect(StopM, &QLineEdit::textChanged, this, &TF_Main::StopMChange);
  // Each lambda captures its own edit by value, so TimeEditTyped knows which of the four fields
  // was typed in.
  for (QLineEdit* edit : {StartH, StartM, StopH, StopM})
    connect(edit, &QLineEdit::textEdited, this, [this, edit] { TimeEditTyped(edit); });
}

// The panel is 63 px high; CreateGrid places the grid at y 63, directly under it.
void TF_Main::CreateHeader() {
  Panel1 = new QWidget(centralWidget());
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setGeometry(0, 0, 792, 63);
  // Without autoFillBackground, Qt does not paint the panel's Window colour, and the grey set
  // below would not show.
  Panel1->setAutoFillBackground(true);
  QPalette pal = Panel1->palette();
  pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
  Panel1->setPalette(pal);
  // The labels are given a copy of the window's font, taken after the panel exists.
  const QFont font = this->font();

  Observer = new QLineEdit(Panel1);
  Observer->setObjectName(QStringLiteral("Observer"));
  Observer->setGeometry(84, 5, 170, 21);
  labels_.Observer = LabelBefore(Panel1, 84, 5, font);

  Area = new QComboBox(Panel1);
  Area->setObjectName(QStringLiteral("Area"));
  // With NoInsert, an area name the user types never becomes a drop-down item; it is read back
  // through currentText.
  Area->setEditable(true);
  Area->setInsertPolicy(QComboBox::NoInsert);
  Area->setMaxVisibleItems(20);
  Area->setGeometry(331, 5, 171, 21);
  labels_.Area = LabelBefore(Panel1, 331, 5, font);

  Sight = new QDateEdit(Panel1);
  Sight->setObjectName(QStringLiteral("Sight"));
  Sight->setCalendarPopup(true);
  // This is only the format at start-up: ShowListHeader switches it to day-first when a list is
  // read.
  Sight->setDisplayFormat(FormatSettings().ShortDateFormat);
  Sight->setGeometry(84, 32, 92, 21);
  // The picker's own date until a list sets one; it stands for "no date set"
  // when start-up stops early.
  Sight->setDate(QDate(2001, 12, 31));
  labels_.Sight = LabelBefore(Panel1, 84, 32, font);

  CreateTimes(font);

  // The species count is display-only. SaveList parses this text as an integer and throws a
  // conversion error if it is not one, so only numbers may be written here.
  Selected = new QLineEdit(QStringLiteral("0"), Panel1);
  Selected->setObjectName(QStringLiteral("Selected"));
  Selected->setReadOnly(true);
  Selected->setFocusPolicy(Qt::NoFocus);
  Selected->setAlignment(Qt::AlignCenter);
  QFont countFont(DesignFamily(u"Arial"), 12, QFont::Bold);
  Selected->setFont(countFont);
  QPalette countPal = Selected->palette();
  countPal.setColor(QPalette::Base, QColor(0xDF, 0xDF, 0xDF));
  Selected->setPalette(countPal);
  Selected->setGeometry(739, 32, 40, 24);
  labels_.Count = LabelBefore(Panel1, 739, 34, QFont(DesignFamily(u"Arial"), 10, QFont::Bold));
}

namespace {

// Right-anchored labels are re-measured and moved for the new text. A plain label, such as the
// Find label CreateFinder makes, keeps its fixed geometry and only changes text.
void SetLabelText(QLabel* label, const QString& text) {
  if (auto* before = dynamic_cast<TLabelBefore*>(label)) before->SetText(text);
  else label->setText(text);
}

}  // namespace

// Every caption, label, tooltip and dialog filter is set here. The menu items and labels are
// created with empty text, so their captions come only from this method.
void TF_Main::RetranslateUi() {
  // The underlined letters open a menu with Alt and pick an item in an
  // open menu; the captions read as before.
  ItemFile->setTitle(tr("&File"));
  ItemNew->setText(tr("&New"));
  ItemLoad->setText(tr("&Load"));
  ItemSave->setText(tr("&Save"));
  ItemExcel->setText(tr("Save &as XLS"));
  ItemEbird->setText(tr("Save for &eBird"));
  ItemPrintCard->setText(tr("&Print field card..."));
  ItemPrintList->setText(tr("Print l&ist..."));
  ItemDefault->setText(tr("Start&up settings "));
  ItemExit->setText(tr("E&xit"));
  ItemEmail->setTitle(tr("&Send"));
  ItemSendActive->setText(tr("&Active file"));
  ItemSendFiles->setText(tr("List &selection"));
  ItemHelp->setText(tr("&Help"));
  RetranslateRecords();

  SetLabelText(labels_.Observer, tr("Observer name"));
  SetLabelText(labels_.Area, tr("Area name"));
  Area->setToolTip(tr("Select from the list or enter the name of the area"));
  SetLabelText(labels_.Sight, tr("Recorded on"));
  SetLabelText(labels_.From, tr("from"));
  SetLabelText(labels_.To, tr("to"));
  SetLabelText(labels_.Count, tr("Species count"));
  SetLabelText(labels_.Find, tr("Find"));
  FindEdit->setPlaceholderText(tr("name or key (Ctrl+F)"));
  FindEdit->setToolTip(tr("Type part of a species name or a species key; Enter or F3 finds the next"));

  // The dialog filters take the form "description|pattern", with the pattern left untranslated.
  LoadDlg.Filter = tr("Bird lists") + QStringLiteral("|*.lst");
  ExcelDlg.Filter = tr("Excel file") + QStringLiteral("|*.xls");
  EbirdDlg.Filter = tr("eBird record file") + QStringLiteral("|*.csv");
  NameControls();
}

// The items are cleared first, so a second call, such as one made after a change of language,
// replaces the items rather than adding to them.
void TF_Main::SetBreedingItems() {
  // An item's position is the code stored in lists; the text after the
  // digit is the reader's.
  List->ClearComboItems();
  // An item's index is the breeding code a list stores, so items must be added in code order
  // starting at 0.
  for (int position = 0; position < kBreedingItemCount; ++position) List->AddComboItem(ShownBreedingItem(position));
}

void TF_Main::LoadAreas(const QStringList& areas) {
  // The typed text is saved because clear() on an editable combo box also clears its edit text;
  // restoring it keeps the member's area name.
  const QString text = Area->currentText();
  Area->clear();
  Area->addItems(areas);
  Area->setEditText(text);
  // The drop-down shows whole names, however narrow the field.
  QAbstractItemView* view = Area->view();
  // A scroll bar is reserved only when the list cannot show every name at once. For example, 25
  // areas against the 20 visible items adds the scroll bar width; 12 areas add nothing.
  const bool scrolls = areas.size() > Area->maxVisibleItems();
  const int scrollBar = scrolls ? view->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
  view->setMinimumWidth(view->sizeHintForColumn(0) + 2 * view->frameWidth() + scrollBar);
}

// The menu order is the order of the addAction calls. Help is an action on the bar itself, with no
// drop-down.
void TF_Main::CreateMenu() {
  QMenuBar* bar = menuBar();
  // The captions are set by RetranslateUi.
  ItemFile = bar->addMenu(QString());
  ItemFile->setObjectName(QStringLiteral("ItemFile"));
  ItemNew = ItemFile->addAction(QString());
  ItemLoad = ItemFile->addAction(QString());
  ItemSave = ItemFile->addAction(QString());
  ItemExcel = ItemFile->addAction(QString());
  ItemEbird = ItemFile->addAction(QString());
  ItemPrintCard = ItemFile->addAction(QString());
  ItemPrintList = ItemFile->addAction(QString());
  ItemDefault = ItemFile->addAction(QString());
  ItemExit = ItemFile->addAction(QString());
  ItemEmail = bar->addMenu(QString());
  ItemEmail->setObjectName(QStringLiteral("ItemEmail"));
  ItemSendActive = ItemEmail->addAction(QString());
  ItemSendFiles = ItemEmail->addAction(QString());
  ItemHelp = bar->addAction(QString());

  // The keys a desktop user expects; the captions stay as they are.
  ItemNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  ItemLoad->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  ItemSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  ItemExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  ItemHelp->setShortcut(QKeySequence(Qt::Key_F1));
  // F10 opens the menu bar at its first menu, as on other desktops.
  auto* openMenu = new QAction(this);
  openMenu->setObjectName(QStringLiteral("OpenMenuBar"));
  openMenu->setShortcut(QKeySequence(Qt::Key_F10));
  // Making the File menu's action active on the bar opens that menu, as a click on it would.
  connect(openMenu, &QAction::triggered, this, [this] { menuBar()->setActiveAction(ItemFile->menuAction()); });
  addAction(openMenu);

  // Every command except Exit runs through Guard. WireListCommands connects Load, Save, Save as
  // XLS and Save for eBird.
  connect(ItemNew, &QAction::triggered, this, [this] { Guard([this] { New(); }); });
  WireListCommands();
  // Both Send items call the same Send and pass the item itself, which tells it whether to send
  // the active file or a selection.
  for (QAction* item : {ItemSendActive, ItemSendFiles})
    connect(item, &QAction::triggered, this, [this, item] { Guard([this, item] { Send(item); }); });
  connect(ItemPrintCard, &QAction::triggered, this, [this] { Guard([this] { ItemPrintCardClick(); }); });
  connect(ItemPrintList, &QAction::triggered, this, [this] { Guard([this] { ItemPrintListClick(); }); });
  connect(ItemExit, &QAction::triggered, this, [this] { ExitClick(); });
  connect(ItemDefault, &QAction::triggered, this, [this] { Guard([this] { ItemDefaultClick(); }); });
  connect(ItemHelp, &QAction::triggered, this, [this] { Guard([this] { ItemHelpClick(); }); });
}

namespace {

// The designed look of the species grid: fonts, colours, bands and the
// red tick.
void SetListLook(TCellGrid& grid) {
  // The fonts use pixel sizes, so the design's 11 px text keeps its size whatever point scaling
  // the desktop uses.
  QFont tahoma(DesignFamily(u"Tahoma"));
  tahoma.setPixelSize(11);
  grid.setFont(tahoma);
  QFont sansSerif(DesignFamily(u"MS Sans Serif"));
  sansSerif.setPixelSize(11);
  grid.FixedFont = sansSerif;
  grid.ActiveCellFont = sansSerif;
  grid.ActiveCellFont.setBold(true);
  grid.ActiveCellColor = RGB(91, 173, 255);
  grid.DefaultDrawing = false;
  grid.Color = RGB(174, 215, 255);
  grid.FixedColor = clBtnFace;
  grid.GridLineWidth = 1;
  grid.GridLineColor = clSilver;
  grid.Bands.SetPrimaryColor(RGB(174, 215, 255));
  grid.Bands.SetPrimaryLength(1);
  grid.Bands.SetSecondaryColor(RGB(204, 230, 255));
  grid.Bands.SetSecondaryLength(1);
  grid.Bands.SetActive(true);
  // The selection shows only as the black frame, so the bands stay visible.
  grid.ShowSelection = false;
  grid.SelectionColor = RGB(0, 120, 240);
  grid.SelectionTextColor = clWhite;
  grid.SelectionRectangle = true;
  grid.HideFocusRect = true;
  grid.ControlLook.ControlStyle = csGlyph;
  grid.ControlLook.CheckSize = 15;
  grid.ControlLook.CheckedGlyph = RedTickGlyph();
  grid.ControlLook.Color = clRed;
}

// These settings are applied to List->SortSettings, the same object SaveList resets to ascending
// before sorting by key.
void SetListSorting(TSortSettings& sort) {
  // Header clicks sort, on the fixed columns too, with the indicator on the
  // species key from the start; the save-time sort uses the same settings.
  sort.AutoColumnMerge = true;
  sort.Column = TListSheet::colKey;
  sort.Show = true;
  sort.IndexShow = false;
  sort.Full = true;
  sort.SingleColumn = false;
  sort.IgnoreBlanks = false;
  sort.BlankPos = blLast;
  sort.AutoFormat = true;
  sort.Direction = sdAscending;
  sort.FixedCols = true;
  sort.NormalCellsOnly = false;
  sort.SetRow(0);
}

}  // namespace

void TF_Main::CreateGrid() {
  List = new TCellGrid(centralWidget());
  List->setObjectName(QStringLiteral("List"));
  // The grid fills from under the 63 px header to y 514, so it is 451 px high and as wide as the
  // panel.
  List->setGeometry(0, 63, 792, 514 - 63);
  List->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  List->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The size the grid is laid out with; the catalogue replaces it.
  List->SetColCount(5);
  List->SetRowCount(5);
  List->SetFixedRows(1);
  List->SetFixedCols(TListSheet::kFixedCols);
  List->SetDefaultRowHeight(18);
  List->SetFixedColWidth(50);
  List->SetFixedRowHeight(18);
  // These five widths cover only the placeholder columns set just above; the loop bound must match
  // the array's length.
  const int widths[] = {50, 64, 64, 64, 64};
  for (int c = 0; c < 5; ++c) List->SetColWidths(c, widths[c]);
  List->VAlignment = vtaTop;
  List->Options = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect | goDrawFocusSelected |
                  goColSizing | goEditing;
  List->MouseActions.DirectEdit = true;
  List->Navigation.AutoComboDropSize = true;
  List->Navigation.CursorWalkEditor = true;

  SetListLook(*List);

  // Each grid callback is bound to this window, so the handlers run as TF_Main members with the
  // grid's arguments passed on unchanged.
  List->OnGetAlignment = std::bind_front(&TF_Main::ListGetAlignment, this);
  List->OnCanEditCell = std::bind_front(&TF_Main::ListCanEditCell, this);
  List->OnGetEditorType = std::bind_front(&TF_Main::ListGetEditorType, this);
  List->OnCheckBoxClick = std::bind_front(&TF_Main::ListCheckBoxClick, this);
  List->OnClickSort = std::bind_front(&TF_Main::ListClickSort, this);
  List->OnGetAccessibleText = std::bind_front(&TF_Main::ListGetAccessibleText, this);

  SetListSorting(List->SortSettings);
}

}  // namespace qbx

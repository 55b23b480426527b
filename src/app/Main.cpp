#include "app/Main.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>

#include "app/ListJournal.h"
#include "app/Memo.h"
#include "app/RecordsWindow.h"
#include "app/UpDown.h"
#include "platform/DesignFonts.h"
#include "platform/Errors.h"
#include "platform/RegularFile.h"
#include "platform/TextFile.h"

namespace qbx {
namespace {

// Qt lays a new line edit's text out in the application's font while the
// box is being made, before the box takes its window's font. The window's
// boxes are made under the window's own font, so that a start does not load
// the desktop's face (some 250 KB of a font file) for a layout nobody sees.
// The desktop's font comes back afterwards, for the dialogs.
class TMadeInFont {
 public:
  explicit TMadeInFont(const QFont& font) : desktop_(QGuiApplication::font()) { QGuiApplication::setFont(font); }
  ~TMadeInFont() { QGuiApplication::setFont(desktop_); }
  TMadeInFont(const TMadeInFont&) = delete;
  TMadeInFont& operator=(const TMadeInFont&) = delete;

 private:
  QFont desktop_;
};

}  // namespace

TF_Main::TF_Main(const QString& programFolder, QWidget* parent) : TF_Main(FindDataFolders(programFolder), parent) {}

TF_Main::TF_Main(const TDataFolders& folders, QWidget* parent) : QMainWindow(parent), Folders(folders) {
  setObjectName(QStringLiteral("F_Main"));
  ProgramFolder = Folders.Shared;
  UsePluralForms();

  setFont(QFont(DesignFamily(u"Arial"), 8));
  const TMadeInFont madeInFont(font());
  setWindowTitle(tr("QBX Bird lists "));
  setCentralWidget(new QWidget(this));
  CreateMenu();
  CreateHeader();
  CreateGrid();
  sheet_ = std::make_unique<TListSheet>(*List);
  CreateFinder();
  journal_ = std::make_unique<TListJournal>(*this, *sheet_);
  // An entry typed on a row a split's default decided confirms the row.
  List->OnCellValidate = [this, journalled = List->OnCellValidate](TCellGrid* grid, int col, int row, QString& value,
                                                                   bool& ok) {
    if (journalled) journalled(grid, col, row, value, ok);
    ConfirmSplit(row);
  };
  CreateRecords();
  RetranslateUi();

  MAPI = new TMAPIMail(this);
  MAPI->setObjectName(QStringLiteral("MAPI"));
  MAPI->EditDialog = true;
  ClubMailbox = kDefaultClubMailbox;
  MAPI->Recipients = QStringList{ClubMailbox};

  LoadDlg.DefaultExt = QStringLiteral("lst");
  ExcelDlg.Save = true;
  ExcelDlg.DefaultExt = QStringLiteral(".xls");

  TieLabels();
  UseReadableColours();
  FitToScreen();
}

// Clubs set their own mailbox with a ClubMailbox= line in defaults.txt; this
// one only keeps Send from composing a message to nobody.
const QString TF_Main::kDefaultClubMailbox = QStringLiteral("birdlists@qbx.example.org");

TF_Main::~TF_Main() {
  // The grid is destroyed after this part of the window: an editor still
  // open would otherwise call the handlers below on a half-destroyed window
  // when it loses the focus.
  List->CloseEditor();
  List->OnGetAlignment = nullptr;
  List->OnCanEditCell = nullptr;
  List->OnGetEditorType = nullptr;
  List->OnCheckBoxClick = nullptr;
  List->OnClickSort = nullptr;
  List->OnCellValidate = nullptr;
}

TF_Memo* TF_Main::F_Memo() const {
  if (!memo_) memo_ = std::make_unique<TF_Memo>();
  return memo_.get();
}

QString TF_Main::ListsFolder() const {
  const QDir user(Folders.User);
  const QStringList dirs = user.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& name : dirs)
    if (name.compare(QStringLiteral("Lists"), Qt::CaseInsensitive) == 0) return Folders.User + name;
  return Folders.User + QStringLiteral("Lists");
}

void TF_Main::SetTitle(const QString& listName) { setWindowTitle(QStringLiteral("Devurezi: ") + listName); }

void TF_Main::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_) return;
  shown_ = true;
  Guard([this] { FormShow(); });
  // 13. A list left unsaved by a crash is offered after the command-line
  //     file has opened, so that restoring it is the last word and loading
  //     never drops it; the file it replaces is unchanged on the disk. The
  //     journal runs even when a step of start-up failed: the member may
  //     go on with File > New, and that list must be as safe as any.
  Guard([this] { journal_->Start(); });
}

void TF_Main::FormShow() {
  // 1. ProgramFolder is given to the constructor. An installed program
  //    makes the user's own folder on the first start and copies the
  //    shipped defaults.txt into it; a failure shows up when a list is
  //    saved, and until then the shipped settings are read.
  Folders.Seed();
  // 2. The Lists folder; one that exists already (in any letter case) is
  //    left alone, and a failure here shows up when a list is saved.
  const QString lists = ListsFolder();
  if (!QFileInfo(lists).isDir()) QDir().mkdir(lists);
  // 3.
  LoadDlg.InitialDir = ListsFolder();
  ExcelDlg.InitialDir = ListsFolder();
  // 8. and 9. need no file and come first: when a side file is missing,
  //    the steps after it do not run, yet a list started later with File >
  //    New must still offer the breeding codes.
  // 8. The check texts stand in for ticked and unticked boxes in exports.
  List->SetCheckedText(QStringLiteral("Yes"));
  List->SetUncheckedText(QString());
  // 9. The breeding codes; an item's position is the code stored in lists.
  SetBreedingItems();
  // 4. A missing side file throws "Cannot open file ..." and the remaining
  //    steps do not run.
  const QStringList areas = ReadSideFile(u"areas.txt");
  LoadAreas(areas);
  // 5.-7.
  StartupSettings = std::make_unique<QStringList>(ReadSideFile(u"defaults.txt"));
  ObserverDefault = ValueOfKey(*StartupSettings, u"Observer");
  Observer->setText(ObserverDefault);
  NameLanguage = ValueOfKey(*StartupSettings, u"Language");
  UseLanguage(NameLanguage);
  const QString mailbox = ValueOfKey(*StartupSettings, u"ClubMailbox").trimmed();
  ClubMailbox = mailbox.isEmpty() ? kDefaultClubMailbox : mailbox;
  MAPI->Recipients = QStringList{ClubMailbox};
  // The index of the member's lists is brought up to date on a thread of
  // its own; nothing here waits for it.
  StartRecords();
  // 10.
  NewList();
  // 11.
  Sight->setMaximumDate(Today());
  // 12. A missing or empty name starts with the new list silently.
  //     Anything else under the name that cannot be read (a file that may
  //     not be read, a folder, a pipe) is reported and start-up goes on.
  if (!Arguments.isEmpty() && !Arguments.front().isEmpty() &&
      (QFileInfo::exists(Arguments.front()) || QFileInfo(Arguments.front()).isSymLink()))
    Guard([this] { LoadFile(Arguments.front()); });
}

QStringList TF_Main::ReadSideFile(QStringView name) {
  const QString path = SideFile(name);
  try {
    return ReadTextLines(path);
  } catch (const ENotRegularFile&) {
    throw;  // its message says what is there and what to do
  } catch (const EFOpenError&) {
    const QString what = name == u"areas.txt" ? tr("It holds the names of the areas, one a line.")
                                              : tr("It holds the startup settings, such as Observer= and Language=.");
    throw EFOpenError(tr("Cannot open file %1: it is missing or may not be read. %2 Put the file back (the "
                         "program's package has one), then start the program again. Meanwhile choose File > "
                         "New to keep a list.")
                          .arg(QDir::toNativeSeparators(path), what));
  }
}

void TF_Main::FormClose() {
  // Start-up may have stopped early; nothing here may rely on it having run.
  StartupSettings.reset();
  SaveBeforeLeaving();
}

void TF_Main::closeEvent(QCloseEvent* event) {
  bool wentBack = false;
  const bool saved = Guard([&] {
    try {
      FormClose();
    } catch (const EAbort&) {
      wentBack = true;
      throw;
    }
  });
  if (wentBack) {
    event->ignore();
    return;
  }
  if (!saved) {
    // A list that could not be saved (a full disk, a bad area name) stays
    // in its journal whatever the answer, and the next start offers it;
    // the user may also keep the window open and mend the fault.
    if (!CloseWithoutSaving()) {
      event->ignore();
      return;
    }
    journal_->KeepForNextStart();
    event->accept();
    return;
  }
  // Saved, left empty, or unchanged since it was read or saved.
  journal_->ListLeft();
  event->accept();
}

void TF_Main::ExitClick() { close(); }

void TF_Main::ItemHelpClick() {
  // The notes window holds the defaults being edited: the help text must
  // not take their place, or closing would write it to defaults.txt.
  if (!F_Memo()->Pad->isReadOnly()) {
    F_Memo()->raise();
    return;
  }
  QStringList lines = ReadTextLines(SideFile(HelpFile()));
  // An installed program keeps the user's files out of sight: the help
  // says where, under its title.
  if (Folders.Separate())
    lines.insert(std::min<qsizetype>(1, lines.size()),
                 tr("\nYour lists (the Lists folder) and your startup settings (defaults.txt) are kept in %1")
                     .arg(QDir::toNativeSeparators(Folders.User)));
  QPlainTextEdit* pad = F_Memo()->Pad;
  pad->setReadOnly(true);
  pad->setPlainText(lines.join(u'\n'));
  NameMemo(true);
  F_Memo()->show();
  F_Memo()->raise();
}

void TF_Main::ItemDefaultClick() {
  // Read from the user's copy (else the shipped one), written to the
  // user's copy.
  const QString path = Folders.User + QStringLiteral("defaults.txt");
  const QString text = unsavedDefaults_ ? *unsavedDefaults_ : ReadTextLines(SideFile(u"defaults.txt")).join(u'\n');
  QPlainTextEdit* pad = F_Memo()->Pad;
  pad->setReadOnly(false);
  pad->setPlainText(text);
  NameMemo(false);
  // There is no OK or Cancel: closing the window in any way ends the edit.
  // A window already shown (the help text) would stay modeless under
  // exec(), leaving the main window free to put the help text back in the
  // editor; shown afresh it is modal.
  F_Memo()->hide();
  F_Memo()->exec();
  const QString edited = pad->toPlainText();
  pad->setReadOnly(true);
  try {
    WriteTextLines(path, SplitLines(edited));
  } catch (...) {
    // Nothing the user typed is lost: it comes back the next time.
    unsavedDefaults_ = edited;
    throw;
  }
  unsavedDefaults_.reset();
}

}  // namespace qbx

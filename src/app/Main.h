#pragma once
// The main window: the list header, the species grid and the menu. The list
// file format, the grid rules and sending live in files of their own; this
// class wires them together.

#include <QDate>
#include <QMainWindow>
#include <QStringList>
#include <QTranslator>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "app/ListSheet.h"
#include "app/SpeciesFinder.h"
#include "grid/CellGrid.h"
#include "grid/DelimitedFileReader.h"
#include "mail/SendMail.h"
#include "model/CatalogueChanges.h"
#include "model/ListFile.h"
#include "platform/DataFolders.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class QTimer;

namespace qbx {

class TF_Memo;
class TF_Records;
class TFirstRecordMarks;
class TRecordsKeeper;
class TListJournal;
class TUpDown;

class TF_Main : public QMainWindow {
  Q_OBJECT

 public:
  // programFolder: the folder the program lies in; the side files and the
  // Lists folder are found from it (FindDataFolders).
  explicit TF_Main(const QString& programFolder, QWidget* parent = nullptr);
  explicit TF_Main(const TDataFolders& folders, QWidget* parent = nullptr);
  ~TF_Main() override;

  // Header panel.
  QWidget* Panel1;
  QLineEdit* Observer;
  QComboBox* Area;
  QDateEdit* Sight;
  QLineEdit* StartH;
  QLineEdit* StartM;
  QLineEdit* StopH;
  QLineEdit* StopM;
  TUpDown* UD1;
  TUpDown* UD2;
  TUpDown* UD3;
  TUpDown* UD4;
  QLineEdit* Selected;

  TCellGrid* List;
  // The species list in List, by its columns' names.
  TListSheet& Sheet() const { return *sheet_; }

  // The species finder: part of a name or a key typed here moves the
  // current cell to the matching species' seen box.
  QLineEdit* FindEdit;
  TSpeciesFinder Finder;
  // The text changed: the first match from the top.
  void FindChange();
  // The next (+1) or previous (-1) match after the current row, wrapping.
  void FindNext(int step);

  // The file dialogs, as the settings each command opens them with.
  TFileDialogRequest LoadDlg;
  TFileDialogRequest ExcelDlg;
  TFileDialogRequest EbirdDlg;

  // Menu.
  QMenu* ItemFile;
  QAction* ItemNew;
  QAction* ItemLoad;
  QAction* ItemSave;
  QAction* ItemExcel;
  QAction* ItemEbird;
  QAction* ItemPrintCard;
  QAction* ItemPrintList;
  QAction* ItemDefault;
  QAction* ItemExit;
  QMenu* ItemEmail;
  QAction* ItemSendActive;
  QAction* ItemSendFiles;
  QAction* ItemHelp;
  // My records (MainRecords.cpp): the life, year and area lists, a
  // species' history and the member's lists, from the index of their list
  // files, which is kept up to date at start-up and at every Save and Load.
  QMenu* ItemRecords;
  TRecordsKeeper& Records() const;
  // The first-record marks on the species names.
  TFirstRecordMarks& Marks() const;
  TF_Records* F_Records();
  // Opens a list file as File > Load opens the file chosen: the list in
  // the window is saved first, with the questions a save asks.
  void OpenList(const QString& path);

  // The notes window: help text and the startup-defaults editor. A window of
  // its own, made hidden with the main window and living as long as it.
  // The help and settings window, made when it is first wanted: the first
  // frame of the main window does not wait for it.
  TF_Memo* F_Memo() const;

  // The mail component Send hands its messages to, addressed to the club.
  TMAPIMail* MAPI;

  // Session state.
  QString ProgramFolder;  // the shipped side files, with a trailing separator
  // Where the shipped files are and where the user's are kept.
  TDataFolders Folders;
  // The side file of this name as it is read: the user's own copy, else the
  // shipped one.
  QString SideFile(QStringView name) const { return Folders.SideFile(name); }
  QString CurrentListName;  // file name of the current list, or "New list"
  QString ObserverDefault;
  QString NameLanguage;
  std::unique_ptr<QStringList> StartupSettings;

  // Command-line arguments after the program name.
  QStringList Arguments;

  // Today's date; tests put a fixed clock here.
  std::function<QDate()> Today = [] { return QDate::currentDate(); };

  // The club's list-collection mailbox that Send addresses: the value of a
  // ClubMailbox= line in defaults.txt, else kDefaultClubMailbox.
  QString ClubMailbox;
  static const QString kDefaultClubMailbox;

  // Runs once, when the window is first shown.
  void FormShow();
  // Runs whenever the window closes; never refuses and never fails.
  void FormClose();
  void ExitClick();

  // Puts the window into the state of a fresh, empty Bird list.
  void NewList();
  // A catalogue with species has been read into the grid at least once.
  bool HasSpecies() const { return hasSpecies_; }
  // List files (MainListCommands.cpp). Save serves File > Save and, for the
  // sender ItemExcel, File > Save as XLS; Send runs it with no sender.
  void Save(QObject* Sender = nullptr);
  // The same save for a list about to leave the window (New, Load,
  // closing), so a list with a tick is never dropped: the file is written
  // in key order as Save writes it, but the rows on screen, which go next,
  // are not sorted first.
  void SaveBeforeLeaving();
  // File > New, File > Load: both save the list first.
  void New();
  void Load();
  // Reads a list file into the window.
  void LoadFile(const QString& path);
  // The list as the window holds it, the ticked rows in grid order, or in
  // the order a sort by key would give them.
  TListFile CurrentList(bool inKeyOrder = false) const;
  // File > Save for eBird: the list as an eBird record file, written where
  // the save dialog says (MainEbird.cpp).
  void SaveForEbird();

  // File > Print field card: the species rows the window shows as a
  // checklist for the field; File > Print list: the list on screen. Each
  // goes to the printer or PDF file chosen in the print dialog
  // (MainPrint.cpp).
  void ItemPrintCardClick();
  void ItemPrintListClick();

  // Sets the date picker, moving its latest date forward when need be.
  void SetSightDate(const QDate& date);
  // "Devurezi: " and the list's name.
  void SetTitle(const QString& listName);

  // The one Lists folder in the user's folder (beside the program in a
  // program folder of its own), whatever letter case it has on disk;
  // "Lists" when there is none yet.
  QString ListsFolder() const;

  // Send > "Active file" (ItemSendActive): checks, saves and mails the list
  // on screen; Send > "List selection" (ItemSendFiles): mails chosen files.
  void Send(QObject* Sender);
  // Send's checks, each telling the member what is missing: the club's
  // address is set and an address alone; the list on screen has species,
  // an observer, a date and its times.
  bool ClubMailboxUsable();
  bool ActiveListSendable();

  // The language of the menus, labels, messages and help: "Afrikaans" (the
  // Language setting) puts the Afrikaans translation in force, anything
  // else English. Start-up calls it once the setting is read
  // (Language.cpp).
  void UseLanguage(const QString& language);
  // The help text's file beside the program: info.txt, or the help in the
  // language in force when there is one.
  QString HelpFile() const { return helpFile_; }

  // Help: the help text, read-only, beside the main window.
  void ItemHelpClick();
  // File > Startup settings: defaults.txt edited in the notes window, which
  // is modal until closed, then written back.
  void ItemDefaultClick();

  // Grid rules: the answers to the grid's events that make the species
  // catalogue a Bird list.
  void ListCanEditCell(TCellGrid* Sender, int ARow, int ACol, bool& CanEdit);
  void ListGetAlignment(TCellGrid* Sender, int ARow, int ACol, TAlignment& HAlign, TVAlignment& VAlign);
  void ListGetEditorType(TCellGrid* Sender, int ACol, int ARow, TEditorType& AEditor);
  void ListCheckBoxClick(TCellGrid* Sender, int ACol, int ARow, bool State);
  void ListClickSort(TCellGrid* Sender, int ACol);
  // What a screen reader is told of a cell (MainAccessible.cpp).
  void ListGetAccessibleText(TCellGrid* Sender, int ACol, int ARow, QString& Name, QString& Description);
  // What a row a split's default decided is marked for, in words
  // (MainChanges.cpp).
  static QString UnconfirmedSplitText();
  // Recounts the species rows with a ticked box into Selected.
  void CountSights();
  // The cell's text as a list file stores it.
  QString GetValue(int ACol, int ARow) const;
  // The time edits keep at least two digits.
  void StartHChange();
  void StartMChange();
  void StopHChange();
  void StopMChange();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // A side file read at start-up; the message of one that cannot be read
  // says what it is for and what to do.
  QStringList ReadSideFile(QStringView name);
  void CreateHeader();
  // The start and stop times, their spinners and labels, in the header.
  void CreateTimes(const QFont& font);
  void CreateMenu();
  void CreateGrid();
  void CreateFinder();
  // Accessibility (MainAccessible.cpp): the labels tied to their fields,
  // every control's name and description in the language in force, and the
  // notes window's name for what it shows (its caption stays ".").
  void TieLabels();
  void NameControls();
  void NameMemo(bool help);
  // The designed colours where the desktop's text reads on them; a
  // desktop theme whose text would not (high contrast, dark) gets its own
  // colours instead (MainScreen.cpp).
  void UseReadableColours();
  // The designed fixed size where the screen holds it; where it does not,
  // a window that fits the screen, resizable, with the header scrolling
  // sideways when it is narrower than designed (MainScreen.cpp).
  void FitToScreen();
  void LayOutCompact();
  // Sets every caption, label, tip and dialog filter in the language in
  // force.
  void RetranslateUi();
  // The breeding-code items in the language in force.
  void SetBreedingItems();
  // Widens the breeding column, where need be, so that every item shows
  // whole, in the cell and in its editor (Language.cpp).
  void FitBreedingColumn();
  // The catalogue's column captions in the grid, in the language in force:
  // those the program knows are translated, others stay as the file has
  // them.
  void TranslateCaptions();
  // Transmit, and when no mail program answers, tell the user what to send
  // by hand and where.
  void TransmitOrExplain();
  void ShowFound(int row);
  // Fills the Area list, leaving the field's text as it was, and widens the
  // drop-down to the longest name.
  void LoadAreas(const QStringList& areas);
  // Tells the user why a catalogue gave no species rows and how to mend it.
  void ReportCatalogueWithoutSpecies(const QString& path);
  void TimeEditChange(QLineEdit* edit);
  void TimeEditTyped(QLineEdit* edit);
  void WireListCommands();
  // My records (MainRecords.cpp). RecordsListChanged: the list in the window
  // was read from or written to path (none: a new list).
  void CreateRecords();
  void RetranslateRecords();
  void StartRecords();
  void RecordsListChanged(const QString& path, bool written = false);
  void DescribeFirstRecords(int row, QString& description) const;
  TRecordsKeeper* records_ = nullptr;
  TFirstRecordMarks* marks_ = nullptr;
  std::unique_ptr<TF_Records> recordsWindow_;
  // Save and SaveBeforeLeaving; sortRows: sort the rows by key on screen.
  void SaveList(QObject* Sender, bool sortRows);
  // LoadFile's steps: the header into the fields (line: the line being
  // read, for a message if it stops), and the window's title, own file and
  // messages once every line is read.
  void ShowListHeader(const TListFile& header, const QStringList& lines, int& line);
  void ListFileRead(const QString& path, const QStringList& clashes);
  // Save as XLS: the workbook under a name the member chooses.
  void SaveAsWorkbook(const QString& builtName);
  // Throws, before anything is written, when the list's file name cannot
  // be made from the area or the Lists folder is not a folder.
  void RefuseUnsavableName(const QString& builtName, const QString& folder);
  // Writes the list file in folder and gives the name it took: the list's
  // own file, or a free name; note says why it is not the name it had.
  QString WriteListFile(const QString& folder, const QString& builtName, const QByteArray& bytes, QString& note);
  // The name Save writes under: the list's own file while it is as the list
  // left it and the date and area are unchanged, else the first free name of
  // the date and area (see the sheet's Own and Partial).
  // after: a name just found taken, though it looked free; the next one is
  // wanted.
  QString SaveNameFor(const QString& builtName, const QString& after = {});
  // "I/O error 123" for an area name a file name cannot hold, with the
  // character at fault and what to do.
  static EInOutError InvalidAreaName(const QString& area);
  // Before a save: names the species with entries but no tick and lets the
  // member tick them (true), leave the entries out (false) or go back
  // (throws EAbort).
  bool AskAboutUntickedEntries();
  // The name a save dialog proposes for the list with this extension:
  // the list's date-and-area name with what a file name cannot hold as "_".
  static QString ProposedFileName(const QString& builtName, const QString& extension);
  // Asks before a file the user chose to write is replaced.
  static bool MayReplace(const QString& path);
  // Asked when the list could not be saved as the window closes.
  bool CloseWithoutSaving();

  // Catalogue changes (MainChanges.cpp): the changes file beside the
  // catalogue, its faults told once; the list being read mapped through
  // it for its area and date; the keys a save writes; the one message of
  // what was mapped; the marks of rows a split's default decided, and the
  // member's change of such a row, which confirms it.
  TCatalogueChanges ReadChanges();
  void ReadThroughChanges();
  void KeysToWrite(TListFile& list);
  void ReportMappedKeys();
  void ShowSplitMarks();
  void ConfirmSplit(int row);
  bool changesFaultsTold_ = false;
  QObject* splitTips_ = nullptr;
  bool splitMarksShown_ = false;  // some row may still carry a split's mark

  // Remembers name as the list's own file holding bytes.
  void OwnListFile(const QString& name, const QString& builtName, const QByteArray& bytes);

  // A fingerprint of the catalogue bytes the finder's index was made from.
  std::optional<std::size_t> indexedCatalogue_;
  // The finder learns the catalogue's names on a thread of its own, from
  // the file, while the window paints its first frame: a million species'
  // index is a fifth of the first frame's time, and the frame does not
  // need it. The names learnt are taken over when the thread is done, or
  // waited for when a search comes first. A New on the same bytes
  // meanwhile lets the learning go on.
  void StartLearningNames(const QString& catalogue, std::optional<std::size_t> fingerprint, qsizetype species,
                          int firstRow);
  // Takes over the names learnt: when the thread is done, or (wait) once it
  // is.
  void LearnNames(bool wait);
  struct TNamesToLearn {
    std::optional<std::size_t> Fingerprint;
    // Written by the thread alone until Done.
    TSpeciesFinder Learnt;
    bool Failed = false;  // the file could not be read again
    std::atomic<bool> Done{false};
    std::atomic<bool> Stop{false};
    std::thread Thread;
    ~TNamesToLearn() {
      Stop = true;
      if (Thread.joinable()) Thread.join();
    }
  };
  std::unique_ptr<TNamesToLearn> namesToLearn_;

  std::unique_ptr<TListSheet> sheet_;
  // The recovery journal of the open list (ListJournal.cpp).
  std::unique_ptr<TListJournal> journal_;

  bool shown_ = false;
  bool hasSpecies_ = false;
  // Set when the designed size does not fit the screen: the header panel
  // then lies in this sideways-scrolling area and the window is resizable.
  QScrollArea* headerArea_ = nullptr;
  // The labels before the header's fields, retranslated with the rest.
  struct {
    QLabel* Observer = nullptr;
    QLabel* Area = nullptr;
    QLabel* Sight = nullptr;
    QLabel* From = nullptr;
    QLabel* To = nullptr;
    QLabel* Count = nullptr;
    QLabel* Find = nullptr;
  } labels_;
  // The translation in force; none for English.
  std::unique_ptr<QTranslator> translator_;
  // The English plural forms of counts, in force from the start, whatever
  // the language (Language.cpp).
  std::unique_ptr<QTranslator> plurals_;
  void UsePluralForms();
  QString helpFile_ = QStringLiteral("info.txt");
  mutable std::unique_ptr<TF_Memo> memo_;
  // Edits of the defaults that could not be written; the next "Startup
  // settings" offers them again instead of the file's text.
  std::optional<QString> unsavedDefaults_;
};

}  // namespace qbx

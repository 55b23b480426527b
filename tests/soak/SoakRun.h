#pragma once
// The soak's driver (TRun), its model of the list and the helpers they share;
// the driver's work is spread over SoakRun.cpp (the run), SoakApply.cpp
// (the actions) and SoakCheck.cpp (the promises).

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cstdio>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>
#include <thread>
#include <memory>
#include "TestUtil.h"
#include "model/ListFile.h"
#include "app/Main.h"
#include "app/Memo.h"
#include "grid/InplaceEdit.h"
#include "platform/Dialogs.h"
#include "platform/FormatSettings.h"
#include "platform/TextFile.h"
#include "soak/Soak.h"
#include "soak/SoakFixture.h"

namespace qbx::soak::detail {


inline const QDate kToday(2026, 12, 12);
inline const QString kBreeding[] = {QStringLiteral(" "),           QStringLiteral("1 = None"),
                             QStringLiteral("2 = Possibly"), QStringLiteral("3 = Probably"),
                             QStringLiteral("4 = Confirmed"), QStringLiteral("5 = In past")};

struct TFail {
  std::string promise;
  std::string detail;
};

// QTest types ASCII only; other characters go as key events carrying their text.
inline void TypeText(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() < 0x80) QTest::keyClick(widget, c.toLatin1());
    else QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

[[noreturn]] inline void Fail(const char* promise, const QString& detail) { throw TFail{promise, detail.toStdString()}; }

// The hang watch: the action running and when it started.
inline std::mutex watchMutex;
inline std::string watchLabel;
inline std::string watchAction;
inline std::atomic<qint64> watchStarted{0};  // ms since the epoch; 0 while no action runs

inline qint64 CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

inline qint64 NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

inline void StartWatch() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::thread([] {
      for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const qint64 started = watchStarted.load();
        if (started == 0 || NowMs() - started < 60000) continue;
        std::lock_guard lock(watchMutex);
        std::fprintf(stderr, "HANG: %s, action %s has run for a minute\n", watchLabel.c_str(), watchAction.c_str());
        std::fflush(stderr);
        std::abort();
      }
    }).detach();
  });
}

inline void Watch(int index, const TAction& x) {
  {
    std::lock_guard lock(watchMutex);
    watchAction = std::to_string(index) + " " + Describe(x);
  }
  watchStarted = NowMs();
}

inline std::map<int, qint64>& Profile() {
  static std::map<int, qint64> p;
  return p;
}
inline std::map<int, long long>& ProfileCount() {
  static std::map<int, long long> p;
  return p;
}

inline std::map<std::string, TTolerated>& Tolerated() {
  static std::map<std::string, TTolerated> seen;
  return seen;
}

// --- The model ---------------------------------------------------------------

struct TRowM {
  bool seen = false;
  bool heard = false;
  QString c5, c6, c7, c8;
  bool operator==(const TRowM&) const = default;
  bool Empty() const { return *this == TRowM{}; }
};

// What the user expects the window to hold.
struct TListM {
  // The list itself.
  QString observer;
  QString area = QStringLiteral("New list");
  QDate date = kToday;
  QString time[4] = {QStringLiteral("00"), QStringLiteral("00"), QStringLiteral("00"), QStringLiteral("00")};
  QMap<QString, TRowM> rows;  // by key; rows left empty are not kept
  QStringList carried;        // detail lines of keys the catalogue lacks, as read
  bool partial = false;       // read from a file only in part: never saved over a list file

  // Its life.
  QString name = QStringLiteral("New list");  // CurrentListName
  bool titleKnown = true;
  // The name Save as XLS gave the list; a restore may show it instead.
  QString xlsName;
  QString title = QStringLiteral("Devurezi: New list");
  // Its own file: the one in the Lists folder it was read from or last saved
  // to, with the date-and-area name it had then and its bytes as it left it.
  QString own;
  QString ownBuilt;
  QByteArray ownBytes;
  std::optional<QByteArray> cleanBytes;  // read or written, and unchanged since

  bool SameList(const TListM& o) const {
    return observer == o.observer && area == o.area && date == o.date && time[0] == o.time[0] &&
           time[1] == o.time[1] && time[2] == o.time[2] && time[3] == o.time[3] && rows == o.rows &&
           carried == o.carried;
  }
  int Count() const {
    int n = 0;
    for (const TRowM& r : rows) n += (r.seen || r.heard) ? 1 : 0;
    return n;
  }
  TRowM& Row(const QString& key) { return rows[key]; }
  void Tidy() {
    for (auto it = rows.begin(); it != rows.end();) it = it->Empty() ? rows.erase(it) : std::next(it);
  }
};

inline TListM FreshList(const QString& observer) {
  TListM m;
  m.observer = observer;
  return m;
}

inline QString Clean(QString t) {
  t.replace(u',', u'+');
  qsizetype b = 0, e = t.size();
  while (b < e && t[b].unicode() <= 32) ++b;
  while (e > b && t[e - 1].unicode() <= 32) --e;
  return t.mid(b, e - b);
}

// The breeding code as the user sees it: a digit, or nothing for the blank
// item and an empty cell alike.
inline QString CodeShown(const QString& cell) {
  if (cell.isEmpty()) return {};
  const QChar c = cell.front();
  return c >= u'0' && c <= u'9' ? QString(c) : QString();
}

// The same lines, perhaps in another order.
inline bool SameLinesSorted(const QByteArray& a, const QByteArray& b) {
  QList<QByteArray> x = a.split('\n'), y = b.split('\n');
  std::sort(x.begin(), x.end());
  std::sort(y.begin(), y.end());
  return x == y;
}

inline QString PadTime(QString t) {
  while (t.size() < 2) t = u'0' + t;
  return t;
}

// Typing into a time edit whose text is all selected: the first character
// replaces it, the padding rule puts a zero in front of a lone digit, and a
// zero in front gives way once more than two digits stand.
inline QString TypeTime(const QString& typed) {
  if (typed.isEmpty()) return QStringLiteral("00");
  QString t;
  for (const QChar c : typed) {
    t += c;
    t = PadTime(t);
    qsizetype drop = 0;
    while (t.size() - drop > 2 && t[drop] == u'0') ++drop;
    t = t.mid(drop);
  }
  return t;
}

inline QString BuiltName(const TListM& m) { return m.date.toString(QStringLiteral("ddMMyyyy ")) + m.area + QStringLiteral(".lst"); }

inline bool NameAllowed(const QString& name) {
  for (const QChar c : name)
    if (c.unicode() < 32 || QStringLiteral("\\/:*?\"<>|").contains(c)) return false;
  return name.toUtf8().size() <= 255;
}

// --- Dialogs -------------------------------------------------------------------

class TSoakDialogs final : public IDialogs {
 public:
  TMsgButton ShowMessage(const TMessage& msg) override {
    Messages << msg.Text;
    if (msg.Text.startsWith(QStringLiteral("Restore the unsaved list"))) {
      Restores << msg.Text;
      return RestoreAnswer;
    }
    // Every other question (replace a file? close and lose the list?) is
    // answered No: the user keeps what they have.
    if (msg.Buttons & mbNo) return mbNo;
    if (msg.Buttons & mbOK) return mbOK;
    if (msg.Buttons & mbYes) return mbYes;
    return mbCancel;
  }
  QStringList RunFileDialog(const TFileDialogRequest& req) override {
    Requests.push_back(req);
    if (FileAnswers.empty()) return {};
    QStringList a = FileAnswers.front();
    FileAnswers.pop_front();
    return a;
  }
  void Clear() {
    Messages.clear();
    Restores.clear();
    Requests.clear();
    FileAnswers.clear();
  }

  QStringList Messages;
  QStringList Restores;
  std::vector<TFileDialogRequest> Requests;
  std::deque<QStringList> FileAnswers;
  TMsgButton RestoreAnswer = mbYes;
};

// --- The run -------------------------------------------------------------------

inline QString TempBase() {
  // The journal forces every change to the disk; memory keeps that cheap.
  if (QFileInfo(QStringLiteral("/dev/shm")).isDir() && QFileInfo(QStringLiteral("/dev/shm")).isWritable())
    return QStringLiteral("/dev/shm/qbx-soak-XXXXXX");
  return QDir::tempPath() + QStringLiteral("/qbx-soak-XXXXXX");
}

class TRun {
 public:
  explicit TRun(const TSoakOptions& options) : options_(options), root_(TempBase()), override_(dialogs_) {
    if (!root_.isValid()) Fail("setup", QStringLiteral("no scratch folder"));
    base_ = root_.path() + u'/';
    prog_ = base_ + QStringLiteral("prog/");
    QDir().mkpath(prog_ + QStringLiteral("Lists"));
    QDir().mkpath(base_ + QStringLiteral("outside"));
    FormatSettings().DateSeparator = u'/';
    FormatSettings().ShortDateFormat = QStringLiteral("dd/MM/yyyy");
    Put(prog_ + QStringLiteral("devurezi.txt"), CatalogueBytes());
    Put(prog_ + QStringLiteral("areas.txt"), AreasBytes());
    Put(prog_ + QStringLiteral("info.txt"), "QBX Bird lists - Help\r\n\r\nTick the species you saw.\r\n");
    defaults_ = QStringList{QStringLiteral("Observer=Ann Smith"), QStringLiteral("Language=English"),
                            QStringLiteral("ClubMailbox=lists@club.example")};
    test::WriteBytes(prog_ + QStringLiteral("defaults.txt"),
                     "Observer=Ann Smith\r\nLanguage=English\r\nClubMailbox=lists@club.example\r\n");
    for (const TOutsideList& o : OutsideLists()) Put(base_ + QStringLiteral("outside/") + o.Name, o.Bytes);
  }
  ~TRun() {
    if (second_) second_.reset();
    if (w_) {
      // Leaves the way a crash does: a closing save could ask questions.
      w_.reset();
    }
  }

  std::optional<TSoakFailure> Run(const std::vector<TAction>& actions);

 private:
  // A broken promise that the options tolerate is counted and the run goes
  // on; any other ends it.
  bool Tolerates(const char* promise, const QString& detail);

  void Put(const QString& path, const QByteArray& bytes);
  TF_Main& w() { return *w_; }
  QString Lists() const { return prog_ + QStringLiteral("Lists/"); }
  QString ObserverDefault() const { return ValueOfKey(defaults_, u"Observer"); }

  // --- Window ---

  std::unique_ptr<TF_Main> NewWindow();

  // Starts the window on the folder; a restore question is answered by
  // `answer`. Returns whether a restore was offered.
  bool StartWindow(bool answerNo);

  static bool Ticked(TF_Main& win, int col, int row);
  static int RowOf(TF_Main& win, const QString& key);
  QPoint CellCentre(TF_Main& win, int col, int row);
  void Click(TF_Main& win, int col, int row);
  // What the platform delivers for a fast double-click: press, release, the
  // second press as a double-click, release.
  void DoubleClick(TF_Main& win, int col, int row);
  void Wheel(int delta, Qt::KeyboardModifiers mods);
  void Retype(QLineEdit* edit, const QString& text);
  void CloseAnyEditor();

  // --- Expected messages ---

  static QString Warning(const QString& key);
  void ExpectMessages(const QStringList& expected);

  // The user's click on a box, in the model.
  void TickModel(TListM& m, const QString& key, int col, QStringList& msgs);

  // --- Saving ---

  struct TSaveTarget {
    bool write = false;
    bool error = false;
    QString name;
  };
  TSaveTarget PredictSave(const TListM& m) const;

  // After a save the model predicted: the message, the file read back, and
  // the model and disk brought up to date.
  QString SaveDone(TF_Main& win, TListM& m, TSaveTarget t, bool sortedOnScreen);

  // The file read back through the list file reader equals the model.
  void CheckFile(TF_Main& win, TListM& m, const QString& path, const QByteArray& bytes, bool orderFromGrid);

  // A save by Save (sorted) or by a command leaving the list (New, Load,
  // closing), in the model. Returns false when the save failed.
  bool ModelSave(TF_Main& win, TListM& m, const TSaveTarget& t, bool sorted, QStringList* msgs);

  // --- Loading ---

  // The list as the user expects it after reading the file.
  std::optional<TListM> ModelLoad(const QString& path, const TListM& before);

  QStringList ListFilesNow() const;

  // --- The actions ---

  void Apply(const TAction& x);

  void TypeAndEnd(const QString& text, int escape, TRowM& r, int col, std::optional<QChar> typedFirst = {});

  void ExportAction(const TAction& x, TListM& m, QStringList& msgs, bool& checkMsgs);

  void SendActive(TListM& m, QStringList& msgs);

  void Settings(const TAction& x);

  // After a start: the list the window must hold.
  void Restarted(bool offered, bool answeredNo);

  void Crash(bool answerNo);

  void Close(QStringList& msgs);

  void SecondWindow(const TAction& x);

  // --- Checks ---

  // After every action: the count, the grid and the header equal the model.
  void Check();

  static bool IsJournal(const QString& name);

  // The files on disk: nothing outside the Lists folder but the side files,
  // and every list file as the last save of its own list left it.
  void FullCheck();

  TSoakOptions options_;
  QTemporaryDir root_;
  TSoakDialogs dialogs_;
  TDialogsOverride override_;
  QString base_, prog_;
  QStringList defaults_;
  QMap<QString, std::optional<QByteArray>> disk_;
  std::unique_ptr<TF_Main> w_;
  std::unique_ptr<TF_Main> second_;
  TListM m_ = FreshList(QStringLiteral("Ann Smith"));
  TListM baseline_ = m_;
  int sinceFull_ = 0;
  bool full_ = false;
  int exports_ = 0;
  int settings_ = 0;
};

}  // namespace qbx::soak::detail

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
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include "Faults.h"
#include "TestUtil.h"
#include "app/Main.h"
#include "app/Memo.h"
#include "grid/InplaceEdit.h"
#include "model/ListFile.h"
#include "platform/Dialogs.h"
#include "platform/FormatSettings.h"
#include "platform/TextFile.h"
#include "soak/Soak.h"
#include "soak/SoakFixture.h"

namespace qbx::soak::detail {

inline const QDate kToday(2026, 12, 12);
inline const QString kBreeding[] = {QStringLiteral(" "),
                                    QStringLiteral("1 = None"),
                                    QStringLiteral("2 = Possibly"),
                                    QStringLiteral("3 = Probably"),
                                    QStringLiteral("4 = Confirmed"),
                                    QStringLiteral("5 = In past")};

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

[[noreturn]] inline void Fail(const char* promise, const QString& detail) {
  throw TFail{promise, detail.toStdString()};
}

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
  QStringList carried;        // detail lines the rows cannot show as they stand, as read
  bool partial = false;       // read from a file only in part: never saved over a list file
  // Whether the user changed the list since it was started, read or saved.
  // Maybe: the user did something that left the list as it was (typed a
  // value over itself); whether that counts is the program's to say.
  enum TChanged { chNo, chMaybe, chYes };
  TChanged changed = chNo;
  bool read = false;  // read whole from a file, wherever it was
  // The rows a file filled, by key: the line and the row as it left it. A
  // row still so is written back as that very line.
  struct TReadRow {
    QString line;
    TRowM row;
  };
  QMap<QString, TReadRow> readRows;
  bool FromFile() const { return !own.isEmpty() || partial || read; }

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
    return observer == o.observer && area == o.area && date == o.date && time[0] == o.time[0] && time[1] == o.time[1] &&
           time[2] == o.time[2] && time[3] == o.time[3] && rows == o.rows && carried == o.carried;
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

inline QString BuiltName(const TListM& m) {
  return m.date.toString(QStringLiteral("ddMMyyyy ")) + m.area + QStringLiteral(".lst");
}

inline bool NameAllowed(const QString& name) {
  for (const QChar c : name)
    if (c.unicode() < 32 || QStringLiteral("\\/:*?\"<>|").contains(c)) return false;
  return name.toUtf8().size() <= 255;
}

// --- Reading list files, as the format says, without the program's reader ----

// Lines of text: a NUL ends the text, a line ends at CR, LF or CR LF, and a
// final line break starts no other line.
inline QStringList TextLines(QByteArray bytes) {
  if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0) bytes.truncate(nul);
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  const QString text = QString::fromUtf8(bytes);
  QStringList lines;
  QString line;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' || text[i] == u'\n') {
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      lines << line;
      line.clear();
    } else {
      line += text[i];
    }
  }
  if (!line.isEmpty()) lines << line;
  return lines;
}

// A detail line's fields: separated by commas, blanks (code 32 and below)
// around a field dropped; a field in double quotes may hold commas, and ""
// stands for one quote. blank[i]: field i was blanks only, not empty.
inline QStringList Fields(const QString& line, QList<bool>* blank = nullptr) {
  QStringList out;
  if (blank) blank->clear();
  const auto isBlank = [](QChar c) { return c.unicode() <= 32; };
  const auto trim = [&](QString t) {
    while (!t.isEmpty() && isBlank(t.front())) t.remove(0, 1);
    while (!t.isEmpty() && isBlank(t.back())) t.chop(1);
    return t;
  };
  qsizetype i = 0;
  const qsizetype n = line.size();
  qsizetype from = 0;
  while (i < n && isBlank(line[i])) ++i;
  while (i < n) {
    QString f;
    bool blanks = false;
    if (line[i] == u'"') {
      for (++i; i < n; ++i) {
        if (line[i] == u'"') {
          if (i + 1 < n && line[i + 1] == u'"') {
            f += u'"';
            ++i;
            continue;
          }
          ++i;
          break;
        }
        f += line[i];
      }
      const qsizetype rest = i;
      while (i < n && line[i] != u',') ++i;
      f += trim(line.mid(rest, i - rest));
    } else {
      const qsizetype start = i;
      while (i < n && line[i] != u',') ++i;
      f = trim(line.mid(start, i - start));
      blanks = f.isEmpty() && i > from;
    }
    out << f;
    if (blank) *blank << blanks;
    if (i >= n) break;
    ++i;
    from = i;
    while (i < n && isBlank(line[i])) ++i;
  }
  return out;
}

// The value of a key=value line, the first whose key matches in any case.
inline QString HeaderValue(const QStringList& lines, const QString& key) {
  for (const QString& l : lines) {
    const qsizetype eq = l.indexOf(u'=');
    if (eq >= 0 && l.left(eq).compare(key, Qt::CaseInsensitive) == 0) return l.mid(eq + 1);
  }
  return {};
}

inline bool AllDigits(const QString& t) {
  if (t.isEmpty()) return false;
  for (const QChar c : t)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// A breeding code field as a number, if it is one.
inline std::optional<int> CodeNumber(const QString& t) {
  QString d = t;
  if (d.startsWith(u'+') || d.startsWith(u'-')) d.remove(0, 1);
  if (!AllDigits(d)) return std::nullopt;
  return t.toInt();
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
    // Every other question is answered as the action says: Yes, No,
    // Return (the default button; a box that sets none takes Yes or OK, as
    // the platform's box does), or Escape (Cancel, else No).
    const auto has = [&](unsigned b) { return (msg.Buttons & b) != 0; };
    switch (Answer) {
      case anYes:
        if (has(mbYes)) return mbYes;
        break;
      case anNo:
        if (has(mbNo)) return mbNo;
        break;
      case anReturn:
        if (msg.Default & msg.Buttons) return TMsgButton(msg.Default);
        if (has(mbYes)) return mbYes;
        break;
      case anEscape:
        if (has(mbCancel)) return mbCancel;
        if (has(mbNo)) return mbNo;
        break;
      default: break;
    }
    for (TMsgButton b : {mbOK, mbYes, mbNo, mbCancel})
      if (has(b)) return b;
    return mbOK;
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
  int Answer = anNo;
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
    // A file far larger than any list, all holes: nothing is written for it.
    QFile huge(HugeList());
    if (!huge.open(QIODevice::WriteOnly) || !huge.resize((qint64(16) << 20) + 1))
      Fail("setup", QStringLiteral("no huge file"));
    disk_[HugeList()] = std::nullopt;
  }
  QString HugeList() const { return base_ + QStringLiteral("outside/13122026 Huge.lst"); }
  ~TRun() {
    Mend();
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
    bool readOnlyOwn = false;  // the own file could not be written: a name beside it, with a note
    QString name;
    QString Message() const;
  };
  TSaveTarget PredictSave(const TListM& m) const;

  // A save as Save, Send or a command leaving the list (New, Load, closing)
  // makes it: whether it is skipped (an unchanged list leaving), the
  // question about entries on unticked species and its answer, and where
  // the list goes.
  struct TSavePlan {
    bool skip = false;
    bool maybe = false;  // skipped or not as the program decides
    bool asked = false;
    bool stopped = false;  // Cancel: the command goes no further
    QStringList ticks;     // species Yes ticks
    TSaveTarget t;
  };
  TSavePlan PlanSave(const TListM& m, bool leaving, int answer) const;
  enum class TSaved { Done, Stopped, Failed };
  // After the command ran: the model follows the plan. Failed: the save
  // itself failed; the list stays as it is.
  TSaved FollowSave(TF_Main& win, TListM& m, const TSavePlan& p, bool sorted, QStringList& msgs);

  // After a save the model predicted: the message, the file read back, and
  // the model and disk brought up to date.
  QString SaveDone(TF_Main& win, TListM& m, TSaveTarget t, bool sortedOnScreen);

  // The file read back through the list file reader equals the model.
  void CheckFile(TF_Main& win, TListM& m, const QString& path, const QByteArray& bytes, bool orderFromGrid);

  // The order of keys in a file depends on the keys alone: numbers first,
  // by value, then the others, every pair always in the same order.
  void CheckKeyOrder(const QStringList& keys);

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

  void Close(QStringList& msgs, int answer);
  // The restore question names as many species as the model holds.
  void CheckOffer();

  void SecondWindow(const TAction& x);

  // --- Faults ---

  void Fault(int kind);
  void Mend();
  bool Faulty() const { return caps_.has_value() || fsize_.has_value(); }
  void BrokenStart(int kind);
  // The list the window shows, taken into the model where the journal could
  // not keep up with the model (it failed, and said so).
  void FollowWindow();

  // --- Checks ---

  // After every action: the count, the grid and the header equal the model.
  void Check();
  void CheckGrid(TF_Main& win);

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
  // Pairs of keys as files ordered them: "a\nb" for a before b.
  QSet<QString> keyOrder_;
  // Faults in force, and the files they made read-only.
  std::optional<test::TPermissionBitsApply> caps_;
  std::optional<test::TFileSizeLimit> fsize_;
  QStringList readOnly_;
  bool readOnlyFolder_ = false;
  // The journal said it failed: a restore may hold less than the model.
  bool journalDoubt_ = false;
};

}  // namespace qbx::soak::detail

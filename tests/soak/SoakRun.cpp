// The soak's driver, its model of the list and the promises checked after
// every action.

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

namespace qbx::soak {
namespace {

const QDate kToday(2026, 12, 12);
const QString kBreeding[] = {QStringLiteral(" "),           QStringLiteral("1 = None"),
                             QStringLiteral("2 = Possibly"), QStringLiteral("3 = Probably"),
                             QStringLiteral("4 = Confirmed"), QStringLiteral("5 = In past")};

struct TFail {
  std::string promise;
  std::string detail;
};

// QTest types ASCII only; other characters go as key events carrying their text.
void TypeText(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() < 0x80) QTest::keyClick(widget, c.toLatin1());
    else QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

[[noreturn]] void Fail(const char* promise, const QString& detail) { throw TFail{promise, detail.toStdString()}; }

// The hang watch: the action running and when it started.
std::mutex watchMutex;
std::string watchLabel;
std::string watchAction;
std::atomic<qint64> watchStarted{0};  // ms since the epoch; 0 while no action runs

qint64 CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

qint64 NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void StartWatch() {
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

void Watch(int index, const TAction& x) {
  {
    std::lock_guard lock(watchMutex);
    watchAction = std::to_string(index) + " " + Describe(x);
  }
  watchStarted = NowMs();
}

std::map<int, qint64>& Profile() {
  static std::map<int, qint64> p;
  return p;
}
std::map<int, long long>& ProfileCount() {
  static std::map<int, long long> p;
  return p;
}

std::map<std::string, TTolerated>& Tolerated() {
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

TListM FreshList(const QString& observer) {
  TListM m;
  m.observer = observer;
  return m;
}

QString Clean(QString t) {
  t.replace(u',', u'+');
  qsizetype b = 0, e = t.size();
  while (b < e && t[b].unicode() <= 32) ++b;
  while (e > b && t[e - 1].unicode() <= 32) --e;
  return t.mid(b, e - b);
}

// The breeding code as the user sees it: a digit, or nothing for the blank
// item and an empty cell alike.
QString CodeShown(const QString& cell) {
  if (cell.isEmpty()) return {};
  const QChar c = cell.front();
  return c >= u'0' && c <= u'9' ? QString(c) : QString();
}

// The same lines, perhaps in another order.
bool SameLinesSorted(const QByteArray& a, const QByteArray& b) {
  QList<QByteArray> x = a.split('\n'), y = b.split('\n');
  std::sort(x.begin(), x.end());
  std::sort(y.begin(), y.end());
  return x == y;
}

QString PadTime(QString t) {
  while (t.size() < 2) t = u'0' + t;
  return t;
}

// Typing into a time edit whose text is all selected: the first character
// replaces it, the padding rule puts a zero in front of a lone digit, and a
// zero in front gives way once more than two digits stand.
QString TypeTime(const QString& typed) {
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

QString BuiltName(const TListM& m) { return m.date.toString(QStringLiteral("ddMMyyyy ")) + m.area + QStringLiteral(".lst"); }

bool NameAllowed(const QString& name) {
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

QString TempBase() {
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
    defaults_ = QStringList{QStringLiteral("Observer=Ann Smith"), QStringLiteral("Language=English")};
    test::WriteBytes(prog_ + QStringLiteral("defaults.txt"), "Observer=Ann Smith\r\nLanguage=English\r\n");
    for (const TOutsideList& o : OutsideLists()) Put(base_ + QStringLiteral("outside/") + o.Name, o.Bytes);
  }
  ~TRun() {
    if (second_) second_.reset();
    if (w_) {
      // Leaves the way a crash does: a closing save could ask questions.
      w_.reset();
    }
  }

  std::optional<TSoakFailure> Run(const std::vector<TAction>& actions) {
    int index = -1;
    // An action that ends in a broken promise ends the watch too.
    struct TUnwatch {
      ~TUnwatch() { watchStarted = 0; }
    } unwatch;
    try {
      StartWindow(false);
      FullCheck();
      for (const TAction& x : actions) {
        ++index;
        if (options_.Trace) std::fprintf(stderr, "%d %s\n", index, Describe(x).c_str());
        QElapsedTimer timer;
        timer.start();
        const qint64 cpuStart = CpuMs();
        dialogs_.Clear();
        Watch(index, x);
        Apply(x);
        watchStarted = 0;
        const qint64 ms = timer.elapsed();
        const qint64 cpuMs = CpuMs() - cpuStart;
        Profile()[int(x.Kind)] += timer.nsecsElapsed();
        ++ProfileCount()[int(x.Kind)];
        // Well under a second of work; a machine busy with other things may
        // stretch the wall-clock time, not the time the program computes.
        if ((ms > 1000 && cpuMs > 500) || ms > 5000)
          Fail("quick", QStringLiteral("the action took %1 ms (%2 ms of processor time)").arg(ms).arg(cpuMs));
        QElapsedTimer checks;
        checks.start();
        Check();
        Profile()[-1] += checks.nsecsElapsed();
        ++ProfileCount()[-1];
        if (++sinceFull_ >= options_.FullCheckEvery || full_) {
          checks.restart();
          FullCheck();
          Profile()[-2] += checks.nsecsElapsed();
          ++ProfileCount()[-2];
        }
      }
    } catch (const TFail& f) {
      return TSoakFailure{index, f.promise, f.detail};
    } catch (const std::exception& e) {
      return TSoakFailure{index, "no-exception", e.what()};
    }
    return std::nullopt;
  }

 private:
  // A broken promise that the options tolerate is counted and the run goes
  // on; any other ends it.
  bool Tolerates(const char* promise, const QString& detail) {
    if (std::find(options_.Tolerate.begin(), options_.Tolerate.end(), promise) == options_.Tolerate.end())
      Fail(promise, detail);
    TTolerated& t = Tolerated()[promise];
    if (t.Count++ == 0) t.First = detail.toStdString();
    return true;
  }

  void Put(const QString& path, const QByteArray& bytes) {
    test::WriteBytes(path, bytes);
    disk_[path] = bytes;
  }
  TF_Main& w() { return *w_; }
  QString Lists() const { return prog_ + QStringLiteral("Lists/"); }
  QString ObserverDefault() const { return ValueOfKey(defaults_, u"Observer"); }

  // --- Window ---

  std::unique_ptr<TF_Main> NewWindow() {
    auto win = std::make_unique<TF_Main>(prog_);
    win->Today = [] { return kToday; };
    win->show();
    return win;
  }

  // Starts the window on the folder; a restore question is answered by
  // `answer`. Returns whether a restore was offered.
  bool StartWindow(bool answerNo) {
    dialogs_.RestoreAnswer = answerNo ? mbNo : mbYes;
    const qsizetype before = dialogs_.Restores.size();
    w_ = NewWindow();
    return dialogs_.Restores.size() > before;
  }

  static bool Ticked(TF_Main& win, int col, int row) {
    bool s = false;
    win.List->GetCheckState(col, row, s);
    return s;
  }
  static int RowOf(TF_Main& win, const QString& key) {
    for (int r = 1; r < win.List->RowCount(); ++r)
      if (win.List->GetCellText(2, r) == key) return r;
    return -1;
  }
  QPoint CellCentre(TF_Main& win, int col, int row) {
    win.List->ScrollCellIntoView(col, row);
    const QRect r = win.List->CellRect(col, row);
    if (r.isEmpty()) Fail("reachable", QStringLiteral("cell %1,%2 cannot be brought into view").arg(col).arg(row));
    return r.center();
  }
  void Click(TF_Main& win, int col, int row) {
    QTest::mouseClick(win.List->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(win, col, row));
  }
  // What the platform delivers for a fast double-click: press, release, the
  // second press as a double-click, release.
  void DoubleClick(TF_Main& win, int col, int row) {
    const QPoint at = CellCentre(win, col, row);
    QWidget* v = win.List->viewport();
    QTest::mousePress(v, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(v, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(v, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(v, Qt::LeftButton, Qt::NoModifier, at);
  }
  void Wheel(int delta, Qt::KeyboardModifiers mods) {
    QWidget* v = w().List->viewport();
    const QPoint at = v->rect().center();
    QWheelEvent event(at, v->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(v, &event);
  }
  void Retype(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    if (text.isEmpty()) QTest::keyClick(edit, Qt::Key_Backspace);
    else TypeText(edit, text);
  }
  void CloseAnyEditor() {
    if (!w().List->EditorOpen()) return;
    // Escape in the text editor takes back what was typed and leaves it
    // open; Enter then closes it. The list editor closes on Escape.
    const bool combo = w().List->ComboEditor() && w().List->ComboEditor()->isVisible();
    if (combo) {
      QTest::keyClick(w().List->ComboEditor(), Qt::Key_Escape);
    } else {
      QTest::keyClick(w().List->InplaceEditor(), Qt::Key_Escape);
      QTest::keyClick(w().List->InplaceEditor(), Qt::Key_Return);
    }
    if (w().List->EditorOpen()) Fail("editor", QStringLiteral("Escape leaves the editor open"));
  }

  // --- Expected messages ---

  static QString Warning(const QString& key) {
    return QStringLiteral("The species you recorded is a code ") + CodeOf(key) +
           QStringLiteral(" species. Please confirm your selection");
  }
  void ExpectMessages(const QStringList& expected) {
    bool same = expected.size() == dialogs_.Messages.size();
    for (qsizetype i = 0; same && i < expected.size(); ++i)
      same = expected[i] == u"*" || expected[i] == dialogs_.Messages[i];
    if (!same)
      Fail("messages", QStringLiteral("expected [%1], shown [%2]").arg(expected.join(u'|'), dialogs_.Messages.join(u'|')));
  }

  // The user's click on a box, in the model.
  void TickModel(TListM& m, const QString& key, int col, QStringList& msgs) {
    TRowM& r = m.Row(key);
    bool& box = col == 3 ? r.seen : r.heard;
    bool& other = col == 3 ? r.heard : r.seen;
    box = !box;
    if (box) {
      other = false;
      if (QString::compare(CodeOf(key), QStringLiteral("3")) > 0) msgs << Warning(key);
    }
    m.Tidy();
  }

  // --- Saving ---

  struct TSaveTarget {
    bool write = false;
    bool error = false;
    QString name;
  };
  TSaveTarget PredictSave(const TListM& m) const {
    TSaveTarget t;
    if (m.Count() == 0) return t;
    const QString built = BuiltName(m);
    if (!NameAllowed(built)) {
      t.error = true;
      return t;
    }
    t.write = true;
    // Its own file is replaced while the date and area are those it had and
    // the file is as the list left it (or gone); otherwise the list takes the
    // first free name of its date and area.
    if (!m.own.isEmpty() && m.ownBuilt == built &&
        (!QFileInfo::exists(Lists() + m.own) || test::ReadBytes(Lists() + m.own) == m.ownBytes)) {
      t.name = m.own;
      return t;
    }
    const QString stem = built.chopped(4);
    for (int n = 1;; ++n) {
      const QString name = m.partial ? (n == 1 ? stem + QStringLiteral(" (incomplete).lst")
                                               : stem + QStringLiteral(" (incomplete %1).lst").arg(n))
                                     : (n == 1 ? built : stem + QStringLiteral(" (%1).lst").arg(n));
      if (!QFileInfo::exists(Lists() + name)) {
        t.name = name;
        return t;
      }
    }
  }

  // After a save the model predicted: the message, the file read back, and
  // the model and disk brought up to date.
  QString SaveDone(TF_Main& win, TListM& m, TSaveTarget t, bool sortedOnScreen) {
    if (!dialogs_.Messages.contains(QStringLiteral("List saved as [") + t.name + u']') &&
        Tolerates("save-name", QStringLiteral("expected \"List saved as [%1]\", shown [%2]").arg(t.name, dialogs_.Messages.join(u'|')))) {
      for (const QString& msg : dialogs_.Messages)
        if (msg.startsWith(QStringLiteral("List saved as ["))) t.name = msg.mid(15).chopped(1);
    }
    const QString path = Lists() + t.name;
    const QByteArray bytes = test::ReadBytes(path);
    CheckFile(win, m, path, bytes, sortedOnScreen);
    if (m.cleanBytes && *m.cleanBytes != bytes)
      Tolerates(SameLinesSorted(*m.cleanBytes, bytes) ? "stable-order" : "byte-for-byte",
           QStringLiteral("a list saved again without a change differs:\n--- before\n%1--- after\n%2")
               .arg(QString::fromUtf8(*m.cleanBytes), QString::fromUtf8(bytes)));
    disk_[path] = bytes;
    m.own = t.name;
    m.ownBuilt = BuiltName(m);
    m.ownBytes = bytes;
    m.cleanBytes = bytes;
    m.name = t.name;
    m.xlsName.clear();
    m.title = QStringLiteral("Devurezi: ") + t.name;
    m.titleKnown = true;
    full_ = true;
    // The window's list is safe in its file: a crash now loses nothing.
    if (&m == &m_) baseline_ = m;
    return t.name;
  }

  // The file read back through the list file reader equals the model.
  void CheckFile(TF_Main& win, TListM& m, const QString& path, const QByteArray& bytes, bool orderFromGrid) {
    if (bytes.isEmpty()) Fail("save-file", QStringLiteral("[%1] was not written").arg(path));
    const QStringList lines = ReadTextLines(path);
    const TListReadResult read = ReadListFile(lines, u'/');
    if (read.Error) Fail("read-back", QStringLiteral("line %1: %2").arg(read.Error->Line).arg(read.Error->Message));
    const TListFile& f = read.List;
    const QString date = m.date.toString(QStringLiteral("dd/MM/yyyy"));
    const int shown = m.Count();
    QString count = QString::number(shown + m.carried.size());
    const qsizetype entries = qsizetype(f.Entries.size());
    if (!m.carried.isEmpty() && entries == shown &&
        Tolerates("carried", QStringLiteral("the lines of keys the catalogue lacks were dropped: %1").arg(m.carried.join(u'|')))) {
      m.carried.clear();
      count = QString::number(shown);
    }
    const QString start = m.time[0] + u':' + m.time[1];
    const QString stop = m.time[2] + u':' + m.time[3];
    if (f.Observer != m.observer || f.Area != m.area || f.Date != date || f.Start != start || f.Stop != stop ||
        f.Count != count)
      Fail("read-back", QStringLiteral("header [%1|%2|%3|%4|%5|%6], expected [%7|%8|%9|%10|%11|%12]")
                            .arg(f.Observer, f.Area, f.Date, f.Start, f.Stop, f.Count)
                            .arg(m.observer, m.area, date, start, stop, count));
    if (qsizetype(f.Entries.size()) != shown + m.carried.size())
      Fail("read-back", QStringLiteral("%1 detail lines, expected %2 shown and %3 carried:\n%4")
                            .arg(f.Entries.size())
                            .arg(shown)
                            .arg(m.carried.size())
                            .arg(lines.join(u'\n')));
    QStringList keys;
    for (int i = 0; i < shown; ++i) {
      const TListEntry& e = f.Entries[std::size_t(i)];
      keys << e.Key;
      const auto it = m.rows.constFind(e.Key);
      if (it == m.rows.cend() || !(it->seen || it->heard))
        Fail("read-back", QStringLiteral("key %1 is in the file, not ticked in the list").arg(e.Key));
      const TRowM& r = *it;
      const TSighting s = r.heard ? siHeard : siSeen;
      if (e.Sighting != s || e.No != r.c5 || e.Count != Clean(r.c6) || e.Breeding.trimmed() != CodeShown(r.c7) ||
          e.Notes.value_or(QString()) != Clean(r.c8))
        Fail("read-back", QStringLiteral("line of %1 reads [%2|%3|%4|%5|%6], expected [%7|%8|%9|%10|%11]")
                              .arg(e.Key, e.Sighting == siHeard ? "h" : "s", e.No, e.Count, e.Breeding)
                              .arg(e.Notes.value_or(QString()), s == siHeard ? "h" : "s", r.c5, Clean(r.c6), CodeShown(r.c7))
                              .arg(Clean(r.c8)));
    }
    if (keys.size() != QSet<QString>(keys.begin(), keys.end()).size())
      Fail("read-back", QStringLiteral("a key written twice: %1").arg(keys.join(u',')));
    for (qsizetype i = 0; i < m.carried.size(); ++i)
      if (lines.value(kListHeaderLines + shown + i) != m.carried[i])
        Fail("carried", QStringLiteral("line %1 is [%2], expected the carried line [%3]")
                            .arg(kListHeaderLines + shown + i + 1)
                            .arg(lines.value(kListHeaderLines + shown + i), m.carried[i]));
    if (orderFromGrid) {
      QStringList onScreen;
      for (int r = 1; r < win.List->RowCount(); ++r)
        if (Ticked(win, 3, r) || Ticked(win, 4, r)) onScreen << win.List->GetCellText(2, r);
      if (onScreen != keys)
        Fail("order", QStringLiteral("file order %1, grid order after the save %2").arg(keys.join(u','), onScreen.join(u',')));
    }
  }

  // A save by Save (sorted) or by a command leaving the list (New, Load,
  // closing), in the model. Returns false when the save failed.
  bool ModelSave(TF_Main& win, TListM& m, const TSaveTarget& t, bool sorted, QStringList* msgs) {
    if (t.error) {
      if (msgs) *msgs << QStringLiteral("*");
      return false;
    }
    if (!t.write) return true;
    const QString name = SaveDone(win, m, t, sorted);
    if (msgs) *msgs << QStringLiteral("List saved as [") + name + u']';
    return true;
  }

  // --- Loading ---

  // The list as the user expects it after reading the file.
  std::optional<TListM> ModelLoad(const QString& path, const TListM& before) {
    const QStringList lines = ReadTextLines(path);
    const TListFile header = ReadListHeader(lines);
    if (header.Type != kListType) return std::nullopt;
    TListM m = FreshList(before.observer);
    m.observer = header.Observer;
    m.area = header.Area;
    m.date = QDate::fromString(header.Date, QStringLiteral("dd/MM/yyyy"));
    // What the program wrote between the hours and the minutes parts them.
    const auto split = [](const QString& v, QString& h, QString& mm) {
      const qsizetype colon = v.lastIndexOf(u':');
      h = PadTime(colon >= 0 ? v.left(colon) : v.mid(0, 2));
      mm = PadTime(colon >= 0 ? v.mid(colon + 1) : v.mid(3, 2));
    };
    split(header.Start, m.time[0], m.time[1]);
    split(header.Stop, m.time[2], m.time[3]);
    const QStringList keys = CatalogueKeys();
    for (qsizetype i = kListHeaderLines; i < lines.size(); ++i) {
      const QStringList fields = SplitListFields(lines[i]);
      TListEntry e;
      try {
        e = DecodeDetail(fields, int(i + 1));
      } catch (...) {
        // Reading stops here; the lines before it stay, under the name the
        // window had, and the list is never saved over a list file.
        m.Tidy();
        m.partial = true;
        m.name = QStringLiteral("New list");
        m.title = QStringLiteral("Devurezi: New list");
        m.cleanBytes.reset();
        return m;
      }
      // The species with this very key; failing that, one whose key differs
      // only in letter case.
      QString key;
      if (keys.contains(e.Key)) key = e.Key;
      else
        for (const QString& k : keys)
          if (k.compare(e.Key, Qt::CaseInsensitive) == 0) {
            key = k;
            break;
          }
      if (key.isEmpty()) {
        m.carried << lines[i];
        continue;
      }
      TRowM& r = m.Row(key);
      if (e.Sighting == siSeen) r.seen = true;
      if (e.Sighting == siHeard) r.heard = true;
      r.c5 = e.No;
      r.c6 = e.Count;
      r.c7 = e.Breeding.trimmed().isEmpty() ? QString() : (e.BreedingIndex >= 0 && e.BreedingIndex < 6 ? kBreeding[e.BreedingIndex] : QString());
      if (e.Notes) r.c8 = *e.Notes;
    }
    m.Tidy();
    m.name = QFileInfo(path).fileName();
    m.title = QStringLiteral("Devurezi: ") + m.name;
    m.titleKnown = true;
    // A file read from the Lists folder is the list's own; one read from
    // anywhere else is not, and a save never replaces it.
    if (QFileInfo(path).absolutePath() + u'/' == Lists()) {
      m.own = m.name;
      m.ownBuilt = BuiltName(m);
    }
    m.ownBytes = test::ReadBytes(path);
    m.cleanBytes = m.ownBytes;
    return m;
  }

  QStringList ListFilesNow() const {
    QStringList names = QDir(Lists()).entryList({QStringLiteral("*.lst")}, QDir::Files, QDir::Name);
    QStringList paths;
    for (const QString& n : names) paths << Lists() + n;
    for (const TOutsideList& o : OutsideLists()) paths << base_ + QStringLiteral("outside/") + o.Name;
    return paths;
  }

  // --- The actions ---

  void Apply(const TAction& x) {
    TListM& m = m_;
    const TListM before = m;
    QStringList msgs;
    bool checkMsgs = true;
    switch (x.Kind) {
      case A::Tick:
      case A::DoubleTick: {
        const int row = RowOf(w(), x.Key);
        if (row < 0) Fail("grid", QStringLiteral("no row has key %1").arg(x.Key));
        if (x.Kind == A::Tick) {
          Click(w(), x.a, row);
          TickModel(m, x.Key, x.a, msgs);
        } else {
          DoubleClick(w(), x.a, row);
          TickModel(m, x.Key, x.a, msgs);
          TickModel(m, x.Key, x.a, msgs);
        }
        break;
      }
      case A::HeaderClick:
        QTest::mouseClick(w().List->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(w(), x.a, 0));
        break;
      case A::HeaderDouble:
        DoubleClick(w(), x.a, 0);
        break;
      case A::TypeCell: {
        const int row = RowOf(w(), x.Key);
        Click(w(), x.a, row);
        if (!w().List->EditorOpen() || !w().List->InplaceEditor() || !w().List->InplaceEditor()->isVisible())
          Fail("editor", QStringLiteral("a click on cell %1,%2 opens no editor").arg(x.a).arg(row));
        TypeAndEnd(x.Text, x.b, m.Row(x.Key), x.a);
        break;
      }
      case A::PickCode: {
        const int row = RowOf(w(), x.Key);
        // The grid shows the model's code (checked after every action); which
        // of the two texts for no code it holds decides what Escape does.
        const QString shown = w().List->GetCellText(7, row);
        Click(w(), 7, row);
        if (!w().List->EditorOpen()) Fail("editor", QStringLiteral("a click on a breeding code opens no list"));
        QWidget* combo = w().List->ComboEditor();
        for (int i = 0; i < x.a; ++i) QTest::keyClick(combo, Qt::Key_Down);
        QTest::keyClick(combo, x.b ? Qt::Key_Escape : Qt::Key_Return);
        // Escape leaves the cell as it was; Enter takes the item reached,
        // counted from the cell's own (the blank one for a cell of none).
        TRowM& r = m.Row(x.Key);
        int start = 0;
        for (int i = 0; i < 6; ++i)
          if (kBreeding[i].compare(shown, Qt::CaseInsensitive) == 0) start = i;
        if (!x.b) r.c7 = kBreeding[std::min(5, start + x.a)];
        m.Tidy();
        break;
      }
      case A::Key: {
        const Qt::KeyboardModifiers mods = x.b == 1 ? Qt::ControlModifier : x.b == 2 ? Qt::ShiftModifier : Qt::NoModifier;
        QTest::keyClick(w().List, KeyAt(x.a), mods);
        CloseAnyEditor();
        break;
      }
      case A::Space: {
        const int col = w().List->Col();
        const int row = w().List->Row();
        QTest::keyClick(w().List, Qt::Key_Space);
        if ((col == 3 || col == 4) && row >= 1) TickModel(m, w().List->GetCellText(2, row), col, msgs);
        CloseAnyEditor();
        break;
      }
      case A::F2Type:
      case A::TypeChars: {
        const int col = w().List->Col();
        const int row = w().List->Row();
        const bool text = row >= 1 && (col == 5 || col == 6 || col == 8);
        if (x.Kind == A::TypeChars && !text) break;  // only text cells take typing here
        if (x.Kind == A::F2Type) QTest::keyClick(w().List, Qt::Key_F2);
        else TypeText(w().List, x.Text.left(1));
        if (text) {
          if (!w().List->EditorOpen()) Fail("editor", QStringLiteral("typing on cell %1,%2 opens no editor").arg(col).arg(row));
          TRowM& r = m.Row(w().List->GetCellText(2, row));
          if (x.Kind == A::F2Type) TypeAndEnd(x.Text, x.b, r, col);
          else TypeAndEnd(x.Text.mid(1), x.b, r, col, x.Text.front());
        } else {
          CloseAnyEditor();
        }
        break;
      }
      case A::Wheel:
        Wheel(x.a, Qt::NoModifier);
        break;
      case A::ZoomWheel:
        Wheel(x.a, Qt::ControlModifier);
        break;
      case A::Observer:
        Retype(w().Observer, x.Text);
        m.observer = x.Text;
        break;
      case A::AreaPick:
        w().Area->setCurrentIndex(x.a);
        m.area = AreaItems()[x.a];
        break;
      case A::AreaType:
        Retype(w().Area->lineEdit(), x.Text);
        m.area = x.Text;
        break;
      case A::AreaSet:
        w().Area->setEditText(x.Text);
        m.area = x.Text;
        break;
      case A::Date:
        w().Sight->setDate(kToday.addDays(-x.a));
        m.date = kToday.addDays(-x.a);
        break;
      case A::Time: {
        QLineEdit* edits[] = {w().StartH, w().StartM, w().StopH, w().StopM};
        Retype(edits[x.a], x.Text);
        m.time[x.a] = TypeTime(x.Text);
        break;
      }
      case A::Save: {
        const TSaveTarget t = PredictSave(m);
        w().ItemSave->trigger();
        ModelSave(w(), m, t, true, &msgs);
        break;
      }
      case A::SaveXls:
      case A::SaveEbird:
        ExportAction(x, m, msgs, checkMsgs);
        break;
      case A::New: {
        const TSaveTarget t = PredictSave(m);
        w().ItemNew->trigger();
        if (ModelSave(w(), m, t, false, &msgs)) {
          const QString observer = m.observer;
          m = FreshList(observer);
          baseline_ = m;
        }
        full_ = true;
        break;
      }
      case A::Load: {
        const QStringList files = ListFilesNow();
        const QString chosen = x.b || files.isEmpty() ? QString() : files[x.a % files.size()];
        const TSaveTarget t = PredictSave(m);
        if (!chosen.isEmpty()) dialogs_.FileAnswers.push_back({chosen});
        // The file as it is before the save that runs first may replace it.
        w().ItemLoad->trigger();
        if (ModelSave(w(), m, t, false, &msgs) && !chosen.isEmpty()) {
          if (std::optional<TListM> loaded = ModelLoad(chosen, m)) {
            if (loaded->partial) msgs << QStringLiteral("*") << QStringLiteral("*");  // what stopped it, and what now
            m = *loaded;
            baseline_ = m;
          } else {
            msgs << QStringLiteral("The list is not of Type \"QBX1\"");
          }
        } else if (t.error) {
          // The list could not be saved: the command stops there.
        }
        full_ = true;
        break;
      }
      case A::SendActive:
        SendActive(m, msgs);
        break;
      case A::SendFiles: {
        const QStringList files = ListFilesNow();
        if (!x.b && !files.isEmpty()) dialogs_.FileAnswers.push_back({files[x.a % files.size()]});
        w().ItemSendFiles->trigger();
        checkMsgs = false;  // how the mail program answers is not the list's business
        break;
      }
      case A::Find: {
        QTest::keyClick(&w(), Qt::Key_F, Qt::ControlModifier);
        Retype(w().FindEdit, x.Text);
        for (int i = 0; i < x.a; ++i) QTest::keyClick(w().FindEdit, Qt::Key_Return);
        QTest::keyClick(w().FindEdit, Qt::Key_Escape);
        CloseAnyEditor();
        checkMsgs = false;
        break;
      }
      case A::Help:
        w().ItemHelp->trigger();
        break;
      case A::Settings:
        Settings(x);
        break;
      case A::Crash:
        Crash(x.a == 1);
        return;
      case A::Close:
        Close(msgs);
        return;
      case A::SecondWindow:
        SecondWindow(x);
        checkMsgs = false;
        break;
    }
    m.Tidy();
    if (checkMsgs) ExpectMessages(msgs);
    // Any change the user makes to the list ends the claim that a save gives
    // the bytes last read or written.
    if (x.Kind < A::Save && !m.SameList(before)) m.cleanBytes.reset();
  }

  void TypeAndEnd(const QString& text, int escape, TRowM& r, int col, std::optional<QChar> typedFirst = {}) {
    QWidget* ed = w().List->InplaceEditor();
    if (!typedFirst && text.isEmpty()) QTest::keyClick(ed, Qt::Key_Backspace);
    else TypeText(ed, text);
    if (escape) QTest::keyClick(ed, Qt::Key_Escape);
    QTest::keyClick(ed, Qt::Key_Return);
    if (w().List->EditorOpen()) Fail("editor", QStringLiteral("the editor stays open after Enter or Escape"));
    if (escape) return;
    const QString value = typedFirst ? QString(*typedFirst) + text : text;
    (col == 5 ? r.c5 : col == 6 ? r.c6 : r.c8) = value;
    m_.Tidy();
  }

  void ExportAction(const TAction& x, TListM& m, QStringList& msgs, bool& checkMsgs) {
    const bool xls = x.Kind == A::SaveXls;
    QString path;
    if (x.a == 0) path = Lists() + QStringLiteral("export %1.%2").arg(++exports_).arg(xls ? "xls" : "csv");
    if (x.a == 1) {
      const QStringList lists = QDir(Lists()).entryList({QStringLiteral("*.lst")}, QDir::Files, QDir::Name);
      path = lists.isEmpty() ? Lists() + QStringLiteral("export %1.xls").arg(++exports_) : Lists() + lists.front();
    }
    if (!path.isEmpty()) dialogs_.FileAnswers.push_back({path});
    const bool existed = !path.isEmpty() && QFileInfo::exists(path);
    const QString xlsName = m.Count() > 0 && NameAllowed(BuiltName(m)) ? PredictSave(m).name : QString();
    const QByteArray old = existed ? test::ReadBytes(path) : QByteArray();
    (xls ? w().ItemExcel : w().ItemEbird)->trigger();
    checkMsgs = false;
    full_ = true;
    if (m.Count() == 0) {
      if (!dialogs_.Requests.empty()) Fail("export", QStringLiteral("an empty list offers a file dialog"));
      return;
    }
    // The command names the list after the file its next save writes,
    // without writing it; the title stays, and a restore may show that name.
    if (xls && !xlsName.isEmpty()) m.xlsName = xlsName;
    if (path.isEmpty()) return;
    if (existed) {
      // The user was asked and said No.
      if (test::ReadBytes(path) != old && Tolerates("no-replace", QStringLiteral("%1 replaced [%2] without asking; shown [%3]")
                               .arg(xls ? "Save as XLS" : "Save for eBird", QFileInfo(path).fileName(), dialogs_.Messages.join(u'|'))))
        disk_[path] = std::nullopt;
      return;
    }
    if (!QFileInfo::exists(path) && xls && !NameAllowed(BuiltName(m)) &&
        Tolerates("xls-area", QStringLiteral("an area name a list file cannot hold stops Save as XLS; shown [%1]")
                                  .arg(dialogs_.Messages.join(u'|'))))
      return;
    if (!QFileInfo::exists(path))
      Fail("export", QStringLiteral("[%1] was not written; shown [%2]").arg(QFileInfo(path).fileName(), dialogs_.Messages.join(u'|')));
    disk_[path] = std::nullopt;
    (void)msgs;
  }

  void SendActive(TListM& m, QStringList& msgs) {
    QStringList expect;
    std::optional<TSaveTarget> t;
    if (m.Count() == 0) {
      expect << QStringLiteral("No records in active file");
    } else {
      if (m.area.isEmpty()) m.area = QStringLiteral("New list");
      if (m.observer.isEmpty()) expect << QStringLiteral("No observer name exist");
      else if (m.time[0] == u"00" && m.time[1] == u"00") expect << QStringLiteral("No start time set");
      else if (m.time[2] == u"00" && m.time[3] == u"00") expect << QStringLiteral("No stop time set");
      else t = PredictSave(m);
    }
    w().ItemSendActive->trigger();
    if (t) {
      if (ModelSave(w(), m, *t, true, &expect)) expect << QStringLiteral("*");  // where to send it by hand
    }
    msgs = expect;
  }

  void Settings(const TAction& x) {
    TF_Memo* memo = w().F_Memo();
    QStringList expected = defaults_;
    const QString observer = QStringLiteral("Observer %1").arg(++settings_);
    const int n = settings_;
    QTimer::singleShot(0, memo, [this, x, n, observer, memo] {
      // A user can reach the main window's Help only while the editor is not modal.
      if (x.b && QApplication::activeModalWidget() != memo) w().ItemHelp->trigger();
      if (x.a == 0) {
        memo->Pad->appendPlainText(QStringLiteral("Note=%1").arg(n));
      } else {
        QStringList lines = memo->Pad->toPlainText().split(u'\n');
        for (QString& l : lines)
          if (l.startsWith(QStringLiteral("Observer="))) l = QStringLiteral("Observer=") + observer;
        memo->Pad->setPlainText(lines.join(u'\n'));
      }
      memo->close();
    });
    w().ItemDefault->trigger();
    if (x.a == 0) expected << QStringLiteral("Note=%1").arg(settings_);
    else
      for (QString& l : expected)
        if (l.startsWith(QStringLiteral("Observer="))) l = QStringLiteral("Observer=") + observer;
    const QStringList now = ReadTextLines(prog_ + QStringLiteral("defaults.txt"));
    if (now != expected &&
        Tolerates("defaults", QStringLiteral("defaults.txt holds [%1], the user wrote [%2]").arg(now.join(u'|'), expected.join(u'|'))))
      expected = now;
    defaults_ = expected;
    full_ = true;
  }

  // After a start: the list the window must hold.
  void Restarted(bool offered, bool answeredNo) {
    if (offered) {
      const QString q = dialogs_.Restores.back();
      const QString count = QStringLiteral("(%1 species)?").arg(m_.Count());
      if (!q.endsWith(count)) Fail("restore", QStringLiteral("offered \"%1\", the list holds %2 species").arg(q).arg(m_.Count()));
      if (answeredNo) {
        m_ = FreshList(ObserverDefault());
        baseline_ = m_;
      } else {
        // The restored list keeps its own file, by the same rule, and its name.
        if (!m_.xlsName.isEmpty() && w().windowTitle() == QStringLiteral("Devurezi: ") + m_.xlsName)
          m_.name = m_.xlsName;
        m_.titleKnown = true;
        m_.title = QStringLiteral("Devurezi: ") + m_.name;
      }
    } else {
      if (!m_.SameList(baseline_))
        Fail("restore", QStringLiteral("the window started without offering the unsaved list"));
      m_ = FreshList(ObserverDefault());
      baseline_ = m_;
    }
    full_ = true;
  }

  void Crash(bool answerNo) {
    w_.reset();
    dialogs_.Clear();
    const bool offered = StartWindow(answerNo);
    Restarted(offered, answerNo);
    Check();
  }

  void Close(QStringList& msgs) {
    const TSaveTarget t = PredictSave(m_);
    w().close();
    if (t.error) {
      // Could not be saved: the user is asked and keeps the window.
      msgs << QStringLiteral("*") << QStringLiteral("*");
      ExpectMessages(msgs);
      if (!w().isVisible()) Fail("close", QStringLiteral("the window closed and dropped a list it could not save"));
      Check();
      return;
    }
    ModelSave(w(), m_, t, false, &msgs);
    ExpectMessages(msgs);
    if (w().isVisible()) Fail("close", QStringLiteral("the window did not close"));
    w_.reset();
    baseline_ = m_;
    dialogs_.Clear();
    const bool offered = StartWindow(false);
    if (offered) Fail("restore", QStringLiteral("a list closed properly is offered again: %1").arg(dialogs_.Restores.back()));
    Restarted(false, false);
    Check();
  }

  void SecondWindow(const TAction& x) {
    second_ = NewWindow();
    TF_Main& w2 = *second_;
    if (!dialogs_.Restores.isEmpty())
      Fail("second-window", QStringLiteral("the second window offers the first one's list: %1").arg(dialogs_.Restores.back()));
    TListM m2 = FreshList(ObserverDefault());
    QStringList msgs;
    const int row = RowOf(w2, x.Key);
    Click(w2, 3, row);
    TickModel(m2, x.Key, 3, msgs);
    m2.area = x.a == 0 ? m_.area : QStringLiteral("Weir");
    m2.date = m_.date;
    if (!NameAllowed(BuiltName(m2))) m2.area = QStringLiteral("Weir");
    w2.Area->setEditText(m2.area);
    w2.Sight->setDate(m2.date);
    const TSaveTarget t = PredictSave(m2);
    w2.ItemSave->trigger();
    ModelSave(w2, m2, t, true, &msgs);
    const TSaveTarget t2 = PredictSave(m2);
    w2.close();
    ModelSave(w2, m2, t2, false, &msgs);
    ExpectMessages(msgs);
    second_.reset();
    full_ = true;
  }

  // --- Checks ---

  // After every action: the count, the grid and the header equal the model.
  void Check() {
    TF_Main& win = w();
    const TListM& m = m_;
    int ticked = 0;
    for (int r = 1; r < win.List->RowCount(); ++r) {
      const QString key = win.List->GetCellText(2, r);
      const TRowM want = m.rows.value(key);
      const bool seen = Ticked(win, 3, r);
      const bool heard = Ticked(win, 4, r);
      ticked += (seen || heard) ? 1 : 0;
      const QString c5 = win.List->GetCellText(5, r), c6 = win.List->GetCellText(6, r);
      const QString c7 = win.List->GetCellText(7, r), c8 = win.List->GetCellText(8, r);
      if (seen != want.seen || heard != want.heard || c5 != want.c5 || c6 != want.c6 ||
          CodeShown(c7) != CodeShown(want.c7) || c8 != want.c8)
        Fail("grid", QStringLiteral("row of %1 shows [%2|%3|%4|%5|%6|%7], expected [%8|%9|%10|%11|%12|%13]")
                         .arg(key, seen ? "s" : "-", heard ? "h" : "-", c5, c6, c7)
                         .arg(c8, want.seen ? "s" : "-", want.heard ? "h" : "-", want.c5, want.c6, want.c7)
                         .arg(want.c8));
    }
    if (win.Selected->text() != QString::number(ticked) || ticked != m.Count())
      Fail("count", QStringLiteral("Selected shows %1, %2 rows are ticked, the model has %3")
                        .arg(win.Selected->text())
                        .arg(ticked)
                        .arg(m.Count()));
    const QString h[] = {win.Observer->text(), win.Area->currentText(), win.Sight->date().toString(Qt::ISODate),
                         win.StartH->text(), win.StartM->text(), win.StopH->text(), win.StopM->text()};
    const QString e[] = {m.observer, m.area, m.date.toString(Qt::ISODate), m.time[0], m.time[1], m.time[2], m.time[3]};
    for (int i = 0; i < 7; ++i)
      if (h[i] != e[i]) Fail("header", QStringLiteral("field %1 shows [%2], expected [%3]").arg(i).arg(h[i], e[i]));
    if (m.titleKnown && win.windowTitle() != m.title)
      Fail("title", QStringLiteral("title [%1], expected [%2]").arg(win.windowTitle(), m.title));
  }

  static bool IsJournal(const QString& name) {
    return (name.startsWith(u".unsaved-") || name.startsWith(u"Unsaved list ")) && name.endsWith(u".journal");
  }

  // The files on disk: nothing outside the Lists folder but the side files,
  // and every list file as the last save of its own list left it.
  void FullCheck() {
    full_ = false;
    sinceFull_ = 0;
    if (w().List->RowCount() != CatalogueKeys().size() + 1)
      Fail("grid", QStringLiteral("%1 rows for %2 species").arg(w().List->RowCount()).arg(CatalogueKeys().size()));
    QSet<QString> seen;
    QDirIterator it(base_, QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      const QFileInfo info = it.fileInfo();
      if (info.isDir() && !info.isSymLink()) {
        if (path + u'/' != prog_ && path + u'/' != Lists() && path != base_ + QStringLiteral("outside"))
          Fail("no-stray-files", QStringLiteral("a folder appeared: %1").arg(path));
        continue;
      }
      if (path == prog_ + QStringLiteral("defaults.txt")) {
        if (ReadTextLines(path) != defaults_) Fail("defaults", QStringLiteral("defaults.txt changed"));
        continue;
      }
      if (info.path() + u'/' == Lists() && IsJournal(info.fileName())) continue;
      const auto d = disk_.constFind(path);
      if (d == disk_.cend()) Fail("no-stray-files", QStringLiteral("a file appeared: %1").arg(path));
      if (*d && test::ReadBytes(path) != **d)
        Fail("list-untouched", QStringLiteral("[%1] changed without a save of its own list").arg(path));
      seen.insert(path);
    }
    for (auto d = disk_.cbegin(); d != disk_.cend(); ++d)
      if (!seen.contains(d.key())) Fail("list-untouched", QStringLiteral("[%1] disappeared").arg(d.key()));
  }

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

}  // namespace

void SetSoakLabel(const std::string& label) {
  std::lock_guard lock(watchMutex);
  watchLabel = label;
}

std::vector<std::string> TSoakOptions::FromEnvironment() {
  std::vector<std::string> out;
  for (const QString& p : qEnvironmentVariable("QBX_SOAK_TOLERATE").split(u',', Qt::SkipEmptyParts))
    out.push_back(p.trimmed().toStdString());
  return out;
}

std::string ProfileSoFar() {
  std::string out;
  for (const auto& [kind, ns] : Profile()) {
    TAction x;
    x.Kind = A(std::max(0, kind));
    const long long n = ProfileCount()[kind];
    out += (kind == -1 ? std::string("check") : kind == -2 ? std::string("full check") : Describe(x)) + ": " + std::to_string(n) + " actions, " + std::to_string(ns / 1000000) + " ms, " +
           std::to_string(n ? ns / n / 1000 : 0) + " us each\n";
  }
  return out;
}

std::vector<std::pair<std::string, TTolerated>> ToleratedSoFar() {
  return {Tolerated().begin(), Tolerated().end()};
}

namespace {
// The offscreen platform says on every drop-down and every raise that it
// cannot do it; a soak would print little else.
QtMessageHandler previousHandler = nullptr;
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.startsWith(QStringLiteral("This plugin does not support"))) return;
  if (previousHandler) previousHandler(type, context, text);
}
}  // namespace

std::optional<TSoakFailure> RunSoak(const std::vector<TAction>& actions, const TSoakOptions& options) {
  static const bool quiet = [] {
    previousHandler = qInstallMessageHandler(QuietHandler);
    return true;
  }();
  (void)quiet;
  StartWatch();
  qputenv("QBX_MAPI_LIBRARY", "/nonexistent/libqbxmapi.so");
  TRun run(options);
  return run.Run(actions);
}

}  // namespace qbx::soak

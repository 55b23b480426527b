// The club's collector over generated list files: 10,000 lists of 40 species
// each (and a tenth of that, to show that memory does not grow with the
// number of files). Each list has counts, breeding codes and notes in some
// rows, as members fill them in. The files are made once, in the temporary
// folder; the workbook is written beside them on every run.
//
// Counters: files/s, the peak resident memory of the process so far, and
// the peak of the runs alone, from after the lists were made (run one size
// per process, --benchmark_filter=.../1000 and .../10000, to compare the
// two).
//
// With a store (--db): the first collection of 10,000 lists into SQLite
// (against BM_Collect/10000, the workbook-only run); a run over a store of
// 100,000 lists that 1,000 new files came to, the store brought up to date
// apart from the workbook written from it; two collectors feeding one
// PostgreSQL database at once; and, run on its own since it takes minutes
// and some 5 GB of disk (--benchmark_filter=BM_StoreMillion), a million
// lists into SQLite and the Species summary over them.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <thread>

#include "collect/Collect.h"
#include "collect/sink/store/IntoStore.h"
#include "model/SpeciesNames.h"
#include "store/Store.h"

namespace {

constexpr int kSpeciesPerList = 40;

QString Catalogue() { return QStringLiteral(QBX_DATA_DIR "/devurezi.txt"); }

// Lists first to first + n - 1 into folder, in 20 area folders. With
// unique, the area names carry the hundred-thousand the list is in, so that
// no two of a million lists are one outing (the observer, area, date and
// start alone repeat after 708,100 lists).
// The lists' dates run over days days, one a day in turn.
void WriteLists(const QString& folder, int first, int n, quint32 seed, bool unique = false, int days = 365) {
  static const auto species = qbx::TSpeciesNames::Read(Catalogue()).All();
  QRandomGenerator random(seed);
  for (int a = 0; a < 20; ++a) QDir(folder).mkpath(QStringLiteral("area%1").arg(a));
  for (int i = first; i < first + n; ++i) {
    const QDate date = QDate(2026, 1, 1).addDays(i % days);
    const QByteArray area = QByteArray::number(i % 20) + (unique ? "-" + QByteArray::number(i / 100000) : "");
    QByteArray text = "Type=QBX1\r\nObserver=Observer " + QByteArray::number(i % 97) + "\r\nArea=Area " + area +
                      "\r\nDate=" + date.toString(u"dd/MM/yyyy").toUtf8() +
                      "\r\nStart=06:" + QByteArray::number(10 + i % 50) + "\r\nStop=09:15\r\nCount=40\r\n";
    const int firstSpecies = int(random.bounded(int(species.size())));
    for (int k = 0; k < kSpeciesPerList; ++k) {
      const auto& s = species[std::size_t((firstSpecies + k * 13) % int(species.size()))];
      const int r = int(random.bounded(8));
      text += s.Key.toUtf8() + (r == 0 ? ",h," : ",s,") + (r < 4 ? QByteArray::number(r + 1) : QByteArray()) + "," +
              (r == 5 ? "12" : "") + "," + (r == 6 ? "3" : "") + "," +
              (r == 7 ? "\"in the reeds, near the dam\"" : "") + "\r\n";
    }
    QFile f(folder + QStringLiteral("/area%1/%2 list %3.lst").arg(i % 20).arg(date.toString(u"ddMMyyyy")).arg(i));
    f.open(QIODevice::WriteOnly);
    f.write(text);
  }
}

// A folder of n list files in 20 area folders, dated over days days.
QString ListsFolder(int n, int days = 365) {
  static std::map<std::pair<int, int>, std::unique_ptr<QTemporaryDir>> made;
  auto& dir = made[{n, days}];
  if (dir) return dir->path();
  dir = std::make_unique<QTemporaryDir>();
  WriteLists(dir->path(), 0, n, quint32(n), false, days);
  return dir->path();
}

// CPU seconds of the whole process so far, every thread's: the benchmark's
// own CPU column counts the thread that runs it alone, and the collector
// reads files and compresses the workbook on threads of their own.
double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

qbx::collect::TCollectOptions StoreOptions(const QString& folder, const QString& store, const QString& output) {
  qbx::collect::TCollectOptions options;
  options.Inputs = {folder};
  options.Database = store;
  options.Output = output;
  options.Catalogue = Catalogue();
  options.Quiet = true;
  options.WriteError = [](const QString&) {};
  return options;
}

// The kernel's peak resident memory of the process (VmHWM), in MB, and its
// reset to what is resident now, so that the peak read after is that of
// what ran since: the lists made for the benchmark do not hide the run's.
bool ResetPeakMemory() {
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}
double StatusMegabytes(const QByteArray& field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field + ':'))
      return line.mid(field.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return -1;
}

void BM_Collect(benchmark::State& state) {
  const int n = int(state.range(0));
  const QString folder = ListsFolder(n);
  const bool reset = ResetPeakMemory();
  const double start = StatusMegabytes("VmRSS");
  QTemporaryDir out;
  qbx::collect::TCollectOptions options;
  options.Inputs = {folder};
  options.Output = out.path() + QStringLiteral("/club.xlsx");
  options.Catalogue = Catalogue();
  options.Quiet = true;
  options.WriteError = [](const QString&) {};
  const double cpu = ProcessCpuSeconds();
  for (auto _ : state) {
    const auto result = qbx::collect::Collect(options);
    if (result.Collected != n) state.SkipWithError("not every list was collected");
  }
  state.counters["process_cpu_s"] = benchmark::Counter(ProcessCpuSeconds() - cpu, benchmark::Counter::kAvgIterations);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["files/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
  // The runs' own: the peak since the lists were made, above what was
  // resident then. Compare the /1000 and /10000 runs for the growth with
  // the number of lists.
  if (reset) state.counters["run_rss_growth_MB"] = StatusMegabytes("VmHWM") - start;
}
BENCHMARK(BM_Collect)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first collection of n lists into a new SQLite store, with the
// workbook written from it (against BM_Collect, the same lists into the
// workbook alone).
void BM_CollectIntoStore(benchmark::State& state) {
  const int n = int(state.range(0));
  const bool workbook = state.range(1) != 0;
  const QString folder = ListsFolder(n);
  double cpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir out;
    const auto options = StoreOptions(folder, out.path() + QStringLiteral("/club.sqlite"),
                                      workbook ? out.path() + QStringLiteral("/club.xlsx") : QString());
    state.ResumeTiming();
    const double before = ProcessCpuSeconds();
    const auto result = qbx::collect::Collect(options);
    cpu += ProcessCpuSeconds() - before;
    if (result.Stored != n || !result.Failure.isEmpty()) state.SkipWithError("not every list was stored");
  }
  state.counters["process_cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
  state.counters["files/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["peak_rss_MB"] = PeakMegabytes();
}
BENCHMARK(BM_CollectIntoStore)->Args({10000, 1})->Args({10000, 0})->Unit(benchmark::kMillisecond)->UseRealTime();

// A store of 100,000 lists, 1,000 new files: the run that brings the store
// up to date is timed; the workbook written from the store after it, and
// the first collection that made the store, are counters (seconds).
void BM_StoreRerun(benchmark::State& state) {
  const int n = int(state.range(0));
  QTemporaryDir dir;
  const QString folder = dir.path() + QStringLiteral("/lists");
  WriteLists(folder, 0, n, 7, true);
  const QString store = dir.path() + QStringLiteral("/club.sqlite");
  QElapsedTimer clock;
  clock.start();
  qbx::collect::Collect(StoreOptions(folder, store, {}));
  state.counters["first_s"] = double(clock.elapsed()) / 1000.0;
  int added = 0;
  for (auto _ : state) {
    state.PauseTiming();
    WriteLists(folder, n + added, 1000, 8 + quint32(added), true);
    added += 1000;
    state.ResumeTiming();
    const auto result = qbx::collect::Collect(StoreOptions(folder, store, {}));
    if (result.Collected != 1000 || result.Stored != n + added) state.SkipWithError("the new lists were not stored");
  }
  clock.restart();
  qbx::collect::Collect(StoreOptions(folder, store, dir.path() + QStringLiteral("/club.xlsx")));
  state.counters["unchanged_run_and_workbook_s"] = double(clock.elapsed()) / 1000.0;
  state.counters["peak_rss_MB"] = PeakMegabytes();
}
BENCHMARK(BM_StoreRerun)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A million lists (40 million records) into a new SQLite store, without
// the workbook; the Species summary over the store is a counter (seconds).
void BM_StoreMillion(benchmark::State& state) {
  const int n = int(state.range(0));
  QTemporaryDir dir;
  const QString folder = dir.path() + QStringLiteral("/lists");
  WriteLists(folder, 0, n, 9, true);
  const QString store = dir.path() + QStringLiteral("/club.sqlite");
  const double before = PeakMegabytes();
  for (auto _ : state) {
    const auto result = qbx::collect::Collect(StoreOptions(folder, store, {}));
    if (result.Stored != n) state.SkipWithError("not every list was stored");
  }
  state.counters["peak_rss_MB"] = PeakMegabytes();
  state.counters["rss_before_MB"] = before;
  QElapsedTimer clock;
  clock.start();
  {
    qbx::store::TStore s(store);
    const auto names = qbx::TSpeciesNames::Read(Catalogue());
    const auto summary = qbx::collect::StoreSpeciesSummary(s);
    state.counters["species"] = double(summary.Ordered(names).size());
  }
  state.counters["species_summary_s"] = double(clock.elapsed()) / 1000.0;
  state.counters["store_MB"] = double(QFileInfo(store).size()) / (1 << 20);
}
BENCHMARK(BM_StoreMillion)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The collector as members' secretaries run it: devurezi-collect as a
// process of its own, its CPU time (user and system, every thread's) and
// its peak resident memory from the kernel when it ends, as /usr/bin/time
// reports them. The workbook-only run is the peer of the runs into a store.
struct TCollectorRun {
  double Cpu = 0;     // seconds
  double Wall = 0;    // seconds
  double PeakMB = 0;  // resident
  bool Ok = false;    // it ran and ended with status 0 or 1
};

TCollectorRun RunCollector(const QStringList& arguments) {
  QList<QByteArray> bytes{QByteArrayLiteral(QBX_COLLECTOR), QByteArrayLiteral("--quiet"),
                          QByteArrayLiteral("--catalogue"), QFile::encodeName(Catalogue())};
  for (const QString& a : arguments) bytes << QFile::encodeName(a);
  std::vector<char*> argv;
  for (QByteArray& b : bytes) argv.push_back(b.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  TCollectorRun run;
  if (pid < 0) return run;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  run.Wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.Cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  run.PeakMB = double(usage.ru_maxrss) / 1024.0;
  run.Ok = WIFEXITED(status) && WEXITSTATUS(status) <= 1;
  return run;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The first collection of n lists, each run a process of its own: the
// workbook alone (kind 0, the peer), into a new SQLite store with the
// workbook from it (1), into the store alone (2).
void BM_CollectorFirst(benchmark::State& state) {
  const int n = int(state.range(0));
  const int kind = int(state.range(1));
  const QString folder = ListsFolder(n);
  std::vector<double> cpu;
  double peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir out;
    QStringList arguments;
    if (kind != 2) arguments << QStringLiteral("-o") << out.path() + QStringLiteral("/club.xlsx");
    if (kind != 0) arguments << QStringLiteral("--db") << out.path() + QStringLiteral("/club.sqlite");
    arguments << folder;
    state.ResumeTiming();
    const TCollectorRun run = RunCollector(arguments);
    if (!run.Ok) state.SkipWithError("the collector failed");
    cpu.push_back(run.Cpu);
    peak = std::max(peak, run.PeakMB);
  }
  state.counters["child_cpu_s"] = Median(cpu);
  state.counters["child_peak_MB"] = peak;
}
BENCHMARK(BM_CollectorFirst)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({10000, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The peak memory of a first collection of n lists dated over days days
// into a new SQLite store: a tally is kept per species and day, so the
// days are what would make it grow.
void BM_CollectorMemory(benchmark::State& state) {
  const int n = int(state.range(0));
  const QString folder = ListsFolder(n, int(state.range(1)));
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir out;
    state.ResumeTiming();
    const TCollectorRun run =
        RunCollector({QStringLiteral("--db"), out.path() + QStringLiteral("/club.sqlite"), folder});
    if (!run.Ok) state.SkipWithError("the collector failed");
    state.counters["child_peak_MB"] = run.PeakMB;
    state.counters["child_cpu_s"] = run.Cpu;
  }
}
BENCHMARK(BM_CollectorMemory)
    ->Args({50000, 730})
    ->Args({50000, 3650})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A store of n lists that nothing new came to, brought up to date without
// a workbook: what is timed. The first collection that made the store is
// counters too (its wall time at 100,000 lists, ten times over, is what a
// million would take were the store's cost a list the same at any size).
void BM_CollectorNothingNew(benchmark::State& state) {
  const int n = int(state.range(0));
  const QString folder = ListsFolder(n);
  QTemporaryDir out;
  const QString store = out.path() + QStringLiteral("/club.sqlite");
  const TCollectorRun first = RunCollector({QStringLiteral("--db"), store, folder});
  if (!first.Ok) {
    state.SkipWithError("the first collection failed");
    return;
  }
  std::vector<double> cpu, wall;
  for (auto _ : state) {
    const TCollectorRun run = RunCollector({QStringLiteral("--db"), store, folder});
    if (!run.Ok) state.SkipWithError("the collector failed");
    cpu.push_back(run.Cpu);
    wall.push_back(run.Wall);
  }
  state.counters["child_cpu_s"] = Median(cpu);
  state.counters["child_wall_s"] = Median(wall);
  state.counters["first_cpu_s"] = first.Cpu;
  state.counters["first_wall_s"] = first.Wall;
  state.counters["first_peak_MB"] = first.PeakMB;
}
BENCHMARK(BM_CollectorNothingNew)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// A PostgreSQL server of the benchmark's own, on a Unix socket in a
// temporary folder (started as nobody when the benchmark runs as root).
class TBenchPostgres {
 public:
  TBenchPostgres() {
    for (const QString& v : QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
      if (QFileInfo::exists(QStringLiteral("/usr/lib/postgresql/%1/bin/initdb").arg(v)))
        bin_ = QStringLiteral("/usr/lib/postgresql/%1/bin/").arg(v);
    if (bin_.isEmpty()) return;
    if (::geteuid() == 0) {
      const passwd* nobody = ::getpwnam("nobody");
      if (!nobody || ::chown(QFile::encodeName(dir_.path()).constData(), nobody->pw_uid, nobody->pw_gid) != 0) return;
      nobody_ = true;
    }
    const QString data = dir_.path() + QStringLiteral("/data");
    ok_ = Run(QStringLiteral("initdb"),
              {"-D", data, "-U", "devurezi", "-A", "trust", "-E", "UTF8", "--locale=C", "--no-sync"}) &&
          Run(QStringLiteral("pg_ctl"), {"-D", data, "-l", dir_.path() + "/log", "-w", "-o",
                                         "-k " + dir_.path() + " -h '' -c max_connections=20", "start"});
  }
  ~TBenchPostgres() {
    if (ok_) Run(QStringLiteral("pg_ctl"), {"-D", dir_.path() + "/data", "-m", "fast", "-w", "stop"});
  }
  bool Ok() const { return ok_; }
  QString Store() const { return QStringLiteral("postgresql://devurezi@/postgres?host=") + dir_.path(); }

 private:
  bool Run(const QString& program, const QStringList& args) {
    QProcess p;
    if (nobody_) p.start(QStringLiteral("runuser"), QStringList{"-u", "nobody", "--", bin_ + program} + args);
    else p.start(bin_ + program, args);
    return p.waitForFinished(120000) && p.exitCode() == 0;
  }
  QTemporaryDir dir_{QStringLiteral("/tmp/qbx-pg-XXXXXX")};
  QString bin_;
  bool nobody_ = false;
  bool ok_ = false;
};

// Two collectors feeding one PostgreSQL database at the same moment, n
// lists each, a fifth of whose outings both hold: every list stored once.
void BM_TwoCollectorsPostgres(benchmark::State& state) {
  const int n = int(state.range(0));
  TBenchPostgres server;
  if (!server.Ok()) {
    state.SkipWithError("no PostgreSQL server (Debian package postgresql)");
    return;
  }
  QTemporaryDir dir;
  const int shared = n / 5;
  // The second folder: the first fifth are the first folder's lists again
  // (the same outings in other files), the rest its own.
  WriteLists(dir.path() + QStringLiteral("/one"), 0, n, 11, true);
  WriteLists(dir.path() + QStringLiteral("/two"), 0, shared, 11, true);
  WriteLists(dir.path() + QStringLiteral("/two"), n, n - shared, 12, true);
  for (auto _ : state) {
    qbx::collect::TCollectResult one, two;
    std::thread other([&] { two = qbx::collect::Collect(StoreOptions(dir.path() + "/two", server.Store(), {})); });
    one = qbx::collect::Collect(StoreOptions(dir.path() + "/one", server.Store(), {}));
    other.join();
    if (!one.Failure.isEmpty() || !two.Failure.isEmpty()) state.SkipWithError("a collector failed");
  }
  qbx::store::TStore s(server.Store());
  auto figure = [&](const char* sql) {
    QSqlQuery& q = s.Run(QString::fromLatin1(sql));
    const double v = q.next() ? q.value(0).toDouble() : -1;
    q.finish();
    return v;
  };
  const double lists = figure("SELECT COUNT(*) FROM lists");
  state.counters["lists_stored"] = lists;
  state.counters["outings"] = double(2 * n - shared);
  state.counters["records_stored"] = figure("SELECT COUNT(*) FROM records");
  if (lists != 2 * n - shared || figure("SELECT COUNT(DISTINCT outing) FROM lists") != lists)
    state.SkipWithError("a list was lost or stored twice");
}
BENCHMARK(BM_TwoCollectorsPostgres)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

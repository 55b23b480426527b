// The club's collector over generated list files: 10,000 lists of 40 species
// each (and a tenth of that, to show that memory does not grow with the
// number of files). Each list has counts, breeding codes and notes in some
// rows, as members fill them in. The files are made once, in the temporary
// folder; the workbook is written beside them on every run.
//
// Counters: files/s, and the peak resident memory of the process so far
// (run one size per process, --benchmark_filter=.../1000 and .../10000, to
// compare the two).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "Collector.h"
#include "model/SpeciesNames.h"

namespace {

constexpr int kSpeciesPerList = 40;

QString Catalogue() { return QStringLiteral(QBX_DATA_DIR "/devurezi.txt"); }

// A folder of n list files in 20 area folders.
QString ListsFolder(int n) {
  static std::map<int, std::unique_ptr<QTemporaryDir>> made;
  auto& dir = made[n];
  if (dir) return dir->path();
  dir = std::make_unique<QTemporaryDir>();
  const auto species = qbx::TSpeciesNames::Read(Catalogue()).All();
  QRandomGenerator random(n);
  for (int a = 0; a < 20; ++a) QDir(dir->path()).mkpath(QStringLiteral("area%1").arg(a));
  for (int i = 0; i < n; ++i) {
    const QDate date = QDate(2026, 1, 1).addDays(i % 365);
    QByteArray text = "Type=QBX1\r\nObserver=Observer " + QByteArray::number(i % 97) + "\r\nArea=Area " +
                      QByteArray::number(i % 20) + "\r\nDate=" + date.toString(u"dd/MM/yyyy").toUtf8() +
                      "\r\nStart=06:" + QByteArray::number(10 + i % 50) + "\r\nStop=09:15\r\nCount=40\r\n";
    const int first = int(random.bounded(int(species.size())));
    for (int k = 0; k < kSpeciesPerList; ++k) {
      const auto& s = species[std::size_t((first + k * 13) % int(species.size()))];
      const int r = int(random.bounded(8));
      text += s.Key.toUtf8() + (r == 0 ? ",h," : ",s,") + (r < 4 ? QByteArray::number(r + 1) : QByteArray()) + "," +
              (r == 5 ? "12" : "") + "," + (r == 6 ? "3" : "") + "," +
              (r == 7 ? "\"in the reeds, near the dam\"" : "") + "\r\n";
    }
    QFile f(dir->path() + QStringLiteral("/area%1/%2 list %3.lst").arg(i % 20).arg(date.toString(u"ddMMyyyy")).arg(i));
    f.open(QIODevice::WriteOnly);
    f.write(text);
  }
  return dir->path();
}

void BM_Collect(benchmark::State& state) {
  const int n = int(state.range(0));
  const QString folder = ListsFolder(n);
  QTemporaryDir out;
  qbx::collect::TCollectOptions options;
  options.Inputs = {folder};
  options.Output = out.path() + QStringLiteral("/club.xlsx");
  options.Catalogue = Catalogue();
  options.Quiet = true;
  options.WriteError = [](const QString&) {};
  for (auto _ : state) {
    const auto result = qbx::collect::Collect(options);
    if (result.Collected != n) state.SkipWithError("not every list was collected");
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["files/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_Collect)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

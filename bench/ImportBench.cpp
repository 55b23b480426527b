// Reading a large catalogue: the grid's delimited reader against what a Qt
// developer would write instead (QTextStream::readLine, QString::split and a
// QStandardItemModel, filled with insertRow and setItem or, quicker, with
// appendRow of a row of items). Run with QT_QPA_PLATFORM=offscreen.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTextStream>

#include "grid/CellGrid.h"

namespace {

constexpr int kRows = 100'000;
constexpr int kCols = 10;

const QString& CatalogueFile() {
  static QTemporaryDir dir;
  static QString path = [] {
    const QString p = dir.path() + QStringLiteral("/catalogue.txt");
    QFile f(p);
    f.open(QIODevice::WriteOnly);
    f.write("Afrikaans,English,Code,Key,s,h,No,Count,Breeding,Notes\r\n");
    for (int i = 1; i < kRows; ++i) {
      const QByteArray n = QByteArray::number(i);
      f.write("Gewone Kw\xC3\xAAvo\xC3\xABl " + n + ",Grey Go-away-bird " + n + "," + QByteArray::number(i % 6 + 1) +
              "," + n + ",,,,,,\r\n");
    }
    return p;
  }();
  return path;
}

qint64 FileSize() { return QFile(CatalogueFile()).size(); }

// Blocks in use on the heap and blocks the allocator mapped on their own
// (large ones, such as a vector of all rows): both are retained memory.
size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// What one round made is freed either inside the timed region (as a loop
// of reads would pay for it) or on the next round with the clock stopped
// (the reading alone). Freeing a million items costs about as much as
// making them, so the two figures answer different questions; both are
// reported.
enum TFreeing { frOutsideTheClock = 0, frTimed = 1 };

template <typename T>
class TKeptUntilNextRound {
 public:
  TKeptUntilNextRound(benchmark::State& state) : state_(state), timed_(state.range(0) == frTimed) {}
  // Frees the previous round's object, with the clock stopped unless
  // freeing is timed.
  void StartRound() {
    if (timed_) return;
    state_.PauseTiming();
    kept_.reset();
    state_.ResumeTiming();
  }
  // Keeps the object until the next round, or frees it now.
  void EndRound(std::unique_ptr<T> object) {
    if (timed_) object.reset();
    else kept_ = std::move(object);
  }

 private:
  benchmark::State& state_;
  bool timed_;
  std::unique_ptr<T> kept_;
};

void BM_GridLoadDelimitedFile(benchmark::State& state) {
  size_t retained = 0;
  TKeptUntilNextRound<qbx::TCellGrid> rounds(state);
  for (auto _ : state) {
    rounds.StartRound();
    const size_t before = HeapInUse();
    auto grid = std::make_unique<qbx::TCellGrid>();
    grid->LoadDelimitedFile(CatalogueFile());
    retained = HeapInUse() - before;
    benchmark::DoNotOptimize(grid->GetCellText(1, kRows - 1));
    rounds.EndRound(std::move(grid));
  }
  state.SetBytesProcessed(state.iterations() * FileSize());
  state.counters["retained_MB"] = double(retained) / (1024 * 1024);
  state.counters["heap_per_cell"] = double(retained) / (double(kRows) * kCols);
}

void BM_PeerTextStreamSplitIntoItemModel(benchmark::State& state) {
  size_t retained = 0;
  TKeptUntilNextRound<QStandardItemModel> rounds(state);
  for (auto _ : state) {
    rounds.StartRound();
    const size_t before = HeapInUse();
    auto model = std::make_unique<QStandardItemModel>();
    QFile f(CatalogueFile());
    f.open(QIODevice::ReadOnly);
    QTextStream in(&f);
    int row = 0;
    while (!in.atEnd()) {
      const QStringList fields = in.readLine().split(u',');
      if (model->columnCount() < fields.size()) model->setColumnCount(fields.size());
      model->insertRow(row);
      for (int c = 0; c < fields.size(); ++c) model->setItem(row, c, new QStandardItem(fields[c]));
      ++row;
    }
    retained = HeapInUse() - before;
    benchmark::DoNotOptimize(model->item(kRows - 1, 1));
    rounds.EndRound(std::move(model));
  }
  state.SetBytesProcessed(state.iterations() * FileSize());
  state.counters["retained_MB"] = double(retained) / (1024 * 1024);
  state.counters["heap_per_cell"] = double(retained) / (double(kRows) * kCols);
}

// The quickest ordinary form: a row of items handed over at once.
void BM_PeerTextStreamSplitAppendRow(benchmark::State& state) {
  size_t retained = 0;
  TKeptUntilNextRound<QStandardItemModel> rounds(state);
  for (auto _ : state) {
    rounds.StartRound();
    const size_t before = HeapInUse();
    auto model = std::make_unique<QStandardItemModel>();
    QFile f(CatalogueFile());
    f.open(QIODevice::ReadOnly);
    QTextStream in(&f);
    while (!in.atEnd()) {
      const QStringList fields = in.readLine().split(u',');
      QList<QStandardItem*> items;
      items.reserve(fields.size());
      for (const QString& field : fields) items.append(new QStandardItem(field));
      model->appendRow(items);
    }
    retained = HeapInUse() - before;
    benchmark::DoNotOptimize(model->item(kRows - 1, 1));
    rounds.EndRound(std::move(model));
  }
  state.SetBytesProcessed(state.iterations() * FileSize());
  state.counters["retained_MB"] = double(retained) / (1024 * 1024);
  state.counters["heap_per_cell"] = double(retained) / (double(kRows) * kCols);
}

}  // namespace

// /0: the reading alone, what was made freed after the clock stops;
// /1: the freeing timed too.
BENCHMARK(BM_GridLoadDelimitedFile)->Arg(frOutsideTheClock)->Arg(frTimed)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PeerTextStreamSplitIntoItemModel)
    ->Arg(frOutsideTheClock)
    ->Arg(frTimed)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_PeerTextStreamSplitAppendRow)
    ->Arg(frOutsideTheClock)
    ->Arg(frTimed)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The species finder answering one typed text on the 580-species catalogue
// and on a 100,000-row one, against what a Qt developer would write instead:
// QAbstractItemModel::match with MatchContains over a QStandardItemModel of
// the names. Both find the first row holding the text; the finder also
// ignores accents and looks at both names and the key.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include "app/SpeciesFinder.h"
#include "grid/CellGrid.h"

#ifndef QBX_DATA_DIR
#error "QBX_DATA_DIR must name the shipped data folder"
#endif

namespace {

QString LargeCatalogue() {
  static QTemporaryDir dir;
  static const QString path = [] {
    const QString p = dir.path() + QStringLiteral("/catalogue.txt");
    QFile f(p);
    f.open(QIODevice::WriteOnly);
    f.write("Afrikaans,English,Code,Key,s,h,No,Count,Breeding,Notes\r\n");
    for (int i = 1; i < 100'000; ++i) {
      const QByteArray n = QByteArray::number(i);
      f.write("Gewone Kw\xC3\xAAvo\xC3\xABl " + n + ",Grey Go-away-bird " + n + ",1," + n + ",,,,,,\r\n");
    }
    return p;
  }();
  return path;
}

QString Catalogue(int which) { return which == 0 ? QStringLiteral(QBX_DATA_DIR "/devurezi.txt") : LargeCatalogue(); }

// Searched for: a name near the end, so that both scan nearly everything.
QString Needle(int which) { return which == 0 ? QStringLiteral("kwevoel") : QStringLiteral("away bird 99990"); }
QString PeerNeedle(int which) { return which == 0 ? QStringLiteral("Go-away") : QStringLiteral("Go-away-bird 99990"); }

struct Loaded {
  qbx::TCellGrid grid;
  qbx::TSpeciesFinder finder;
  explicit Loaded(const QString& file) {
    grid.LoadDelimitedFile(file);
    finder.IndexCatalogue(grid, 3);
    grid.RemoveColumns(0, 1);
  }
};

void BM_FinderFirstMatch(benchmark::State& state) {
  Loaded l(Catalogue(int(state.range(0))));
  const QString needle = Needle(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(l.finder.FindRow(l.grid, 2, needle, 1, +1));
  state.counters["rows"] = l.grid.RowCount();
}

// The first key typed, which nearly every species' name holds.
void BM_FinderFirstLetter(benchmark::State& state) {
  Loaded l(Catalogue(int(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(l.finder.FindRow(l.grid, 2, QStringLiteral("g"), 1, +1));
  state.counters["rows"] = l.grid.RowCount();
}

void BM_FinderIndexCatalogue(benchmark::State& state) {
  qbx::TCellGrid grid;
  grid.LoadDelimitedFile(Catalogue(int(state.range(0))));
  qbx::TSpeciesFinder finder;
  for (auto _ : state) finder.IndexCatalogue(grid, 3);
}

void BM_PeerItemModelMatch(benchmark::State& state) {
  qbx::TCellGrid grid;
  grid.LoadDelimitedFile(Catalogue(int(state.range(0))));
  QStandardItemModel model(grid.RowCount(), 1);
  for (int r = 0; r < grid.RowCount(); ++r) model.setItem(r, 0, new QStandardItem(grid.GetCellText(1, r)));
  const QString needle = PeerNeedle(int(state.range(0)));
  for (auto _ : state) {
    const QModelIndexList hits =
        model.match(model.index(1, 0), Qt::DisplayRole, needle, 1, Qt::MatchContains | Qt::MatchWrap);
    benchmark::DoNotOptimize(hits);
  }
}

}  // namespace

BENCHMARK(BM_FinderFirstMatch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinderFirstLetter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerItemModelMatch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinderIndexCatalogue)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

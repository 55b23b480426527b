// Sorting rows: a header click on the grid against what a Qt developer would
// use instead (QSortFilterProxyModel::sort over a QStandardItemModel holding
// the same data), and the save-time sort by one column on a catalogue-sized
// grid in reverse order. Run with QT_QPA_PLATFORM=offscreen.

#include <benchmark/benchmark.h>

#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTest>
#include <random>

#include "grid/CellGrid.h"

namespace {

constexpr int kRows = 100'000;
constexpr int kCols = 10;
constexpr int kNumberColumn = 2;
constexpr int kTextColumn = 0;

const char* const kWords[] = {"Grebe", "Heron", "Ibis", "Kite", "Lark", "Owl", "Plover", "Shrike", "Tern", "Weaver"};

// Column kinds: 0 name (text, repeats), 1 code (small integer), 2 key
// (unique integer), 3 and 4 check boxes, 5 count (integer or empty),
// 6 decimal, 7 breeding code text, 8 and 9 free text.
struct TTable {
  std::vector<QString> text;      // row-major, kRows x kCols, header row first
  std::vector<bool> seen, heard;  // per data row
};

const TTable& Table() {
  static const TTable table = [] {
    TTable t;
    std::mt19937 random(20041125);
    auto pick = [&](int n) { return static_cast<int>(random() % n); };
    t.text.resize(std::size_t(kRows) * kCols);
    const char* header[kCols] = {"Name", "Code", "Key", "s", "h", "No", "Count", "Breeding", "Notes", "More"};
    for (int c = 0; c < kCols; ++c) t.text[c] = QString::fromLatin1(header[c]);
    std::vector<int> keys(kRows - 1);
    for (int i = 0; i < kRows - 1; ++i) keys[i] = i + 1;
    std::shuffle(keys.begin(), keys.end(), random);
    t.seen.resize(kRows);
    t.heard.resize(kRows);
    for (int r = 1; r < kRows; ++r) {
      QString* row = &t.text[std::size_t(r) * kCols];
      row[0] = QStringLiteral("%1 %2").arg(QString::fromLatin1(kWords[pick(10)])).arg(pick(2000));
      row[1] = QString::number(pick(9) + 1);
      row[2] = QString::number(keys[r - 1]);
      row[5] = pick(3) == 0 ? QString() : QString::number(pick(500));
      row[6] = QString::number(pick(100000) / 100.0, 'f', 2);
      row[7] = QStringLiteral("%1 = code").arg(pick(6));
      row[8] = QString::fromLatin1(kWords[pick(10)]);
      row[9] = QStringLiteral("note %1").arg(pick(50));
      t.seen[r] = pick(4) == 0;
      t.heard[r] = !t.seen[r] && pick(4) == 0;
    }
    return t;
  }();
  return table;
}

// The texts cell by cell, and the two box columns as the main window makes
// them for a new list (plain boxes for every row at once), then ticked.
void FillGrid(qbx::TCellGrid& grid) {
  const TTable& t = Table();
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) grid.SetCellText(c, r, t.text[std::size_t(r) * kCols + c]);
  grid.AddCheckCells(3, 1, kRows - 1, false);
  grid.AddCheckCells(4, 1, kRows - 1, false);
  for (int r = 1; r < kRows; ++r) {
    grid.SetCheckState(3, r, t.seen[r]);
    grid.SetCheckState(4, r, t.heard[r]);
  }
}

// The species grid as the main window sets it up, shown, so that a click
// goes through the same mouse handling a user's does.
std::unique_ptr<qbx::TCellGrid> MakeGrid() {
  auto grid = std::make_unique<qbx::TCellGrid>();
  grid->resize(1600, 400);
  grid->SetColCount(kCols);
  grid->SetRowCount(kRows);
  grid->SetFixedRows(1);
  grid->SetFixedCols(3);
  grid->SetDefaultColWidth(120);
  grid->Options |= qbx::goColSizing;
  grid->SortSettings.Show = true;
  grid->SortSettings.FixedCols = true;
  grid->SortSettings.Column = -1;  // so every click starts ascending
  FillGrid(*grid);
  grid->show();
  QCoreApplication::processEvents();
  return grid;
}

void BM_GridHeaderClickSort(benchmark::State& state) {
  const int column = static_cast<int>(state.range(0));
  auto grid = MakeGrid();
  const QPoint header = grid->CellRect(column, 0).center();
  for (auto _ : state) {
    state.PauseTiming();
    FillGrid(*grid);
    grid->SortSettings.Column = -1;
    QCoreApplication::processEvents();
    state.ResumeTiming();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, header);
  }
  if (grid->SortSettings.Column != column) state.SkipWithError("the click did not sort");
}

// A Qt developer's table: numbers as numbers so that they sort by value,
// check boxes as check states, the rest as text.
std::unique_ptr<QStandardItemModel> MakeModel() {
  const TTable& t = Table();
  auto model = std::make_unique<QStandardItemModel>(kRows - 1, kCols);
  for (int c = 0; c < kCols; ++c) model->setHorizontalHeaderItem(c, new QStandardItem(t.text[c]));
  for (int r = 1; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      const QString& text = t.text[std::size_t(r) * kCols + c];
      auto* item = new QStandardItem;
      if (c == 1 || c == 2 || (c == 5 && !text.isEmpty())) item->setData(text.toInt(), Qt::DisplayRole);
      else if (c == 6) item->setData(text.toDouble(), Qt::DisplayRole);
      else item->setData(text, Qt::DisplayRole);
      if (c == 3 || c == 4) {
        item->setCheckable(true);
        item->setCheckState((c == 3 ? t.seen[r] : t.heard[r]) ? Qt::Checked : Qt::Unchecked);
      }
      model->setItem(r - 1, c, item);
    }
  }
  return model;
}

void BM_PeerProxyModelSort(benchmark::State& state) {
  const int column = static_cast<int>(state.range(0));
  auto model = MakeModel();
  QSortFilterProxyModel proxy;
  proxy.setSourceModel(model.get());
  for (auto _ : state) {
    state.PauseTiming();
    proxy.sort(-1);  // back to the source order
    state.ResumeTiming();
    proxy.sort(column, Qt::AscendingOrder);
  }
  benchmark::DoNotOptimize(proxy.index(0, column).data());
}

// The save-time sort of a catalogue-sized list by species key, the rows in
// reverse order. "mixed" puts one text among the keys, so that the sort
// cannot rely on a consistent ordering and makes its adjacent swaps.
void BM_SortRowsByColumn950Reversed(benchmark::State& state) {
  const bool mixed = state.range(0) != 0;
  constexpr int kSpecies = 950;
  qbx::TCellGrid grid;
  grid.SetColCount(9);
  grid.SetRowCount(kSpecies + 1);
  grid.SetFixedRows(1);
  grid.SetFixedCols(3);
  auto fill = [&] {
    for (int r = 1; r <= kSpecies; ++r) {
      const int key = kSpecies + 1 - r;
      grid.SetCellText(0, r, QStringLiteral("Species %1").arg(key));
      grid.SetCellText(1, r, QString::number(key % 6 + 1));
      grid.SetCellText(2, r, mixed && r == 1 ? QStringLiteral("x") : QString::number(key));
      grid.AddCheckCell(3, r, key % 7 == 0, false);
      grid.AddCheckCell(4, r, false, false);
    }
  };
  for (auto _ : state) {
    state.PauseTiming();
    fill();
    state.ResumeTiming();
    grid.SortRowsByColumn(2);
  }
  if (!mixed && grid.GetCellText(2, 1) != QStringLiteral("1")) state.SkipWithError("not sorted");
}

}  // namespace

BENCHMARK(BM_GridHeaderClickSort)->Arg(kNumberColumn)->Arg(kTextColumn)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PeerProxyModelSort)->Arg(kNumberColumn)->Arg(kTextColumn)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SortRowsByColumn950Reversed)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The member's records at the size of a keen member's ten years: 5,000 lists
// of 40 species each over the shipped catalogue of 580 species, in eight
// areas. Measured: the index built from nothing, one list brought up to
// date after a Save (with the counts behind the marks read again, as the
// window's keeper does), each view, and the marks of the whole tick sheet
// following a change of date in the real window. Wall times, as a member
// waits them. QT_QPA_PLATFORM=offscreen.

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>

#include "ProgramFolder.h"
#include "app/Main.h"
#include "app/RecordsKeeper.h"
#include "app/RecordsWindow.h"
#include "model/SpeciesNames.h"
#include "platform/Dialogs.h"
#include "records/FirstRecords.h"
#include "records/RecordViews.h"
#include "records/RecordsIndex.h"
#include "records/SpeciesTable.h"

namespace {

constexpr int kLists = 5000;
constexpr int kSpeciesPerList = 40;
const char* const kAreas[] = {"Rietvlei Nature Reserve",        "Marievale Bird Sanctuary",
                              "Suikerbosrand Nature Reserve",   "Roodeplaat Dam Nature Reserve",
                              "Walter Sisulu Botanical Garden", "Dam walk",
                              "Kgaswane Mountain Reserve",      "Zaagkuilsdrift Road"};

// The folder, made once: the shipped side files, the observer, and the lists.
struct TMember {
  QString Folder;
  std::vector<QString> Keys;
  TMember() : Folder(qbx::bench::ShippedProgramFolder()) {
    QFile defaults(Folder + QStringLiteral("/defaults.txt"));
    if (defaults.open(QIODevice::WriteOnly)) defaults.write("Observer=Ann Birder\r\nLanguage=English\r\n");
    const qbx::TSpeciesNames names = qbx::TSpeciesNames::Read(Folder + QStringLiteral("/devurezi.txt"));
    for (const qbx::TSpeciesName& s : names.All()) Keys.push_back(s.Key);
    QRandomGenerator random(45);
    const QDate first(2016, 12, 1);
    for (int i = 0; i < kLists; ++i) {
      const QDate date = first.addDays(i * 3650 / kLists);
      const char* area = kAreas[random.bounded(int(std::size(kAreas)))];
      QByteArray text = "Type=QBX1\r\nObserver=Ann Birder\r\nArea=" + QByteArray(area) +
                        "\r\nDate=" + date.toString(QStringLiteral("dd/MM/yyyy")).toLatin1() +
                        "\r\nStart=06:00\r\nStop=09:00\r\nCount=40\r\n";
      // Common species most of the time, now and then a rarer one.
      for (int s = 0; s < kSpeciesPerList; ++s) {
        const int pick = random.bounded(10) < 8 ? random.bounded(150) : random.bounded(int(Keys.size()));
        text += Keys[std::size_t(pick)].toLatin1() + (random.bounded(4) ? ",s,,,,\r\n" : ",h,,,,\r\n");
      }
      QFile file(Folder + QStringLiteral("/Lists/%1 %2 %3.lst")
                              .arg(date.toString(QStringLiteral("ddMMyyyy")))
                              .arg(QLatin1String(area))
                              .arg(i));
      if (file.open(QIODevice::WriteOnly)) file.write(text);
    }
  }
  QString Lists() const { return Folder + QStringLiteral("/Lists"); }
  QString Index() const { return Folder + QStringLiteral("/records.sqlite"); }
};

TMember& Member() {
  static TMember member;
  return member;
}

void RemoveIndex(const QString& file) {
  for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(file + QLatin1String(suffix));
}

std::unique_ptr<qbx::records::TRecordsIndex> Open(const QString& file) {
  auto index = std::make_unique<qbx::records::TRecordsIndex>(file);
  index->SetFolders({Member().Lists()});
  return index;
}

// Goal: under 3 s.
void BM_RecordsBuildFromNothing(benchmark::State& state) {
  const QString file = Member().Folder + QStringLiteral("/built.sqlite");
  for (auto _ : state) {
    RemoveIndex(file);
    auto index = Open(file);
    const qbx::records::TIndexUpdate done = index->Update();
    if (done.Read != kLists) {
      state.SkipWithError("not every list was read");
      break;
    }
  }
}
BENCHMARK(BM_RecordsBuildFromNothing)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// Goal: under 20 ms. A list saved again with one species more or less.
void BM_RecordsUpdateAfterSave(benchmark::State& state) {
  auto index = Open(Member().Index());
  index->Update();
  const QString path = Member().Lists() + QStringLiteral("/12122026 Dam walk.lst");
  // The counts behind the marks, changed by the list as the window's keeper
  // changes them.
  std::shared_ptr<const qbx::records::TFirstRecords> counts = qbx::records::TFirstRecords::Read(index->Store());
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QByteArray text =
        "Type=QBX1\r\nObserver=Ann Birder\r\nArea=Dam "
        "walk\r\nDate=12/12/2026\r\nStart=06:00\r\nStop=09:00\r\nCount=\r\n";
    for (int s = 0; s < kSpeciesPerList + (n++ % 2); ++s)
      text += Member().Keys[std::size_t(s * 7)].toLatin1() + ",s,,,,\r\n";
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(text);
    file.close();
    state.ResumeTiming();
    const auto was = state.range(0) ? qbx::records::TFirstRecords::FactsOf(index->Store(), path) : std::nullopt;
    if (!index->Refresh(path, true)) {
      state.SkipWithError("the list was not read again");
      break;
    }
    if (state.range(0))
      benchmark::DoNotOptimize(counts =
                                   counts->Changed(was, qbx::records::TFirstRecords::FactsOf(index->Store(), path)));
  }
}
BENCHMARK(BM_RecordsUpdateAfterSave)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("withMarkCounts")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Goal: each under 100 ms.
void BM_RecordsView(benchmark::State& state) {
  auto index = Open(Member().Index());
  index->Update();
  static const qbx::TSpeciesNames names = qbx::TSpeciesNames::Read(Member().Folder + QStringLiteral("/devurezi.txt"));
  const qbx::records::TCatalogue catalogue{&names, false};
  const qbx::records::TRecordFilter ann{QStringLiteral("Ann Birder"), {}, {}, {}, true};
  qbx::store::TStore& store = index->Store();
  // The views come from the records in memory, as the window asks them;
  // the queries are measured beside them.
  const auto table = qbx::records::TSpeciesTable::Read(store);
  std::size_t rows = 0;
  for (auto _ : state) {
    switch (state.range(0)) {
      case 0: rows = table->LifeList(ann, catalogue).size(); break;
      case 1: rows = table->YearList(ann, 2022, catalogue).size() + table->YearTotals(ann).size(); break;
      case 2: rows = table->AreaList(ann, QStringLiteral("Dam walk"), catalogue).size(); break;
      case 3: rows = table->SpeciesHistory(ann, Member().Keys[3]).size(); break;
      case 4: rows = table->MyLists(ann).size(); break;
      case 5: rows = qbx::records::LifeList(store, ann, catalogue).size(); break;
      case 6:
        rows = qbx::records::YearList(store, ann, 2022, catalogue).size() + qbx::records::YearTotals(store, ann).size();
        break;
      case 7: rows = qbx::records::AreaList(store, ann, QStringLiteral("Dam walk"), catalogue).size(); break;
      case 8: rows = qbx::records::SpeciesHistory(store, ann, Member().Keys[3]).size(); break;
      case 9: rows = qbx::records::MyLists(store, ann).size(); break;
    }
  }
  state.counters["rows"] = double(rows);
}
BENCHMARK(BM_RecordsView)
    ->DenseRange(0, 9)
    ->ArgName("life_year_area_history_lists_sqlLife_sqlYear_sqlArea_sqlHistory_sqlLists")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Goal: under 16 ms (one frame). The date of a new list moved a year and
// back in the real window, the grid drawn again with the rows' new marks
// (they are worked out as each row on screen is drawn).
void BM_RecordsMarksFollowTheDate(benchmark::State& state) {
  qbx::bench::RemoveJournals(Member().Folder);
  qbx::TScriptedDialogs dialogs;
  qbx::TDialogsOverride use{dialogs};
  qbx::TF_Main window{Member().Folder};
  window.show();
  window.Records().WaitIdle();
  window.Area->setEditText(QStringLiteral("Dam walk"));
  const QDate today = window.Sight->date();
  bool back = false;
  for (auto _ : state) {
    window.Sight->setDate(back ? today : today.addYears(-3));
    window.List->viewport()->repaint();
    back = !back;
  }
  state.counters["species"] = double(window.List->RowCount() - 1);
}
// Goal: each under 100 ms. The view shown in the Records window, its table
// filled and its columns fitted: life, year, area, history, lists.
void BM_RecordsWindowView(benchmark::State& state) {
  qbx::bench::RemoveJournals(Member().Folder);
  qbx::TScriptedDialogs dialogs;
  qbx::TDialogsOverride use{dialogs};
  qbx::TF_Main window{Member().Folder};
  window.show();
  window.Records().WaitIdle();
  qbx::TF_Records& records = *window.F_Records();
  const auto view = qbx::TF_Records::TView(state.range(0));
  records.ShowView(view);
  for (auto _ : state) records.Refresh();
}
BENCHMARK(BM_RecordsWindowView)
    ->DenseRange(0, 4)
    ->ArgName("life_year_area_history_lists")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The species views' records read whole into memory, after every change
// of the index; on the keeper's thread, so no goal of its own.
void BM_RecordsSpeciesTableRead(benchmark::State& state) {
  auto index = Open(Member().Index());
  index->Update();
  for (auto _ : state) benchmark::DoNotOptimize(qbx::records::TSpeciesTable::Read(index->Store()));
}
BENCHMARK(BM_RecordsSpeciesTableRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// The counts behind the marks read whole, as after the update at start-up;
// on the keeper's thread, so no goal of its own.
void BM_RecordsMarkCountsRead(benchmark::State& state) {
  auto index = Open(Member().Index());
  index->Update();
  for (auto _ : state) benchmark::DoNotOptimize(qbx::records::TFirstRecords::Read(index->Store()));
}
BENCHMARK(BM_RecordsMarkCountsRead)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_RecordsMarksFollowTheDate)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

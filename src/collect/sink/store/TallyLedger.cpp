#include "collect/sink/store/TallyLedger.h"

#include <QDate>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <array>

namespace qbx::collect {
namespace {

// Tallies (species and day) a first collection holds in memory at most
// before it writes them, some 60 bytes each: with a batch's own on top, a
// few tens of MB however many species and days the lists hold.
constexpr qsizetype kOwedTallies = 250000;

}  // namespace

// A first collection into an SQLite store adds a row of tallies for nearly
// every species and day, and each transaction changed most of the rows the
// one before it wrote. Such a run keeps its tallies in memory instead and
// writes them once, when its last list is in. Until then the store says it
// owes them, in tallies_owed: a run that stopped part-way (a crash, a power
// cut, the store failing) leaves that row behind, and the next run counts
// the tallies again from the records. A run that finds its own row gone
// knows another run counted them so, its committed lists among them, and
// writes its tallies as every other run does from then on.

// Whether the transaction under way defers its tallies. The first one
// decides: only a store that holds no list yet and owes no tallies.
TTallyLedger::TOwing TTallyLedger::Owing() {
  if (!store_.Sqlite() || owing_ == TOwing::Written) return TOwing::Written;
  if (owing_ == TOwing::Deferred)
    return store_.Holds(QStringLiteral("SELECT 1 FROM tallies_owed WHERE run = ?"), {owedRun_}) ? TOwing::Deferred
                                                                                                : TOwing::Written;
  if (store_.Holds(QStringLiteral("SELECT 1 FROM lists LIMIT 1")) ||
      store_.Holds(QStringLiteral("SELECT 1 FROM tallies_owed")))
    return TOwing::Written;
  if (owedRun_ == 0) owedRun_ = qint64(QRandomGenerator::global()->generate64() >> 2) + 1;
  store_.Run(QStringLiteral("INSERT INTO tallies_owed (run) VALUES (?)"), {owedRun_});
  return TOwing::Deferred;
}

// The deferred tallies, written when the run's lists are all in.
void TTallyLedger::Settle() {
  if (owing_ != TOwing::Deferred) return;
  store_.InTransaction([&] {
    figures_.reset();
    if (!store_.Holds(QStringLiteral("SELECT 1 FROM tallies_owed WHERE run = ?"), {owedRun_})) return;
    if (recount_) {
      writer_.Recount();
    } else {
      // Into tallies that hold no row yet, the rows written are the
      // tallies: the workbook's figures are summed from them here.
      const bool whole = !spilled_ && !store_.Holds(QStringLiteral("SELECT 1 FROM tallies LIMIT 1"));
      const std::vector<std::uint32_t> ordered = deltas_.Ordered();
      writer_.SaveTallies(deltas_, ordered);
      if (whole) {
        figures_ = FiguresOf(deltas_, ordered);
        // Read within the transaction: no other connection commits in it.
        figuresVersion_ = DataVersion();
      }
    }
    store_.Run(QStringLiteral("DELETE FROM tallies_owed WHERE run = ?"), {owedRun_});
  });
  deltas_.clear();
  owing_ = TOwing::Written;
}

qint64 TTallyLedger::DataVersion() {
  QSqlQuery& q = store_.Run(QStringLiteral("PRAGMA data_version"));
  const qint64 version = q.next() ? q.value(0).toLongLong() : -1;
  q.finish();
  return version;
}

const TTallyFigures* TTallyLedger::Figures() {
  if (!figures_ || DataVersion() != figuresVersion_) return nullptr;
  return &*figures_;
}

// The figures the workbook's queries give over tallies that hold exactly
// these rows: of the rows with lists, by species (in the order of its
// text's bytes, as the store orders it) the sums, the first and last day
// and the least key as written; per month the species in it.
TTallyFigures TTallyLedger::FiguresOf(const TDeltas& deltas, const std::vector<std::uint32_t>& ordered) {
  TTallyFigures figures;
  const QByteArray* species = nullptr;
  QByteArrayView month;  // of a day of the set's, which outlives this
  QByteArray key;
  std::array<qint64, 5> breeding{};
  qint64 lists = 0, counted = 0;
  QByteArray first, last;
  const auto close = [&] {
    if (!species) return;
    TSpeciesTally& t = figures.Species.back();
    t.Key = QString::fromUtf8(key);
    t.Lists = int(lists);
    t.First = QDate::fromString(QString::fromLatin1(first), Qt::ISODate);
    t.Last = QDate::fromString(QString::fromLatin1(last), Qt::ISODate);
    t.Counted = counted > 0;
    for (int b = 5; b >= 1; --b)
      if (breeding[std::size_t(b - 1)] > 0) {
        t.HighestBreeding = b;
        break;
      }
  };
  const QString* keyText = nullptr;  // the key as written last compared
  for (const std::uint32_t place : ordered) {
    const TDeltas::TRow row = deltas.Row(place);
    const TDelta& d = *row.Delta;
    if (d.Lists <= 0) continue;
    const QByteArrayView rowMonth = QByteArrayView(*row.Day).first(std::min<qsizetype>(7, row.Day->size()));
    if (!species || *row.Species != *species) {
      close();
      figures.Species.emplace_back();
      species = row.Species;
      key = deltas.KeyUtf8(place);
      keyText = row.Key;
      lists = counted = 0;
      breeding = {};
      first = *row.Day;
      month = {};
    } else if (row.Key != keyText) {
      // Each key as written is one text of the set's, mostly the same
      // one for all of a species' days.
      keyText = row.Key;
      const QByteArray& written = deltas.KeyUtf8(place);
      if (written < key) key = written;
    }
    if (rowMonth != month) {
      ++figures.MonthSpecies[QString::fromLatin1(rowMonth)];
      month = rowMonth;
    }
    last = *row.Day;
    lists += d.Lists;
    counted += d.Counted;
    figures.Species.back().Sum += d.Total;
    for (std::size_t b = 0; b < 5; ++b) breeding[b] += d.Breeding[b];
  }
  close();
  return figures;
}

// Tallies a run that stopped part-way owed, counted again from every
// record in the store, before this run changes them.
void TTallyLedger::Recover() {
  if (!store_.Sqlite() || !store_.Holds(QStringLiteral("SELECT 1 FROM tallies_owed"))) return;
  store_.InTransaction([&] {
    if (!store_.Holds(QStringLiteral("SELECT 1 FROM tallies_owed"))) return;
    writer_.Recount();
    store_.Exec(QStringLiteral("DELETE FROM tallies_owed"));
  });
}

// Deferred tallies gather across the run's transactions. One run again
// after it lost a race has added some of its lists already: the run then
// counts its tallies from the records at its end.
void TTallyLedger::Begin(int attempt) {
  pending_ = Owing();
  spill_ = false;
  if (pending_ != TOwing::Deferred || owing_ != TOwing::Deferred) deltas_.clear();
  else if (attempt > 0) recount_ = true;
}

// Deferred tallies are written all the same when they grow past what
// memory should hold; the run's row in tallies_owed stays until the end.
void TTallyLedger::End() {
  spill_ = pending_ == TOwing::Deferred && (deltas_.size() > kOwedTallies || deltas_.Full());
  if (pending_ != TOwing::Deferred || spill_) writer_.SaveTallies(deltas_);
}

void TTallyLedger::Committed() {
  if (pending_ != TOwing::Deferred || spill_) deltas_.clear();
  if (spill_) spilled_ = true;
  owing_ = pending_;
}

}  // namespace qbx::collect

#include "collect/sink/store/TallyLedger.h"

#include <QRandomGenerator>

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
    if (!store_.Holds(QStringLiteral("SELECT 1 FROM tallies_owed WHERE run = ?"), {owedRun_})) return;
    if (recount_) writer_.Recount();
    else writer_.SaveTallies(deltas_);
    store_.Run(QStringLiteral("DELETE FROM tallies_owed WHERE run = ?"), {owedRun_});
  });
  deltas_.clear();
  owing_ = TOwing::Written;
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
  owing_ = pending_;
}

}  // namespace qbx::collect

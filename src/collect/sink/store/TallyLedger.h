#pragma once
// The tallies a run owes the store. Every transaction adds what its lists
// add to each species and day; a first collection into an SQLite store
// keeps them in memory instead and writes them once, when its last list
// is in (TallyLedger.cpp says how a run that stops part-way is made good).

#include <QByteArray>
#include <map>
#include <optional>
#include <vector>

#include "collect/prepare/SpeciesSummary.h"
#include "collect/sink/store/StoreTallies.h"
#include "collect/sink/store/StoreWriter.h"

namespace qbx::collect {

// What the workbook reads of the tallies, as the store would give it:
// each species' figures (tallies with lists, summed by species), and per
// month (YYYY-MM) the species recorded in it.
struct TTallyFigures {
  std::vector<TSpeciesTally> Species;  // in the order of the species column
  std::map<QString, qint64> MonthSpecies;
};

class TTallyLedger {
 public:
  TTallyLedger(TStore& store, TStoreWriter& writer) : store_(store), writer_(writer) {}

  // What the transaction under way adds and takes.
  TDeltas& Deltas() { return deltas_; }
  TSpeciesNumbers& Species() { return species_; }

  // Before the run: tallies a run that stopped part-way owed, counted again.
  void Recover();
  // First and last in a batch's transaction (attempt: how many times it
  // ran before, having lost a race), and once it is committed.
  void Begin(int attempt);
  void End();
  void Committed();
  // After the run's last batch: deferred tallies written.
  void Settle();
  // When Settle wrote every tally the store holds (a first collection, its
  // tallies never spilled), and the store is as it left it: the figures
  // the workbook would read back from those tallies, summed from the rows
  // written rather than read again. None otherwise.
  const TTallyFigures* Figures();
  // Something changed the tallies after Settle (files pruned): the
  // figures are the store's no longer.
  void Forget() { figures_.reset(); }

 private:
  enum class TOwing { Undecided, Deferred, Written };
  TOwing Owing();
  qint64 DataVersion();
  static TTallyFigures FiguresOf(const TDeltas& deltas, const std::vector<std::uint32_t>& ordered);

  TStore& store_;
  TStoreWriter& writer_;
  TSpeciesNumbers species_;  // before deltas_, which uses it
  TDeltas deltas_{species_};
  // Whether the run's tallies are deferred (deltas_ then holds what its
  // committed transactions added), and its row in tallies_owed.
  TOwing owing_ = TOwing::Undecided;
  TOwing pending_ = TOwing::Undecided;  // what the transaction under way decided
  bool spill_ = false;                  // it writes deferred tallies all the same
  qint64 owedRun_ = 0;
  bool recount_ = false;  // deltas_ cannot be trusted: count from the records
  bool spilled_ = false;  // deferred tallies were written before Settle
  // Settle's figures, and the store's data version when it wrote them:
  // another connection's commit since changes it.
  std::optional<TTallyFigures> figures_;
  qint64 figuresVersion_ = 0;
};

}  // namespace qbx::collect

#pragma once
// The rule for copies across runs: the store keeps one list per outing,
// the best by the rule for copies (store/CopyRule.h) of the whole copies
// its files table holds that can still be read as they were read.
//
// A transaction notes every outing whose copies it changes (a copy new,
// changed, touched, moved or gone) and, at its end, gives each of them its
// best copy, weighing all its copies at once: so the copy kept is the same
// in whichever order, and in whichever runs, the copies came. A list
// offered for an outing that has none goes in at once, with nothing to
// weigh: a first collection pays for no weighing.

#include <QHash>
#include <QSet>
#include <QString>
#include <memory>
#include <vector>

#include "collect/sink/store/StoreItem.h"
#include "collect/sink/store/StoreWriter.h"
#include "collect/sink/store/TallyLedger.h"

namespace qbx::collect {

class TCopyKeeper {
 public:
  // changes: what the records count by (collect/prepare/Prepare.h).
  TCopyKeeper(TStore& store, TStoreWriter& writer, TTallyLedger& ledger, const TCatalogueChanges& changes)
      : store_(store), writer_(writer), ledger_(ledger), changes_(changes) {}

  // A transaction starts (again): nothing is noted.
  void Begin();
  // Before anything changes the outing's copies: the outing is weighed at
  // the end, and the file of the list it held before is noted.
  void Weigh(const QString& outing);
  // Takes the list a file gave out of the store, when it is the kept copy
  // of its outing. Returns whether it was.
  bool RemoveListOf(const QString& path, const QString& outing);
  // A whole list read in this run: it goes in when its outing has no list
  // yet; otherwise the outing is weighed.
  void Offer(const TItem& item);
  // Every outing noted gets its best copy. batch: the files this
  // transaction read, whose lists are taken from them rather than read again.
  void Settle(const std::vector<TItem>& batch);

  // After Settle: whether the item's list is the one its outing keeps.
  bool Keeps(const TItem& item);
  // The file whose list the outing held before the transaction, unless
  // that list was taken out in it; empty for none.
  QString KeptBefore(const QString& outing) const { return before_.value(outing); }
  // Why a copy is passed over for the one its outing keeps, for its row.
  QString PassedOverFor(const TItem& item);

 private:
  QString KeptFile(const QString& outing);
  void SettleOne(const QString& outing, const std::vector<TItem>& batch);
  // Puts a whole list in as its outing's, in place of any list there.
  void Put(const QString& path, const TReadFile& read, int records, const QDate& date, const QString& outing,
           const QByteArray& content);
  // The list's records and what they add to the tallies.
  void AddRecords(qint64 id, const TReadFile& read, const QString& day);
  void DropRecords(qint64 id, const QString& day);

  TStore& store_;
  TStoreWriter& writer_;
  TTallyLedger& ledger_;
  const TCatalogueChanges& changes_;
  QHash<QString, QString> before_;  // outing -> the file its list came from before the transaction
  QSet<QString> weighed_;           // outings weighed at the end
  QHash<QString, QString> putIn_;   // outing -> the file whose list went in with nothing to weigh
  QHash<QString, QString> kept_;    // outing -> the file it keeps, once settled
  // The SQLite store's statements; destroyed before the store.
  std::unique_ptr<TFastStatement> fastOffer_, fastPut_;
};

}  // namespace qbx::collect

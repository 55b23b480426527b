// Reading the first-record counts from the index: the part of them that
// needs the database, kept apart so that the window's side of the counts
// does not bring Qt SQL into the program.
#include <QSqlQuery>

#include "model/SpeciesKey.h"
#include "records/FirstRecords.h"
#include "store/Store.h"

namespace qbx::records {

std::shared_ptr<const TFirstRecords> TFirstRecords::Read(store::TStore& store) {
  auto made = std::make_shared<TFirstRecords>();
  TFirstRecords& f = *made;
  // The lists first, each with its observer, year and area; then every
  // species of each list once. Counting here takes a tenth of the time a
  // GROUP BY over four text columns takes SQLite, and the counts are read
  // again after every change of the index.
  struct TList {
    QString Observer;
    int Year = 0;
    QString Area;
  };
  QHash<qint64, TList> lists;
  QSqlQuery& l = store.Run(QStringLiteral(
      "SELECT id, file, observer_key, CASE WHEN date GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' THEN "
      "CAST(substr(date, 1, 4) AS INTEGER) ELSE 0 END, area FROM lists"));
  while (l.next()) {
    const TList list{l.value(2).toString(), l.value(3).toInt(), Folded(l.value(4).toString())};
    f.files_.insert(l.value(1).toString());
    TListCounts& c = f.lists_[list.Observer];
    ++c.All;
    ++c.Years[list.Year];
    ++c.Areas[list.Area];
    lists.insert(l.value(0).toLongLong(), list);
  }
  l.finish();
  // The records come list by list (their key's order); a species a list
  // gives twice counts once.
  qint64 current = -1;
  const TList* list = nullptr;
  QHash<QString, TCounts>* observer = nullptr;
  QSet<QString> listed;
  const auto add = [&](qint64 id, const QString& species) {
    if (id != current) {
      current = id;
      listed.clear();
      const auto it = lists.constFind(id);
      list = it == lists.cend() || it->Year == 0 ? nullptr : &*it;
      observer = list ? &f.counts_[list->Observer] : nullptr;
    }
    if (!observer || listed.contains(species)) return;
    listed.insert(species);
    TCounts& c = (*observer)[species];
    ++c.Lists;
    ++c.Years[list->Year];
    ++c.Areas[list->Area];
  };
  const char* const sql = "SELECT list_id, species FROM records WHERE seen IN ('s', 'h') ORDER BY list_id";
  if (store.Sqlite()) {
    store::TFastStatement s(store, sql);
    while (s.Step()) add(s.Number(0), s.Text(1));
  } else {
    QSqlQuery& q = store.Run(QString::fromLatin1(sql));
    while (q.next()) add(q.value(0).toLongLong(), q.value(1).toString());
    q.finish();
  }
  return made;
}

std::optional<TListFacts> TFirstRecords::FactsOf(store::TStore& store, const QString& file) {
  QSqlQuery& l = store.Run(
      QStringLiteral("SELECT id, observer_key, CASE WHEN date GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' THEN "
                     "CAST(substr(date, 1, 4) AS INTEGER) ELSE 0 END, area FROM lists WHERE file = ?"),
      {file});
  if (!l.next()) {
    l.finish();
    return std::nullopt;
  }
  TListFacts facts{file, l.value(1).toString(), l.value(2).toInt(), Folded(l.value(3).toString()), {}};
  const qint64 id = l.value(0).toLongLong();
  l.finish();
  QSqlQuery& r =
      store.Run(QStringLiteral("SELECT species FROM records WHERE list_id = ? AND seen IN ('s', 'h')"), {id});
  while (r.next()) facts.Species.insert(r.value(0).toString());
  r.finish();
  return facts;
}

}  // namespace qbx::records

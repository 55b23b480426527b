// Reading the records in memory from the index: the part of them that
// needs the database, kept apart so that the window's side of them does not
// bring Qt SQL into the program.
#include <QHash>
#include <QSqlQuery>

#include "records/SpeciesTable.h"
#include "store/Store.h"

namespace qbx::records {
namespace {

bool IsIsoDate(const QString& date) {
  if (date.size() != 10 || date[4] != u'-' || date[7] != u'-') return false;
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (date[i] < u'0' || date[i] > u'9') return false;
  return true;
}

}  // namespace

// The lists, by date, start and file, with where each is in lists_ by its
// number in the index.
QHash<qint64, int> TSpeciesTable::ReadLists(store::TStore& store) {
  QHash<qint64, int> at;
  QSqlQuery& l = store.Run(
      QStringLiteral("SELECT id, observer_key, date, area, file, observer, start, stop FROM lists ORDER BY date, "
                     "start, file %1")
          .arg(store.Binary()));
  while (l.next()) {
    at.insert(l.value(0).toLongLong(), int(lists_.size()));
    TList list;
    list.ObserverKey = l.value(1).toString();
    list.Date = l.value(2).toString();
    list.Area = l.value(3).toString();
    list.AreaKey = list.Area.trimmed();
    list.File = l.value(4).toString();
    list.Observer = l.value(5).toString();
    list.Start = l.value(6).toString();
    list.Stop = l.value(7).toString();
    list.Dated = IsIsoDate(list.Date);
    list.Year = list.Dated ? list.Date.left(4).toInt() : 0;
    lists_.push_back(std::move(list));
  }
  l.finish();
  return at;
}

std::shared_ptr<const TSpeciesTable> TSpeciesTable::Read(store::TStore& store) {
  auto made = std::make_shared<TSpeciesTable>();
  TSpeciesTable& t = *made;
  const QHash<qint64, int> at = t.ReadLists(store);
  // The records of each list, in the order of its lines, gathered by list.
  std::vector<std::vector<TRecord>> byList(t.lists_.size());
  QHash<QString, int> texts;
  const auto text = [&](const QString& value) {
    auto it = texts.constFind(value);
    if (it == texts.cend()) {
      it = texts.insert(value, int(t.texts_.size()));
      t.texts_.push_back(value);
    }
    return *it;
  };
  const auto take = [&](qint64 id, const QString& folded, const QString& key, QStringView seen, const QString& no,
                        const QString& count, const QString& breeding) {
    const auto list = at.constFind(id);
    if (list == at.cend()) return;
    auto s = t.speciesAt_.constFind(folded);
    if (s == t.speciesAt_.cend()) {
      s = t.speciesAt_.insert(folded, int(t.species_.size()));
      t.species_.push_back(folded);
    }
    byList[std::size_t(*list)].push_back({*s, seen == u"s", text(key), text(no), text(count), text(breeding)});
  };
  const char* const sql =
      "SELECT list_id, species, counted, seen, no, count, breeding FROM records WHERE seen IN ('s', 'h') ORDER "
      "BY list_id, line";
  if (store.Sqlite()) {
    store::TFastStatement s(store, sql);
    while (s.Step()) take(s.Number(0), s.Text(1), s.Text(2), s.Text(3), s.Text(4), s.Text(5), s.Text(6));
  } else {
    QSqlQuery& q = store.Run(QString::fromLatin1(sql));
    while (q.next())
      take(q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
           q.value(4).toString(), q.value(5).toString(), q.value(6).toString());
    q.finish();
  }
  for (std::size_t i = 0; i < byList.size(); ++i) {
    t.lists_[i].First = int(t.records_.size());
    t.records_.insert(t.records_.end(), byList[i].begin(), byList[i].end());
    t.lists_[i].End = int(t.records_.size());
  }
  return made;
}

}  // namespace qbx::records

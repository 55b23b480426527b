/*
 * Builds SQL over the lists and records tables from a TRecordFilter and reads the rows back into
 * the view structs. ListWhere turns the filter into AND-joined conditions whose positional values
 * follow in the same order; RecordWhere adds the ISO-date and sighting tests, and Records makes
 * them the body of a WITH table r that LifeList and YearTotals group over. YearList and AreaList
 * only narrow the filter and reuse LifeList. Each query is finished once its rows are read.
 */
#include "records/RecordViews.h"

#include <QSqlQuery>
#include <algorithm>

namespace qbx::records {
namespace {

// A list whose date could not be read keeps it as written; such a list
// shows among the lists but has no place in time for the species views.
const QString kIsoDate = QStringLiteral("l.date GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'");

struct TWhere {
  QStringList Parts;
  QVariantList Values;
  // "1 = 1" keeps the text after WHERE valid when the filter adds no condition.
  QString Sql() const { return Parts.isEmpty() ? QStringLiteral("1 = 1") : Parts.join(QStringLiteral(" AND ")); }
};

// The lists the filter keeps (l: the lists table).
TWhere ListWhere(const TRecordFilter& f) {
  TWhere w;
  if (f.Observer) {
    // Placeholders are positional: each value is appended in the same order as its part, and a
    // kIsoDate part takes no value.
    w.Parts << QStringLiteral("l.observer_key = ?");
    w.Values << f.Observer->trimmed().toCaseFolded();
  }
  if (f.From.isValid()) {
    // The ISO test goes with the text comparison so a date kept as written cannot fall inside a
    // range; with both ends set it appears twice, to the same effect.
    w.Parts << kIsoDate << QStringLiteral("l.date >= ?");
    w.Values << f.From.toString(Qt::ISODate);
  }
  if (f.To.isValid()) {
    w.Parts << kIsoDate << QStringLiteral("l.date <= ?");
    w.Values << f.To.toString(Qt::ISODate);
  }
  if (!f.Area.trimmed().isEmpty()) {
    // Both sides are trimmed, but the letter case counts here, unlike for the observer.
    w.Parts << QStringLiteral("TRIM(l.area) = ?");
    w.Values << f.Area.trimmed();
  }
  return w;
}

QString SightingTest(const TRecordFilter& f) {
  return f.HeardToo ? QStringLiteral("r.seen IN ('s', 'h')") : QStringLiteral("r.seen = 's'");
}

// The records the filter keeps, as a table r of a WITH clause.
TWhere RecordWhere(const TRecordFilter& f) {
  TWhere w = ListWhere(f);
  // Records of a list without an ISO date drop out of the species views even when the filter sets
  // no dates.
  w.Parts << kIsoDate << SightingTest(f);
  return w;
}

QString Records(const TWhere& w) {
  return QStringLiteral(
             "SELECT r.species AS species, r.counted AS key, l.id AS list, l.date AS date, l.start AS start, "
             "l.file AS file, l.area AS area FROM records r JOIN lists l ON l.id = r.list_id WHERE ") +
         w.Sql();
}

}  // namespace

std::vector<TSpeciesRow> LifeList(store::TStore& store, const TRecordFilter& filter, const TCatalogue& catalogue,
                                  TSpeciesOrder order) {
  const TWhere w = RecordWhere(filter);
  // The first record of each species (its first list by date, time and
  // file) gives its first date and area; the others its last date and the
  // lists.
  const QString sql = QStringLiteral("WITH r AS (") + Records(w) +
                      QStringLiteral(
                          "), f AS (SELECT species, key, date, area, ROW_NUMBER() OVER (PARTITION BY "
                          "species ORDER BY date, start, file) AS n FROM r), a AS (SELECT species, "
                          "MAX(date) AS last, COUNT(DISTINCT list) AS lists FROM r GROUP BY species) "
                          "SELECT f.key, f.date, f.area, a.last, a.lists FROM f JOIN a ON a.species = "
                          "f.species WHERE f.n = 1");
  std::vector<TSpeciesRow> rows;
  QSqlQuery& q = store.Run(sql, w.Values);
  while (q.next()) {
    TSpeciesRow row;
    row.Key = q.value(0).toString();
    row.Name = catalogue.NameOf(row.Key);
    row.Position = catalogue.PositionOf(row.Key);
    row.FirstDate = q.value(1).toString();
    row.FirstArea = q.value(2).toString();
    row.LastDate = q.value(3).toString();
    row.Lists = q.value(4).toInt();
    rows.push_back(std::move(row));
  }
  q.finish();
  // Positions come from the catalogue in memory, not the index, so the rows are ordered here.
  SortSpeciesRows(rows, order);
  return rows;
}

std::vector<TSpeciesRow> YearList(store::TStore& store, const TRecordFilter& filter, int year,
                                  const TCatalogue& catalogue, TSpeciesOrder order) {
  // For year 2020 the filter's dates are clipped to 2020-01-01 and 2020-12-31 before the life list
  // query.
  return LifeList(store, WithinYear(filter, year), catalogue, order);
}

std::vector<TSpeciesRow> AreaList(store::TStore& store, const TRecordFilter& filter, const QString& area,
                                  const TCatalogue& catalogue, TSpeciesOrder order) {
  TRecordFilter within = filter;
  // The given area replaces any area the filter had.
  within.Area = area;
  return LifeList(store, within, catalogue, order);
}

std::vector<TYearTotal> YearTotals(store::TStore& store, const TRecordFilter& filter) {
  const TWhere w = RecordWhere(filter);
  const QString sql = QStringLiteral("WITH r AS (") + Records(w) +
                      QStringLiteral(
                          ") SELECT CAST(substr(date, 1, 4) AS INTEGER), COUNT(DISTINCT species), "
                          "COUNT(DISTINCT list) FROM r GROUP BY 1 ORDER BY 1");
  std::vector<TYearTotal> totals;
  QSqlQuery& q = store.Run(sql, w.Values);
  while (q.next()) totals.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()});
  q.finish();
  return totals;
}

std::vector<THistoryRow> SpeciesHistory(store::TStore& store, const TRecordFilter& filter, const QString& key) {
  TWhere w = RecordWhere(filter);
  w.Parts << QStringLiteral("r.species = ?");
  // Compared with the folded species column, so any letter case of key finds the same records; its
  // value is appended last, after RecordWhere's.
  w.Values << FoldedKey(key);
  const QString sql = QStringLiteral(
                          "SELECT l.file, l.date, l.area, l.observer, r.seen, r.no, r.count, r.breeding "
                          "FROM records r JOIN lists l ON l.id = r.list_id WHERE ") +
                      w.Sql() + QStringLiteral(" ORDER BY l.date, l.start, l.file, r.line");
  std::vector<THistoryRow> rows;
  QSqlQuery& q = store.Run(sql, w.Values);
  while (q.next())
    rows.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                    q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toString()});
  q.finish();
  return rows;
}

std::vector<TListRow> MyLists(store::TStore& store, const TRecordFilter& filter) {
  const TWhere w = ListWhere(filter);
  // Only ListWhere applies, so lists with unreadable dates show too; the subquery counts distinct
  // species passing the sighting test, giving 0 for a list with none.
  const QString sql = QStringLiteral(
                          "SELECT l.file, l.date, l.observer, l.area, l.start, l.stop, (SELECT "
                          "COUNT(DISTINCT r.species) FROM records r WHERE r.list_id = l.id AND ") +
                      SightingTest(filter) + QStringLiteral(") FROM lists l WHERE ") + w.Sql() +
                      QStringLiteral(" ORDER BY l.date, l.start, l.file");
  std::vector<TListRow> rows;
  QSqlQuery& q = store.Run(sql, w.Values);
  while (q.next())
    rows.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                    q.value(4).toString(), q.value(5).toString(), q.value(6).toInt()});
  q.finish();
  return rows;
}

std::vector<TListRow> ListsOf(store::TStore& store, const TRecordFilter& filter) {
  const TWhere w = ListWhere(filter);
  std::vector<TListRow> rows;
  QSqlQuery& q =
      store.Run(QStringLiteral("SELECT l.file, l.date, l.observer, l.area, l.start, l.stop FROM lists l WHERE ") +
                    w.Sql() + QStringLiteral(" ORDER BY l.date, l.start, l.file"),
                w.Values);
  while (q.next())
    rows.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                    q.value(4).toString(), q.value(5).toString(), 0});
  q.finish();
  return rows;
}

QStringList Observers(store::TStore& store) {
  QStringList names;
  QSqlQuery& q =
      store.Run(QStringLiteral("SELECT MIN(TRIM(observer)) FROM lists WHERE observer_key <> '' GROUP BY "
                               "observer_key ORDER BY observer_key"));
  while (q.next()) names << q.value(0).toString();
  q.finish();
  return names;
}

QStringList Areas(store::TStore& store) {
  QStringList areas;
  // Areas are distinct by trimmed text with letter case kept, so two spellings differing in case
  // both show.
  QSqlQuery& q = store.Run(QStringLiteral("SELECT DISTINCT TRIM(area) FROM lists WHERE TRIM(area) <> '' ORDER BY 1"));
  while (q.next()) areas << q.value(0).toString();
  q.finish();
  return areas;
}

std::vector<int> Years(store::TStore& store) {
  std::vector<int> years;
  // Only lists with an ISO date give a year.
  QSqlQuery& q = store.Run(QStringLiteral("SELECT DISTINCT CAST(substr(l.date, 1, 4) AS INTEGER) FROM lists l WHERE ") +
                           kIsoDate + QStringLiteral(" ORDER BY 1 DESC"));
  while (q.next()) years.push_back(q.value(0).toInt());
  q.finish();
  return years;
}

}  // namespace qbx::records

// The rule for copies of one outing, in its two forms: KeptCopy, which the
// run without a store applies, and the store's ranking in SQL, on SQLite
// and PostgreSQL. Both must keep the same copy of the same copies, and the
// store must keep it in whichever order the copies came in.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QString>
#include <optional>
#include <vector>

#include "CollectorStoreTest.h"
#include "CollectorTestUtil.h"
#include "PostgresServer.h"
#include "TestUtil.h"
#include "collect/Collect.h"
#include "collect/prepare/CopyRule.h"
#include "store/CopyRule.h"
#include "store/Store.h"
#include "store/StoredValues.h"

using namespace qbx;
using namespace qbx::collect;
using namespace qbx::collect::test_support;

namespace {

// The server is stopped at the end by the environment CollectorStoreTests.cpp
// registers for this program.

struct TCopy {
  const char* path;  // as the store keys it, in UTF-8
  bool whole;
  int records;
  const char* lines;  // copies with the same lines are alike
  qint64 time;
  // The name's bytes where they are not UTF-8: the path is then these
  // bytes read as Windows-1252.
  const char* native = nullptr;
};

struct TCase {
  const char* name;
  std::vector<TCopy> copies;  // in the order of their paths
  const char* kept;           // none when no copy is whole
};

const std::vector<TCase>& Cases() {
  static const std::vector<TCase> cases{
      {"the same list twice: the first by path, whichever is newer",
       {{"/c/a.lst", true, 2, "x", 10}, {"/c/b.lst", true, 2, "x", 30}},
       "/c/a.lst"},
      {"as many records, other lines: the newer",
       {{"/c/a.lst", true, 2, "x", 10}, {"/c/b.lst", true, 2, "y", 30}},
       "/c/b.lst"},
      {"as many records, other lines, one time: the first by path",
       {{"/c/a.lst", true, 2, "x", 10}, {"/c/b.lst", true, 2, "y", 10}},
       "/c/a.lst"},
      {"more records win over a newer file",
       {{"/c/a.lst", true, 3, "x", 10}, {"/c/b.lst", true, 2, "y", 30}},
       "/c/a.lst"},
      {"a copy cut short is never kept", {{"/c/a.lst", false, 5, "x", 90}, {"/c/b.lst", true, 2, "y", 10}}, "/c/b.lst"},
      {"no copy whole: none", {{"/c/a.lst", false, 1, "x", 10}, {"/c/b.lst", false, 2, "y", 20}}, nullptr},
      // The fault the rule once had: weighed a pair at a time, the order
      // the copies came in decided between A and B.
      {"A and C alike, B of other lines newer than A, older than C: A",
       {{"/c/a.lst", true, 2, "x", 10}, {"/c/b.lst", true, 2, "y", 20}, {"/c/c.lst", true, 2, "x", 30}},
       "/c/a.lst"},
      {"the same with B first by path: the first of the alike ones",
       {{"/c/a.lst", true, 2, "y", 20}, {"/c/b.lst", true, 2, "x", 10}, {"/c/c.lst", true, 2, "x", 30}},
       "/c/b.lst"},
      {"alike copies older than one of other lines: that one",
       {{"/c/a.lst", true, 2, "x", 10}, {"/c/b.lst", true, 2, "x", 20}, {"/c/c.lst", true, 2, "y", 30}},
       "/c/c.lst"},
      {"two groups alike, one time: the group first by path",
       {{"/c/a.lst", true, 2, "y", 10}, {"/c/b.lst", true, 2, "x", 30}, {"/c/c.lst", true, 2, "y", 30}},
       "/c/a.lst"},
      {"more records over a newer group alike",
       {{"/c/a.lst", true, 2, "x", 50}, {"/c/b.lst", true, 3, "z", 10}, {"/c/c.lst", true, 2, "x", 60}},
       "/c/b.lst"},
      // First by path goes by the bytes of the names, as the files are
      // found: "Gem\xC3\xA4lde 1" comes before "Gem\xC3\xA4lde 4", though
      // the second, with a name in Windows-1252 below it, reads as
      // "GemÃ¤lde 4", whose letters come before "Gemälde 1"'s.
      {"alike copies, one with a name in Windows-1252: the first by the bytes of the names",
       {{"/c/Gemälde 1/b.lst", true, 2, "x", 10},
        {"/c/GemÃ¤lde 4/Café.lst", true, 2, "x", 10, "/c/Gem\xC3\xA4lde 4/Caf\xE9.lst"}},
       "/c/Gemälde 1/b.lst"},
  };
  return cases;
}

std::vector<TCopyFacts> Facts(const std::vector<TCopy>& copies) {
  std::vector<TCopyFacts> facts;
  for (const TCopy& c : copies)
    facts.push_back({QString::fromUtf8(c.path), c.whole, c.records, c.time, QByteArray(c.lines), {}});
  return facts;
}

TEST(CopyRule, KeepsOneCopyByTheRule) {
  for (const TCase& c : Cases()) {
    const std::optional<std::size_t> kept = KeptCopy(Facts(c.copies));
    EXPECT_EQ(kept ? c.copies[*kept].path : "none", std::string(c.kept ? c.kept : "none")) << c.name;
  }
}

enum TRuleStore { kRuleSqlite, kRulePostgres };

class CopyRuleInTheStore : public ::testing::TestWithParam<TRuleStore> {
 protected:
  void SetUp() override {
    if (GetParam() == kRulePostgres && !TPostgres::Get())
      GTEST_SKIP() << "No PostgreSQL server for the test: " << TPostgres::Why().toStdString();
  }
  QString NewStore() {
    if (GetParam() == kRuleSqlite) return dir_.Path() + QStringLiteral("store%1.sqlite").arg(++stores_);
    return TPostgres::Get()->NewDatabase();
  }
  test::TScratch dir_;
  int stores_ = 0;
};

INSTANTIATE_TEST_SUITE_P(, CopyRuleInTheStore, ::testing::Values(kRuleSqlite, kRulePostgres),
                         [](const ::testing::TestParamInfo<TRuleStore>& info) {
                           return info.param == kRuleSqlite ? "SQLite" : "PostgreSQL";
                         });

// The files table's rows of each case, put in first to last and last to
// first: the SQL keeps what KeptCopy keeps, whichever row came first.
TEST_P(CopyRuleInTheStore, KeepsWhatTheRunWithoutAStoreKeeps) {
  store::TStore s(NewStore());
  int outing = 0;
  for (const TCase& c : Cases()) {
    for (const bool backwards : {false, true}) {
      const QString id = QStringLiteral("outing%1").arg(++outing);
      std::vector<TCopy> rows = c.copies;
      if (backwards) std::reverse(rows.begin(), rows.end());
      s.InTransaction([&] {
        for (const TCopy& r : rows)
          s.Run(QStringLiteral("INSERT INTO files (path, folder, display, size, modified, hash, outing, observer, "
                               "area, date, start, stop, whole, records, content, fault, remark, native) VALUES (?, "
                               "'/c', ?, 1, ?, 'h', ?, 'Ann', 'Dam', '01/06/2026', '', '', ?, ?, ?, '', '', ?)"),
                {id + QString::fromUtf8(r.path), id + QString::fromUtf8(r.path), r.time, id, r.whole ? 1 : 0,
                 r.whole ? r.records : 0, QString::fromLatin1(QByteArray(r.lines).toHex()),
                 r.native ? QVariant(store::Hex(id.toUtf8() + r.native)) : QVariant(QMetaType(QMetaType::QString))});
      });
      QSqlQuery& q = s.Run(store::RankedCopiesSql(s.IsServer()), {id});
      const QString kept = q.next() ? q.value(0).toString().mid(id.size()) : QStringLiteral("none");
      q.finish();
      EXPECT_EQ(kept.toStdString(), std::string(c.kept ? c.kept : "none"))
          << c.name << (backwards ? ", rows put in last to first" : "");
    }
  }
}

// Copies alike in two folders given last first: the run without a store
// once kept the copy of the folder given first, the store the first by
// path; both keep the first by path.
TEST(CopyRule, TheFirstByPathWhicheverFolderIsGivenFirst) {
  TFolder f;
  const QByteArray list = List("Ann", "Dam", "01/06/2026", "101,s,2,,,\r\n");
  QDir(f.dir.Path()).mkpath(QStringLiteral("a"));
  QDir(f.dir.Path()).mkpath(QStringLiteral("b"));
  const QString a = f.dir.File(QStringLiteral("a/x.lst"), list);
  f.dir.File(QStringLiteral("b/x.lst"), list);
  for (const bool withStore : {false, true}) {
    TCollectOptions o = withStore ? StoreOptions(f, f.dir.Path() + QStringLiteral("club.sqlite"), f.Out()) : Options(f);
    o.Inputs = {f.dir.Path() + QStringLiteral("b"), f.dir.Path() + QStringLiteral("a")};
    const TRunResult r = CollectCapturing(o);
    EXPECT_EQ(r.Result.Duplicates, 1) << r.Err.toStdString();
    EXPECT_TRUE(
        r.Err.contains(QStringLiteral("b/x.lst: Duplicate of %1; counted once.").arg(QFileInfo(a).canonicalFilePath())))
        << (withStore ? "with a store: " : "without: ") << r.Err.toStdString();
  }
}

}  // namespace

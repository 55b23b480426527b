// The species row's readers: the fault they give, told by kind, line and
// field, and the lenient reading of a line that is shown as it stands.

#include <gtest/gtest.h>

#include "model/ListFile.h"

using namespace qbx;

namespace {

QStringList ListLines(const QStringList& details, const QString& type = QStringLiteral("QBX1"),
                      const QString& date = QStringLiteral("07/12/2026")) {
  return QStringList{"Type=" + type, "Observer=Observer One", "Area=Dam walk",
                     "Date=" + date, "Start=06:30",           "Stop=09:15",
                     "Count=2"} +
         details;
}

}  // namespace

// The collector words each fault from these alone; the message stays the
// one the window shows.
TEST(SpeciesRow, AReadFaultTellsItsKindLineAndField) {
  using enum TListFaultKind;
  struct TCase {
    const char* What;
    QStringList Lines;
    TListFaultKind Kind;
    int Line;
    int Field;
    QString Text;
    QString Message;
  };
  const TCase cases[] = {
      {"another type", ListLines({"101,s,,,,"}, "QBX2"), NotAList, 1, -1, {}, "The list is not of Type \"QBX1\""},
      {"a bad date", ListLines({}, "QBX1", "31/02/2026"), BadDate, 4, -1, {}, "'31/02/2026' is not a valid date"},
      {"an empty line", ListLines({"101,s,,,,", " \t"}), EmptyLine, 9, 0, {}, "List index out of bounds (0)"},
      {"two fields", ListLines({"101,s"}), MissingField, 8, 2, {}, "List index out of bounds (2)"},
      {"a control character alone", ListLines({"\x01"}), MissingField, 8, 0, {}, "List index out of bounds (0)"},
      {"a code that is no number", ListLines({"101,s,2,,\"3a\",Nest"}), BadField, 8, dfBreeding, "3a",
       "'3a' is not a valid integer value"},
  };
  for (const TCase& c : cases) {
    const TListReadResult read = ReadListFile(c.Lines, u'/');
    ASSERT_TRUE(read.Error) << c.What;
    EXPECT_EQ(read.Error->Kind, c.Kind) << c.What;
    EXPECT_EQ(read.Error->Line, c.Line) << c.What;
    EXPECT_EQ(read.Error->Field, c.Field) << c.What;
    EXPECT_EQ(read.Error->Text, c.Text) << c.What;
    EXPECT_EQ(read.Error->Message, c.Message) << c.What;
  }
}

// A line the window carries without showing it is printed with what it
// says: a field it lacks is empty, a code that is no number is no code.
TEST(SpeciesRow, ALineReadLenientlyKeepsWhatItsFieldsSay) {
  const TListEntry two = ReadDetailLeniently(SplitListFields(u"997,h"), 9);
  EXPECT_EQ(two.Line, 9);
  EXPECT_EQ(two.Key, u"997");
  EXPECT_EQ(two.Sighting, siHeard);
  EXPECT_TRUE(two.No.isEmpty());
  EXPECT_FALSE(two.Notes);

  const TListEntry bad = ReadDetailLeniently(SplitListFields(u"996,S,1,,x,by the dam"), 10);
  EXPECT_EQ(bad.Sighting, siNone);
  EXPECT_EQ(bad.No, u"1");
  EXPECT_TRUE(bad.Breeding.isEmpty());
  EXPECT_EQ(bad.BreedingIndex, 0);
  EXPECT_EQ(bad.Notes, u"by the dam");

  const TListEntry blank = ReadDetailLeniently(SplitListFields(u"995,s,,,\" 4 \","), 11);
  EXPECT_EQ(blank.BreedingIndex, 4);
}

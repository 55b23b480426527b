#include <gtest/gtest.h>

#include <array>
#include <type_traits>

#include "TestUtil.h"
#include "grid/CellGrid.h"
#include "grid/CellStore.h"
#include "grid/DelimitedImport.h"
#include "grid/GridError.h"
#include "grid/PlainLines.h"
#include "model/SpeciesNames.h"

using namespace qbx;

namespace {

using Rows = std::vector<std::vector<QString>>;

struct ImportCase {
  const char* name;
  QByteArray file;
  Rows cells;    // expected texts of rows 0.. (columns beyond each row's list are empty)
  int colCount;  // expected ColCount, starting from a 1 x 1 grid
};

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

class ImportTest : public ::testing::Test {
 protected:
  QString Write(const QByteArray& bytes) { return dir.File(QStringLiteral("catalogue.txt"), bytes); }
  test::TScratch dir;
};

}  // namespace

TEST_F(ImportTest, ReadsEachCaseIntoTheExpectedCells) {
  const ImportCase cases[] = {
      {"comma, two lines", "a,b,c\r\nd,e,f\r\n", {{"a", "b", "c"}, {"d", "e", "f"}}, 3},
      {"semicolon beats commas inside quotes",
       "x;y;z\r\n\"1,5\";\"2,5\";3\r\n",
       {{"x", "y", "z"}, {"1,5", "2,5", "3"}},
       3},
      {"comma wins a tie with tab", "a,b\tc\r\nd,e\tf\r\n", {{"a", "b\tc"}, {"d", "e\tf"}}, 2},
      {"one line takes the most frequent", "a;b;c,d\r\n", {{"a", "b", "c,d"}}, 3},
      {"one line tie goes to the earlier", "a,b;c", {{"a", "b;c"}}, 2},
      {"doubled quotes in a quoted field", "\"a\"\"b\",c\r\n", {{"a\"b", "c"}}, 2},
      {"quoted field keeps its separator", "x,\"a,b\",y\r\n1,2,3\r\n", {{"x", "a,b", "y"}, {"1", "2", "3"}}, 3},
      {"quoted last field loses its quotes", "a,\"b\"\r\n", {{"a", "b"}}, 2},
      {"empty middle field", "a,,b\r\nc,d,e\r\n", {{"a", "", "b"}, {"c", "d", "e"}}, 3},
      {"trailing separator adds no column", "a,b,\r\n", {{"a", "b"}}, 2},
      {"empty last line adds a row", "a,b\r\nc,d\r\n\r\n", {{"a", "b"}, {"c", "d"}, {}}, 2},
      {"lf alone stays in the line", "a,b\nc,d\n", {{"a", "b\r\nc", "d\r\n"}}, 3},
      {"cr alone ends lines", "a,b\rc,d\r", {{"a", "b"}, {"c", "d"}}, 2},
      {"ctrl-z ends the file",
       "a,b\r\nc,d\r\n\x1a"
       "e,f\r\n",
       {{"a", "b"}, {"c", "d"}},
       2},
      {"no separator: one column", "alpha\r\nbeta\r\n", {{"alpha"}, {"beta"}}, 1},
      {"tab separated", "a\tb\r\nc\td\r\n", {{"a", "b"}, {"c", "d"}}, 2},
      {"bar separated", "a|b|c\r\nd|e|f\r\n", {{"a", "b", "c"}, {"d", "e", "f"}}, 3},
      {"quoted last field with separator stays whole", "k,\"a,b\"\r\nl,\"c,d\"\r\n", {{"k", "a,b"}, {"l", "c,d"}}, 2},
      {"unterminated quote reads as plain text", "a,\"b,c\r\n", {{"a", "b", "c"}}, 3},
      {"utf-8 names", "Kw\xC3\xAAvo\xC3\xABl,Grey Go-away-bird\r\n", {{S("Kwêvoël"), "Grey Go-away-bird"}}, 2},
      {"windows-1252 names", "Kw\xEAvo\xEBl,Grey Go-away-bird\r\n", {{S("Kwêvoël"), "Grey Go-away-bird"}}, 2},
  };
  for (const ImportCase& c : cases) {
    TCellGrid grid;
    grid.SetColCount(1);
    grid.SetRowCount(1);
    grid.LoadDelimitedFile(Write(c.file));
    EXPECT_EQ(grid.RowCount(), static_cast<int>(c.cells.size())) << c.name;
    EXPECT_EQ(grid.ColCount(), c.colCount) << c.name;
    for (int r = 0; r < static_cast<int>(c.cells.size()); ++r) {
      for (int col = 0; col < c.colCount + 1; ++col) {
        const QString want = col < static_cast<int>(c.cells[r].size()) ? c.cells[r][col] : QString();
        EXPECT_EQ(grid.GetCellText(col, r), want) << c.name << " at (" << col << ", " << r << ")";
      }
    }
    EXPECT_TRUE(grid.FieldSeparator.isNull()) << c.name << ": detection runs again next time";
  }
}

TEST_F(ImportTest, MissingFileNamesItAndLeavesTheGridAlone) {
  TCellGrid grid;
  grid.SetCellText(1, 1, QStringLiteral("old"));
  const int rows = grid.RowCount();
  const int cols = grid.ColCount();
  const QString missing = dir.Path() + QStringLiteral("devurezi.txt");
  try {
    grid.LoadDelimitedFile(missing);
    FAIL() << "no exception";
  } catch (const ECellGridError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Cannot open file ") + missing);
  }
  EXPECT_EQ(grid.GetCellText(1, 1), QStringLiteral("old"));
  EXPECT_EQ(grid.RowCount(), rows);
  EXPECT_EQ(grid.ColCount(), cols);
}

TEST_F(ImportTest, EmptyFileLeavesOneRowAndNoFixedRow) {
  TCellGrid grid;
  grid.SetFixedRows(1);
  grid.LoadDelimitedFile(Write(""));
  EXPECT_EQ(grid.RowCount(), 1);
  EXPECT_EQ(grid.FixedRows(), 0);
}

TEST_F(ImportTest, ColumnCountOnlyGrowsAndChangeIsReportedOnce) {
  TCellGrid grid;
  grid.SetColCount(12);
  std::vector<QRect> changes;
  grid.OnCellsChanged = [&](TCellGrid*, const QRect& r) { changes.push_back(r); };
  grid.LoadDelimitedFile(Write("a,b,c\r\nd,e,f\r\ng,h,i\r\n"));
  EXPECT_EQ(grid.ColCount(), 12);
  EXPECT_EQ(grid.RowCount(), 3);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0], QRect(QPoint(0, 0), QPoint(12, 3)));
}

TEST_F(ImportTest, LargeFileGrowsInStepsAndIsTrimmedToTheLinesRead) {
  QByteArray file;
  for (int i = 0; i < 2500; ++i) file += QByteArray::number(i) + ",name " + QByteArray::number(i) + "\r\n";
  TCellGrid grid;
  grid.LoadDelimitedFile(Write(file));
  EXPECT_EQ(grid.RowCount(), 2500);
  EXPECT_EQ(grid.GetCellText(0, 2499), QStringLiteral("2499"));
  EXPECT_EQ(grid.GetCellText(1, 1234), QStringLiteral("name 1234"));
  EXPECT_EQ(grid.GetCellText(0, 2500), QString());
}

// A file of several megabytes is read in pieces of whole lines. Whatever
// the line ends (CR LF, CR alone), accents in either encoding and a quoted
// field with a line break, the rows must read as one small file's would.
TEST_F(ImportTest, AFileOfManyMegabytesReadsLikeASmallOne) {
  const QByteArray lines[] = {"Kw\xC3\xAAvo\xC3\xABl,412\r\n", "Kw\xEAvo\xEBl,413\r", "\"two\nlines\",414\r\n",
                              "plain;semicolons,415\r\n"};
  const QString texts[][2] = {
      {S("Kwêvoël"), "412"}, {S("Kwêvoël"), "413"}, {"two\r\nlines", "414"}, {"plain;semicolons", "415"}};
  QByteArray file = "Name,Key\r\n";
  const int count = 6 * 1024 * 1024 / 20;
  for (int i = 0; i < count; ++i) file += lines[i % 4];
  TCellGrid grid;
  grid.SetColCount(1);
  grid.LoadDelimitedFile(Write(file));
  ASSERT_EQ(grid.RowCount(), count + 1);
  EXPECT_EQ(grid.ColCount(), 2);
  for (int i = 0; i < count; ++i) {
    if (grid.GetCellText(0, i + 1) == texts[i % 4][0] && grid.GetCellText(1, i + 1) == texts[i % 4][1]) continue;
    ADD_FAILURE() << "row " << i + 1 << " reads " << grid.GetCellText(0, i + 1).toStdString() << " | "
                  << grid.GetCellText(1, i + 1).toStdString();
    break;
  }

  // One line longer than a piece, between two short ones.
  TCellGrid wide;
  wide.LoadDelimitedFile(Write("Name,Key\r\n" + QByteArray(5 * 1024 * 1024, 'x') + ",1\r\nlast,2\r\n"));
  ASSERT_EQ(wide.RowCount(), 3);
  EXPECT_EQ(wide.GetCellText(0, 1).size(), 5 * 1024 * 1024);
  EXPECT_EQ(wide.GetCellText(1, 1), "1");
  EXPECT_EQ(wide.GetCellText(0, 2), "last");
}

// Rows whose every character is Latin-1 are stored one byte a character,
// and the load learns that a whole piece of the file at a time. A piece
// with one character beyond Latin-1 (in UTF-8, so that the file decodes as
// it) must keep that row's texts whole, and the rows of the pieces around
// it too, rows whose quoted field holds a line break among them.
TEST_F(ImportTest, PiecesWithAndWithoutCharactersBeyondLatin1ReadBackExactly) {
  QByteArray file = "Name,Key\r\n";
  std::vector<std::array<QString, 2>> want;
  for (int i = 0; i < 20'000; ++i) {
    const QByteArray key = QByteArray::number(i);
    if (i % 3001 == 7) {
      file += "Euro \xE2\x82\xAC " + key + ",\xC5\x91" + key + "\r\n";
      want.push_back({S("Euro € ") + key, S("ő") + key});
    } else if (i % 997 == 3) {
      file += "\"two\nlines \xC3\xA9\"," + key + "\r\n";
      want.push_back({S("two\r\nlines é"), key});
    } else {
      file += "Kw\xC3\xAAvo\xC3\xABl " + key + "," + key + "\r\n";
      want.push_back({S("Kwêvoël ") + key, key});
    }
  }
  TCellGrid grid;
  grid.LoadDelimitedFile(Write(file));
  ASSERT_EQ(grid.RowCount(), int(want.size()) + 1);
  for (std::size_t i = 0; i < want.size(); ++i) {
    const int r = int(i) + 1;
    if (grid.GetCellText(0, r) == want[i][0] && grid.GetCellText(1, r) == want[i][1]) continue;
    ADD_FAILURE() << "row " << r << " reads " << grid.GetCellText(0, r).toStdString() << " | "
                  << grid.GetCellText(1, r).toStdString();
    break;
  }
}

TEST_F(ImportTest, AGivenSeparatorIsUsedAndKept) {
  TCellGrid grid;
  grid.FieldSeparator = u';';
  grid.LoadDelimitedFile(Write("a,b;c\r\nd,e;f\r\n"));
  EXPECT_EQ(grid.GetCellText(0, 0), QStringLiteral("a,b"));
  EXPECT_EQ(grid.GetCellText(1, 1), QStringLiteral("f"));
  EXPECT_EQ(grid.FieldSeparator, QChar(u';'));
}

TEST_F(ImportTest, LoadingOverOldCellsWritesEmptyFieldsButLeavesCellsRightOfTheLine) {
  TCellGrid grid;
  grid.SetColCount(5);
  for (int c = 0; c < 5; ++c) grid.SetCellText(c, 0, QStringLiteral("old"));
  grid.LoadDelimitedFile(Write("a,,b\r\nc,d,e\r\n"));
  EXPECT_EQ(grid.GetCellText(1, 0), QString());
  EXPECT_EQ(grid.GetCellText(3, 0), QStringLiteral("old"));
}

// The collector and Save for eBird take species names from the catalogue
// without a grid. They must find the same Afrikaans name, English name and
// key in each line as the window does, or names land on the wrong species.
TEST_F(ImportTest, TheNamesReaderSplitsCatalogueLinesAsTheGridDoes) {
  struct NamesCase {
    const char* name;
    QByteArray line;  // one species line under a caption of the same separator
    const char* afrikaans;
    const char* english;
    const char* key;
  };
  const NamesCase cases[] = {
      {"a separator inside quotes", "\"Ibis, glansibis\",Glossy Ibis,3,2A", "Ibis, glansibis", "Glossy Ibis", "2A"},
      {"doubled quotes", "\"Say \"\"hi\"\"\",Quoted,1,7", "Say \"hi\"", "Quoted", "7"},
      {"a quote inside a plain field", "Kw\xC3\xAA\"vo\xC3\xABl,Grey Go-away-bird,1,27", "Kw\xC3\xAA\"vo\xC3\xABl",
       "Grey Go-away-bird", "27"},
      {"text after a closing quote", "\"Hamerkop\"kop,Hamerkop,2,81", "Hamerkop", "Hamerkop", "81"},
      {"a quote never closed", "\"Open,Never closed,1,5", "Open", "Never closed", "5"},
      {"a quoted key last", "Volstruis,\"Ostrich, Common\",3,\"1\"", "Volstruis", "Ostrich, Common", "1"},
      {"semicolons", "\"Reier; grys\";Grey Heron;2;10", "Reier; grys", "Grey Heron", "10"},
  };
  for (const NamesCase& c : cases) {
    const char sep = c.line.contains(';') && !c.line.contains(',') ? ';' : ',';
    QByteArray caption = "Afrikaans,English,Code,Key";
    caption.replace(',', sep);
    const QString path = Write(caption + "\r\n" + c.line + "\r\n");
    TCellGrid grid;
    grid.LoadDelimitedFile(path);
    const TSpeciesNames names = TSpeciesNames::Read(path);
    ASSERT_EQ(names.All().size(), 1u) << c.name;
    const TSpeciesName& s = names.All().front();
    EXPECT_EQ(s.Afrikaans, S(c.afrikaans)) << c.name;
    EXPECT_EQ(s.English, S(c.english)) << c.name;
    EXPECT_EQ(s.Key, S(c.key)) << c.name;
    EXPECT_EQ(s.Afrikaans, grid.GetCellText(0, 1)) << c.name;
    EXPECT_EQ(s.English, grid.GetCellText(1, 1)) << c.name;
    EXPECT_EQ(s.Key, grid.GetCellText(3, 1)) << c.name;
  }
}

// Whole catalogues whose lines end or whose separator shows in ways the
// club's files do not use: the names reader must find exactly the species
// the window's grid holds, so that the collector and the eBird export never
// name a species the window does not have.
TEST_F(ImportTest, TheNamesReaderFindsTheSpeciesTheGridHolds) {
  struct FileCase {
    const char* name;
    QByteArray file;
    std::vector<const char*> keys;  // what both find, in order
  };
  const FileCase cases[] = {
      {"CR LF", "Afr,Eng,Code,Key\r\nA,B,1,7\r\nC,D,2,8\r\n", {"7", "8"}},
      {"CR alone", "Afr,Eng,Code,Key\rA,B,1,7\rC,D,2,8\r", {"7", "8"}},
      // An LF alone ends no line: the whole file is the caption line.
      {"LF alone", "Afr,Eng,Code,Key\nA,B,1,7\nC,D,2,8\n", {}},
      {"Ctrl+Z ends the text",
       "Afr,Eng,Code,Key\r\nA,B,1,7\r\n\x1A"
       "C,D,2,8\r\n",
       {"7"}},
      // The separator comes from the first two lines, not the caption alone.
      {"separator from two lines", "Afr;Eng;Code;Key,x,y,z,w\r\nA;B;1;7\r\n", {"7"}},
      {"a lone LF inside a field", "Afr,Eng,Code,Key\r\nA\nB,Eng,1,7\r\n", {"7"}},
  };
  for (const FileCase& c : cases) {
    const QString path = Write(c.file);
    std::vector<QString> gridKeys;
    TCellGrid grid;
    grid.LoadDelimitedFile(path, -1, [&](int row, std::span<const QStringView> fields) {
      if (row >= 1 && fields.size() >= 4 && !fields[3].trimmed().isEmpty()) gridKeys.push_back(fields[3].toString());
    });
    std::vector<QString> expected;
    for (const char* k : c.keys) expected.push_back(S(k));
    EXPECT_EQ(gridKeys, expected) << c.name;
    const TSpeciesNames names = TSpeciesNames::Read(path);
    std::vector<QString> nameKeys;
    for (const TSpeciesName& s : names.All()) nameKeys.push_back(s.Key);
    EXPECT_EQ(nameKeys, expected) << c.name;
    if (!names.All().empty())
      EXPECT_EQ(names.All().front().Afrikaans, grid.GetCellText(0, names.All().front().Position)) << c.name;
  }
}

// The reader judges how many lines the file holds from its first piece.
// Short lines after long ones (many more rows than judged), rows too long
// to be kept as one block, empty lines and lines of separators alone must
// all be read, and the grid must end with exactly the lines read.
TEST_F(ImportTest, LinesUnlikeTheFirstOnesAreAllRead) {
  QByteArray file;
  file += QByteArray(30000, 'a') + "," + QByteArray(20, 'b') + "\r\n";
  file += QByteArray(40000, 'c') + "," + QByteArray(40000, 'd') + "\r\n";
  file += "\r\n,,\r\n";
  for (int i = 0; i < 20000; ++i) file += "k" + QByteArray::number(i) + ",\r\n";
  TCellGrid grid;
  grid.LoadDelimitedFile(Write(file));
  ASSERT_EQ(grid.RowCount(), 20004);
  EXPECT_EQ(grid.GetCellText(0, 0).size(), 30000);
  EXPECT_EQ(grid.GetCellText(1, 0), QString(20, u'b'));
  EXPECT_EQ(grid.GetCellText(0, 1), QString(40000, u'c'));
  EXPECT_EQ(grid.GetCellText(1, 1), QString(40000, u'd'));
  for (int r : {2, 3}) EXPECT_TRUE(grid.GetCellText(0, r).isEmpty() && grid.GetCellText(1, r).isEmpty()) << r;
  EXPECT_EQ(grid.GetCellText(0, 4), QStringLiteral("k0"));
  EXPECT_EQ(grid.GetCellText(0, 20003), QStringLiteral("k19999"));
  EXPECT_EQ(grid.GetCellText(1, 20003), QString());
}

namespace {

// A grid whose store the import may be handed directly, as the grid's own
// LoadDelimitedFile hands it.
class TImportGrid : public TCellGrid {
 public:
  using TCellGrid::Store;
};

struct TByteCase {
  const char* name;
  QByteArray file;
  QChar separator;             // the file's, for the loads that name it
  bool everyPieceSize = true;  // false: the usual pieces only (a long line read a byte a piece takes long)
};

// Whether a cell's text is kept one byte a character.
bool Narrow(QAnyStringView text) {
  return text.visit([](auto view) { return std::is_same_v<decltype(view), QLatin1StringView>; });
}

QByteArray Repeated(const QByteArray& line, int times) {
  QByteArray out;
  for (int i = 0; i < times; ++i) out += line;
  return out;
}

}  // namespace

// Plain lines are split and stored straight from the file's bytes, any
// other line decoded first. Loaded both ways, with pieces of every size
// (so that lines start and end at every place in a piece and in the
// sixty-four bytes the splitter looks at together), each setting that changes
// how a line is read, and cells in and out of the fixed ones, every file
// must give the same rows, columns and cells, each stored as narrow or wide
// as the other way stores it.
TEST_F(ImportTest, LinesReadFromTheBytesFillTheGridAsDecodedLinesDo) {
  const TByteCase cases[] = {
      {"plain", "a,b,c\r\nd,e,f\r\n", u','},
      {"accents in utf-8", "Kw\xC3\xAAvo\xC3\xABl,Grey Go-away-bird,\xC3\x80\xC2\xA0\xC3\xBF\r\n\xC2\x80,2,3\r\n",
       u','},
      {"windows-1252 and utf-8 lines in one file",
       "Kw\xEAvo\xEBl,1\r\nKw\xC3\xAAvo\xC3\xABl,2\r\n\x80uro \x9F,3\r\nplain,4\r\n", u','},
      {"beyond latin-1", "\xE2\x82\xAC,euro\r\nplain,line\r\n\xE4\xB8\xAD,\xF0\x9F\x90\xA6\r\nlast,one\r\n", u','},
      {"byte sequences utf-8 does not allow",
       "a\xC3,b\r\nc,\xC3\r\nd\xAA,e\r\n\xC0\xAA,f\r\n\xC3\xC3\xA9,g\r\nh,\xED\xA0\x80\r\ni,j\xC3", u','},
      {"quotes", "a,\"b,c\",d\r\ne,\"f\"\"g\",h\r\n\"open,i\r\nj,\"k\"\r\n", u','},
      {"line breaks", "a,b\nc,d\r\ne,f\rg,h\n\r\r\ni,j\r\n\r\nk", u','},
      {"ctrl-z",
       "a,b\r\nc,d\x1a"
       "e,f\r\n",
       u','},
      {"empty fields and lines", ",,a,,\r\n,,,\r\n\r\nb\r\n,\r\n", u','},
      {"tildes", "a~b,c\r\nd,e~\r\n~,f\r\n", u','},
      {"byte-order mark first and later",
       "\xEF\xBB\xBF"
       "a,b\r\nc,d\r\n\xEF\xBB\xBF"
       "e,f\r\ng,h\r\n",
       u','},
      {"byte-order mark after a plain line",
       "a,b\r\n\xEF\xBB\xBF"
       "c,d\r\n",
       u','},
      {"byte-order mark in a windows-1252 piece",
       "a,b\r\n\xEF\xBB\xBF"
       "c,d\r\n\xE9,e\r\n",
       u','},
      {"byte-order mark between a lone CR and an LF in a windows-1252 piece", "a,b\r\xEF\xBB\xBF\nc\xF8,d\r\n", u','},
      {"nul bytes", "a\0b,c\r\n\0,d\r\n", u','},
      {"semicolons", "x;y;z\r\n1,5;2,5;3\r\n\xC3\xA9;;\r\n", u';'},
      {"tabs", "a\tb\r\nc\td\r\n", u'\t'},
      {"no separator", "alpha\r\nbeta\r\n", QChar()},
      {"forms at every place in a block",
       Repeated("0123456789abcd\xC3\xA9,x\r\n0123456789abcde\xC3\xA9,y\r\n0123456789abcdef\xC3\xA9\r\n", 3) +
           "0123456789abcde\xC3,z\r\n",
       u','},
      {"forms across the end of the bytes looked at together",
       Repeated(QByteArray(62, 'a') + "\xC3\xA9,x\r\n" + QByteArray(63, 'b') + "\xC3\xA9,y\r\n" + QByteArray(64, 'c') +
                    "\xC2\xA0\r\n",
                2) +
           QByteArray(63, 'd') + "\xC3,z\r\n",
       u','},
      {"many lines", Repeated("name \xC3\xA9 1,22,,333,\r\nx,\"q\",y\r\nlong line of plain text,with,fields\r\n", 40),
       u','},
      {"a row too long for a block", "a," + QByteArray(70'000, 'x') + ",\xC3\xA9\r\nb,c\r\n", u',', false},
  };
  struct TWay {
    qsizetype pieceBytes;
    bool named;
    bool tilde;
    bool fixedCells;
    int skip;
  };
  std::vector<TWay> ways;
  for (qsizetype piece : {qsizetype(0), qsizetype(1), qsizetype(7), qsizetype(16), qsizetype(33)})
    for (bool named : {false, true})
      for (bool tilde : {false, true})
        for (bool fixedCells : {true, false})
          for (int skip : {-1, 1}) ways.push_back({piece, named, tilde, fixedCells, skip});

  const auto load = [&](const QString& path, const TByteCase& c, const TWay& way, bool decodeEveryLine,
                        TImportGrid& grid) {
    grid.SetColCount(2);
    grid.SetRowCount(2);
    grid.SetFixedCols(way.fixedCells ? 0 : 1);
    grid.SetFixedRows(way.fixedCells ? 0 : 1);
    ImportDelimitedFile(grid, grid.Store(), path,
                        {.Separator = way.named ? c.separator : QChar(),
                         .FixedCellsInFiles = way.fixedCells,
                         .TildeLineBreaks = way.tilde,
                         .SkipColumn = way.skip,
                         .DecodeEveryLine = decodeEveryLine,
                         .PieceBytes = way.pieceBytes});
  };
  for (const TByteCase& c : cases) {
    const QString path = Write(c.file);
    for (const TWay& way : ways) {
      if (!c.everyPieceSize && way.pieceBytes != 0) continue;
      const std::string name = std::string(c.name) + ", pieces of " + std::to_string(way.pieceBytes) +
                               (way.named ? ", named" : ", detected") + (way.tilde ? ", tilde breaks" : "") +
                               (way.fixedCells ? "" : ", below the fixed cells") +
                               (way.skip >= 0 ? ", a column skipped" : "");
      TImportGrid bytes;
      TImportGrid decoded;
      load(path, c, way, false, bytes);
      load(path, c, way, true, decoded);
      ASSERT_EQ(bytes.RowCount(), decoded.RowCount()) << name;
      ASSERT_EQ(bytes.ColCount(), decoded.ColCount()) << name;
      for (int r = 0; r < decoded.RowCount(); ++r) {
        for (int col = 0; col <= decoded.ColCount(); ++col) {
          ASSERT_EQ(bytes.GetCellText(col, r), decoded.GetCellText(col, r))
              << name << " at (" << col << ", " << r << ")";
          ASSERT_EQ(Narrow(bytes.Store().TextView(col, r)), Narrow(decoded.Store().TextView(col, r)))
              << name << " at (" << col << ", " << r << ")";
        }
      }
    }
  }
}

// The rows read from the bytes are the ones a decoded line gives: checked
// against the cells themselves, so that a fault both ways share shows too.
TEST_F(ImportTest, PlainLinesReadFromTheBytesHoldTheirTexts) {
  TImportGrid grid;
  grid.SetColCount(1);
  grid.SetRowCount(1);
  ImportDelimitedFile(grid, grid.Store(),
                      Write("Kw\xC3\xAAvo\xC3\xABl,Grey Go-away-bird,3,,\r\n"
                            "0123456789abcde\xC3\xA9,\xC3\xBF\xC2\x80,,x\r\n"
                            ",,\r\n"
                            "last"),
                      {.Separator = u',', .PieceBytes = 8});
  const Rows want = {{S("Kwêvoël"), "Grey Go-away-bird", "3"},
                     {S("0123456789abcdeé"), QString(QChar(0xFF)) + QChar(0x80), "", "x"},
                     {},
                     {"last"}};
  ASSERT_EQ(grid.RowCount(), 4);
  EXPECT_EQ(grid.ColCount(), 4);
  for (int r = 0; r < 4; ++r)
    for (int col = 0; col < 5; ++col) {
      const QString expected = col < static_cast<int>(want[r].size()) ? want[r][col] : QString();
      EXPECT_EQ(grid.GetCellText(col, r), expected) << "(" << col << ", " << r << ")";
      if (!expected.isEmpty()) EXPECT_TRUE(Narrow(grid.Store().TextView(col, r))) << "(" << col << ", " << r << ")";
    }
}

namespace {

struct TPlainSplit {
  qsizetype next = -1;
  std::vector<QByteArray> fields;
  int separated = 0;
  qsizetype forms = 0;
  bool operator==(const TPlainSplit&) const = default;
};

// The line at start split as the rules say, a byte at a time.
TPlainSplit SplitByTheRules(const QByteArray& bytes, qsizetype start, char sep, bool tilde) {
  qsizetype end = bytes.indexOf('\r', start);
  if (end < 0) end = bytes.size();
  TPlainSplit split;
  for (qsizetype k = start; k < end; ++k) {
    const auto c = static_cast<unsigned char>(bytes[k]);
    if (c == '"' || c == '\n' || (tilde && c == '~')) return {};
    if (c < 0x80) continue;
    // Beyond ASCII only the two-byte forms of Latin-1 characters.
    if ((c != 0xC2 && c != 0xC3) || k + 1 >= end || (static_cast<unsigned char>(bytes[k + 1]) & 0xC0) != 0x80)
      return {};
    ++split.forms;
    ++k;
  }
  qsizetype fieldStart = start;
  for (qsizetype k = start; k < end; ++k) {
    if (bytes[k] != sep) continue;
    split.fields.push_back(bytes.mid(fieldStart, k - fieldStart));
    fieldStart = k + 1;
  }
  split.separated = static_cast<int>(split.fields.size());
  if (end > fieldStart) split.fields.push_back(bytes.mid(fieldStart, end - fieldStart));
  split.next = end == bytes.size() ? end : end + 1 + (end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 1 : 0);
  return split;
}

TPlainSplit SplitBy(TPlainLineSplitter& splitter, const QByteArray& bytes, qsizetype start) {
  TPlainSplit split;
  split.next = splitter.Split(bytes.constData(), bytes.size(), start);
  if (split.next < 0) return {};
  for (const TCellStore::TLatin1Bytes& f : splitter.Fields()) split.fields.emplace_back(f.Bytes, f.Size);
  split.separated = splitter.Separated();
  split.forms = splitter.Forms();
  return split;
}

}  // namespace

// The splitter looks at sixty-four bytes together, with the instructions
// the processor has; a byte at a time, sixteen or thirty-two at a time, it
// must split every line as the rules say. Random lines of the bytes that
// matter (separators, line breaks, quotes, tildes, lead and continuation
// bytes and others beyond ASCII), long enough to cross several windows, and
// lines that put each of those bytes at each window's edge.
TEST(PlainLineSplitter, EveryWaySplitsLinesAsTheRulesSay) {
  std::vector<TPlainLineSplitter::TWay> ways = {TPlainLineSplitter::wyBytes};
#if defined(__x86_64__)
  ways.push_back(TPlainLineSplitter::wySse2);
  if (__builtin_cpu_supports("avx2")) ways.push_back(TPlainLineSplitter::wyAvx2);
#endif
  std::vector<QByteArray> inputs;
  const QByteArray special[] = {",",        "\t",       "\r",   "\r\n", "\n",           "\"",   "~",
                                "\xC3\xA9", "\xC2\x80", "\xC3", "\xA9", "\xE2\x82\xAC", "\xFF", QByteArray(1, '\0')};
  for (const QByteArray& b : special)
    for (qsizetype at = 56; at < 136; ++at) inputs.push_back(QByteArray(at, 'a') + b + "bc,d\r\nxy" + b);
  unsigned seed = 2024;
  const auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (int i = 0; i < 3000; ++i) {
    QByteArray bytes;
    const unsigned length = next(4) == 0 ? next(400) : next(90);
    while (bytes.size() < length)
      bytes += next(3) == 0 ? special[next(std::size(special))] : QByteArray(1, char('a' + next(26)));
    inputs.push_back(bytes);
  }
  for (const char sep : {',', '\t'}) {
    for (const bool tilde : {false, true}) {
      std::vector<TPlainLineSplitter> splitters;
      for (const TPlainLineSplitter::TWay way : ways) splitters.emplace_back(QChar(sep), tilde, way);
      for (const QByteArray& bytes : inputs) {
        // Every line of it, as the import goes through the plain ones.
        for (qsizetype start = 0; start < bytes.size();) {
          const TPlainSplit want = SplitByTheRules(bytes, start, sep, tilde);
          for (std::size_t w = 0; w < ways.size(); ++w)
            ASSERT_EQ(SplitBy(splitters[w], bytes, start), want)
                << "way " << int(ways[w]) << ", separator " << int(sep) << (tilde ? ", tilde breaks" : "") << ", from "
                << start << " of " << bytes.toPercentEncoding().constData();
          const qsizetype lineEnd = bytes.indexOf('\r', start);
          if (lineEnd < 0) break;
          start = lineEnd + 1 + (lineEnd + 1 < bytes.size() && bytes[lineEnd + 1] == '\n' ? 1 : 0);
        }
      }
    }
  }
}

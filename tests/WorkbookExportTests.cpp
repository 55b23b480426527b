/*
 * Tests workbook export from the cell grid in two ways: against a recording fake of the
 * spreadsheet automation server, and against the registered server writing real .xls and .xlsx
 * files. In the fake, an app, its books, a book, its sheet collections, its sheets and one range
 * are linked objects. Each logs its calls as text into the shared Calls list, so a test can
 * compare the whole order of calls. TOleServerOverride swaps the factory for kSpreadsheetProgId
 * for the test's scope. Real files are read back by an external Python reader and compared cell by
 * cell through ReadAs, or by a SHA-256 digest for the large grid.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "TestUtil.h"
#include "app/Main.h"
#include "grid/GridError.h"
#include "workbook/SheetLimits.h"
#include "platform/Automation.h"
#include "workbook/SpreadsheetServer.h"
#include "workbook/WorkbookContent.h"

using namespace qbx;

namespace {

// ---- The independent readers (xlrd, openpyxl) ----

QJsonArray ReadWorkbook(const QString& mode, const QString& path) {
  // Runs the reader script with the configured Python, passing the mode and the path, and waits up
  // to five minutes. A crash, a timeout or a nonzero exit records a non-fatal failure with the
  // reader's error output and returns an empty array, so the caller's sheet-count ASSERT then
  // stops the test.
  QProcess reader;
  reader.start(QStringLiteral(QBX_PYTHON3), {QStringLiteral(QBX_WORKBOOK_READER), mode, path});
  if (!reader.waitForFinished(300000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
    ADD_FAILURE() << "reader failed on " << path.toStdString() << ": " << reader.readAllStandardError().toStdString();
    return {};
  }
  return QJsonDocument::fromJson(reader.readAllStandardOutput()).object().value(u"sheets").toArray();
}

// Rows or cells past the end of what the reader reported count as an empty text, so a missing
// trailing cell compares equal to an exported empty one.
QJsonValue CellOf(const QJsonObject& sheet, int row, int col) {
  const QJsonArray rows = sheet.value(u"rows").toArray();
  if (row >= rows.size()) return QString();
  const QJsonArray cells = rows[row].toArray();
  return col < cells.size() ? cells[col] : QJsonValue(QString());
}

// What a reader should find for an exported text: numbers for number-like
// texts, the text otherwise, empty for empty.
QJsonValue ReadAs(const QString& text) {
  // Uses the same ReadCellNumber rule as the export, so "231" is expected back as 231.0 and "007"
  // as the text "007".
  double number = 0;
  if (ReadCellNumber(text, number)) return number;
  return text;
}

// ---- A recording stand-in for the spreadsheet server ----

QString Show(const TVariant& v) {
  // Gives the log's form of an argument: an array as rows by columns, so a 120-row, 9-column block
  // shows as <120x9>. A string is shown in single quotes.
  if (v.IsArray()) return QStringLiteral("<%1x%2>").arg(v.AsArray().Rows).arg(v.AsArray().Cols);
  if (v.IsInteger()) return QString::number(v.AsInteger());
  if (v.IsString()) return u'\'' + v.AsString() + u'\'';
  return v.IsObject() ? QStringLiteral("object") : QStringLiteral("empty");
}

// Each object holds a reference to this fake and writes into its Calls and Block, so the fake must
// outlive every object App() hands out.
struct TFakeServer {
  using TAnswer = std::function<TVariant(const QString& member, const std::vector<TVariant>& args)>;

  class TObject : public IAutoObject {
   public:
    TObject(TFakeServer& server, QString label, TAnswer answer)
        : server_(server), label_(std::move(label)), answer_(std::move(answer)) {}
    TVariant Invoke(const QString& member, TInvokeKind kind, const std::vector<TVariant>& args) override {
      QString call = label_ + u'.' + member;
      QStringList shown;
      // For a property put the last argument is the new value, so it is left out of the list and
      // shown after " := ". A put of one array on range.Value therefore logs "range.Value :=
      // <120x9>", a get logs "newSheet.Range['A1:I120']" and a method logs
      // "book.SaveAs('/tmp/list.xls')".
      for (std::size_t i = 0; i + (kind == TInvokeKind::ikPropertyPut ? 1 : 0) < args.size(); ++i) shown << Show(args[i]);
      if (kind == TInvokeKind::ikMethod) call += u'(' + shown.join(u',') + u')';
      if (kind == TInvokeKind::ikPropertyGet) call += u'[' + shown.join(u',') + u']';
      if (kind == TInvokeKind::ikPropertyPut) call += QStringLiteral(" := ") + Show(args.back());
      // The call is logged before the failure check, so a failing call still appears in Calls.
      server_.Calls << call;
      // Fails only on an exact match of the whole logged call, arguments included.
      if (call == server_.FailAt) throw EOleError(QStringLiteral("The disk is full"));
      return answer_(member, args);
    }

   private:
    TFakeServer& server_;
    QString label_;
    TAnswer answer_;
  };

  TAutoRef Make(const QString& label, TAnswer answer) { return std::make_shared<TObject>(*this, label, std::move(answer)); }

  // An application whose workbooks collection opens a book with the given
  // sheets, or nothing when the file is to be new.
  TAutoRef App() {
    // Every sheet hands back this one range, and whatever is put into it, the last argument, lands
    // in Block for the test to inspect.
    auto range = Make(QStringLiteral("range"), [this](const QString&, const std::vector<TVariant>& args) -> TVariant {
      Block = args.back();
      return {};
    });
    // A sheet answers Name with its name and every other member, such as Range, with the shared
    // range.
    auto sheet = [this, range](const QString& label, const QString& name) {
      return Make(label, [name, range](const QString& member, const std::vector<TVariant>&) -> TVariant {
        if (member == u"Name") return name;
        return range;
      });
    };
    // Whatever Add is called on returns this sheet, whose name is Sheet9.
    auto newSheet = sheet(QStringLiteral("newSheet"), QStringLiteral("Sheet9"));
    std::vector<TAutoRef> sheets;
    // Labels run sheet1, sheet2, … so that Sheets[i] with its 1-based index returns the sheet
    // labelled sheet i.
    for (std::size_t i = 0; i < ExistingSheets.size(); ++i)
      sheets.push_back(sheet(QStringLiteral("sheet%1").arg(i + 1), ExistingSheets[i]));
    // Count gives the number of existing sheets, which is 0 when FileExists is false and
    // ExistingSheets is empty. Any other member, Add included, returns newSheet.
    auto collection = [this, newSheet, n = int(sheets.size())](const QString& label) {
      return Make(label, [newSheet, n](const QString& member, const std::vector<TVariant>&) -> TVariant {
        if (member == u"Count") return n;
        return newSheet;
      });
    };
    // Sheets without arguments is the collection; with an index it is that sheet, counted from 1.
    // An index past the list makes sheets.at throw.
    auto book = Make(QStringLiteral("book"), [collection, sheets](const QString& member, const std::vector<TVariant>& args) -> TVariant {
      if (member == u"WorkSheets") return collection(QStringLiteral("worksheets"));
      if (member == u"Sheets" && args.empty()) return collection(QStringLiteral("sheets"));
      if (member == u"Sheets") return sheets.at(std::size_t(args[0].AsInteger() - 1));
      return {};
    });
    auto books = Make(QStringLiteral("books"), [this, book](const QString& member, const std::vector<TVariant>&) -> TVariant {
      // An empty answer from Open stands for a file that is not there; Add, and Open of an
      // existing file, both return the same book.
      if (member == u"Open" && !FileExists) return {};
      return book;
    });
    return Make(QStringLiteral("app"), [books](const QString& member, const std::vector<TVariant>&) -> TVariant {
      if (member == u"WorkBooks") return books;
      return {};
    });
  }

  // Names of the sheets the opened book holds, in order.
  std::vector<QString> ExistingSheets;
  // Whether books.Open finds the file; when false it returns an empty answer.
  bool FileExists = false;
  // The exact logged call at which Invoke throws "The disk is full"; an empty value never matches
  // a logged call, since each has a label and a dot.
  QString FailAt;
  QStringList Calls;
  // The last argument of the last call made on the range.
  TVariant Block;
};

// Each cell holds its own position as "r<row>c<col>". SetCellText takes the column first, so
// column 3 of row 119 reads "r119c3".
std::unique_ptr<TCellGrid> TextGrid(int cols, int rows) {
  auto grid = std::make_unique<TCellGrid>();
  grid->SetColCount(cols);
  grid->SetRowCount(rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) grid->SetCellText(c, r, QStringLiteral("r%1c%2").arg(r).arg(c));
  return grid;
}

}  // namespace

// Letters count in base 26 with no zero digit: 26 is Z, 27 is AA, 702 = 26 + 26·26 is ZZ, 703 is
// AAA. RangeAddress takes columns then rows.
TEST(WorkbookExport, ColumnLettersAndRangeAddress) {
  const struct {
    int n;
    const char* letters;
  } cases[] = {{1, "A"}, {9, "I"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}};
  for (const auto& c : cases) EXPECT_EQ(ColumnLetters(c.n), QString::fromLatin1(c.letters)) << c.n;
  EXPECT_EQ(RangeAddress(9, 120), QStringLiteral("A1:I120"));
}

// Accepted texts are plain decimals. A leading zero, a plus sign, an exponent, spaces, a comma, a
// bare or trailing point, "-0" and 16 digits are all refused, while 15 digits pass.
TEST(WorkbookExport, OnlyTextsThatReadAsTheSameNumberBecomeNumbers) {
  const struct {
    const char16_t* text;
    bool number;
    double value;
  } cases[] = {
      {u"0", true, 0},           {u"231", true, 231},      {u"-3", true, -3},       {u"12.5", true, 12.5},
      {u"0.25", true, 0.25},     {u"-0.5", true, -0.5},    {u"1.50", true, 1.5},    {u"123456789012345", true, 123456789012345.0},
      {u"007", false, 0},        {u"+5", false, 0},        {u"1e5", false, 0},      {u" 12", false, 0},
      {u"12 ", false, 0},        {u"1,5", false, 0},       {u".5", false, 0},       {u"5.", false, 0},
      {u"-0", false, 0},         {u"-", false, 0},         {u"1234567890123456", false, 0},
      {u"0x10", false, 0},       {u"inf", false, 0},       {u"12:30", false, 0},    {u"\u0661\u0662", false, 0},
  };
  for (const auto& c : cases) {
    // Starting at -1 means the "0" case passes only if ReadCellNumber actually writes its result.
    double value = -1;
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(ReadCellNumber(text, value), c.number) << text.toStdString();
    if (c.number) EXPECT_EQ(value, c.value) << text.toStdString();
  }
}

TEST(WorkbookExport, NewWorkbookCallsTheServerInOrderWithTheWholeGridInOneBlock) {
  TFakeServer fake;
  TOleServerOverride use(kSpreadsheetProgId, [&] { return fake.App(); });
  auto grid = TextGrid(9, 120);
  // A CR LF inside the text and a trailing CR; the block at row 5, column 2 must read
  // "two\nlines", so every CR is dropped.
  grid->SetCellText(2, 5, QStringLiteral("two\r\nlines\r"));
  grid->ExportToWorkbook(QStringLiteral("/tmp/list.xls"));

  EXPECT_EQ(fake.Calls, (QStringList{"app.WorkBooks()", "books.Add()", "book.WorkSheets()", "worksheets.Add()",
                                     "newSheet.Range['A1:I120']", "range.Value := <120x9>", "book.SaveAs('/tmp/list.xls')",
                                     "app.Quit()"}));
  // The block is indexed row first, so At(0, 8) is the ninth column of the first row.
  const TVariantArray& block = fake.Block.AsArray();
  EXPECT_EQ(block.At(0, 0).AsString(), QStringLiteral("r0c0"));
  EXPECT_EQ(block.At(0, 8).AsString(), QStringLiteral("r0c8"));
  EXPECT_EQ(block.At(119, 3).AsString(), QStringLiteral("r119c3"));
  EXPECT_EQ(block.At(5, 2).AsString(), QStringLiteral("two\nlines"));
  // The export must restore any busy cursor it set.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Sheets 1 and 3 are both named Birds. The log shows each sheet's name being read and a matching
// sheet fetched again, and the range being taken from sheet3, the last match. The book is then
// saved with Save, not SaveAs.
TEST(WorkbookExport, NamedSheetOfAnExistingFileIsTheLastOfThatNameAndTheFileIsSavedInPlace) {
  TFakeServer fake;
  fake.FileExists = true;
  fake.ExistingSheets = {QStringLiteral("Birds"), QStringLiteral("Areas"), QStringLiteral("Birds")};
  TOleServerOverride use(kSpreadsheetProgId, [&] { return fake.App(); });
  auto grid = TextGrid(3, 2);
  grid->ExportToWorkbookSheet(QStringLiteral("/tmp/club.xls"), QStringLiteral("Birds"));

  EXPECT_EQ(fake.Calls, (QStringList{"app.WorkBooks()", "books.Open('/tmp/club.xls')", "book.Sheets()", "sheets.Count()",
                                     "book.Sheets[1]", "sheet1.Name()", "book.Sheets[1]",
                                     "book.Sheets[2]", "sheet2.Name()",
                                     "book.Sheets[3]", "sheet3.Name()", "book.Sheets[3]",
                                     "sheet3.Range['A1:C2']", "range.Value := <2x3>", "book.Save()", "app.Quit()"}));
}

// Open answers empty because FileExists is false, so the export asks for WorkBooks again, adds a
// book and a worksheet, and names the new sheet through a property put.
TEST(WorkbookExport, NamedSheetOfANewFileIsAddedAndNamed) {
  TFakeServer fake;
  TOleServerOverride use(kSpreadsheetProgId, [&] { return fake.App(); });
  TextGrid(1, 1)->ExportToWorkbookSheet(QStringLiteral("/tmp/new.xls"), QStringLiteral("Birds"));
  EXPECT_EQ(fake.Calls, (QStringList{"app.WorkBooks()", "books.Open('/tmp/new.xls')", "app.WorkBooks()", "books.Add()",
                                     "book.Sheets()", "sheets.Count()", "book.WorkSheets()", "worksheets.Add()",
                                     "newSheet.Name := 'Birds'", "newSheet.Range['A1:A1']", "range.Value := <1x1>",
                                     "book.SaveAs('/tmp/new.xls')", "app.Quit()"}));
}

TEST(WorkbookExport, WithoutAServerTheExportFailsWithItsMessageAndTheNormalCursor) {
  // Both a missing factory and one that throws must turn into the same grid error. Each override
  // is scoped to one loop pass.
  const TAutoFactory cases[] = {nullptr, []() -> TAutoRef { throw EOleError(QStringLiteral("Server execution failed")); }};
  for (const TAutoFactory& factory : cases) {
    TOleServerOverride use(kSpreadsheetProgId, factory);
    test::TScratch dir;
    try {
      TextGrid(2, 2)->ExportToWorkbook(dir.Path() + QStringLiteral("x.xls"));
      ADD_FAILURE() << "no error";
    } catch (const ECellGridError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Excel OLE server not found"));
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // A failed start must leave no file behind.
    EXPECT_TRUE(QDir(dir.Path()).isEmpty());
  }
}

TEST(WorkbookExport, AFailingCallReachesTheCallerUnchangedAfterTheServerIsToldToQuit) {
  TFakeServer fake;
  // Failing at SaveAs checks that the server's own error reaches the caller with its message
  // unchanged and that app.Quit is still the last call.
  fake.FailAt = QStringLiteral("book.SaveAs('/tmp/list.xls')");
  TOleServerOverride use(kSpreadsheetProgId, [&] { return fake.App(); });
  try {
    TextGrid(2, 2)->ExportToWorkbook(QStringLiteral("/tmp/list.xls"));
    ADD_FAILURE() << "no error";
  } catch (const EOleError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("The disk is full"));
  }
  EXPECT_EQ(fake.Calls.back(), QStringLiteral("app.Quit()"));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// ---- Our server writing real files ----

class ServerFileTest : public ::testing::TestWithParam<const char*> {
 protected:
  // The base name with the format under test, e.g. "list.xlsx".
  QString Target(const QString& base) const { return dir.Path() + base + QString::fromLatin1(GetParam()); }
  // Hidden files are listed too, so a temporary file left beside the export would show up.
  QStringList Files() const { return QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden); }
  test::TScratch dir;
};

// A main window's list as a user leaves it: ticks, a line break typed with
// CR LF, accented and non-Latin text, a code with leading zeros, numbers in
// the key column, and texts long enough that the .xls string table
// continues over several records.
TEST_P(ServerFileTest, MainWindowListReadsBackCellForCell) {
  dir.File(QStringLiteral("devurezi.txt"),
           "Afrikaans,English,Code,Key,s,h,No,Count,Breeding,Notes\r\n"
           "Volstruis,Common Ostrich,3,1,,,,,,\r\n"
           "Kw\xC3\xAAvo\xC3\xABl,Grey Go-away-bird,1,231,,,,,,\r\n"
           "Hadeda,Hadeda Ibis,1,38,,,,,,\r\n");
  dir.File(QStringLiteral("areas.txt"), "Rietvlei\r\n");
  dir.File(QStringLiteral("defaults.txt"), "Observer=Ann Smith\r\nLanguage=Afrikaans\r\n");
  // Dialogs are scripted for the window's lifetime through the override.
  TScriptedDialogs dialogs;
  TDialogsOverride useDialogs(dialogs);
  TF_Main window(dir.Path());
  window.show();
  TCellGrid& list = *window.List;
  ASSERT_EQ(list.RowCount(), 4);
  // SetCheckState takes the column first. The ticks at column 3 of row 1 and column 4 of row 3
  // read back as "Yes", while the unticked column 4 of row 1 reads back empty.
  list.SetCheckState(3, 1, true);
  list.SetCheckState(4, 3, true);
  list.SetCellText(4, 2, QStringLiteral("maybe"));
  list.SetCellText(8, 1, QStringLiteral("pair\r\nwith young"));
  list.SetCellText(5, 1, QStringLiteral("007"));
  list.SetCellText(6, 2, QStringLiteral("2.5"));
  list.SetCellText(6, 3, QStringLiteral("=1+1"));  // stays a text, never a formula
  list.SetCellText(5, 3, QString(kMaxCellText - 2, u'x') + QStringLiteral("\U0001F426"));  // wide, at the limit
  list.SetCellText(8, 3, QString(20000, u'\u00E9'));
  ASSERT_EQ(list.GetCellText(5, 3).size(), kMaxCellText);

  const QString path = Target(QStringLiteral("list"));
  list.ExportToWorkbook(path);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // Only the three input files and the export remain, so no temporary file is left behind.
  EXPECT_EQ(Files(), (QStringList{"areas.txt", "defaults.txt", "devurezi.txt", QFileInfo(path).fileName()}));
  // Written beside under a private temporary name, it still ends up with
  // the permissions any new file there gets.
  EXPECT_EQ(QFileInfo(path).permissions(), QFileInfo(dir.Path() + QStringLiteral("areas.txt")).permissions());

  const QJsonArray sheets = ReadWorkbook(QStringLiteral("cells"), path);
  ASSERT_EQ(sheets.size(), 1);
  const QJsonObject sheet = sheets[0].toObject();
  EXPECT_EQ(sheet.value(u"rows").toArray().size(), list.RowCount());
  // What is compared is the grid's output text with CRs removed, not the text as typed; a tick,
  // for instance, becomes "Yes".
  for (int r = 0; r < list.RowCount(); ++r)
    for (int c = 0; c < list.ColCount(); ++c)
      EXPECT_EQ(CellOf(sheet, r, c), ReadAs(list.CellOutputText(c, r).remove(u'\r'))) << r << "," << c;
  // What that means for the secretary opening the file:
  EXPECT_EQ(CellOf(sheet, 0, 3), QJsonValue(QStringLiteral("s")));
  EXPECT_EQ(CellOf(sheet, 1, 3), QJsonValue(QStringLiteral("Yes")));
  EXPECT_EQ(CellOf(sheet, 1, 4), QJsonValue(QString()));
  EXPECT_EQ(CellOf(sheet, 3, 4), QJsonValue(QStringLiteral("Yes")));
  EXPECT_EQ(CellOf(sheet, 2, 4), QJsonValue(QStringLiteral("maybe")));
  EXPECT_EQ(CellOf(sheet, 1, 8), QJsonValue(QStringLiteral("pair\nwith young")));
  EXPECT_EQ(CellOf(sheet, 2, 0), QJsonValue(QStringLiteral("Kw\u00EAvo\u00EBl")));
  EXPECT_EQ(CellOf(sheet, 2, 2), QJsonValue(231.0));
  EXPECT_EQ(CellOf(sheet, 1, 5), QJsonValue(QStringLiteral("007")));
  EXPECT_EQ(CellOf(sheet, 2, 6), QJsonValue(2.5));
  EXPECT_EQ(CellOf(sheet, 3, 6), QJsonValue(QStringLiteral("=1+1")));
}

TEST_P(ServerFileTest, ATextBeyondTheCellLimitFailsTheExportAndLeavesTheOldFile) {
  // An existing file with known bytes, which a failed export must leave as it was.
  const QString path = dir.File(QStringLiteral("list") + QString::fromLatin1(GetParam()), "the workbook of yesterday");
  auto grid = TextGrid(2, 2);
  // Cell B2, one unit over the limit; the message below puts the limit at 32767.
  grid->SetCellText(1, 1, QString(kMaxCellText + 1, u'a'));
  try {
    grid->ExportToWorkbook(path);
    ADD_FAILURE() << "no error";
  } catch (const EOleError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Cell B2 holds 32768 characters; a workbook cell holds at most 32767"));
  }
  EXPECT_EQ(test::ReadBytes(path), QByteArray("the workbook of yesterday"));
  EXPECT_EQ(Files(), QStringList{QFileInfo(path).fileName()});
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_P(ServerFileTest, AFolderThatIsNotThereFailsWithTheFileName) {
  // The subfolder does not exist, so creating the file fails; the message must start with the full
  // path.
  const QString path = dir.Path() + QStringLiteral("no such folder/list") + QString::fromLatin1(GetParam());
  try {
    TextGrid(2, 2)->ExportToWorkbook(path);
    ADD_FAILURE() << "no error";
  } catch (const EOleError& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot create file ") + path)) << e.what();
  }
  EXPECT_TRUE(QDir(dir.Path()).isEmpty());
}

TEST_P(ServerFileTest, NamedSheetGoesIntoANewFileButAnExistingFileIsNotOverwritten) {
  const QString path = Target(QStringLiteral("club"));
  TextGrid(2, 3)->ExportToWorkbookSheet(path, QStringLiteral("Birds"));
  const QJsonArray sheets = ReadWorkbook(QStringLiteral("cells"), path);
  ASSERT_EQ(sheets.size(), 1);
  EXPECT_EQ(sheets[0].toObject().value(u"name").toString(), QStringLiteral("Birds"));
  EXPECT_EQ(CellOf(sheets[0].toObject(), 2, 1), QJsonValue(QStringLiteral("r2c1")));

  // Opening a file would mean keeping its other sheets, which this server
  // cannot read; it refuses instead of writing a new workbook over it.
  const QByteArray before = test::ReadBytes(path);
  // The file now exists, so a second export to a named sheet is refused with an EOleError and the
  // bytes stay the same.
  EXPECT_THROW(TextGrid(2, 3)->ExportToWorkbookSheet(path, QStringLiteral("Birds")), EOleError);
  EXPECT_EQ(test::ReadBytes(path), before);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// 30,000 rows of distinct texts: the .xls Workbook stream passes 7 MB, more
// than the 109 allocation-table sectors the compound file's header can list,
// so the file needs the extended table. The readers compare by digest.
TEST_P(ServerFileTest, LargeGridReadsBackWhole) {
  constexpr int kRows = 30000;
  constexpr int kCols = 9;
  auto grid = std::make_unique<TCellGrid>();
  grid->SetColCount(kCols);
  grid->SetRowCount(kRows);
  QCryptographicHash digest(QCryptographicHash::Sha256);
  // The digest must match byte for byte what the reader hashes: each cell is "s:" plus its text,
  // cells are joined by 0x1F, each row ends in 0x1E, and all of it is UTF-8.
  for (int r = 0; r < kRows; ++r) {
    QStringList row;
    for (int c = 0; c < kCols; ++c) {
      const QString text = QStringLiteral("row %1 column %2 of the big list").arg(r).arg(c);
      grid->SetCellText(c, r, text);
      row << QStringLiteral("s:") + text;
    }
    digest.addData(row.join(QChar(0x1F)).toUtf8());
    digest.addData("\x1e");
  }
  const QString path = Target(QStringLiteral("big"));
  grid->ExportToWorkbook(path);

  const QJsonArray sheets = ReadWorkbook(QStringLiteral("digest"), path);
  ASSERT_EQ(sheets.size(), 1);
  const QJsonObject sheet = sheets[0].toObject();
  EXPECT_EQ(sheet.value(u"rows").toInt(), kRows);
  EXPECT_EQ(sheet.value(u"cols").toInt(), kCols);
  EXPECT_EQ(sheet.value(u"sha256").toString(), QString::fromLatin1(digest.result().toHex()));

  if (QString::fromLatin1(GetParam()) == u".xls") {
    const QByteArray header = test::ReadBytes(path).left(512);
    // The compound file header stores little-endian 32-bit counts. At 0x2C is the number of
    // allocation-table sectors, which must pass the 109 the header can list, and at 0x48 is the
    // number of extension sectors, which must be at least one.
    auto u32 = [&](int at) { return quint32(quint8(header[at])) | quint32(quint8(header[at + 1])) << 8 |
                                    quint32(quint8(header[at + 2])) << 16 | quint32(quint8(header[at + 3])) << 24; };
    EXPECT_GT(u32(0x2C), 109u) << "allocation-table sectors";
    EXPECT_GE(u32(0x48), 1u) << "extension sectors";
  }
}

// Tests are named after the extension without its dot, "xls" and "xlsx".
INSTANTIATE_TEST_SUITE_P(Formats, ServerFileTest, ::testing::Values(".xls", ".xlsx"),
                         [](const auto& info) { return std::string(info.param + 1); });

// Past column ZZ: .xlsx takes the grid; .xls holds 256 columns and says so
// instead of dropping the rest.
TEST(WorkbookExportFiles, ColumnsPastZZFitXlsxButNotXls) {
  test::TScratch dir;
  // 703 columns is one past ZZ, so the last cell, at row 1 and column 702, tests the column
  // letters beyond two.
  auto grid = TextGrid(703, 2);
  grid->ExportToWorkbook(dir.Path() + QStringLiteral("wide.xlsx"));
  const QJsonArray sheets = ReadWorkbook(QStringLiteral("cells"), dir.Path() + QStringLiteral("wide.xlsx"));
  ASSERT_EQ(sheets.size(), 1);
  EXPECT_EQ(CellOf(sheets[0].toObject(), 1, 702), QJsonValue(QStringLiteral("r1c702")));

  try {
    grid->ExportToWorkbook(dir.Path() + QStringLiteral("wide.xls"));
    ADD_FAILURE() << "no error";
  } catch (const EOleError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Sheet Sheet1 has 2 rows and 703 columns; an .xls workbook holds at most 65536 rows and 256 columns"));
  }
  // The refused .xls export must leave no file of its own, only the .xlsx from the first export.
  EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("wide.xlsx")});
}

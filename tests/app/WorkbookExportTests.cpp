#include <gtest/gtest.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <functional>
#include <map>
#include <memory>

#include "TestUtil.h"
#include "app/Main.h"
#include "grid/GridError.h"
#include "platform/Automation.h"
#include "workbook/SheetLimits.h"
#include "workbook/SpreadsheetServer.h"
#include "workbook/WorkbookContent.h"

using namespace qbx;

namespace {

// ---- The independent readers (xlrd, openpyxl) ----

QJsonArray ReadWorkbook(const QString& mode, const QString& path) {
  QProcess reader;
  reader.start(QStringLiteral(QBX_PYTHON3), {QStringLiteral(QBX_WORKBOOK_READER), mode, path});
  if (!reader.waitForFinished(300000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
    ADD_FAILURE() << "reader failed on " << path.toStdString() << ": " << reader.readAllStandardError().toStdString();
    return {};
  }
  return QJsonDocument::fromJson(reader.readAllStandardOutput()).object().value(u"sheets").toArray();
}

QJsonValue CellOf(const QJsonObject& sheet, int row, int col) {
  const QJsonArray rows = sheet.value(u"rows").toArray();
  if (row >= rows.size()) return QString();
  const QJsonArray cells = rows[row].toArray();
  return col < cells.size() ? cells[col] : QJsonValue(QString());
}

// What a reader should find for an exported text: numbers for number-like
// texts, the text otherwise, empty for empty.
QJsonValue ReadAs(const QString& text) {
  double number = 0;
  if (ReadCellNumber(text, number)) return number;
  return text;
}

// ---- A spreadsheet program that keeps its files in memory ----

// Stands in for a spreadsheet program that, unlike ours, also opens the
// workbooks it finds. The tests look at what an export leaves behind: the
// files, their sheets and what each holds, and whether the program was told
// to quit.
struct TMemorySpreadsheet {
  struct TSheet {
    QString Name;
    QStringList Rows;  // each row's cells joined with '|'
    bool operator==(const TSheet&) const = default;
  };
  using TBook = std::vector<TSheet>;

  std::map<QString, TBook> Files;
  QString FullDisk;  // a file whose saving fails as on a full disk
  bool Quit = false;

  TAutoRef App() {
    auto books = Object([this](TObject& o) {
      o.Member(QStringLiteral("Add"), [this](const auto&) { return BookObject(std::make_shared<TOpenBook>()); });
      o.Member(QStringLiteral("Open"), [this](const std::vector<TVariant>& args) -> TVariant {
        const auto file = Files.find(args.at(0).AsString());
        if (file == Files.end()) return {};
        return BookObject(std::make_shared<TOpenBook>(TOpenBook{file->first, file->second}));
      });
    });
    return Object([this, books](TObject& o) {
      o.Member(QStringLiteral("WorkBooks"), [books](const auto&) { return TVariant(books); });
      o.Member(QStringLiteral("Quit"), [this](const auto&) {
        Quit = true;
        return TVariant();
      });
    });
  }

 private:
  class TObject : public TAutoDispatch {
   public:
    using TAutoDispatch::Member;
  };
  struct TOpenBook {
    QString File;  // none for a new book
    TBook Sheets;
  };

  static TAutoRef Object(const std::function<void(TObject&)>& members) {
    auto object = std::make_shared<TObject>();
    members(*object);
    return object;
  }

  TAutoRef SheetObject(std::shared_ptr<TOpenBook> book, std::size_t index) {
    return Object([book, index](TObject& o) {
      o.Member(
          QStringLiteral("Name"), [book, index](const auto&) { return TVariant(book->Sheets.at(index).Name); },
          [book, index](const std::vector<TVariant>& args) { book->Sheets.at(index).Name = args.at(0).AsString(); });
      o.Member(QStringLiteral("Range"), [book, index](const std::vector<TVariant>&) {
        return TVariant(Object([book, index](TObject& range) {
          range.Member(QStringLiteral("Value"), nullptr, [book, index](const std::vector<TVariant>& args) {
            const TVariantArray& block = args.at(0).AsArray();
            QStringList& rows = book->Sheets.at(index).Rows;
            rows.clear();
            for (int r = 0; r < block.Rows; ++r) {
              QStringList cells;
              for (int c = 0; c < block.Cols; ++c) cells << block.At(r, c).AsString();
              rows << cells.join(u'|');
            }
          });
        }));
      });
    });
  }

  TAutoRef BookObject(std::shared_ptr<TOpenBook> book) {
    auto sheets = Object([this, book](TObject& o) {
      o.Member(QStringLiteral("Count"), [book](const auto&) { return TVariant(int(book->Sheets.size())); });
      o.Member(QStringLiteral("Add"), [this, book](const auto&) {
        book->Sheets.push_back({QStringLiteral("Sheet%1").arg(book->Sheets.size() + 1), {}});
        return TVariant(SheetObject(book, book->Sheets.size() - 1));
      });
    });
    auto save = [this, book](const QString& file) {
      if (file.isEmpty() || file == FullDisk) throw EOleError(QStringLiteral("The disk is full"));
      Files[file] = book->Sheets;
      book->File = file;
    };
    return Object([this, book, sheets, save](TObject& o) {
      o.Member(QStringLiteral("WorkSheets"), [sheets](const auto&) { return TVariant(sheets); });
      o.Member(QStringLiteral("Sheets"), [this, book, sheets](const std::vector<TVariant>& args) {
        if (args.empty()) return TVariant(sheets);
        return TVariant(SheetObject(book, std::size_t(args.at(0).AsInteger() - 1)));
      });
      o.Member(QStringLiteral("SaveAs"), [save](const std::vector<TVariant>& args) {
        save(args.at(0).AsString());
        return TVariant();
      });
      o.Member(QStringLiteral("Save"), [book, save](const auto&) {
        save(book->File);
        return TVariant();
      });
    });
  }
};

std::unique_ptr<TCellGrid> TextGrid(int cols, int rows) {
  auto grid = std::make_unique<TCellGrid>();
  grid->SetColCount(cols);
  grid->SetRowCount(rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) grid->SetCellText(c, r, QStringLiteral("r%1c%2").arg(r).arg(c));
  return grid;
}

}  // namespace

TEST(WorkbookExport, ColumnLettersAndRangeAddress) {
  const struct {
    int n;
    const char* letters;
  } cases[] = {{1, "A"},   {9, "I"},    {26, "Z"},    {27, "AA"},    {52, "AZ"},
               {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}};
  for (const auto& c : cases) EXPECT_EQ(ColumnLetters(c.n), QString::fromLatin1(c.letters)) << c.n;
  EXPECT_EQ(RangeAddress(9, 120), QStringLiteral("A1:I120"));
}

TEST(WorkbookExport, OnlyTextsThatReadAsTheSameNumberBecomeNumbers) {
  const struct {
    const char16_t* text;
    bool number;
    double value;
  } cases[] = {
      {u"0", true, 0},
      {u"231", true, 231},
      {u"-3", true, -3},
      {u"12.5", true, 12.5},
      {u"0.25", true, 0.25},
      {u"-0.5", true, -0.5},
      {u"1.50", true, 1.5},
      {u"123456789012345", true, 123456789012345.0},
      {u"007", false, 0},
      {u"+5", false, 0},
      {u"1e5", false, 0},
      {u" 12", false, 0},
      {u"12 ", false, 0},
      {u"1,5", false, 0},
      {u".5", false, 0},
      {u"5.", false, 0},
      {u"-0", false, 0},
      {u"-", false, 0},
      {u"1234567890123456", false, 0},
      {u"0x10", false, 0},
      {u"inf", false, 0},
      {u"12:30", false, 0},
      {u"\u0661\u0662", false, 0},
  };
  for (const auto& c : cases) {
    double value = -1;
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(ReadCellNumber(text, value), c.number) << text.toStdString();
    if (c.number) EXPECT_EQ(value, c.value) << text.toStdString();
  }
}

// A named sheet goes over the last sheet of that name in the file, or into a
// new sheet of that name; the file's other sheets stay as they were, the
// file is saved where it is, and the program is told to quit.
TEST(WorkbookExport, NamedSheetIsTheLastOfThatNameOrANewOneAndTheOtherSheetsStay) {
  using TSheet = TMemorySpreadsheet::TSheet;
  const TSheet birds1{QStringLiteral("Birds"), {QStringLiteral("first")}};
  const TSheet areas{QStringLiteral("Areas"), {QStringLiteral("Rietvlei")}};
  const TSheet birds3{QStringLiteral("Birds"), {QStringLiteral("last")}};
  const QStringList exported{QStringLiteral("r0c0|r0c1|r0c2"), QStringLiteral("r1c0|r1c1|r1c2")};
  const struct {
    const char* name;
    std::vector<TSheet> before;  // none: no such file
    std::vector<TSheet> after;
  } cases[] = {
      {"two sheets of the name", {birds1, areas, birds3}, {birds1, areas, {QStringLiteral("Birds"), exported}}},
      {"none of the name", {areas}, {areas, {QStringLiteral("Birds"), exported}}},
      {"no file", {}, {{QStringLiteral("Birds"), exported}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TMemorySpreadsheet program;
    if (!c.before.empty()) program.Files[QStringLiteral("/tmp/club.xls")] = c.before;
    TOleServerOverride use(kSpreadsheetProgId, [&] { return program.App(); });
    TextGrid(3, 2)->ExportToWorkbookSheet(QStringLiteral("/tmp/club.xls"), QStringLiteral("Birds"));
    ASSERT_EQ(program.Files.size(), 1u) << "no other file written";
    EXPECT_EQ(program.Files.begin()->first, QStringLiteral("/tmp/club.xls"));
    EXPECT_EQ(program.Files.begin()->second, c.after);
    EXPECT_TRUE(program.Quit);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
}

TEST(WorkbookExport, WithoutAServerTheExportFailsWithItsMessageAndTheNormalCursor) {
  const TAutoFactory cases[] = {nullptr,
                                []() -> TAutoRef { throw EOleError(QStringLiteral("Server execution failed")); }};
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
    EXPECT_TRUE(QDir(dir.Path()).isEmpty());
  }
}

TEST(WorkbookExport, AFailingCallReachesTheCallerUnchangedAfterTheServerIsToldToQuit) {
  TMemorySpreadsheet program;
  program.FullDisk = QStringLiteral("/tmp/list.xls");
  TOleServerOverride use(kSpreadsheetProgId, [&] { return program.App(); });
  try {
    TextGrid(2, 2)->ExportToWorkbook(QStringLiteral("/tmp/list.xls"));
    ADD_FAILURE() << "no error";
  } catch (const EOleError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("The disk is full"));
  }
  EXPECT_TRUE(program.Files.empty());
  EXPECT_TRUE(program.Quit);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// ---- Our server writing real files ----

class ServerFileTest : public ::testing::TestWithParam<const char*> {
 protected:
  QString Target(const QString& base) const { return dir.Path() + base + QString::fromLatin1(GetParam()); }
  // The files of the folder, but for the index of the member's lists
  // (records.sqlite and SQLite's files beside it), which the main window
  // keeps in its folder from the start.
  QStringList Files() const {
    QStringList files = QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden);
    files.removeIf([](const QString& name) { return name.startsWith(QStringLiteral("records.sqlite")); });
    return files;
  }
  test::TScratch dir;
};

// Every cell of the grid, header row included, lands in the one sheet of a
// new workbook; a line break typed with CR LF reads back as a plain one.
TEST_P(ServerFileTest, TheWholeGridReadsBackCellForCell) {
  auto grid = TextGrid(9, 120);
  grid->SetCellText(2, 5, QStringLiteral("two\r\nlines\r"));
  const QString path = Target(QStringLiteral("list"));
  grid->ExportToWorkbook(path);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  const QJsonArray sheets = ReadWorkbook(QStringLiteral("cells"), path);
  ASSERT_EQ(sheets.size(), 1);
  const QJsonObject sheet = sheets[0].toObject();
  ASSERT_EQ(sheet.value(u"rows").toArray().size(), 120);
  for (int r = 0; r < 120; ++r) {
    ASSERT_EQ(sheet.value(u"rows").toArray()[r].toArray().size(), 9) << r;
    for (int c = 0; c < 9; ++c)
      EXPECT_EQ(CellOf(sheet, r, c),
                QJsonValue(r == 5 && c == 2 ? QStringLiteral("two\nlines") : QStringLiteral("r%1c%2").arg(r).arg(c)))
          << r << "," << c;
  }
}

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
  TScriptedDialogs dialogs;
  TDialogsOverride useDialogs(dialogs);
  TF_Main window(dir.Path());
  window.show();
  TCellGrid& list = *window.List;
  ASSERT_EQ(list.RowCount(), 4);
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
  EXPECT_EQ(Files(), (QStringList{"areas.txt", "defaults.txt", "devurezi.txt", QFileInfo(path).fileName()}));
  // Written beside under a private temporary name, it still ends up with
  // the permissions any new file there gets.
  EXPECT_EQ(QFileInfo(path).permissions(), QFileInfo(dir.Path() + QStringLiteral("areas.txt")).permissions());

  const QJsonArray sheets = ReadWorkbook(QStringLiteral("cells"), path);
  ASSERT_EQ(sheets.size(), 1);
  const QJsonObject sheet = sheets[0].toObject();
  EXPECT_EQ(sheet.value(u"rows").toArray().size(), list.RowCount());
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
  const QString path = dir.File(QStringLiteral("list") + QString::fromLatin1(GetParam()), "the workbook of yesterday");
  auto grid = TextGrid(2, 2);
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
    auto u32 = [&](int at) {
      return quint32(quint8(header[at])) | quint32(quint8(header[at + 1])) << 8 |
             quint32(quint8(header[at + 2])) << 16 | quint32(quint8(header[at + 3])) << 24;
    };
    EXPECT_GT(u32(0x2C), 109u) << "allocation-table sectors";
    EXPECT_GE(u32(0x48), 1u) << "extension sectors";
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, ServerFileTest, ::testing::Values(".xls", ".xlsx"),
                         [](const auto& info) { return std::string(info.param + 1); });

// Past column ZZ: .xlsx takes the grid; .xls holds 256 columns and says so
// instead of dropping the rest.
TEST(WorkbookExportFiles, ColumnsPastZZFitXlsxButNotXls) {
  test::TScratch dir;
  auto grid = TextGrid(703, 2);
  grid->ExportToWorkbook(dir.Path() + QStringLiteral("wide.xlsx"));
  const QJsonArray sheets = ReadWorkbook(QStringLiteral("cells"), dir.Path() + QStringLiteral("wide.xlsx"));
  ASSERT_EQ(sheets.size(), 1);
  EXPECT_EQ(CellOf(sheets[0].toObject(), 1, 702), QJsonValue(QStringLiteral("r1c702")));

  try {
    grid->ExportToWorkbook(dir.Path() + QStringLiteral("wide.xls"));
    ADD_FAILURE() << "no error";
  } catch (const EOleError& e) {
    EXPECT_EQ(
        e.Message(),
        QStringLiteral(
            "Sheet Sheet1 has 2 rows and 703 columns; an .xls workbook holds at most 65536 rows and 256 columns"));
  }
  EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("wide.xlsx")});
}

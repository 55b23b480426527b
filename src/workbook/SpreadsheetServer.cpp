/*
 * Implements the automation objects of a spreadsheet server over a workbook held in memory. The
 * application hands out one workbooks collection, whose Add makes a TBook that every sheets, sheet
 * and range object reached from it shares, so values assigned through any range land in the same
 * content. Sheet and range objects keep a sheet's index rather than a reference, and a range
 * checks every value before writing any. SaveAs writes the content in the format its suffix names
 * and keeps the path for Save.
 */
#include "workbook/SpreadsheetServer.h"

#include <QFileInfo>
#include <charconv>

#include "workbook/SheetLimits.h"
#include "workbook/WorkbookContent.h"

namespace qbx {

namespace {

// The state every object of one workbook shares: its sheets and the file it was last saved to.
struct TBook {
  TWorkbookContent Content;
  QString FileName;  // where Save writes; set by SaveAs

  // Names compare without regard to case, so "sheet1" clashes with "Sheet1"; except is the index
  // of the sheet being renamed, so it may keep or recase its own name, and std::size_t(-1) excepts
  // none.
  bool NameTaken(const QString& name, std::size_t except) const {
    for (std::size_t i = 0; i < Content.Sheets.size(); ++i)
      if (i != except && Content.Sheets[i].Name.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
  }
  QString FreeSheetName() const {
    // The first SheetN not taken: with Sheet1 and Sheet2 present it gives Sheet3.
    for (int n = 1;; ++n) {
      const QString name = QStringLiteral("Sheet%1").arg(n);
      if (!NameTaken(name, std::size_t(-1))) return name;
    }
  }
  void Write(const QString& path) {
    // A workbook holds at least one sheet.
    TWorkbookContent empty;
    const TWorkbookContent* content = &Content;
    // The Sheet1 added here goes into a local workbook, so Content stays empty and a later Add
    // still names its first sheet Sheet1.
    if (Content.Sheets.empty()) {
      empty.Sheets.push_back(TWorksheet{QStringLiteral("Sheet1"), {}});
      content = &empty;
    }
    try {
      // Only an .xlsx suffix, in any case, gives Office Open XML; every other name, one without a
      // suffix too, gets the .xls format.
      if (QFileInfo(path).suffix().compare(u"xlsx", Qt::CaseInsensitive) == 0) WriteXlsxFile(path, *content);
      else WriteXlsFile(path, *content);
    } catch (const EQbxError& e) {
      // Writer errors are rethrown as EOleError, the error the automation members throw, with the
      // same message.
      throw EOleError(e.Message());
    }
  }
};

class TRangeObject : public TAutoDispatch {
 public:
  TRangeObject(std::shared_ptr<TBook> book, std::size_t sheet, int row0, int col0, int row1, int col1)
      : book_(std::move(book)),
        sheet_(sheet),
        row0_(row0),
        col0_(col0),
        rows_(row1 - row0 + 1),
        cols_(col1 - col0 + 1) {
    // Value has no getter, so a range can be assigned but not read.
    Member(QStringLiteral("Value"), nullptr, [this](const std::vector<TVariant>& args) {
      ExpectArgs(args, 1);
      Assign(args[0]);
    });
  }

 private:
  // A block must have the range's shape; a single value fills every cell.
  // Nothing is assigned unless every value fits.
  void Assign(const TVariant& value) {
    // Every value is checked in a first pass and only then written, so one text too long or a
    // value of another kind leaves the sheet as it was.
    const TVariantArray* block = value.IsArray() ? &value.AsArray() : nullptr;
    if (block && (block->Rows != rows_ || block->Cols != cols_))
      throw EOleError(QStringLiteral("A block of %1 x %2 values does not fit a range of %3 x %4 cells")
                          .arg(block->Rows)
                          .arg(block->Cols)
                          .arg(rows_)
                          .arg(cols_));
    const TVariant* single = block ? nullptr : &value;
    auto item = [&](int r, int c) -> const TVariant& { return block ? block->At(r, c) : *single; };
    for (int r = 0; r < rows_; ++r)
      for (int c = 0; c < cols_; ++c) {
        const TVariant& v = item(r, c);
        if (v.IsString() && !CellTextFits(v.AsString()))
          throw EOleError(QStringLiteral("Cell %1 holds %2 characters; a workbook cell holds at most %3")
                              .arg(CellAddress(row0_ + r, col0_ + c))
                              .arg(v.AsString().size())
                              .arg(kMaxCellText));
        if (!v.IsEmpty() && !v.IsString() && !v.IsInteger()) throw EOleError(QStringLiteral("Type mismatch"));
      }
    // The sheet is looked up by index only now, as Add may have moved the vector's elements since
    // the range was made.
    TWorksheet& sheet = book_->Content.Sheets[sheet_];
    for (int r = 0; r < rows_; ++r) {
      // At makes the row exist and grows it to the range's last column, so every cell indexed
      // below is there.
      sheet.At(row0_ + r, col0_ + cols_ - 1);
      auto& cells = sheet.Rows[std::size_t(row0_) + std::size_t(r)];
      for (int c = 0; c < cols_; ++c) {
        const TVariant& v = item(r, c);
        TWorkbookCell& cell = cells[std::size_t(col0_) + std::size_t(c)];
        // Each cell is reset first, so an empty value or an empty string clears what the cell
        // held.
        cell = TWorkbookCell();
        if (v.IsInteger()) {
          cell.Kind = TWorkbookCell::wcNumber;
          cell.Number = v.AsInteger();
        } else if (v.IsString() && !v.AsString().isEmpty()) {
          QString text = v.AsString();
          // A text that reads as a number is stored as one: "12" becomes the number 12, while
          // "007" stays text.
          if (ReadCellNumber(text, cell.Number)) {
            cell.Kind = TWorkbookCell::wcNumber;
          } else {
            cell.Kind = TWorkbookCell::wcText;
            cell.Text = std::move(text);
          }
        }
      }
    }
  }

  std::shared_ptr<TBook> book_;
  std::size_t sheet_;
  int row0_, col0_, rows_, cols_;
};

class TSheetObject : public TAutoDispatch {
 public:
  TSheetObject(std::shared_ptr<TBook> book, std::size_t index) : book_(std::move(book)), index_(index) {
    Member(
        QStringLiteral("Name"),
        [this](const std::vector<TVariant>& args) -> TVariant {
          ExpectArgs(args, 0);
          return Sheet().Name;
        },
        [this](const std::vector<TVariant>& args) {
          ExpectArgs(args, 1);
          const QString name = args[0].AsString();
          // A new name must pass ValidSheetName and differ, ignoring case, from every other
          // sheet's name.
          if (!ValidSheetName(name) || book_->NameTaken(name, index_))
            throw EOleError(QStringLiteral("Invalid sheet name %1").arg(name));
          Sheet().Name = name;
        });
    Member(QStringLiteral("Range"), [this](const std::vector<TVariant>& args) -> TVariant {
      ExpectArgs(args, 1);
      const QString address = args[0].AsString();
      const QStringList corners = address.split(u':');
      int r0 = 0, c0 = 0, r1 = 0, c1 = 0;
      // One corner gives a one-cell range, as front and back are then the same; more than two
      // corners, or an empty address, fails.
      if (corners.size() > 2 || !ParseCellAddress(corners.front(), r0, c0) || !ParseCellAddress(corners.back(), r1, c1))
        throw EOleError(QStringLiteral("Invalid range address %1").arg(address));
      // The corners are ordered, so "C3:A1" gives the same range as "A1:C3": rows 0 to 2 and
      // columns 0 to 2.
      return TAutoRef(std::make_shared<TRangeObject>(book_, index_, std::min(r0, r1), std::min(c0, c1),
                                                     std::max(r0, r1), std::max(c0, c1)));
    });
  }

 private:
  TWorksheet& Sheet() { return book_->Content.Sheets[index_]; }
  std::shared_ptr<TBook> book_;
  std::size_t index_;
};

class TSheetsObject : public TAutoDispatch {
 public:
  explicit TSheetsObject(std::shared_ptr<TBook> book) : book_(std::move(book)) {
    // New sheets go after the last one.
    Member(QStringLiteral("Add"), [this](const std::vector<TVariant>& args) -> TVariant {
      ExpectArgs(args, 0);
      book_->Content.Sheets.push_back(TWorksheet{book_->FreeSheetName(), {}});
      return TAutoRef(std::make_shared<TSheetObject>(book_, book_->Content.Sheets.size() - 1));
    });
    Member(QStringLiteral("Count"), [this](const std::vector<TVariant>& args) -> TVariant {
      ExpectArgs(args, 0);
      return int(book_->Content.Sheets.size());
    });
  }

 private:
  std::shared_ptr<TBook> book_;
};

class TBookObject : public TAutoDispatch {
 public:
  explicit TBookObject(std::shared_ptr<TBook> book) : book_(std::move(book)) {
    Member(QStringLiteral("WorkSheets"), [this](const std::vector<TVariant>& args) -> TVariant {
      ExpectArgs(args, 0);
      return TAutoRef(std::make_shared<TSheetsObject>(book_));
    });
    // Without an argument the collection, with a one-based index the sheet.
    Member(QStringLiteral("Sheets"), [this](const std::vector<TVariant>& args) -> TVariant {
      if (args.empty()) return TAutoRef(std::make_shared<TSheetsObject>(book_));
      ExpectArgs(args, 1);
      const int index = args[0].AsInteger();
      // Sheets are numbered from 1 here; 0 or a number past the count is refused.
      if (index < 1 || std::size_t(index) > book_->Content.Sheets.size())
        throw EOleError(QStringLiteral("Subscript out of range"));
      return TAutoRef(std::make_shared<TSheetObject>(book_, std::size_t(index - 1)));
    });
    Member(QStringLiteral("SaveAs"), [this](const std::vector<TVariant>& args) -> TVariant {
      ExpectArgs(args, 1);
      const QString path = args[0].AsString();
      // FileName is set only after Write returns, so a failed SaveAs leaves Save writing to the
      // earlier name.
      book_->Write(path);
      book_->FileName = path;
      return {};
    });
    Member(QStringLiteral("Save"), [this](const std::vector<TVariant>& args) -> TVariant {
      ExpectArgs(args, 0);
      if (book_->FileName.isEmpty()) throw EOleError(QStringLiteral("The workbook has no file name yet"));
      book_->Write(book_->FileName);
      return {};
    });
  }

 private:
  std::shared_ptr<TBook> book_;
};

class TBooksObject : public TAutoDispatch {
 public:
  TBooksObject() {
    Member(QStringLiteral("Add"), [](const std::vector<TVariant>& args) -> TVariant {
      ExpectArgs(args, 0);
      // Each Add makes an unrelated book, which the books object does not keep: a book lasts while
      // an object reached from it is held.
      return TAutoRef(std::make_shared<TBookObject>(std::make_shared<TBook>()));
    });
    // A missing file opens as nothing, so that the caller starts a new
    // workbook. This server writes workbooks but reads none: an existing
    // file is refused rather than treated as missing, which would have the
    // caller write a new workbook over it and lose its other sheets.
    Member(QStringLiteral("Open"), [](const std::vector<TVariant>& args) -> TVariant {
      ExpectArgs(args, 1);
      const QString path = args[0].AsString();
      if (!QFileInfo::exists(path)) return {};
      throw EOleError(QStringLiteral("Cannot open workbook %1: this server writes new workbooks only").arg(path));
    });
  }
};

class TApplicationObject : public TAutoDispatch {
 public:
  TApplicationObject() : books_(std::make_shared<TBooksObject>()) {
    Member(QStringLiteral("WorkBooks"), [this](const std::vector<TVariant>& args) -> TVariant {
      ExpectArgs(args, 0);
      return TAutoRef(books_);
    });
    // Unsaved workbooks go with the server; there is no process to end.
    Member(QStringLiteral("Quit"), [](const std::vector<TVariant>& args) -> TVariant {
      ExpectArgs(args, 0);
      return {};
    });
  }

 private:
  std::shared_ptr<TBooksObject> books_;
};

}  // namespace

// Accepts an optional minus, digits that start with no zero before another digit, and an optional
// point followed by at least one digit; nothing may follow.
bool ReadCellNumber(QStringView text, double& number) {
  const qsizetype n = text.size();
  // Texts of more than 40 units are refused, which also keeps every one within the bytes buffer
  // below.
  if (n == 0 || n > 40) return false;
  qsizetype i = text[0] == u'-' ? 1 : 0;
  const qsizetype firstDigit = i;
  auto digit = [&](qsizetype k) { return k < n && text[k] >= u'0' && text[k] <= u'9'; };
  if (!digit(i)) return false;
  if (text[i] == u'0' && digit(i + 1)) return false;  // "007": a code, not a number
  int significant = 0;
  bool nonZero = false;
  // Significant digits count from the first nonzero digit on, across both parts: "0.000123" has 3
  // and "100" has 3.
  auto count = [&](qsizetype k) {
    nonZero = nonZero || text[k] != u'0';
    if (nonZero) ++significant;
  };
  for (; digit(i); ++i) count(i);
  if (i < n && text[i] == u'.') {
    if (!digit(++i)) return false;
    for (; digit(i); ++i) count(i);
  }
  // More than 15 significant digits need not come back the same from a double; any other character
  // left over, as in "1e5" or "+1", stops here too.
  if (i != n || significant > 15) return false;
  if (!nonZero && firstDigit == 1) return false;  // "-0" would show as "0"
  char bytes[48];
  // Every character is by now an ASCII digit, minus or point, so narrowing each to a char is
  // exact; for "-12.50" from_chars then gives -12.5.
  for (qsizetype k = 0; k < n; ++k) bytes[k] = char(text[k].unicode());
  return std::from_chars(bytes, bytes + n, number).ec == std::errc();
}

TAutoRef CreateSpreadsheetServer() { return std::make_shared<TApplicationObject>(); }

void RegisterSpreadsheetServer() { RegisterOleServer(kSpreadsheetProgId, CreateSpreadsheetServer); }

}  // namespace qbx

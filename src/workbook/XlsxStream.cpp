// The streamed .xlsx workbook: the sheets' XML deflated as it is made, each
// into a temporary file beside the target, and a zip archive put together
// from them at the end (XlsxArchive.cpp). The compressed data is copied into
// the archive as it is, so nothing is compressed twice.
//
// The library behind WriteXlsxFile compresses at zlib's default level and
// formats every cell through stdio; for the collector's hundreds of thousands
// of rows that took several seconds. Level 1 compresses the repetitive sheet
// XML nearly as well at a fraction of the cost.

#include "workbook/XlsxStream.h"

#include <QDate>
#include <QFileInfo>
#include <algorithm>
#include <charconv>
#include <string>

#include "platform/Errors.h"
#include "workbook/SpreadsheetServer.h"
#include "workbook/XlsxSheet.h"
#include "workbook/XlsxXml.h"
#include "workbook/ZipParts.h"

namespace qbx {
namespace {

// The table of texts shared by cells: at most this many texts, of at most
// this length each, and this many bytes of XML in all.
constexpr std::size_t kMaxShared = 1 << 16;
constexpr qsizetype kMaxSharedText = 255;
constexpr std::size_t kMaxSharedBytes = std::size_t(4) << 20;
// Slots that know a text of the table by where its characters are.
constexpr std::size_t kSharedSlots = 4096;

void AppendCellRef(std::string& out, int col, int row) {
  AppendColumnLetters(out, col + 1);
  char digits[16];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, row + 1).ptr);
}

bool NeedsPreserve(QStringView text) { return !text.isEmpty() && (text.front().isSpace() || text.back().isSpace()); }

// The style numbers of styles.xml's cellXfs.
enum TStyle { stGeneral = 0, stHeader = 1, stDate = 2, stTime = 3, stPercent = 4 };

int StyleOf(TCellFormat format) {
  switch (format) {
    case cfDate: return stDate;
    case cfTime: return stTime;
    case cfPercent: return stPercent;
    case cfGeneral: break;
  }
  return stGeneral;
}

// How wide a number looks in its format, in characters.
int NumberWidth(TCellFormat format, int digits) {
  switch (format) {
    case cfDate: return 10;
    case cfTime: return 5;
    case cfPercent: return 7;
    case cfGeneral: break;
  }
  return digits;
}

}  // namespace

TXlsxStream::TXlsxStream(const QString& path) : path_(path), compressor_(std::make_unique<TCompressor>()) {}

TXlsxStream::~TXlsxStream() {
  // The thread goes before the sheets whose files it writes.
  compressor_.reset();
}

int TXlsxStream::AddSheet(const QString& name) {
  bool bad = !ValidSheetName(name);
  for (const auto& s : sheets_) bad = bad || s->Name.compare(name, Qt::CaseInsensitive) == 0;
  if (bad) throw EQbxError(QStringLiteral("Invalid sheet name %1").arg(name));

  auto sheet = std::make_unique<TSheet>();
  sheet->Name = name;
  sheet->Target = path_;
  sheet->Data.setFileTemplate(QFileInfo(path_).absolutePath() + QStringLiteral("/.sheet-XXXXXX"));
  if (!sheet->Data.open()) throw CannotCreate(path_);
  // The rows alone go into the sheet's stream; what comes before them
  // (the frozen pane, the column widths) is known only at the end and is
  // put in front at Commit.
  sheets_.push_back(std::move(sheet));
  return int(sheets_.size()) - 1;
}

int TXlsxStream::AddTable(const QString& name, const QStringList& titles, std::vector<TCellFormat> formats,
                          const QStringList& asides) {
  const int index = AddSheet(name);
  TSheet& sheet = *sheets_.back();
  sheet.Table = true;
  sheet.Columns = int(titles.size());
  sheet.Formats = std::move(formats);
  std::vector<TWorkbookCell> header;
  for (const QString& t : titles) header.push_back(TextCell(t));
  if (!asides.isEmpty()) header.push_back(TWorkbookCell{});
  for (const QString& t : asides) header.push_back(TextCell(t));
  AppendRow(index, header);
  // Room for the filter's button beside a bold title.
  for (std::size_t c = 0; c < sheet.Widths.size(); ++c) sheet.Widths[c] += 3;
  return index;
}

void TXlsxStream::ShareTexts(int sheetIndex, std::initializer_list<int> columns) {
  TSheet& sheet = *sheets_.at(std::size_t(sheetIndex));
  if (sharedSlots_.empty()) sharedSlots_.resize(kSharedSlots);
  for (int c : columns) {
    if (c < 0 || c >= kXlsxMaxCols) continue;
    if (std::size_t(c) >= sheet.Shared.size()) sheet.Shared.resize(std::size_t(c) + 1, false);
    sheet.Shared[std::size_t(c)] = true;
  }
}

void TXlsxStream::PrintAcross(int sheetIndex, std::initializer_list<int> wholeColumns) {
  TSheet& sheet = *sheets_.at(std::size_t(sheetIndex));
  sheet.PrintAcross = true;
  for (int c : wholeColumns) {
    if (c < 0 || c >= kXlsxMaxCols) continue;
    if (std::size_t(c) >= sheet.Whole.size()) sheet.Whole.resize(std::size_t(c) + 1, false);
    sheet.Whole[std::size_t(c)] = true;
  }
}

int TXlsxStream::SharedText(const QString& text) {
  // The texts of one column are mostly copies of a few strings (a
  // catalogue's names): a copy shares its characters with the string it was
  // copied from, and is known by where they are. A slot holds its string,
  // so those characters stay where they are and unchanged while it does.
  const bool d = text.data_ptr().isMutable();  // its own characters, not another's raw ones
  TSharedSlot& slot = sharedSlots_[(reinterpret_cast<std::uintptr_t>(text.constData()) >> 4) % sharedSlots_.size()];
  if (d && slot.Text.constData() == text.constData() && slot.Text.size() == text.size()) {
    ++sharedUses_;
    return slot.Number;
  }
  const std::u16string_view key(QStringView(text).utf16(), std::size_t(text.size()));
  if (const auto found = shared_.find(key); found != shared_.end()) {
    ++sharedUses_;
    if (d) slot = {text, found->second};
    return found->second;
  }
  // Long texts are seldom repeated; the bounds keep the table small
  // whatever the columns marked turn out to hold.
  if (text.size() > kMaxSharedText || sharedTexts_.size() >= kMaxShared || sharedXml_.size() >= kMaxSharedBytes)
    return -1;
  ++sharedUses_;
  const int n = int(sharedTexts_.size());
  // A copy of its own, whose characters stay where the key points.
  sharedTexts_.emplace_back(text.constData(), text.size());
  shared_.emplace(std::u16string_view(QStringView(sharedTexts_.back()).utf16(), key.size()), n);
  if (d) slot = {text, n};
  sharedXml_ += NeedsPreserve(text) ? "<si><t xml:space=\"preserve\">" : "<si><t>";
  AppendXmlText(sharedXml_, text);
  sharedXml_ += "</t></si>";
  return n;
}

void TXlsxStream::AddChart(int sheet, TXlsxChart chart) {
  sheets_.at(std::size_t(sheet))->Charts.push_back(std::move(chart));
}

int TXlsxStream::RowCount(int sheet) const { return sheets_.at(std::size_t(sheet))->Rows; }

void TXlsxStream::AppendRow(int sheetIndex, std::span<const TWorkbookCell> cells) {
  TSheet& sheet = *sheets_.at(std::size_t(sheetIndex));
  if (sheet.Rows >= kXlsxMaxRows || cells.size() > std::size_t(kXlsxMaxCols))
    throw EQbxError(QStringLiteral("Sheet %1 is full: an .xlsx workbook holds at most %2 rows and %3 columns")
                        .arg(sheet.Name)
                        .arg(kXlsxMaxRows)
                        .arg(kXlsxMaxCols));
  for (const TWorkbookCell& cell : cells)
    if (cell.Kind == TWorkbookCell::wcText) CheckCellText(cell.Text);
  TRowWriter w{sheet, sheet.Rows++, 0};
  std::string& x = sheet.Xml;
  x += "<row r=\"";
  char digits[16];
  x.append(digits, std::to_chars(digits, digits + sizeof digits, w.Row + 1).ptr);
  x += "\">";
  for (std::size_t c = 0; c < cells.size(); ++c) {
    const TWorkbookCell& cell = cells[c];
    if (cell.Kind == TWorkbookCell::wcNumber) AppendNumberCell(w, c, cell.Number);
    else if (cell.Kind == TWorkbookCell::wcText && !cell.Text.isEmpty()) AppendTextCell(w, c, cell.Text);
  }
  x += "</row>";
  if (x.size() >= kXlsxChunk) compressor_->Add(sheet, x);
}

void TXlsxStream::AppendNumberCell(TRowWriter& w, std::size_t c, double number) {
  TSheet& sheet = w.Sheet;
  const bool header = sheet.Table && w.Row == 0;
  const TCellFormat format = sheet.Table && !header && c < sheet.Formats.size() ? sheet.Formats[c] : cfGeneral;
  std::string& x = sheet.Xml;
  w.Open(c);
  if (format != cfGeneral) {
    x += " s=\"";
    x += char('0' + StyleOf(format));
    x += '"';
  }
  x += "><v>";
  char digits[32];
  char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  x.append(digits, std::size_t(end - digits));
  x += "</v></c>";
  sheet.Widen(c, NumberWidth(format, int(end - digits)));
}

void TXlsxStream::AppendTextCell(TRowWriter& w, std::size_t c, const QString& text) {
  TSheet& sheet = w.Sheet;
  std::string& x = sheet.Xml;
  w.Open(c);
  sheet.Widen(c, int(text.size()));
  if (sheet.Table && w.Row == 0) {
    x += " s=\"1\"";
  } else if (c < sheet.Shared.size() && sheet.Shared[c]) {
    if (const int n = SharedText(text); n >= 0) {
      x += " t=\"s\"><v>";
      char digits[16];
      x.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
      x += "</v></c>";
      return;
    }
  }
  x += NeedsPreserve(text) ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">" : " t=\"inlineStr\"><is><t>";
  AppendXmlText(x, text);
  x += "</t></is></c>";
}

// A cell right after the one before it needs no address: readers count on
// from the last. Only a cell after a gap says where it is. Most of the
// sheet's bytes were these addresses, and every byte is compressed.
void TXlsxStream::TRowWriter::Open(std::size_t c) {
  std::string& x = Sheet.Xml;
  if (c == Next) {
    x += "<c";
  } else {
    x += "<c r=\"";
    AppendCellRef(x, int(c), Row);
    x += '"';
  }
  Next = c + 1;
}

TWorkbookCell CellOf(QStringView text) {
  TWorkbookCell cell;
  if (ReadCellNumber(text, cell.Number)) {
    cell.Kind = TWorkbookCell::wcNumber;
  } else if (!text.isEmpty()) {
    cell.Kind = TWorkbookCell::wcText;
    cell.Text = text.toString();
  }
  return cell;
}

TWorkbookCell TextCell(const QString& text) {
  TWorkbookCell cell;
  cell.Kind = text.isEmpty() ? TWorkbookCell::wcEmpty : TWorkbookCell::wcText;
  cell.Text = text;
  return cell;
}

TWorkbookCell NumberCell(double number) {
  TWorkbookCell cell;
  cell.Kind = TWorkbookCell::wcNumber;
  cell.Number = number;
  return cell;
}

TWorkbookCell DateCell(const QDate& date) {
  // Day 0 of the workbook's dates, so that day 60 is 1 March 1900 as the
  // programs that read workbooks count.
  return NumberCell(double(QDate(1899, 12, 30).daysTo(date)));
}

TWorkbookCell TimeCell(int minutes) { return NumberCell(minutes / 1440.0); }

}  // namespace qbx

// The Excel 97-2003 workbook: BIFF8 records written here, the OLE2 compound
// file around them by libgsf (it lays out small streams and the sector
// allocation of files too large for the header's own table).
//
// The record set is the least a reader takes without complaint: the
// workbook globals (BOF, CODEPAGE, WINDOW1, FONT, XF, STYLE, BOUNDSHEET,
// SST, EXTSST, EOF), then per sheet BOF, DIMENSIONS, the cells, WINDOW2,
// EOF. Every text goes through the shared string table.

// libgsf first: glib's headers use names that Qt's keywords redefine.
#include <gsf/gsf-infile.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output.h>
#include <gsf/gsf-utils.h>

#include <QHash>
#include <cstring>

#include "platform/Errors.h"
#include "platform/FileReplacement.h"
#include "workbook/SheetLimits.h"
#include "workbook/WorkbookContent.h"
#include "workbook/WorkbookFilesModule.h"

namespace qbx {

namespace {

constexpr int kMaxRecordBody = 8224;  // longest record body a reader accepts
constexpr int kCellXf = 15;           // the one cell format, after the 15 style formats
constexpr int kMinStream = 4096;      // shorter streams would go to the small-sector store

enum : std::uint16_t {
  rtBof = 0x0809,
  rtCodepage = 0x0042,
  rtWindow1 = 0x003D,
  rtFont = 0x0031,
  rtXf = 0x00E0,
  rtStyle = 0x0293,
  rtBoundSheet = 0x0085,
  rtSst = 0x00FC,
  rtContinue = 0x003C,
  rtExtSst = 0x00FF,
  rtEof = 0x000A,
  rtDimensions = 0x0200,
  rtLabelSst = 0x00FD,
  rtNumber = 0x0203,
  rtWindow2 = 0x023E,
};

// A record body under construction.
class TBody {
 public:
  TBody& U8(unsigned v) {
    bytes_.append(char(v & 0xFF));
    return *this;
  }
  TBody& U16(unsigned v) { return U8(v).U8(v >> 8); }
  TBody& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  TBody& F64(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return U32(std::uint32_t(bits)).U32(std::uint32_t(bits >> 32));
  }
  // A short text: character count in one byte, then the characters.
  TBody& ShortText(const QString& text) {
    U8(unsigned(text.size()));
    return Chars(text);
  }
  // The option byte and the characters: one byte each when every character
  // fits in one, else UTF-16.
  TBody& Chars(const QString& text) {
    const bool wide = IsWide(text);
    U8(wide ? 1 : 0);
    for (QChar c : text) wide ? U16(c.unicode()) : U8(c.unicode());
    return *this;
  }
  static bool IsWide(const QString& text) {
    for (QChar c : text)
      if (c.unicode() > 0xFF) return true;
    return false;
  }
  const QByteArray& Bytes() const { return bytes_; }
  int Size() const { return int(bytes_.size()); }

 private:
  QByteArray bytes_;
};

class TStream {
 public:
  void Record(std::uint16_t type, const TBody& body = {}) { Record(type, body.Bytes()); }
  void Record(std::uint16_t type, const QByteArray& body) {
    Put16(type);
    Put16(std::uint16_t(body.size()));
    bytes_ += body;
  }
  void Patch32(qsizetype at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_[at + i] = char((v >> (8 * i)) & 0xFF);
  }
  qsizetype Pos() const { return bytes_.size(); }
  QByteArray& Bytes() { return bytes_; }

 private:
  void Put16(std::uint16_t v) {
    bytes_.append(char(v & 0xFF));
    bytes_.append(char(v >> 8));
  }
  QByteArray bytes_;
};

void Bof(TStream& s, unsigned kind) {
  // BIFF8, then build and year of the writing application's format, and
  // the file-history and lowest-version fields readers expect.
  s.Record(rtBof, TBody().U16(0x0600).U16(kind).U16(0x0DBB).U16(0x07CC).U32(0x00000041).U32(0x00000006));
}

void Globals(TStream& s) {
  Bof(s, 0x0005);
  s.Record(rtCodepage, TBody().U16(1200));  // texts are UTF-16
  s.Record(rtWindow1, TBody().U16(0).U16(0).U16(0x3A98).U16(0x2328).U16(0x0038).U16(0).U16(0).U16(1).U16(0x0258));
  // Four fonts: readers skip index 4, so four are the usual minimum.
  for (int i = 0; i < 4; ++i)
    s.Record(rtFont, TBody().U16(200).U16(0).U16(0x7FFF).U16(400).U16(0).U8(0).U8(0).U8(0).U8(0).ShortText(
                         QStringLiteral("Arial")));
  // Fifteen style formats (the Normal style and the built-in outline
  // styles), then the one cell format every cell uses.
  for (int i = 0; i < 16; ++i) {
    const bool style = i < kCellXf;
    TBody xf;
    xf.U16(0).U16(0);                     // font 0, General number format
    xf.U16(style ? 0xFFF5 : 0x0001);      // locked; style with no parent, or cell of style 0
    xf.U8(0x20).U8(0).U8(0);              // bottom aligned, no rotation, no indent
    xf.U8(style && i > 0 ? 0xF4 : 0x00);  // outline styles inherit everything but the font
    xf.U32(0).U32(0);                     // no borders
    xf.U16(0x20C0);                       // pattern colours: automatic
    s.Record(rtXf, xf);
  }
  s.Record(rtStyle, TBody().U16(0x8000).U8(0).U8(0xFF));  // Normal, built in, on format 0
}

// The texts point into the workbook content, which outlives the writing.
struct TSharedStrings {
  QHash<QString, std::uint32_t> index;
  std::vector<const QString*> texts;
  std::uint32_t total = 0;
};

// The shared string table: records of at most 8,224 bytes, continued in
// CONTINUE records. A string's count and option byte are never split from
// it; when its characters are split, the continuation starts with a fresh
// option byte. EXTSST then points at every dsst-th string.
void SharedStrings(TStream& s, const TSharedStrings& sst) {
  const std::size_t count = sst.texts.size();
  const unsigned perBucket = std::max<unsigned>(8, unsigned(count / 128 + 1));
  TBody ext;
  ext.U16(perBucket);

  QByteArray body;
  body.reserve(kMaxRecordBody);
  auto put8 = [&](unsigned v) { body.append(char(v & 0xFF)); };
  auto put16 = [&](unsigned v) {
    put8(v);
    put8(v >> 8);
  };
  put16(sst.total & 0xFFFF);
  put16(sst.total >> 16);
  put16(std::uint32_t(count) & 0xFFFF);
  put16(std::uint32_t(count) >> 16);
  std::uint16_t type = rtSst;
  auto flush = [&] {
    s.Record(type, body);
    body.clear();
    type = rtContinue;
  };

  for (std::size_t i = 0; i < count; ++i) {
    const QString& text = *sst.texts[i];
    const bool wide = TBody::IsWide(text);
    const int unit = wide ? 2 : 1;
    if (body.size() + 3 + unit > kMaxRecordBody) flush();
    if (i % perBucket == 0) {
      // Stream offset of the string, and its offset in its record counted
      // from the record's header.
      ext.U32(std::uint32_t(s.Pos() + 4 + body.size())).U16(unsigned(4 + body.size())).U16(0);
    }
    put16(unsigned(text.size()));
    put8(wide ? 1 : 0);
    const char16_t* chars = reinterpret_cast<const char16_t*>(text.utf16());
    qsizetype left = text.size();
    for (;;) {
      const qsizetype room = (kMaxRecordBody - body.size()) / unit;
      const qsizetype n = std::min(left, room);
      for (qsizetype k = 0; k < n; ++k) wide ? put16(chars[k]) : put8(chars[k]);
      chars += n;
      left -= n;
      if (left == 0) break;
      flush();
      put8(wide ? 1 : 0);
    }
  }
  flush();
  s.Record(rtExtSst, ext);
}

void Sheet(TStream& s, const TWorksheet& sheet, bool active, TSharedStrings& sst) {
  Bof(s, 0x0010);
  const int rows = sheet.RowCount();
  const int cols = sheet.ColCount();
  s.Record(rtDimensions, TBody().U32(0).U32(std::uint32_t(rows)).U16(0).U16(unsigned(cols)).U16(0));
  for (int r = 0; r < rows; ++r) {
    const auto& cells = sheet.Rows[std::size_t(r)];
    for (int c = 0; c < int(cells.size()); ++c) {
      const TWorkbookCell& cell = cells[std::size_t(c)];
      if (cell.Kind == TWorkbookCell::wcNumber) {
        s.Record(rtNumber, TBody().U16(unsigned(r)).U16(unsigned(c)).U16(kCellXf).F64(cell.Number));
      } else if (cell.Kind == TWorkbookCell::wcText && !cell.Text.isEmpty()) {
        auto found = sst.index.constFind(cell.Text);
        if (found == sst.index.constEnd()) {
          found = sst.index.insert(cell.Text, std::uint32_t(sst.texts.size()));
          sst.texts.push_back(&cell.Text);
        }
        ++sst.total;
        s.Record(rtLabelSst, TBody().U16(unsigned(r)).U16(unsigned(c)).U16(kCellXf).U32(*found));
      }
    }
  }
  // Grid lines, headings and zeros shown; the first sheet is the selected one.
  s.Record(rtWindow2, TBody().U16(active ? 0x06B6 : 0x00B6).U16(0).U16(0).U16(0x40).U16(0).U16(0).U16(0).U32(0));
  s.Record(rtEof);
}

void CheckFits(const TWorkbookContent& book) {
  for (const TWorksheet& sheet : book.Sheets) {
    if (sheet.Name.isEmpty() || sheet.Name.size() > kMaxSheetName)
      throw EQbxError(QStringLiteral("Invalid sheet name %1").arg(sheet.Name));
    CheckSheetFits(sheet, TWorkbookFormat::wfXls);
  }
}

// The workbook stream. The sheets are laid out first, so that the shared
// string table (which belongs to the globals, before them) is complete when
// the globals are written; the sheets are then moved behind the globals and
// each BOUNDSHEET gets its sheet's offset.
QByteArray WorkbookStream(const TWorkbookContent& book) {
  TSharedStrings sst;
  std::vector<QByteArray> sheets;
  for (std::size_t i = 0; i < book.Sheets.size(); ++i) {
    TStream sheet;
    Sheet(sheet, book.Sheets[i], i == 0, sst);
    sheets.push_back(std::move(sheet.Bytes()));
  }
  TStream s;
  Globals(s);
  std::vector<qsizetype> offsetFields;
  for (const TWorksheet& sheet : book.Sheets) {
    offsetFields.push_back(s.Pos() + 4);
    s.Record(rtBoundSheet, TBody().U32(0).U8(0).U8(0).ShortText(sheet.Name));
  }
  SharedStrings(s, sst);
  s.Record(rtEof);
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    s.Patch32(offsetFields[i], std::uint32_t(s.Pos()));
    s.Bytes() += sheets[i];
    sheets[i] = QByteArray();
  }
  if (s.Pos() < kMinStream) s.Bytes().append(kMinStream - s.Pos(), '\0');
  return std::move(s.Bytes());
}

template <class T>
struct TUnref {
  void operator()(T* p) const { g_object_unref(p); }
};
template <class T>
using TGPtr = std::unique_ptr<T, TUnref<T>>;

}  // namespace

QByteArray XlsBytes(const TWorkbookContent& book) {
  CheckFits(book);
  const QByteArray stream = WorkbookStream(book);

  static const bool started = [] {
    gsf_init();
    return true;
  }();
  (void)started;
  TGPtr<GsfOutput> memory(gsf_output_memory_new());
  TGPtr<GsfOutfile> compound(gsf_outfile_msole_new(memory.get()));
  bool ok = false;
  {
    TGPtr<GsfOutput> workbook(gsf_outfile_new_child(compound.get(), "Workbook", FALSE));
    ok = workbook &&
         gsf_output_write(workbook.get(), std::size_t(stream.size()),
                          reinterpret_cast<const guint8*>(stream.constData())) &&
         gsf_output_close(workbook.get());
  }
  ok = gsf_output_close(GSF_OUTPUT(compound.get())) && ok;
  compound.reset();
  if (!ok) throw EQbxError(QStringLiteral("The workbook could not be laid out"));
  const gsf_off_t size = gsf_output_size(memory.get());
  const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory.get()));
  return QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(size));
}

void WriteXlsWorkbook(const QString& path, const TWorkbookContent& book) {
  const QByteArray bytes = XlsBytes(book);
  TFileReplacement file(path, TReplaceOptions::Copy());
  file.Write(bytes);
  file.Commit();
}

}  // namespace qbx

#include "app/Printing.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

#include "platform/Errors.h"

namespace qbx {
namespace {

// The foot of every printed page.
QString PageOf(int page, int pages) {
  return QCoreApplication::translate("Printing", "Page %1 of %2").arg(page).arg(pages);
}

// The card is read in the field, in poor light: a plain sans-serif a little
// smaller than book type, so that a whole catalogue fits on a few pages.
constexpr double kCardPoints = 7.5;
constexpr double kRowFactor = 1.2;    // row height over the font's line height
constexpr double kGutter = 12;        // points between columns
constexpr double kGap = 3.5;          // points between the parts of a row
constexpr double kHeaderHeight = 46;  // title and two lines of blanks
constexpr double kFootHeight = 12;
// A name longer than this share of the page is cut short, so that one odd
// catalogue line cannot leave room for only one column.
constexpr double kMaxNameShare = 0.45;

QFont CardFont(double points, bool bold = false) {
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

// Points to the printer's device units.
double Unit(const QPagedPaintDevice& printer) { return printer.logicalDpiX() / 72.0; }

// The paint rectangle in points on the paper: the painter's origin is its
// top left corner.
QRectF PaintRect(const QPagedPaintDevice& printer) { return printer.pageLayout().paintRect(QPageLayout::Point); }

void Begin(QPainter& painter, const TPrintTarget& printer) {
  if (painter.begin(printer.Device)) return;
  const QString& file = printer.OutputFile;
  throw EQbxError(file.isEmpty() ? QCoreApplication::translate("Printing",
                                                               "The printer could not be started. Check that it is "
                                                               "switched on and connected, or choose another, then "
                                                               "print again")
                                 : QCoreApplication::translate("Printing",
                                                               "Cannot write the PDF file %1. Choose a folder you "
                                                               "may write in, then print again")
                                       .arg(file));
}

void NextPage(QPagedPaintDevice& printer) {
  if (!printer.newPage())
    throw EQbxError(QCoreApplication::translate("Printing",
                                                "Printing stopped part-way: the printer took no more "
                                                "pages. Check the printer, then print again"));
}

struct TCardMeasures {
  double Box = 0;   // side of a seen or heard box
  double Code = 0;  // width of the code column
  double Key = 0;
  double Name = 0;  // widest name, before any cut
};

TCardMeasures Measure(QPagedPaintDevice& printer, const std::vector<TCardSpecies>& species) {
  const QFontMetricsF fm(CardFont(kCardPoints), &printer);
  const double unit = Unit(printer);
  TCardMeasures m;
  m.Box = std::round(kCardPoints * 0.95);
  m.Code = fm.horizontalAdvance(QStringLiteral("00")) / unit;
  m.Key = fm.horizontalAdvance(QStringLiteral("000")) / unit;
  // The captions of code and key are wider than what they stand over; they
  // reach left into the caption row's free room instead of widening every
  // column.
  const QFontMetricsF bold(CardFont(kCardPoints, true), &printer);
  m.Name = bold.horizontalAdvance(QCoreApplication::translate("Printing", "Species")) / unit;
  for (const TCardSpecies& s : species) {
    m.Name = std::max(m.Name, fm.horizontalAdvance(s.Name) / unit);
    m.Code = std::max(m.Code, fm.horizontalAdvance(s.Code) / unit);
    m.Key = std::max(m.Key, fm.horizontalAdvance(s.Key) / unit);
  }
  return m;
}

// A label, then a line to write on, from x; gives the x after it.
double Blank(QPainter& painter, double unit, double x, double baseline, const QString& label, double width) {
  const QFontMetricsF fm(painter.font(), painter.device());
  painter.drawText(QPointF(x * unit, baseline * unit), label);
  const double start = x + fm.horizontalAdvance(label) / unit + 3;
  painter.drawLine(QPointF(start * unit, (baseline + 1.5) * unit),
                   QPointF((start + width) * unit, (baseline + 1.5) * unit));
  return start + width + 12;
}

}  // namespace

TCardLayout LayOutFieldCard(QPagedPaintDevice& printer, const std::vector<TCardSpecies>& species) {
  // Font metrics need the device itself; nothing is painted on it here.
  const QRectF page = PaintRect(printer);
  const TCardMeasures m = Measure(printer, species);
  const QFontMetricsF fm(CardFont(kCardPoints), &printer);

  TCardLayout layout;
  layout.RowHeight = fm.height() / Unit(printer) * kRowFactor;
  const double fixed = 2 * (m.Box + kGap) + kGap + m.Code + kGap + m.Key;
  const double name = std::min(m.Name, page.width() * kMaxNameShare);
  const int columns = std::max(1, int((page.width() + kGutter) / (fixed + name + kGutter)));
  // What is left over goes to the names, so the columns fill the width.
  const double width = (page.width() - (columns - 1) * kGutter) / columns;
  layout.NameWidth = width - fixed;

  layout.Header = QRectF(page.left(), page.top(), page.width(), kHeaderHeight);
  layout.Foot = QRectF(page.left(), page.bottom() - kFootHeight, page.width(), kFootHeight);
  const double top = layout.Header.bottom();
  const double height = layout.Foot.top() - top;
  for (int c = 0; c < columns; ++c)
    layout.Columns.emplace_back(page.left() + c * (width + kGutter), top, width, height);
  // The first row of each column holds the captions.
  layout.RowsPerColumn = std::max(1, int(height / layout.RowHeight) - 1);
  const int count = int(species.size());
  layout.Pages = std::max(1, (count + layout.PerPage() - 1) / layout.PerPage());
  return layout;
}

namespace {

// Paints the field card's pages: the header blanks, each column's captions
// and rows, and the page's foot. Lengths are in points on the paper,
// turned into the painter's device units as they are drawn.
class TCardPainter {
 public:
  TCardPainter(const TPrintTarget& printer, const std::vector<TCardSpecies>& species)
      : printer_(printer),
        species_(species),
        layout_(LayOutFieldCard(*printer.Device, species)),
        m_(Measure(*printer.Device, species)),
        unit_(Unit(*printer.Device)),
        origin_(PaintRect(*printer.Device).topLeft()),
        body_(CardFont(kCardPoints)),
        bold_(CardFont(kCardPoints, true)) {
    const QFontMetricsF fm(body_, printer.Device);
    ascent_ = fm.ascent() / unit_;
    descent_ = fm.descent() / unit_;
  }

  void Print() {
    Begin(painter_, printer_);
    for (int p = 0; p < layout_.Pages; ++p) {
      if (p > 0) NextPage(*printer_.Device);
      Header();
      for (std::size_t c = 0; c < layout_.Columns.size(); ++c) Column(p, layout_.Columns[c], int(c));
      painter_.setFont(CardFont(8));
      painter_.drawText(Box(layout_.Foot), Qt::AlignHCenter | Qt::AlignBottom, PageOf(p + 1, layout_.Pages));
    }
    if (!painter_.end())
      throw EQbxError(QCoreApplication::translate("Printing",
                                                  "Printing stopped part-way: the printer took no more "
                                                  "pages. Check the printer, then print again"));
  }

 private:
  // Where each part of a column's row starts.
  struct TColumnX {
    double Seen, Heard, Name, Code, KeyRight;
  };

  QPointF At(double x, double y) const { return QPointF((x - origin_.x()) * unit_, (y - origin_.y()) * unit_); }
  QRectF Box(const QRectF& r) const {
    return QRectF(At(r.left(), r.top()), QSizeF(r.width() * unit_, r.height() * unit_));
  }

  // The header: the same blanks on every page, since pages may part in the
  // field.
  void Header() {
    const QRectF& h = layout_.Header;
    const double x0 = h.left() - origin_.x();
    const double y0 = h.top() - origin_.y();
    painter_.setPen(QPen(Qt::black, 0.5 * unit_));
    painter_.setFont(CardFont(12, true));
    painter_.drawText(QPointF(x0 * unit_, (y0 + 12) * unit_), QCoreApplication::translate("Printing", "Field card"));
    painter_.setFont(CardFont(9));
    double x = Blank(painter_, unit_, x0, y0 + 27, QCoreApplication::translate("Printing", "Observer"), 150);
    Blank(painter_, unit_, x, y0 + 27, QCoreApplication::translate("Printing", "Area"), 150);
    x = Blank(painter_, unit_, x0, y0 + 40, QCoreApplication::translate("Printing", "Date"), 70);
    x = Blank(painter_, unit_, x, y0 + 40, QCoreApplication::translate("Printing", "Start"), 40);
    x = Blank(painter_, unit_, x, y0 + 40, QCoreApplication::translate("Printing", "Stop"), 40);
    painter_.drawText(QPointF(x * unit_, (y0 + 40) * unit_),
                      QCoreApplication::translate("Printing", "S = seen, H = heard"));
  }

  // A text in a row of a column, cut short with an ellipsis to its width.
  void RowText(double top, double left, double width, const QString& text, Qt::Alignment align) {
    const double baseline = top + (layout_.RowHeight + ascent_ - descent_) / 2;
    const QFontMetricsF metrics(painter_.font(), printer_.Device);
    const QString shown = metrics.elidedText(text, Qt::ElideRight, width * unit_);
    double at = left;
    if (align & Qt::AlignRight) at = left + width - metrics.horizontalAdvance(shown) / unit_;
    painter_.drawText(At(at, baseline), shown);
  }

  void Captions(const QRectF& col, const TColumnX& x) {
    painter_.setFont(bold_);
    RowText(col.top(), x.Seen, m_.Box + 2, QCoreApplication::translate("Printing", "S"), Qt::AlignLeft);
    RowText(col.top(), x.Heard, m_.Box + 2, QCoreApplication::translate("Printing", "H"), Qt::AlignLeft);
    RowText(col.top(), x.Name, layout_.NameWidth, QCoreApplication::translate("Printing", "Species"), Qt::AlignLeft);
    const QString keyCaption = QCoreApplication::translate("Printing", "Key");
    const double keyCaptionWidth = QFontMetricsF(bold_, printer_.Device).horizontalAdvance(keyCaption) / unit_;
    RowText(col.top(), x.KeyRight - keyCaptionWidth, keyCaptionWidth, keyCaption, Qt::AlignRight);
    const QString codeCaption = QCoreApplication::translate("Printing", "Code");
    const double codeCaptionWidth = QFontMetricsF(bold_, printer_.Device).horizontalAdvance(codeCaption) / unit_;
    const double codeRight = std::min(x.Code + m_.Code, x.KeyRight - keyCaptionWidth - kGap);
    RowText(col.top(), codeRight - codeCaptionWidth, codeCaptionWidth, codeCaption, Qt::AlignRight);
    painter_.drawLine(At(col.left(), col.top() + layout_.RowHeight), At(col.right(), col.top() + layout_.RowHeight));
  }

  void Column(int page, const QRectF& col, int c) {
    TColumnX x{};
    x.Seen = col.left();
    x.Heard = x.Seen + m_.Box + kGap;
    x.Name = x.Heard + m_.Box + kGap + kGap;
    x.Code = x.Name + layout_.NameWidth + kGap;
    x.KeyRight = col.right();
    Captions(col, x);
    painter_.setFont(body_);
    for (int r = 0; r < layout_.RowsPerColumn; ++r) {
      const int i = page * layout_.PerPage() + c * layout_.RowsPerColumn + r;
      if (i >= int(species_.size())) break;
      Row(col, x, r, species_[std::size_t(i)]);
    }
  }

  void Row(const QRectF& col, const TColumnX& x, int r, const TCardSpecies& s) {
    const double top = col.top() + (r + 1) * layout_.RowHeight;
    // Every other row shaded, so the eye keeps to the row.
    if (r % 2 == 1) painter_.fillRect(Box(QRectF(col.left(), top, col.width(), layout_.RowHeight)), kBand);
    const double boxTop = top + (layout_.RowHeight - m_.Box) / 2;
    painter_.drawRect(Box(QRectF(x.Seen, boxTop, m_.Box, m_.Box)));
    painter_.drawRect(Box(QRectF(x.Heard, boxTop, m_.Box, m_.Box)));
    RowText(top, x.Name, layout_.NameWidth, s.Name, Qt::AlignLeft);
    RowText(top, x.Code, m_.Code, s.Code, Qt::AlignLeft);
    RowText(top, x.KeyRight - m_.Key, m_.Key, s.Key, Qt::AlignRight);
  }

  static inline const QColor kBand{0xEE, 0xEE, 0xEE};

  const TPrintTarget& printer_;
  const std::vector<TCardSpecies>& species_;
  const TCardLayout layout_;
  const TCardMeasures m_;
  const double unit_;
  const QPointF origin_;
  const QFont body_, bold_;
  double ascent_ = 0, descent_ = 0;
  QPainter painter_;
};

}  // namespace

void PrintFieldCard(const TPrintTarget& printer, const std::vector<TCardSpecies>& species) {
  TCardPainter(printer, species).Print();
}

namespace {

QString Cell(const QString& text) { return text.toHtmlEscaped(); }

QString ListHtml(const TPrintedList& list) {
  const auto tx = [](const char* text) { return QCoreApplication::translate("Printing", text); };
  QString html = QStringLiteral("<h2>%1</h2>").arg(Cell(list.Title));
  html += QStringLiteral("<table cellspacing=0 cellpadding=2>");
  const auto headerRow = [&](const QString& label, const QString& value) {
    html += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>").arg(Cell(label), Cell(value));
  };
  headerRow(QCoreApplication::translate("Printing", "Observer"), list.Observer);
  headerRow(QCoreApplication::translate("Printing", "Area"), list.Area);
  headerRow(QCoreApplication::translate("Printing", "Date"), list.Date);
  headerRow(QCoreApplication::translate("Printing", "Start"), list.Start);
  headerRow(QCoreApplication::translate("Printing", "Stop"), list.Stop);
  headerRow(QCoreApplication::translate("Printing", "Species count"), QString::number(list.Entries.size()));
  html += QStringLiteral("</table><p></p>");

  html += QStringLiteral("<table width=100% cellspacing=0 cellpadding=3 border=1 style='border-collapse:collapse'>");
  html += QStringLiteral("<thead><tr>");
  for (const char* caption : {QT_TRANSLATE_NOOP("Printing", "Species"), QT_TRANSLATE_NOOP("Printing", "Code"),
                              QT_TRANSLATE_NOOP("Printing", "Key"), QT_TRANSLATE_NOOP("Printing", "Seen or heard"),
                              QT_TRANSLATE_NOOP("Printing", "No"), QT_TRANSLATE_NOOP("Printing", "Count"),
                              QT_TRANSLATE_NOOP("Printing", "Breeding code"), QT_TRANSLATE_NOOP("Printing", "Notes")})
    html += QStringLiteral("<th align=left bgcolor='#e0e0e0'>%1</th>").arg(Cell(tx(caption)));
  html += QStringLiteral("</tr></thead>");
  for (const TPrintedEntry& e : list.Entries) {
    const QString sighting = e.Seen    ? QCoreApplication::translate("Printing", "Seen")
                             : e.Heard ? QCoreApplication::translate("Printing", "Heard")
                                       : QString();
    html += QStringLiteral(
                "<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td><td>%6</td><td>%7</td>"
                "<td>%8</td></tr>")
                .arg(Cell(e.Name), Cell(e.Code), Cell(e.Key), Cell(sighting), Cell(e.No), Cell(e.Count),
                     Cell(e.Breeding.trimmed()), Cell(e.Notes));
  }
  html += QStringLiteral("</table>");
  return html;
}

}  // namespace

void PrintList(const TPrintTarget& printer, const TPrintedList& list) {
  const double unit = Unit(*printer.Device);
  const QRectF paint = PaintRect(*printer.Device);
  QTextDocument doc;
  doc.documentLayout()->setPaintDevice(printer.Device);
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(9.5);
  doc.setDefaultFont(font);
  doc.setHtml(ListHtml(list));
  // The pages' text area in device units; the foot lies below it.
  const QSizeF body(paint.width() * unit, (paint.height() - kFootHeight) * unit);
  doc.setPageSize(body);
  const int pages = std::max(1, doc.pageCount());

  QPainter painter;
  Begin(painter, printer);
  for (int p = 0; p < pages; ++p) {
    if (p > 0) NextPage(*printer.Device);
    painter.save();
    painter.translate(0, -p * body.height());
    const QRectF clip(0, p * body.height(), body.width(), body.height());
    doc.drawContents(&painter, clip);
    painter.restore();
    painter.setFont(CardFont(8));
    painter.drawText(QRectF(0, body.height(), body.width(), kFootHeight * unit), Qt::AlignHCenter | Qt::AlignBottom,
                     PageOf(p + 1, pages));
  }
  if (!painter.end())
    throw EQbxError(QCoreApplication::translate("Printing",
                                                "Printing stopped part-way: the printer took no more "
                                                "pages. Check the printer, then print again"));
}

}  // namespace qbx

#include "app/Printing.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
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
double Unit(const QPrinter& printer) { return printer.resolution() / 72.0; }

// The paint rectangle in points on the paper: the painter's origin is its
// top left corner.
QRectF PaintRect(const QPrinter& printer) { return printer.pageLayout().paintRect(QPageLayout::Point); }

void Begin(QPainter& painter, QPrinter& printer) {
  if (painter.begin(&printer)) return;
  const QString file = printer.outputFileName();
  throw EQbxError(file.isEmpty()
                      ? QCoreApplication::translate("Printing", "The printer could not be started. Check that it is "
                                                                "switched on and connected, or choose another, then "
                                                                "print again")
                      : QCoreApplication::translate("Printing", "Cannot write the PDF file %1. Choose a folder you "
                                                                "may write in, then print again")
                            .arg(file));
}

void NextPage(QPrinter& printer) {
  if (!printer.newPage())
    throw EQbxError(QCoreApplication::translate("Printing", "Printing stopped part-way: the printer took no more "
                                                            "pages. Check the printer, then print again"));
}

struct TCardMeasures {
  double Box = 0;   // side of a seen or heard box
  double Code = 0;  // width of the code column
  double Key = 0;
  double Name = 0;  // widest name, before any cut
};

TCardMeasures Measure(QPrinter& printer, const std::vector<TCardSpecies>& species) {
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
  painter.drawLine(QPointF(start * unit, (baseline + 1.5) * unit), QPointF((start + width) * unit, (baseline + 1.5) * unit));
  return start + width + 12;
}

}  // namespace

void SetUpPrinter(QPrinter& printer) {
  const bool inches = QLocale().measurementSystem() == QLocale::ImperialUSSystem;
  printer.setPageSize(QPageSize(inches ? QPageSize::Letter : QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Portrait);
  printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

TCardLayout LayOutFieldCard(const QPrinter& constPrinter, const std::vector<TCardSpecies>& species) {
  // Font metrics need the device itself; nothing is painted on it here.
  QPrinter& printer = const_cast<QPrinter&>(constPrinter);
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

void PrintFieldCard(QPrinter& printer, const std::vector<TCardSpecies>& species) {
  const TCardLayout layout = LayOutFieldCard(printer, species);
  const TCardMeasures m = Measure(printer, species);
  const double unit = Unit(printer);
  const QPointF origin = PaintRect(printer).topLeft();
  // Points on the paper to the painter's device units.
  const auto at = [&](double x, double y) { return QPointF((x - origin.x()) * unit, (y - origin.y()) * unit); };
  const auto box = [&](const QRectF& r) {
    return QRectF(at(r.left(), r.top()), QSizeF(r.width() * unit, r.height() * unit));
  };

  QPainter painter;
  Begin(painter, printer);
  const QFont body = CardFont(kCardPoints);
  const QFont bold = CardFont(kCardPoints, true);
  const QFontMetricsF fm(body, &printer);
  const double ascent = fm.ascent() / unit;
  const double descent = fm.descent() / unit;
  const QColor band(0xEE, 0xEE, 0xEE);
  const QPen thin(Qt::black, 0.5 * unit);

  for (int p = 0; p < layout.Pages; ++p) {
    if (p > 0) NextPage(printer);
    // The header: the same blanks on every page, since pages may part in
    // the field.
    const QRectF& h = layout.Header;
    const double x0 = h.left() - origin.x();
    const double y0 = h.top() - origin.y();
    painter.setPen(thin);
    painter.setFont(CardFont(12, true));
    painter.drawText(QPointF(x0 * unit, (y0 + 12) * unit), QCoreApplication::translate("Printing", "Field card"));
    painter.setFont(CardFont(9));
    double x = Blank(painter, unit, x0, y0 + 27, QCoreApplication::translate("Printing", "Observer"), 150);
    Blank(painter, unit, x, y0 + 27, QCoreApplication::translate("Printing", "Area"), 150);
    x = Blank(painter, unit, x0, y0 + 40, QCoreApplication::translate("Printing", "Date"), 70);
    x = Blank(painter, unit, x, y0 + 40, QCoreApplication::translate("Printing", "Start"), 40);
    x = Blank(painter, unit, x, y0 + 40, QCoreApplication::translate("Printing", "Stop"), 40);
    painter.drawText(QPointF(x * unit, (y0 + 40) * unit),
                     QCoreApplication::translate("Printing", "S = seen, H = heard"));

    for (std::size_t c = 0; c < layout.Columns.size(); ++c) {
      const QRectF& col = layout.Columns[c];
      const double seenX = col.left();
      const double heardX = seenX + m.Box + kGap;
      const double nameX = heardX + m.Box + kGap + kGap;
      const double codeX = nameX + layout.NameWidth + kGap;
      const double keyRight = col.right();
      const auto rowText = [&](double top, double left, double width, const QString& text, Qt::Alignment align) {
        const double baseline = top + (layout.RowHeight + ascent - descent) / 2;
        const QFontMetricsF metrics(painter.font(), &printer);
        const QString shown = metrics.elidedText(text, Qt::ElideRight, width * unit);
        double left2 = left;
        if (align & Qt::AlignRight) left2 = left + width - metrics.horizontalAdvance(shown) / unit;
        painter.drawText(at(left2, baseline), shown);
      };
      // Captions.
      painter.setFont(bold);
      rowText(col.top(), seenX, m.Box + 2, QCoreApplication::translate("Printing", "S"), Qt::AlignLeft);
      rowText(col.top(), heardX, m.Box + 2, QCoreApplication::translate("Printing", "H"), Qt::AlignLeft);
      rowText(col.top(), nameX, layout.NameWidth, QCoreApplication::translate("Printing", "Species"), Qt::AlignLeft);
      const QString keyCaption = QCoreApplication::translate("Printing", "Key");
      const double keyCaptionWidth = QFontMetricsF(bold, &printer).horizontalAdvance(keyCaption) / unit;
      rowText(col.top(), keyRight - keyCaptionWidth, keyCaptionWidth, keyCaption, Qt::AlignRight);
      const QString codeCaption = QCoreApplication::translate("Printing", "Code");
      const double codeCaptionWidth = QFontMetricsF(bold, &printer).horizontalAdvance(codeCaption) / unit;
      const double codeRight = std::min(codeX + m.Code, keyRight - keyCaptionWidth - kGap);
      rowText(col.top(), codeRight - codeCaptionWidth, codeCaptionWidth, codeCaption, Qt::AlignRight);
      painter.drawLine(at(col.left(), col.top() + layout.RowHeight), at(col.right(), col.top() + layout.RowHeight));
      painter.setFont(body);
      for (int r = 0; r < layout.RowsPerColumn; ++r) {
        const int i = p * layout.PerPage() + int(c) * layout.RowsPerColumn + r;
        if (i >= int(species.size())) break;
        const TCardSpecies& s = species[std::size_t(i)];
        const double top = col.top() + (r + 1) * layout.RowHeight;
        // Every other row shaded, so the eye keeps to the row.
        if (r % 2 == 1) painter.fillRect(box(QRectF(col.left(), top, col.width(), layout.RowHeight)), band);
        const double boxTop = top + (layout.RowHeight - m.Box) / 2;
        painter.drawRect(box(QRectF(seenX, boxTop, m.Box, m.Box)));
        painter.drawRect(box(QRectF(heardX, boxTop, m.Box, m.Box)));
        rowText(top, nameX, layout.NameWidth, s.Name, Qt::AlignLeft);
        rowText(top, codeX, m.Code, s.Code, Qt::AlignLeft);
        rowText(top, keyRight - m.Key, m.Key, s.Key, Qt::AlignRight);
      }
    }

    painter.setFont(CardFont(8));
    painter.drawText(box(layout.Foot), Qt::AlignHCenter | Qt::AlignBottom, PageOf(p + 1, layout.Pages));
  }
  if (!painter.end())
    throw EQbxError(QCoreApplication::translate("Printing", "Printing stopped part-way: the printer took no more "
                                                            "pages. Check the printer, then print again"));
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
    const QString sighting = e.Seen ? QCoreApplication::translate("Printing", "Seen")
                          : e.Heard ? QCoreApplication::translate("Printing", "Heard") : QString();
    html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td><td>%6</td><td>%7</td>"
                           "<td>%8</td></tr>")
                .arg(Cell(e.Name), Cell(e.Code), Cell(e.Key), Cell(sighting), Cell(e.No), Cell(e.Count),
                     Cell(e.Breeding.trimmed()), Cell(e.Notes));
  }
  html += QStringLiteral("</table>");
  return html;
}

}  // namespace

void PrintList(QPrinter& printer, const TPrintedList& list) {
  const double unit = Unit(printer);
  const QRectF paint = PaintRect(printer);
  QTextDocument doc;
  doc.documentLayout()->setPaintDevice(&printer);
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
    if (p > 0) NextPage(printer);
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
    throw EQbxError(QCoreApplication::translate("Printing", "Printing stopped part-way: the printer took no more "
                                                            "pages. Check the printer, then print again"));
}

}  // namespace qbx

/*
 * Tests the markup text drawer by painting into an off-screen 200x80 white image and checking
 * pixels. Results are compared with a reference image built from plain text pieces, with the
 * bounding box of the ink, or with colour counts. Render draws markup into kRect through TCanvas
 * and keeps the layout DrawHtmlText returns, whose Height and Anchors several tests read. The
 * markup helpers THtmlTag, ParseHtmlColor and PrepareHtmlText are tested on their own;
 * PrepareHtmlText is checked against a round-by-round model of entity replacement. The last test
 * paints a TCellGrid to show that EnableHTML decides whether markup is formatted.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include "grid/CellGrid.h"
#include "markup/HtmlMarkup.h"
#include "markup/HtmlText.h"
#include "markup/PictureContainer.h"
#include "platform/Canvas.h"

using namespace qbx;

namespace {

// The 180-px-wide rect leaves paper on every side of the 200x80 image, so ink drawn outside it can
// be detected.
const TRect kRect{10, 5, 190, 65};
const QColor kPaper = Qt::white;

// Renders and references share one family and pixel size, so their metrics and glyphs agree pixel
// for pixel.
QFont CellFont() {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(13);
  return f;
}

THtmlStyle Style() {
  THtmlStyle s;
  s.Font = CellFont();
  s.FontColor = Qt::black;
  s.LinkColor = QColor(0, 0, 255);
  return s;
}

struct TRendered {
  QImage Image;
  THtmlLayout Layout;
};

// Every call paints on a fresh white image, so runs never see each other's ink.
TRendered Render(const QString& markup, const THtmlStyle& style = Style(), const TRect& r = kRect) {
  TRendered out{QImage(200, 80, QImage::Format_RGB32), {}};
  out.Image.fill(kPaper);
  QPainter p(&out.Image);
  TCanvas canvas(p);
  out.Layout = DrawHtmlText(canvas, r, markup, style);
  return out;
}

// One piece of a reference line: text drawn as is in a font and colour.
struct TPiece {
  QString Text;
  QFont Font = CellFont();
  QColor Color = Qt::black;
};

// The reference: the pieces side by side from the rectangle's left edge + 1,
// bottom-aligned on a line as high as the highest font.
QImage Reference(const std::vector<TPiece>& pieces) {
  // Line height is the tallest piece's font height, and every piece's rect ends on the same
  // bottom. Each piece starts where the previous piece's advance ended.
  QImage image(200, 80, QImage::Format_RGB32);
  image.fill(kPaper);
  QPainter p(&image);
  TCanvas canvas(p);
  int height = 0;
  for (const TPiece& piece : pieces) height = std::max(height, QFontMetrics(piece.Font).height());
  int x = kRect.Left + 1;
  const int bottom = kRect.Top + height;
  for (const TPiece& piece : pieces) {
    const QFontMetrics fm(piece.Font);
    const int w = fm.horizontalAdvance(piece.Text);
    canvas.Font = piece.Font;
    canvas.FontColor = piece.Color;
    // No prefix lets "&" draw as itself, and no clip keeps italic overhangs uncut, as in a run
    // drawn alone.
    canvas.TextRect({x, bottom - fm.height(), x + w, bottom}, piece.Text,
                    dtNoPrefix | dtSingleLine | dtBottom | dtNoClip);
    x += w;
  }
  return image;
}

QFont With(void (*change)(QFont&)) {
  QFont f = CellFont();
  change(f);
  return f;
}

// Setting a point size replaces the 13-px pixel size.
QFont Points(int points) {
  QFont f = CellFont();
  f.setPointSize(points);
  return f;
}

// The bounding box of the pixels that are not paper.
QRect Ink(const QImage& image, const QRect& area = QRect(0, 0, 200, 80)) {
  QRect box;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixelColor(x, y) != kPaper) box |= QRect(x, y, 1, 1);
  return box;
}

// Counts only exact matches, so it suits solid fills and lines, not smoothed text.
int CountColor(const QImage& image, const QColor& color, const QRect& area = QRect(0, 0, 200, 80)) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) n += image.pixelColor(x, y) == color;
  return n;
}

// Text drawn with the grid's own font is smoothed, so its red comes in shades.
int CountReddish(const QImage& image, const QRect& area) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      n += c.red() > 160 && c.green() < 110 && c.blue() < 110;
    }
  return n;
}

int LineHeight() { return QFontMetrics(CellFont()).height(); }

}  // namespace

// Markup that gives one line of runs draws exactly what the runs drawn side
// by side in their fonts and colours draw.
TEST(HtmlText, OneLineMarkupDrawsItsRunsInTheirFontsAndColours) {
  // The table expects unknown tags such as QQ and BLINK to drop only themselves while Z hides its
  // content. It also expects "&&" and "&amp;" to show one "&", a newline and a trailing "<" to
  // vanish, an unknown colour to leave black, and bold to end at </B> while red continues.
  const QFont bold = With([](QFont& f) { f.setBold(true); });
  const QFont italic = With([](QFont& f) { f.setItalic(true); });
  const QFont underline = With([](QFont& f) { f.setUnderline(true); });
  const QFont strike = With([](QFont& f) { f.setStrikeOut(true); });
  const QFont serif = With([](QFont& f) { f.setFamily(QStringLiteral("DejaVu Serif")); });
  const QColor red(255, 0, 0);
  const struct {
    const char* Markup;
    std::vector<TPiece> Pieces;
  } cases[] = {
      {"<B>Heron</B> heron", {{"Heron", bold}, {" heron"}}},
      {"<I>Ibis</I> ibis", {{"Ibis", italic}, {" ibis"}}},
      {"<U>Owl</U><S>Tit</S>", {{"Owl", underline}, {"Tit", strike}}},
      {"Sand &amp; sea", {{"Sand & sea"}}},
      {"A&&B", {{"A&B"}}},
      {"&AMP;&quot;&euro;", {{"&\"\u20AC"}}},
      {"a &lt;B&gt; b &lt;/I&gt;", {{"a <B> b </I>"}}},
      {"x&nbsp;y", {{"x y"}}},
      {"<F SIZE=\"3\">Hg</F>", {{"Hg", Points(12)}}},
      {"<F SIZE=\"9\">Hg</F>", {{"Hg", Points(9)}}},
      {"<FONT size=\"1\">a</FONT>b", {{"a", Points(8)}, {"b"}}},
      {"<F FACE=\"DejaVu Serif\">Hg</F>Hg", {{"Hg", serif}, {"Hg"}}},
      {"<F COLOR=\"clRed\">Hg</F>Hg", {{"Hg", CellFont(), red}, {"Hg"}}},
      {"<F COLOR=\"#00ff80\">Hg</F>", {{"Hg", CellFont(), QColor(0, 255, 128)}}},
      {"<F BGCOLOR=\"clRed\" COLOR=\"clNavy\">Hg</F>", {{"Hg", CellFont(), QColor(0, 0, 128)}}},
      {"<F COLOR=\"nocolour\">Hg</F>", {{"Hg"}}},
      {"<B><F COLOR=\"clRed\">R</B>r</F>", {{"R", bold, red}, {"r", CellFont(), red}}},
      {"<A HREF=\"x\">link</A> end", {{"link", underline, QColor(0, 0, 255)}, {" end"}}},
      {"<Z>hidden</Z>shown", {{"shown"}}},
      {"odd <QQ>tag<BLINK>s</CX>", {{"odd "}, {"tag"}, {"s"}}},
      {"<#not a tag>", {{"#not a tag"}}},
      {"two\nparts", {{"twoparts"}}},
      {"end <", {{"end "}}},
  };
  for (const auto& c : cases) {
    const QString markup = QString::fromUtf8(c.Markup);
    const TRendered r = Render(markup);
    // The reference draws no background, so BGCOLOR cases count instead: more than 20 pure red
    // background pixels, plus at least 6 pixels with red below 128 where navy text covers it.
    if (QString(markup).contains(QLatin1String("BGCOLOR"))) {
      // The background shows behind the run; the text is drawn over it.
      EXPECT_GT(CountColor(r.Image, QColor(255, 0, 0)), 20) << c.Markup;
      int navyish = 0;  // text pixels blend from the red towards navy
      for (int y = 0; y < r.Image.height(); ++y)
        for (int x = 0; x < r.Image.width(); ++x) navyish += r.Image.pixelColor(x, y).red() < 128;
      EXPECT_GT(navyish, 5) << c.Markup;
      continue;
    }
    // Image equality means any single differing pixel fails the case.
    EXPECT_TRUE(r.Image == Reference(c.Pieces)) << c.Markup;
  }
}

TEST(HtmlText, LineBreaksGiveLinesOneBelowTheOther) {
  const int h = LineHeight();
  // CR, <BR>, <br/> and </P> each end the first line: Height is two lines, both bands hold ink and
  // nothing lies below them.
  for (const char* markup : {"Grey\rheron", "Grey<BR>heron", "Grey<br/>heron", "Grey</P>heron"}) {
    const TRendered r = Render(QString::fromUtf8(markup));
    EXPECT_EQ(r.Layout.Height, 2 * h) << markup;
    EXPECT_TRUE(Ink(r.Image, QRect(0, kRect.Top, 200, h)).isValid()) << markup;
    EXPECT_TRUE(Ink(r.Image, QRect(0, kRect.Top + h, 200, h)).isValid()) << markup;
    EXPECT_FALSE(Ink(r.Image, QRect(0, kRect.Top + 2 * h, 200, 80 - kRect.Top - 2 * h)).isValid()) << markup;
  }
}

TEST(HtmlText, NothingIsDrawnBelowTheRectanglesBottom) {
  const int h = LineHeight();
  // The rect is 1.5 lines high. The second line starts inside, so it counts in Height although
  // only its upper half shows; no ink passes Bottom or Right.
  const TRect shallow{kRect.Left, kRect.Top, kRect.Right, kRect.Top + h + h / 2};
  const TRendered r = Render(QStringLiteral("one<BR>two<BR>three<BR>four"), Style(), shallow);
  EXPECT_EQ(r.Layout.Height, 2 * h);  // the second line starts inside, the third does not
  EXPECT_TRUE(Ink(r.Image, QRect(0, shallow.Top + h, 200, h / 2)).isValid());
  EXPECT_FALSE(Ink(r.Image, QRect(0, shallow.Bottom, 200, 80 - shallow.Bottom)).isValid());
  EXPECT_FALSE(Ink(r.Image, QRect(shallow.Right, 0, 200 - shallow.Right, 80)).isValid());
}

TEST(HtmlText, ParagraphsAlignAndIndentTheirLines) {
  // Right-aligned ink must end within 3 px inside Right. Centred ink must centre within 3 px of
  // (10 + 190) / 2 = 100.
  const QRect right = Ink(Render(QStringLiteral("<P ALIGN=\"right\">x</P>")).Image);
  EXPECT_GE(right.right(), kRect.Right - 3);
  EXPECT_LT(right.right(), kRect.Right);
  const QRect centre = Ink(Render(QStringLiteral("<P ALIGN=\"CENTER\">xx</P>")).Image);
  EXPECT_NEAR(centre.center().x(), (kRect.Left + kRect.Right) / 2, 3);
  const QRect plain = Ink(Render(QStringLiteral("x")).Image);
  const QRect indented = Ink(Render(QStringLiteral("<P INDENT=\"20\">x</P>")).Image);
  // INDENT shifts the line by exactly 20 px from where plain text starts.
  EXPECT_EQ(indented.left(), plain.left() + 20);
  const QRect moved = Ink(Render(QStringLiteral("<IND X=\"50\">x")).Image);
  EXPECT_EQ(moved.left(), plain.left() + 49);  // from the rectangle's edge, not from the +1 start
}

TEST(HtmlText, ListItemsGetABulletAndOneLineEach) {
  const int h = LineHeight();
  // Each item's bullet lies in the 12 px from Left + 1, and its text starts at Left + 13 or later.
  // Two items make two lines.
  const TRendered r = Render(QStringLiteral("<UL><LI>one<LI>two</UL>"));
  EXPECT_EQ(r.Layout.Height, 2 * h);
  for (int line = 0; line < 2; ++line) {
    const int top = kRect.Top + line * h;
    EXPECT_TRUE(Ink(r.Image, QRect(kRect.Left + 1, top, 12, h)).isValid()) << "bullet of line " << line;
    EXPECT_GE(Ink(r.Image, QRect(kRect.Left + 13, top, 100, h)).left(), kRect.Left + 13) << "text of line " << line;
  }
  // A nested list moves its bullet one step further.
  const TRendered nested = Render(QStringLiteral("<UL><UL><LI>x</UL></UL>"));
  // A nested list leaves nothing left of Left + 13, and its bullet sits in the next 12 px.
  EXPECT_FALSE(Ink(nested.Image, QRect(0, 0, kRect.Left + 13, 80)).isValid());
  EXPECT_TRUE(Ink(nested.Image, QRect(kRect.Left + 13, kRect.Top, 12, h)).isValid());
}

TEST(HtmlText, ARuleIsABlackLineAcrossTheRectangleBelowItsLine) {
  const int h = LineHeight();
  // The rule adds no line of its own to Height. It is pure black on row Top + h + 1 across all 180
  // px of the rect and nowhere to its left.
  const TRendered r = Render(QStringLiteral("above<HR>below"));
  EXPECT_EQ(r.Layout.Height, 2 * h);
  const int y = kRect.Top + h + 1;
  EXPECT_EQ(CountColor(r.Image, Qt::black, QRect(kRect.Left, y, kRect.Width(), 1)), kRect.Width());
  EXPECT_EQ(CountColor(r.Image, Qt::black, QRect(0, y, kRect.Left, 1)), 0);
}

TEST(HtmlText, TheErrorMarkZigzagsInRedUnderItsRun) {
  const int h = LineHeight();
  const TRendered r = Render(QStringLiteral("ok <E>wrnog</E> ok"));
  // The zigzag fills a 3-px band from one pixel above the line's bottom.
  const QRect zigzag = Ink(r.Image, QRect(0, kRect.Top + h - 1, 200, 3));
  ASSERT_TRUE(zigzag.isValid());
  EXPECT_EQ(zigzag.height(), 3);
  EXPECT_GT(CountColor(r.Image, QColor(255, 0, 0)), 10);
  const int okWidth = QFontMetrics(CellFont()).horizontalAdvance(QStringLiteral("ok "));
  // The zigzag's start is rounded down to even by clearing the low bit; a run starting at x = 31
  // would put the zigzag at 30.
  EXPECT_EQ(zigzag.left(), (kRect.Left + 1 + okWidth) & ~1);
  // Without the mark nothing is red.
  EXPECT_EQ(CountColor(Render(QStringLiteral("ok wrnog ok")).Image, QColor(255, 0, 0)), 0);
}

TEST(HtmlText, SubscriptAndSuperscriptMakeRoomAQuarterAboveAndBelow) {
  const int h = LineHeight();
  // A subscript or superscript adds h / 4 in integer pixels, and one of each adds it twice; with h
  // = 15 that is 15 + 3 and 15 + 6.
  EXPECT_EQ(Render(QStringLiteral("H<SUB>2</SUB>O")).Layout.Height, h + h / 4);
  EXPECT_EQ(Render(QStringLiteral("x<SUP>2</SUP>")).Layout.Height, h + h / 4);
  EXPECT_EQ(Render(QStringLiteral("x<SUP>2</SU>y<SUB>3</SUB>")).Layout.Height, h + 2 * (h / 4));
}

TEST(HtmlText, PicturesTakeTheirRoomAndMissingOnesNone) {
  QImage dot(6, 4, QImage::Format_RGB32);
  dot.fill(QColor(0, 200, 0));
  THtmlStyle style = Style();
  // The callback returns the green image for "dot" and a null QImage for any other source.
  style.Picture = [&dot](const QString& source) { return source == QLatin1String("dot") ? dot : QImage(); };
  const TRendered r = Render(QStringLiteral("<IMG SRC=\"dot\">x"), style);
  // All 24 pixels of the 6x4 block appear. It starts at Left + 1, and the following text moves
  // right by its 6-px width.
  EXPECT_EQ(CountColor(r.Image, QColor(0, 200, 0)), 6 * 4);
  EXPECT_EQ(Ink(r.Image, QRect(0, 0, kRect.Left + 1 + 6, 80)).left(), kRect.Left + 1);
  const QRect plain = Ink(Render(QStringLiteral("x")).Image);
  EXPECT_EQ(Ink(r.Image, QRect(kRect.Left + 7, 0, 100, 80)).left(), plain.left() + 6);

  // Width and height attributes stretch the picture to 10x20 at the rect's top-left, and the line
  // grows to the larger of 20 and the text height.
  const TRendered stretched = Render(QStringLiteral("<IMG src=\"dot\" width=\"10\" height=\"20\">"), style);
  EXPECT_EQ(Ink(stretched.Image), QRect(kRect.Left + 1, kRect.Top, 10, 20));
  EXPECT_EQ(stretched.Layout.Height, std::max(20, LineHeight()));

  // A source the callback cannot supply leaves the image identical to the plain text.
  EXPECT_TRUE(Render(QStringLiteral("<IMG SRC=\"missing\">x"), style).Image == Render(QStringLiteral("x")).Image);
  // A picture that does not fit goes on to the next line.
  const TRendered wrapped = Render(QStringLiteral("<IND X=\"178\">a<IMG SRC=\"dot\">"), style);
  EXPECT_EQ(CountColor(wrapped.Image, QColor(0, 200, 0), QRect(kRect.Left + 1, kRect.Top + LineHeight(), 6, 40)),
            6 * 4);
}

TEST(HtmlText, LinksAreKeptForHitTesting) {
  const TRendered r = Render(QStringLiteral("go <A HREF=\"http://birds.example/Heron\">there</A> now"));
  // Exactly one anchor is recorded. HtmlAnchorAt returns its href inside the anchor rect and an
  // empty string at the line's left end, and the anchor is drawn in the link colour.
  ASSERT_EQ(r.Layout.Anchors.size(), 1u);
  const QRect area = r.Layout.Anchors[0].Rect;
  EXPECT_EQ(HtmlAnchorAt(r.Layout, area.center()), QStringLiteral("http://birds.example/Heron"));
  EXPECT_EQ(HtmlAnchorAt(r.Layout, QPoint(kRect.Left + 2, area.center().y())), QString());
  EXPECT_GT(CountColor(r.Image, QColor(0, 0, 255), area), 5);

  // Laying out without painting finds the same areas.
  QImage blank(200, 80, QImage::Format_RGB32);
  blank.fill(kPaper);
  QPainter p(&blank);
  TCanvas canvas(p);
  // The trailing false lays out without painting. The anchor rect must still match the painted
  // run's, and the image must stay paper.
  const THtmlLayout layout =
      DrawHtmlText(canvas, kRect, QStringLiteral("go <A HREF=\"x\">there</A> now"), Style(), false);
  ASSERT_EQ(layout.Anchors.size(), 1u);
  EXPECT_EQ(layout.Anchors[0].Rect, area);
  // Painting is ended before the pixels are read.
  p.end();
  EXPECT_FALSE(Ink(blank).isValid());
}

TEST(HtmlMarkup, AttributesAreWholeWordsAndKeepTheirLetterCase) {
  const struct {
    const char* Tag;
    const char* Name;
    const char* Value;  // nullptr: absent
  } cases[] = {
      {"<FONT BGCOLOR=\"#FF0000\" COLOR=\"#0000ff\">", "COLOR", "#0000ff"},
      {"<FONT BGCOLOR=\"#FF0000\" COLOR=\"#0000ff\">", "BGCOLOR", "#FF0000"},
      {"<FONT BGCOLOR=\"#FF0000\">", "COLOR", nullptr},
      {"<IMG src=\"file:///tmp/Pic.png\">", "SRC", "file:///tmp/Pic.png"},
      {"<FONT FACE=\"SIZE\" size=\"3\">", "SIZE", "3"},
      {"<FONT SIZE=3 COLOR=\"clred\">", "SIZE", "3"},
      {"<FONT COLOR=\"clred>", "COLOR", ""},
      {"<IND X=\"12\">", "X", "12"},
      {"<P>", "ALIGN", nullptr},
  };
  for (const auto& c : cases) {
    // Lookup matches whole attribute names ignoring case, never text inside a value or a longer
    // name, and returns the value with its case kept. An unquoted value is read, an unclosed quote
    // gives an empty value, and an absent name gives no value.
    const auto value = THtmlTag(QString::fromUtf8(c.Tag)).Attribute(QLatin1String(c.Name));
    if (!c.Value) {
      EXPECT_FALSE(value.has_value()) << c.Tag << " " << c.Name;
      continue;
    }
    ASSERT_TRUE(value.has_value()) << c.Tag << " " << c.Name;
    EXPECT_EQ(*value, QString::fromUtf8(c.Value)) << c.Tag << " " << c.Name;
  }
}

TEST(HtmlMarkup, ColoursByHexAndByName) {
  const QPalette palette;
  // Hex needs exactly six hex digits. Names need the "cl" prefix in any case, system names such as
  // clHighlight come from the palette, and a bare "red" is rejected.
  EXPECT_EQ(ParseHtmlColor(QStringLiteral("#12aBcD"), palette), QColor(0x12, 0xAB, 0xCD));
  EXPECT_EQ(ParseHtmlColor(QStringLiteral("clTeal"), palette), QColor(0, 128, 128));
  EXPECT_EQ(ParseHtmlColor(QStringLiteral("clhighlight"), palette), palette.color(QPalette::Highlight));
  EXPECT_FALSE(ParseHtmlColor(QStringLiteral("#12345"), palette).has_value());
  EXPECT_FALSE(ParseHtmlColor(QStringLiteral("#GG0000"), palette).has_value());
  EXPECT_FALSE(ParseHtmlColor(QStringLiteral("red"), palette).has_value());
}

namespace {

// The entity rule as stated: one occurrence of each entity per round, until
// a round replaces nothing.
QString EntitiesByRounds(QString s) {
  // Per round, each entity replaces only its first occurrence, matched case-insensitively. "&amp;"
  // becomes "&&", the form the drawer shows as one "&". For example, "a &amp;amp; b" becomes "a
  // &&amp; b" and then "a &&& b".
  const std::pair<const char*, QString> entities[] = {
      {"&amp;", QStringLiteral("&&")},      {"&quot;", QStringLiteral("\"")},
      {"&sect;", QStringLiteral("\u00A7")}, {"&permil;", QStringLiteral("\u2030")},
      {"&reg;", QStringLiteral("\u00AE")},  {"&copy;", QStringLiteral("\u00A9")},
      {"&para;", QStringLiteral("\u00B6")}, {"&trade;", QStringLiteral("\u2122")},
      {"&euro;", QStringLiteral("\u20AC")},
  };
  for (bool replaced = true; replaced;) {
    replaced = false;
    for (const auto& [name, by] : entities) {
      const qsizetype at = s.indexOf(QLatin1String(name), 0, Qt::CaseInsensitive);
      if (at < 0) continue;
      s.replace(at, qsizetype(qstrlen(name)), by);
      replaced = true;
    }
  }
  return s;
}

}  // namespace

TEST(HtmlMarkup, EntitiesEndAsTheRoundByRoundRuleEnds) {
  // Besides entities, a "#" tag keeps its text without brackets, a stray ">" stays, and CR LF
  // becomes <BR>.
  EXPECT_EQ(PrepareHtmlText(QStringLiteral("a &amp;amp; b")), QStringLiteral("a &&& b"));
  EXPECT_EQ(PrepareHtmlText(QStringLiteral("&AmP;quot;&copy;")), QStringLiteral("&\"\u00A9"));
  EXPECT_EQ(PrepareHtmlText(QStringLiteral("<#x>y>")), QStringLiteral("#xy>"));
  EXPECT_EQ(PrepareHtmlText(QStringLiteral("a\r\nb")), QStringLiteral("a<BR>b"));
  // Random texts from the pieces entities are made of.
  const char* const pieces[] = {"&", "amp;", "AMP;", "quot;", "euro;", "permil;", ";", "x", "&amp;", "p", "ara;"};
  // The fixed seed repeats the same 2000 strings, each of 1 to 9 pieces. Pieces join into entities
  // across their edges, as "&" plus "amp;" does.
  QRandomGenerator random(1234);
  for (int i = 0; i < 2000; ++i) {
    QString s;
    const int n = random.bounded(1, 10);
    for (int k = 0; k < n; ++k) s += QLatin1String(pieces[random.bounded(int(std::size(pieces)))]);
    ASSERT_EQ(PrepareHtmlText(s), EntitiesByRounds(s)) << s.toStdString();
  }
}

// Through the grid: a markup cell is drawn formatted, and only while the
// grid takes text as markup.
TEST(HtmlText, GridDrawsMarkupCellsFormatted) {
  TCellGrid grid;
  grid.resize(300, 100);
  grid.SetColCount(2);
  grid.SetRowCount(4);
  grid.SetColWidths(1, 200);
  // Row 2: the current cell (1, 1) is drawn in the selection colours.
  grid.SetCellText(1, 2, QStringLiteral("<B>Grey</B> <F COLOR=\"clRed\">heron</F>\rline two"));
  // paint renders the viewport into an image of its size. The reddish count looks only inside cell
  // (1, 2), where "heron" is marked red.
  auto paint = [&grid] {
    QImage image(grid.viewport()->size(), QImage::Format_RGB32);
    grid.viewport()->render(&image);
    return image;
  };
  const QRect cell = grid.CellRect(1, 2);
  QImage image = paint();
  EXPECT_GT(CountReddish(image, cell), 5);
  // With markup off, the test expects no reddish pixel in the cell.
  grid.EnableHTML = false;
  image = paint();
  EXPECT_EQ(CountReddish(image, cell), 0);
}

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWheelEvent>
#include <cstdlib>
#include <functional>

#include "grid/CellGrid.h"
#include "grid/GridPaint.h"
#include "markup/RichText.h"
#include "platform/Canvas.h"

using namespace qbx;

// Colours in failure messages as #rrggbb.
static void PrintTo(const QColor& colour, std::ostream* os) { *os << colour.name().toStdString(); }

namespace {

const QColor kPrimary(174, 215, 255);
const QColor kSecondary(204, 230, 255);
const QColor kSilver(192, 192, 192);

// A grid drawn as the main window draws its species list.
class PaintingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grid.resize(600, 260);
    grid.SetColCount(9);
    grid.SetRowCount(10);
    grid.SetFixedCols(3);
    grid.SetFixedRows(1);
    grid.SetDefaultRowHeight(18);
    const int widths[] = {120, 40, 40, 40, 40, 40, 70, 70, 100};
    for (int c = 0; c < 9; ++c) grid.SetColWidths(c, widths[c]);
    grid.Options = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect | goDrawFocusSelected |
                   goColSizing | goEditing;
    grid.Color = RGB(174, 215, 255);
    grid.Bands.SetPrimaryColor(RGB(174, 215, 255));
    grid.Bands.SetSecondaryColor(RGB(204, 230, 255));
    grid.Bands.SetActive(true);
    grid.ShowSelection = false;
    grid.SelectionRectangle = true;
    grid.HideFocusRect = true;
    grid.ControlLook.ControlStyle = csGlyph;
    grid.ControlLook.CheckSize = 15;
    grid.ControlLook.CheckedGlyph = RedTickGlyph();
    for (int r = 1; r < 10; ++r) {
      grid.AddCheckCell(3, r, false, false);
      grid.AddCheckCell(4, r, false, false);
    }
    grid.OnGetAlignment = [](TCellGrid*, int row, int col, TAlignment& h, TVAlignment&) {
      if (row > 0 && (col == 3 || col == 4)) h = taCenter;
    };
    // Current cell far from the cells under test, so its frame stays out.
    grid.SelectCellRange(8, 8, 9, 9);
  }

  QImage Paint() {
    QImage image(grid.viewport()->size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    grid.viewport()->render(&image);
    return image;
  }
  QRect Cell(int col, int row) { return grid.CellRect(col, row); }
  static QColor At(const QImage& image, int x, int y) { return image.pixelColor(x, y); }
  // Ctrl and the wheel, as the user zooms: notches above 0 turn it towards
  // the user, which zooms in.
  void ZoomNotches(int notches) {
    const QPoint at = grid.viewport()->rect().center();
    for (int i = 0; i < std::abs(notches); ++i) {
      QWheelEvent event(at, grid.viewport()->mapToGlobal(at), QPoint(), QPoint(0, notches > 0 ? -120 : 120),
                        Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(grid.viewport(), &event);
    }
  }

  TCellGrid grid;
};

}  // namespace

TEST_F(PaintingTest, RowsAreBandedFromTheFirstDataRow) {
  QImage image = Paint();
  for (int row = 1; row <= 4; ++row)
    EXPECT_EQ(At(image, Cell(5, row).center().x(), Cell(5, row).center().y()), row % 2 ? kPrimary : kSecondary)
        << "row " << row;

  grid.Bands.SetPrimaryLength(2);
  image = Paint();
  const QColor pattern[] = {kPrimary, kPrimary, kSecondary, kPrimary, kPrimary, kSecondary};
  for (int row = 1; row <= 6; ++row)
    EXPECT_EQ(At(image, Cell(6, row).center().x(), Cell(6, row).center().y()), pattern[row - 1]) << "row " << row;
}

TEST_F(PaintingTest, FixedCellsAreRaisedInTheFixedColour) {
  const QImage image = Paint();
  const QColor face = grid.palette().color(QPalette::Button);
  const QColor shadow(face.red() / 2, face.green() / 2, face.blue() / 2);
  for (const QRect& r : {Cell(1, 3), Cell(5, 0)}) {
    EXPECT_EQ(At(image, r.center().x(), r.center().y() + 4), face);
    EXPECT_EQ(At(image, r.left(), r.center().y()), QColor(Qt::white)) << "light left edge";
    EXPECT_EQ(At(image, r.center().x(), r.top()), QColor(Qt::white)) << "light top edge";
    EXPECT_EQ(At(image, r.center().x(), r.bottom()), shadow) << "shadowed bottom edge";
    EXPECT_EQ(At(image, r.right(), r.center().y()), shadow) << "shadowed right edge";
  }
  // Between two header cells: the left one's shadow, then the right one's light edge.
  const int y = Cell(5, 0).center().y();
  EXPECT_EQ(At(image, Cell(5, 0).right(), y), shadow);
  EXPECT_EQ(At(image, Cell(6, 0).left(), y), QColor(Qt::white));
  EXPECT_EQ(At(image, Cell(6, 0).left() + 1, y), face);
}

TEST_F(PaintingTest, ARaisedHeaderCellsEdgesAsWorkedOutPixelByPixel) {
  // One header cell alone, 40 x 18 at (10, 10): its edge rectangle is
  // (Left - 1, Top - 1, Right + 1, Bottom) = (9, 9, 51, 28), so the light
  // edges lie on the cell's first row and column, the shadow on its last,
  // and the light line for the neighbour one pixel to the right.
  QImage image(70, 40, QImage::Format_RGB32);
  image.fill(Qt::magenta);
  {
    QPainter painter(&image);
    TCanvas canvas(painter);
    PaintCell(canvas, grid, 5, 0, TRect{10, 10, 50, 28}, TGridDrawState{});
  }
  const QColor face = grid.palette().color(QPalette::Button);
  const QColor shadow(face.red() / 2, face.green() / 2, face.blue() / 2);
  const QColor white(Qt::white);
  const QColor outside(Qt::magenta);
  struct Pixel {
    const char* what;
    int x, y;
    QColor colour;
  } pixels[] = {
      {"top-left corner", 10, 10, white},
      {"top edge", 30, 10, white},
      {"top edge, last light pixel", 48, 10, white},
      {"left edge", 10, 20, white},
      {"left edge, last light pixel", 10, 26, white},
      {"bottom-left corner", 10, 27, shadow},
      {"bottom edge", 30, 27, shadow},
      {"bottom edge runs one pixel left of the cell", 9, 27, shadow},
      {"right edge", 49, 20, shadow},
      {"right edge at the top", 49, 10, shadow},
      {"right edge starts a pixel above the cell", 49, 9, shadow},
      {"bottom-right corner", 49, 27, shadow},
      {"the neighbour's light edge", 50, 20, white},
      {"the neighbour's light edge, above the cell", 50, 9, white},
      {"top light line reaches into the neighbour", 51, 10, white},
      {"below the neighbour's light edge", 50, 27, outside},
      {"past the top light line", 52, 10, outside},
      {"left of the cell", 9, 20, outside},
      {"inside", 11, 11, face},
      {"inside, before the shadow", 48, 26, face},
  };
  for (const Pixel& p : pixels) EXPECT_EQ(At(image, p.x, p.y), p.colour) << p.what;
}

TEST_F(PaintingTest, TheCurrentCellIsFramedAlsoOnAFixedCell) {
  // As a list load leaves it before each search: (2, 1) current.
  grid.SelectCellRange(2, 2, 1, 1);
  const QImage image = Paint();
  const QRect r = Cell(2, 1);
  const QColor black(Qt::black);
  EXPECT_EQ(At(image, r.left() + 1, r.center().y()), black) << "left";
  EXPECT_EQ(At(image, r.center().x(), r.top() + 1), black) << "top";
  EXPECT_EQ(At(image, r.right() - 2, r.center().y()), black) << "right";
  EXPECT_EQ(At(image, r.center().x(), r.bottom() - 2), black) << "bottom";
  EXPECT_NE(At(image, Cell(2, 2).center().x(), Cell(2, 2).top() + 1), black) << "only the current cell";
}

TEST_F(PaintingTest, NormalCellsHaveSilverLinesOnTheirBottomAndRightEdges) {
  const QImage image = Paint();
  const QRect r = Cell(6, 2);
  EXPECT_EQ(At(image, r.right(), r.center().y()), kSilver);
  EXPECT_EQ(At(image, r.center().x(), r.bottom()), kSilver);
  EXPECT_EQ(At(image, r.left(), r.center().y()), kSecondary) << "the left edge belongs to the neighbour's line";
}

TEST_F(PaintingTest, ACheckedBoxShowsTheRedTickOnePixelBelowTheTopAndAnUncheckedOneNothing) {
  grid.SetCheckState(3, 2, true);
  const QImage image = Paint();
  const QRect r = Cell(3, 2);
  // Centred: a 15-pixel box in the cell's full width.
  const int x = r.left() + (r.width() - 15) / 2;
  const int y = r.top() + 1;
  EXPECT_EQ(At(image, x + 13, y + 1), QColor(255, 0, 0)) << "top right of the tick";
  EXPECT_EQ(At(image, x + 5, y + 12), QColor(255, 0, 0)) << "bottom of the tick";
  EXPECT_EQ(At(image, x + 1, y + 1), kSecondary) << "the glyph background is transparent";

  const QRect empty = Cell(4, 2);
  for (int py = empty.top(); py < empty.bottom(); ++py)
    for (int px = empty.left(); px < empty.right(); ++px)
      ASSERT_EQ(At(image, px, py), kSecondary) << "unchecked box at " << px << "," << py;
}

// The zoom changes every row by as many pixels as every font: a font that
// kept its size would be cut off by its row, and a tick that kept its size
// would cover the row's grid lines.
TEST_F(PaintingTest, TheZoomReachesTheFontOfEveryCellDownToADrawableSize) {
  // As the main window sets it: a header face made of bitmaps of a few
  // fixed sizes, and an outline face in the cells.
  QFont header(QStringLiteral("MS Sans Serif"));
  header.setPixelSize(11);
  grid.FixedFont = header;
  grid.ActiveCellShow = true;
  grid.ActiveCellFont = header;
  grid.ActiveCellFont.setBold(true);
  grid.SelectCellRange(6, 6, 2, 2);  // (0, 2) and (6, 0) mark the current cell
  const struct {
    const char* name;
    int zoom;
    int pixels;
  } zooms[] = {{"zoomed in", 3, 14}, {"zoomed out", -3, 8}, {"zoomed out as far as it goes", -10, 6}};
  const struct {
    const char* name;
    int col, row;
  } cells[] = {{"a species name", 0, 3},          {"a key", 2, 4},
               {"a column caption", 5, 0},        {"the current cell's caption", 6, 0},
               {"the current cell's name", 0, 2}, {"a note", 8, 2}};
  for (const auto& z : zooms) {
    grid.Zoom = z.zoom;
    for (const auto& c : cells)
      EXPECT_EQ(QFontInfo(CellFont(grid, c.col, c.row)).pixelSize(), z.pixels) << z.name << ", " << c.name;
  }
}

// What a paint needs the application to answer (a cell's alignment, a data
// box's checked text) is asked before the cells are drawn: no handler runs
// while a painter is open on the grid, and drawing a box no longer asks
// whether it may be edited, whose answer never changed the drawing.
TEST_F(PaintingTest, NoHandlerRunsWhileTheCellsAreDrawn) {
  grid.AddCheckCell(7, 2, true, true);
  int alignmentAsks = 0;
  int checkTextAsks = 0;
  int editAsks = 0;
  int whilePainting = 0;
  auto note = [&](int& count) {
    ++count;
    if (grid.viewport()->paintingActive()) ++whilePainting;
  };
  grid.OnGetAlignment = [&](TCellGrid*, int, int, TAlignment&, TVAlignment&) { note(alignmentAsks); };
  grid.OnGetCheckTrue = [&](TCellGrid*, int, int, QString&) { note(checkTextAsks); };
  grid.OnCanEditCell = [&](TCellGrid*, int, int, bool&) { note(editAsks); };
  Paint();
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  grid.viewport()->repaint();
  EXPECT_GT(alignmentAsks, 0);
  EXPECT_GT(checkTextAsks, 0);
  EXPECT_EQ(editAsks, 0);
  EXPECT_EQ(whilePainting, 0);
}

// A handler may change the grid as it answers: the paint then draws the
// grid as the handler left it, where it used to go on drawing the rows the
// handler had just removed.
TEST_F(PaintingTest, AHandlerThatShrinksTheGridAsItAnswersLeavesAWholePaint) {
  grid.SetCellText(5, 7, QStringLiteral("gone"));
  const QRect gone = Cell(5, 7);
  const QRect kept = Cell(5, 2);
  bool shrunk = false;
  grid.OnGetAlignment = [&](TCellGrid* g, int row, int col, TAlignment& h, TVAlignment&) {
    if (row > 0 && (col == 3 || col == 4)) h = taCenter;
    if (col == 3 && row == 6 && !shrunk) {
      shrunk = true;
      g->SetRowCount(4);
    }
  };
  const QImage image = Paint();
  ASSERT_TRUE(shrunk);
  EXPECT_EQ(grid.RowCount(), 4);
  for (int x = gone.left() + 1; x < gone.right(); ++x)
    ASSERT_EQ(At(image, x, gone.center().y()), kPrimary) << "no cell is drawn where row 7 was, at x " << x;
  EXPECT_EQ(At(image, kept.center().x(), kept.center().y()), kSecondary) << "the rows left are drawn";
}

TEST_F(PaintingTest, ATickStaysBetweenItsGridLinesAtEveryZoom) {
  grid.WheelStep = 3;
  grid.SetCheckState(3, 4, true);
  // Drawn smaller or larger, the tick's edges are smoothed.
  auto reddish = [](const QColor& c) { return c.red() > 150 && c.green() < 110 && c.blue() < 110; };
  for (int notches : {-3, -2, -1, 1, 3}) {
    ZoomNotches(notches);
    const QImage image = Paint();
    const QRect r = Cell(3, 4);
    // Each cell draws its lines on its last column and row; its first
    // column takes the raised edge of the fixed column beside it.
    const int above = Cell(3, 3).bottom();
    int ticked = 0;
    for (int x = r.left() + 1; x < r.right(); ++x) {
      EXPECT_EQ(At(image, x, r.bottom()), kSilver) << "zoom " << grid.Zoom << ": the line below, at x " << x;
      EXPECT_EQ(At(image, x, above), kSilver) << "zoom " << grid.Zoom << ": the line above, at x " << x;
      for (int y = r.top(); y < r.bottom(); ++y) ticked += reddish(At(image, x, y));
    }
    for (int y = r.top(); y < r.bottom(); ++y)
      EXPECT_EQ(At(image, r.right(), y), kSilver) << "zoom " << grid.Zoom << ": the line to the right, at y " << y;
    EXPECT_GT(ticked, 5) << "zoom " << grid.Zoom << ": the tick shows";
    ZoomNotches(-notches);
    ASSERT_EQ(grid.Zoom, 0);
  }
}

TEST_F(PaintingTest, SelectedRangeHasABlackFrameAndKeepsItsBandColours) {
  grid.SelectCellRange(5, 6, 2, 3);
  const QImage image = Paint();
  const QRect first = Cell(5, 2);
  const QRect last = Cell(6, 3);
  EXPECT_EQ(At(image, first.left(), first.center().y()), QColor(Qt::black));
  EXPECT_EQ(At(image, first.left() + 1, first.center().y()), QColor(Qt::black));
  EXPECT_EQ(At(image, first.center().x(), first.top()), QColor(Qt::black));
  EXPECT_EQ(At(image, last.right() - 1, last.center().y()), QColor(Qt::black));
  EXPECT_EQ(At(image, last.center().x(), last.bottom() - 1), QColor(Qt::black));
  EXPECT_EQ(At(image, first.center().x(), first.center().y()), kSecondary);
  EXPECT_EQ(At(image, last.center().x(), last.center().y()), kPrimary);
  // Inside the range the frame does not run between the cells.
  EXPECT_EQ(At(image, first.right() - 1, first.center().y()), kSecondary);
}

TEST_F(PaintingTest, OnlyTheTextBeforeACarriageReturnIsDrawn) {
  grid.SetCellText(8, 2, QStringLiteral("abc"));
  const QImage plain = Paint();
  grid.SetCellText(8, 2, QStringLiteral("abc\r\nmore text"));
  const QImage cut = Paint();
  const QRect r = Cell(8, 2);
  EXPECT_EQ(plain.copy(r), cut.copy(r));
  grid.SetCellText(8, 2, QStringLiteral("=abc"));
  EXPECT_NE(Paint().copy(r), plain.copy(r)) << "a calculated text is drawn as it stands";
}

TEST(Canvas, LinesLeaveOutTheirEndPoint) {
  QImage image(10, 10, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    TCanvas canvas(painter);
    canvas.PenColor = Qt::black;
    canvas.MoveTo(1, 1);
    canvas.LineTo(5, 1);
    canvas.LineTo(5, 6);
    canvas.MoveTo(8, 8);
    canvas.LineTo(2, 2);
  }
  EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(4, 1), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(5, 1), QColor(Qt::black)) << "start of the second line";
  EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(5, 6), QColor(Qt::white)) << "end point left out";
  EXPECT_EQ(image.pixelColor(8, 8), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(3, 3), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white)) << "end point of a diagonal left out";
}

TEST(Canvas, TransparentColourIsLeftOut) {
  QImage glyph(2, 1, QImage::Format_RGB32);
  glyph.setPixelColor(0, 0, QColor(128, 0, 128));
  glyph.setPixelColor(1, 0, Qt::red);
  QImage image(2, 1, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    TCanvas canvas(painter);
    canvas.DrawTransparent(0, 0, glyph, QColor(128, 0, 128));
  }
  EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(1, 0), QColor(Qt::red));
}

TEST_F(PaintingTest, SortTriangleInTheSortColumnsHeaderOnly) {
  grid.SortSettings.Show = true;
  grid.SortSettings.Column = 5;
  const QColor face = grid.palette().color(QPalette::Button);
  const QColor grey(128, 128, 128);
  // The header is empty, so the mark's centre is 10 pixels into the content
  // rectangle and 8 below its top.
  auto centre = [this](int col) {
    const QRect r = Cell(col, 0).adjusted(1, 1, -1, -1);
    return QPoint(r.left() + 10, r.top() + 8);
  };
  struct Case {
    const char* name;
    TSortDirection direction;
    QColor bottomEdge;  // pixel left of centre on the bottom line
    QColor topEdge;     // pixel left of centre on the top line
  } cases[] = {{"ascending points up", sdAscending, Qt::white, face},
               {"descending points down", sdDescending, face, grey}};
  for (const Case& c : cases) {
    grid.SortSettings.Direction = c.direction;
    const QImage image = Paint();
    const QPoint p = centre(5);
    EXPECT_EQ(At(image, p.x() - 2, p.y() + 4), c.bottomEdge) << c.name;
    EXPECT_EQ(At(image, p.x() - 2, p.y() - 4), c.topEdge) << c.name;
    const QPoint other = centre(6);
    EXPECT_EQ(At(image, other.x() - 2, other.y() + 4), face) << c.name << ": no mark on another column";
    EXPECT_EQ(At(image, other.x() - 2, other.y() - 4), face) << c.name << ": no mark on another column";
  }
  grid.SortSettings.Direction = sdAscending;
  grid.SetRowCount(2);
  const QImage small = Paint();
  EXPECT_EQ(At(small, centre(5).x() - 2, centre(5).y() + 4), face) << "no mark with two rows";
}

TEST(RichText, PlainContentOfARichTextCell) {
  struct Case {
    const char* rtf;
    const char* plain;
  } cases[] = {
      {R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0 Pair \b at\b0  nest\par})", "Pair at nest\r"},
      {R"({\rtf1 Kw\'eavo\'ebl \{x\}})", "Kwêvoël {x}"},
      {R"({\rtf1{\*\generator Some Editor;}a\tab b})", "a\tb"},
      {R"({\rtf1\ansi})", ""},
      {R"({\rtf1 unterminated \)", "unterminated "},
  };
  for (const Case& c : cases) EXPECT_EQ(RtfToPlainText(QString::fromUtf8(c.rtf)), QString::fromUtf8(c.plain)) << c.rtf;
}

TEST_F(PaintingTest, SortMarkPlacesItselfByTheHeadersAlignmentAndWidth) {
  grid.SortSettings.Show = true;
  grid.SortSettings.Column = 5;
  grid.SetCellText(5, 0, QStringLiteral("Code"));
  const int textWidth = QFontMetrics(grid.FixedFont).horizontalAdvance(QStringLiteral("Code"));
  // The mark's centre from the content rectangle (the cell less one pixel
  // on every side) of a cell at x = 10.
  struct Case {
    const char* name;
    int cellWidth;
    TAlignment align;
    std::function<int(int left, int right)> centre;
  } cases[] = {
      {"left, room for text and mark", 100, taLeftJustify, [&](int left, int) { return left + textWidth + 10; }},
      {"left, narrower than text + 16", textWidth + 10, taLeftJustify, [](int, int right) { return right - 6; }},
      {"left, narrower than 16", 14, taLeftJustify, [](int left, int) { return left + 10; }},
      {"right-aligned: before the text", 100, taRightJustify, [&](int, int right) { return right - textWidth - 10; }},
      {"centred: at the left", 100, taCenter, [](int left, int) { return left + 8; }},
  };
  const QColor face = grid.palette().color(QPalette::Button);
  for (const Case& c : cases) {
    grid.OnGetAlignment = [&c](TCellGrid*, int, int, TAlignment& h, TVAlignment&) { h = c.align; };
    QImage image(200, 40, QImage::Format_RGB32);
    image.fill(face);
    {
      QPainter painter(&image);
      TCanvas canvas(painter);
      PaintCell(canvas, grid, 5, 0, TRect{10, 0, 10 + c.cellWidth, 18}, TGridDrawState{});
    }
    const int x = c.centre(11, 10 + c.cellWidth - 1);
    const int y = 1 + 8;
    // Ascending: the base of the triangle is white from x - 4 to x + 4.
    EXPECT_EQ(At(image, x - 4, y + 4), QColor(Qt::white)) << c.name;
    EXPECT_EQ(At(image, x + 4, y + 4), QColor(Qt::white)) << c.name;
    EXPECT_NE(At(image, x - 5, y + 4), QColor(Qt::white)) << c.name;
    EXPECT_NE(At(image, x + 5, y + 4), QColor(Qt::white)) << c.name;
  }
}

TEST(DesignFonts, TahomaMsSansSerifAndSymbolAreAtHandWithTheirMetrics) {
  if (!QFile::exists(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf")))
    GTEST_SKIP() << "the metric-compatible fonts are not installed";
  for (const char* family : {"Tahoma", "MS Sans Serif", "Symbol"})
    EXPECT_EQ(QFontInfo(QFont(QString::fromLatin1(family))).family().toStdString(), family);
  // 8 points on the designed 96-dpi screen: 11 pixels high.
  QFont tahoma(QStringLiteral("Tahoma"));
  tahoma.setPixelSize(11);
  const QFontMetrics metrics(tahoma);
  EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("3 = Probably")), 63);
  EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("4 = Confirmed")), 70);
  // Arial, which the window's labels are designed in, is Liberation Sans
  // (the same metrics) where the desktop has that and no Arial.
  const QStringList families = QFontDatabase::families();
  if (families.contains(QStringLiteral("Liberation Sans")) && !families.contains(QStringLiteral("Arial")))
    for (const QFont::Weight weight : {QFont::Normal, QFont::Bold})
      EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Arial"), 10, weight)).family(), QStringLiteral("Liberation Sans"));
}

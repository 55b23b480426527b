#pragma once
// The inside of the cell markup renderer, shared by the files it is split
// into: HtmlText.cpp lays out lines and draws runs and inline objects,
// HtmlTags.cpp applies the tags.

#include <QFont>
#include <QImage>
#include <QPaintDevice>
#include <QStringView>
#include <optional>
#include <vector>

#include "markup/HtmlMarkup.h"
#include "markup/HtmlText.h"

namespace qbx::html {

constexpr int kListStep = 12;
constexpr int kShadowOffset = 1;
constexpr int kMaxPoints = 200;        // a font tag's size beyond this is taken as this
constexpr int kMaxPictureSide = 4096;  // pixels, after scaling
constexpr int kMaxDistance = 100000;   // for indents and positions
constexpr int kMaxListLevel = 100;

enum class TParaAlign { Left, Right, Center };
enum class TPictureAlign { Bottom, Top, Middle };

// Everything a tag can switch; copied for the measuring pass so that the
// drawing pass starts the line from the same state.
struct TMarkupState {
  QFont Font;
  QColor Color;
  std::optional<QColor> Background;
  TParaAlign Align = TParaAlign::Left;
  int Indent = 0;
  int ListLevel = 0;
  bool Anchor = false;
  bool Highlight = false;
  bool Error = false;
  bool Shadow = false;
  bool Sub = false;
  bool Sup = false;
  bool Hidden = false;
  QColor ColorBeforeHighlight;
  std::optional<QColor> BackgroundBeforeHighlight;
  std::optional<QColor> ParaBackground;
  QString Target;
};

// What the measuring pass learns about a line.
struct TLineMetrics {
  int Right = 0;  // x after the last run or picture
  int TextHeight = 0;
  bool Sub = false;
  bool Sup = false;
  int PictureHeight = 0;
  TPictureAlign PictureAlign = TPictureAlign::Bottom;
  bool ListItem = false;
};

// Where the drawing pass puts a line.
struct TLineBox {
  int Left = 0;
  int Top = 0;
  int Height = 0;
  int TextBottom = 0;  // runs are bottom-aligned on this
  int Bottom() const { return Top + Height; }
};

class THtmlRenderer {
 public:
  THtmlRenderer(TCanvas& canvas, const TRect& rect, const THtmlStyle& style, bool paint)
      : c_(canvas), r_(rect), style_(style), paint_(paint) {
    const QPaintDevice* device = canvas.Painter().device();
    dpi_ = device ? device->logicalDpiX() : 96;
    if (dpi_ <= 0) dpi_ = 96;
  }

  THtmlLayout Run(const QString& text);

 private:
  // Walks one line from pos. Measuring (box null) decides where the line
  // ends and returns that position; drawing (box set) stops at end.
  qsizetype WalkLine(TMarkupState& s, qsizetype pos, qsizetype end, TLineMetrics& m, const TLineBox* box);
  void DoRun(TMarkupState& s, QStringView raw, int& x, TLineMetrics& m, const TLineBox* box);
  // Applies an opening or closing tag; true when it ends the line.
  bool ApplyTag(TMarkupState& s, const THtmlTag& tag, int& x, TLineMetrics& m, const TLineBox* box);
  // A closing tag puts back what its opening tag changed; true for </P>.
  bool CloseTag(TMarkupState& s, QChar first, QChar second) const;
  bool OpenTag(TMarkupState& s, const THtmlTag& tag, int& x, TLineMetrics& m, const TLineBox* box);
  // <BODY>'s background colour and picture, drawn over the whole cell.
  void PaintBody(const THtmlTag& tag);
  void ApplyFont(TMarkupState& s, const THtmlTag& tag) const;
  void StartHighlight(TMarkupState& s) const;
  void ApplyParagraph(TMarkupState& s, const THtmlTag& tag, const TLineBox* box);
  void DrawPicture(TMarkupState& s, const THtmlTag& tag, int& x, TLineMetrics& m, const TLineBox* box);
  void DrawBullet(const TMarkupState& s, int& x, TLineMetrics& m, const TLineBox* box);
  void NoteAnchor(const TMarkupState& s, const QRect& area);
  QImage PictureOf(const QString& source) const;
  QSize PictureSize(const THtmlTag& tag, const QImage& picture) const;
  QFont CellFontWithStyle(const QFont& styled) const;

  TCanvas& c_;
  const TRect r_;
  const THtmlStyle& style_;
  const bool paint_;
  int dpi_ = 96;
  QString text_;
  THtmlLayout layout_;
  // The widths of the current line's runs, from the measuring pass, so that
  // the drawing pass does not shape them again.
  std::vector<int> runWidths_;
  std::size_t nextRun_ = 0;
  int anchorIndex_ = -1;
};

}  // namespace qbx::html

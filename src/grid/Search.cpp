// Finding a cell by its text: a search over the grid's cells, and the
// grid's operation that can also make the hit the current cell.

#include <QLocale>
#include <QStringList>
#include <optional>

#include "grid/CellGrid.h"

namespace qbx {
namespace {

bool IsPatternOperator(QChar c) { return c == u'&' || c == u';' || c == u'^' || c == u'|'; }

// Shell-style wildcards over the whole text: "*" stands for any run of
// characters, "?" for exactly one. Every other character stands for itself.
bool WildcardMatch(QStringView pattern, QStringView text) {
  qsizetype p = 0;
  qsizetype t = 0;
  qsizetype star = -1;   // position of the last "*" seen in the pattern
  qsizetype resume = 0;  // where in the text that "*" currently ends
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      star = p++;
      resume = t;
    } else if (star >= 0) {
      // Let the last "*" swallow one more character and try again from there.
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

// A search pattern: wildcard sub-patterns joined by "&" (and) or by ";", "^"
// and "|" (or), combined strictly from left to right without precedence.
class TSearchPattern {
 public:
  explicit TSearchPattern(const QString& text) {
    const QString trimmed = text.trimmed();
    QString current;
    for (QChar c : trimmed) {
      if (IsPatternOperator(c)) {
        parts_ << WithoutEdgeSpaces(current);
        operators_ << c;
        current.clear();
      } else {
        current += c;
      }
    }
    parts_ << WithoutEdgeSpaces(current);
  }

  bool Matches(const QString& cellText) const {
    bool result = PartMatches(0, cellText);
    for (qsizetype i = 1; i < parts_.size(); ++i) {
      if (operators_[i - 1] == u'&') result = result && PartMatches(i, cellText);
      else result = result || PartMatches(i, cellText);
    }
    return result;
  }

 private:
  // Spaces around an operator are there for reading, not for matching.
  static QString WithoutEdgeSpaces(const QString& s) {
    qsizetype first = 0;
    qsizetype last = s.size();
    while (first < last && s[first] == u' ') ++first;
    while (last > first && s[last - 1] == u' ') --last;
    return s.mid(first, last - first);
  }

  // An empty sub-pattern finds nothing, as an empty search text does.
  bool PartMatches(qsizetype i, const QString& cellText) const {
    return !parts_[i].isEmpty() && WildcardMatch(parts_[i], cellText);
  }

  QStringList parts_;
  QList<QChar> operators_;
};

// "<BR>" and "<HR>" become line breaks, every other tag goes. A "<" with no
// ">" after it does not open a tag and stays as text.
QString WithoutMarkup(const QString& text) {
  QString out;
  out.reserve(text.size());
  qsizetype i = 0;
  while (i < text.size()) {
    if (text[i] != u'<') {
      out += text[i++];
      continue;
    }
    const qsizetype close = text.indexOf(u'>', i + 1);
    if (close < 0) {
      out += QStringView(text).mid(i);
      break;
    }
    const QStringView tag = QStringView(text).mid(i + 1, close - i - 1);
    if (tag.compare(u"BR", Qt::CaseInsensitive) == 0 || tag.compare(u"HR", Qt::CaseInsensitive) == 0)
      out += QStringLiteral("\r\n");
    i = close + 1;
  }
  return out;
}

// The cells a search looks at, from the first to the last column and row.
struct TSearchRange {
  int FirstCol;
  int LastCol;
  int FirstRow;
  int LastRow;
};

std::optional<TSearchRange> SearchRange(const TBaseGrid& grid, TFindOptions options, QPoint current) {
  using enum TFindOption;
  TSearchRange range{0, grid.ColCount() - 1, 0, grid.RowCount() - 1};
  if (!options.Contains(IncludeFixed)) {
    range.FirstCol = grid.FixedCols();
    range.LastCol = grid.ColCount() - grid.FixedRightCols() - 1;
    range.FirstRow = grid.FixedRows();
    range.LastRow = grid.RowCount() - grid.FixedFooters() - 1;
  }
  // The current row or column is searched even when it is a fixed one: the
  // list loader looks species keys up in a fixed column this way. A current
  // cell outside the grid (only a program can put it there) has nothing to
  // search.
  if (options.Contains(CurrentRowOnly)) {
    if (current.y() < 0 || current.y() >= grid.RowCount()) return std::nullopt;
    range.FirstRow = range.LastRow = current.y();
  }
  if (options.Contains(CurrentColumnOnly)) {
    if (current.x() < 0 || current.x() >= grid.ColCount()) return std::nullopt;
    range.FirstCol = range.LastCol = current.x();
  }
  return range;
}

}  // namespace

QPoint FindCell(const TBaseGrid& grid, const QString& text, TFindOptions options, QPoint current) {
  using enum TFindOption;
  const QPoint none(-1, -1);
  const bool matchCase = options.Contains(MatchCase);
  const bool backward = options.Contains(Backward);
  const QLocale locale;
  // The search text is folded once; each cell text once per test.
  const QString key = matchCase ? text : locale.toUpper(text);

  if (grid.ColCount() == grid.FixedCols() || grid.RowCount() == grid.FixedRows()) return none;
  const std::optional<TSearchRange> range = SearchRange(grid, options, current);
  if (!range) return none;
  const int firstCol = range->FirstCol;
  const int lastCol = range->LastCol;
  const int firstRow = range->FirstRow;
  const int lastRow = range->LastRow;

  const bool pattern = options.Contains(PatternMatch);
  const TSearchPattern searchPattern(pattern ? key : QString());
  const bool wholeCell = options.Contains(WholeCell);
  const bool atStart = options.Contains(AtStart);
  const bool ignoreMarkup = options.Contains(IgnoreMarkup);
  auto matches = [&](int col, int row) {
    QString cell = grid.GetCellText(col, row);
    if (!matchCase) cell = locale.toUpper(cell);
    if (ignoreMarkup) cell = WithoutMarkup(cell);
    if (pattern) return searchPattern.Matches(cell);
    if (key.isEmpty()) return false;
    const qsizetype at = cell.indexOf(key);
    const bool found = atStart ? at == 0 : at >= 0;
    return found && (!wholeCell || cell == key);
  };

  const int step = backward ? -1 : 1;
  const int startCol = backward ? lastCol : firstCol;
  const int startRow = backward ? lastRow : firstRow;
  auto colInside = [&](int c) { return c >= firstCol && c <= lastCol; };
  auto rowInside = [&](int r) { return r >= firstRow && r <= lastRow; };
  if (options.Contains(RowMajor)) {
    for (int r = startRow; rowInside(r); r += step)
      for (int c = startCol; colInside(c); c += step)
        if (matches(c, r)) return QPoint(c, r);
  } else {
    for (int c = startCol; colInside(c); c += step)
      for (int r = startRow; rowInside(r); r += step)
        if (matches(c, r)) return QPoint(c, r);
  }
  return none;
}

QPoint TCellGrid::FindCellFirst(const QString& text, TFindOptions options) {
  const QPoint found = FindCell(*this, text, options, QPoint(Col(), Row()));
  if (found.x() < 0 || !options.Contains(TFindOption::GoToFound)) return found;
  // A user's move would keep the current cell out of the fixed cells, but a
  // hit may lie there; this moves it all the same, with the rest of a user's
  // move: the anchor follows, the view scrolls the least it can and the
  // click processing runs.
  auto moveTo = [this](int col, int row) {
    SelectCellRange(col, col, row, row);
    ScrollToShow(col, row);
    CurrentCellMoved();
  };
  const int col = found.x();
  const int row = found.y();
  if (row != Row()) moveTo(Col(), row);
  if (col != Col() || Selection() != QRect(col, row, 1, 1)) moveTo(col, row);
  return found;
}

}  // namespace qbx

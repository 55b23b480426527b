#pragma once
// The one reader of delimited text (the species catalogue, and whatever
// else is loaded into the grid): how the text falls into lines, how the
// separator is found, and how a line falls into fields. The grid's import
// and the catalogue's names reader both read through it, so the window and
// the collector see the same species in the same file.
//
// Line ends: a line ends at CR; an LF right after it goes with it, while an
// LF on its own stays in the line's text, where it is a line break inside a
// field. A Ctrl+Z ends the text (older editors marked the end of a file so).
//
// Separator: one of , ; # TAB |, unless the caller names one
// (DetectSeparator).
//
// Quote rule: a field that begins with a quote runs to its closing quote
// (the last quote of the first run of an odd number of quotes that has
// another character after it) and may hold the separator; runs of quotes
// inside it stand for one quote; text between the closing quote and the next
// separator is passed over. A quoted last field keeps everything up to its
// final quote. A field whose quote is never closed is plain text up to the
// separator, without the quote, so that nothing of the line is lost.

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringView>
#include <array>
#include <vector>

namespace qbx {

inline constexpr std::array<char16_t, 5> kSeparatorCandidates = {u',', u';', u'#', u'\t', u'|'};
inline constexpr char kCtrlZ = 26;

// How a line break inside a field is written in the file: as an LF (which
// the field then holds as CR LF), or as a "~" that stands for one.
enum class TFieldBreaks { fbLineFeed, fbTilde };

struct TDelimitedOptions {
  // The field separator; NUL: detected from the first two lines.
  QChar Separator = QChar(u'\0');
  TFieldBreaks Breaks = TFieldBreaks::fbLineFeed;
};

// The lines of a text, ended as above (Ctrl+Z is the caller's: cut the
// bytes at it with UpToCtrlZ before decoding).
class TDelimitedLines {
 public:
  explicit TDelimitedLines(QStringView text) : text_(text) {}
  bool AtEnd() const { return pos_ >= text_.size(); }
  QStringView Next();

 private:
  QStringView text_;
  qsizetype pos_ = 0;
};

// The bytes before the first Ctrl+Z.
QByteArray UpToCtrlZ(const QByteArray& bytes);

// The separator two lines share: of the candidates, the one both lines hold
// equally often and most often, counting only runs of odd length that have
// another character after them (a doubled separator or a trailing one does
// not count); failing that, counting every occurrence; failing that, the
// one either line holds most. NUL when neither line holds any.
QChar DetectSeparator(QStringView line1, QStringView line2);

// The fields of one line at a time. Fields that need no change are views of
// the line; a field with doubled quotes or a line break gets a text of its
// own, which lives until the next Split.
class TDelimitedSplitter {
 public:
  TDelimitedSplitter(QChar separator, TFieldBreaks breaks);
  // Splits the line; returns Fields().
  std::vector<QStringView>& Split(QStringView line);
  std::vector<QStringView>& Fields() { return fields_; }
  // How many fields a separator ended. Every separator opens a column, a
  // last field after the last separator fills one more.
  int Separated() const { return separated_; }

 private:
  void Add(QStringView field, bool reduceQuotes);
  // Split's two ways: a line with neither quotes nor line breaks, its fields
  // found in one pass (false, and nothing kept, at the first quote or break);
  // and any other line, field by field. Each leaves in rest what follows the
  // last separator.
  bool SplitPlain(QStringView& rest);
  void SplitQuoted(QStringView& rest);
  QString LineBreaks(QString field) const;

  QChar sep_;
  TFieldBreaks breaks_;
  std::vector<QStringView> fields_;
  std::vector<QString> made_;  // the texts of their own the fields point into
  int separated_ = 0;
};

}  // namespace qbx

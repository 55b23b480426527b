#pragma once
// First-record marks on the tick sheet: a species the observer has never
// recorded is a lifer, one not recorded in the list's year a year tick, one
// not recorded in the list's area an area tick, measured against the
// observer's other lists in the records index. Shown by the species' name
// and its two tick boxes, the grid's designed colours kept everywhere else:
// a lifer's boxes yellow, a year tick's boxes green, an area tick's name
// underlined and, when nothing stronger applies, its boxes lilac. Where
// the header font has them, a lifer's name is bold and a year tick's
// italic too (the designed bitmap face has neither). The text
// of the boxes is the tick alone, which reads on all three. A tooltip on
// the name and the screen reader's description of the row's cells say the
// marks in words.
//
// The marks follow the list's observer, date and area as they are typed,
// and stay on a species once it is ticked. A member with no lists yet sees
// none, since every species would be new; RecordMarks=Off in defaults.txt
// turns them off.

#include <QFont>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "platform/Colors.h"
#include "records/FirstRecords.h"

namespace qbx {

class TF_Main;
class TRecordsKeeper;

class TFirstRecordMarks : public QObject {
  Q_OBJECT

 public:
  TFirstRecordMarks(TF_Main& main, TRecordsKeeper& keeper);

  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }
  // The list in the window as its file was last read or written; a list
  // not in a file yet has none.
  void SetOwn(records::TOwnList own);
  // Marks every species row again from the window's observer, date and
  // area.
  void Apply();
  // The marks of a species row as they are shown.
  unsigned MarksOfRow(int row);
  // The marks in words, for the tooltip and a screen reader; empty for none.
  static QString Explain(unsigned marks);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The marker of the list in the window, made again when the header or
  // the counts changed; nullptr when no marks are shown.
  const records::TFirstRecords::TListMarker* Marker();
  // A species cell's font and brush as its marks make them, asked by the
  // grid as it draws the cell.
  void LookOf(int row, int col, TColor& brush, QFont& font);

  TF_Main& main_;
  TRecordsKeeper& keeper_;
  bool enabled_ = true;
  records::TOwnList own_;
  std::shared_ptr<const records::TFirstRecords> counts_;  // those the marker reads
  std::optional<records::TFirstRecords::TListMarker> marker_;
  bool stale_ = true;  // the header or own changed since the marker was made
};

}  // namespace qbx

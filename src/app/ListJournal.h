#pragma once
// The main window's side of the recovery journal (the format is in Journal):
// what it records, when the journal goes, and the offer at start-up to
// restore a list that a crash or a power cut left unsaved.
//
// A journal exists only while the window holds changes that no list file
// has: the first change after start-up, a save or a new list starts one with
// a snapshot of the whole list, each later change appends a record, and it is
// removed when the list is saved or leaves the window (New, Load, closing),
// which saves it first if it has a tick and otherwise drops it on purpose.
//
// The species rows and what the list carries beside them come from the list
// sheet; the header fields and the list's name from the window.

#include <QObject>
#include <QString>
#include <memory>

#include "model/Journal.h"

namespace qbx {

class TF_Main;
class TListSheet;

class TListJournal final : public QObject {
 public:
  TListJournal(TF_Main& window, TListSheet& sheet);
  ~TListJournal() override;

  // The last step of start-up, whether or not the steps before it failed:
  // offers the journals left behind by programs that ended without saving,
  // newest first, until one is restored, once a catalogue is in the window;
  // then records the user's changes. Run again after File > New, it offers
  // what a start-up without a catalogue could not.
  void Start();

  // A box of the row was ticked or unticked.
  void RowChanged(int row);
  // A cell's editor is about to write value into the cell.
  void CellCommitted(int col, int row, const QString& value);
  // The list is in its file / has left the window: the journal goes.
  void ListSaved() { Drop(); }
  void ListLeft() { Drop(); }
  // The window closes on a list that could not be saved: the journal stays
  // where it is, unlocked, so that the next start offers the list. False
  // when there is no journal to keep (no change since the list was read or
  // saved, or none could be written).
  bool KeepForNextStart();
  // The user changed the list since it was started, read or saved.
  bool Changed() const { return changed_; }
  // A journal of the list's changes is on the disk.
  bool Keeping() const { return file_ != nullptr; }

  // While one lives, changes are the program's own (a new list, a list
  // being read) and are not recorded.
  class TPause {
   public:
    explicit TPause(TListJournal& journal) : journal_(journal) { ++journal_.paused_; }
    ~TPause() { --journal_.paused_; }
    TPause(const TPause&) = delete;
    TPause& operator=(const TPause&) = delete;

   private:
    TListJournal& journal_;
  };

 private:
  void HeaderChanged(const QString& field);
  QString HeaderValue(const QString& field) const;
  QByteArray Snapshot(qint64 now) const;
  // Starts a journal if none is open, then appends the record.
  void Record(const QByteArray& record);
  void Drop();
  // A change of the user's arrived (whether or not it can be recorded).
  bool Noted();

  // Start-up.
  void OfferLeftovers();
  // The question that offers a journal; damaged: records after the last
  // whole one could not be read.
  QString Question(const TJournalState& state, bool damaged) const;
  void Restore(const TJournalState& state);

  TF_Main& w_;
  TListSheet& sheet_;
  std::unique_ptr<TJournalFile> file_;
  // The header values the open journal holds last: a time edit that pads
  // what was typed reports the same value twice.
  QHash<QString, QString> header_;
  bool armed_ = false;
  bool offered_ = false;
  bool changed_ = false;
  int paused_ = 0;
  // A journal write failed: the user was told once, and nothing more is
  // recorded until the list is saved or leaves the window.
  bool failed_ = false;
};

}  // namespace qbx

#pragma once
// A file as the run into a store takes it, and what the parts of that run
// share.

#include <QByteArray>
#include <QDate>
#include <QString>

#include "collect/read/ReadAhead.h"
#include "store/Store.h"
#include "store/StoredValues.h"

namespace qbx::collect {

using store::DisplayOfStored;
using store::Hex;
using store::NativeColumn;
using store::NativeOfStored;
using store::Text;
using store::TFastStatement;
using store::TStore;

// A file read in this run, as the store will hold it.
struct TItem {
  QString Shown;      // as messages name it
  QString Display;    // as the Lists sheet names it
  QString Path;       // the store's key: the absolute path
  QByteArray Native;  // the same path as the disk holds its bytes, to open it by
  TReadFile Read;
  bool Known = false;    // the store has a row for the path
  QString OldOuting;     // what the file recorded before, when known
  bool Touched = false;  // known, same bytes: only its size and time are new
  bool LeftOut = false;
  bool Whole = false;
  QDate Date;
  QString Outing;  // empty when the header cannot be read
  QString Fault;
  QString Remark;
  QByteArray Content;
  int Records = 0;  // the list's records
  // After the transaction:
  bool Moved = false;  // the store knew the file under a path that is gone
  bool Kept = false;
  QString PassedOver;  // why another copy was kept
  // A copy collected in an earlier transaction of this run, and counted
  // then, that this one replaced.
  QString Replaced;
};

// A folder this run could not read: its files are kept, and the Lists
// sheet says so.
struct TUnread {
  QString Key;
  QString Display;
  QString Problem;
  // The key as the path of a file in it is decoded when that file's name
  // is not UTF-8: the whole path then reads as Windows-1252.
  QString Key1252;
};

}  // namespace qbx::collect

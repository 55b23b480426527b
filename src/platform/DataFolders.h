#pragma once
// Where the program finds the files it ships and where it keeps the user's.
//
// Two layouts:
// - A program folder that holds the catalogue beside the program and can be
//   written (what `cmake --install --prefix` lays out): everything is there,
//   the lists and settings too. Shared and User are that folder.
// - An installed program, whose data lies in ../share/devurezi relative to
//   the program (or whose own folder cannot be written): the shipped files
//   stay where the package put them, read only, and each user's Lists/,
//   defaults.txt and recovery journal live in $XDG_DATA_HOME/devurezi
//   (~/.local/share/devurezi by default), made and seeded with defaults.txt
//   at the first start.
//
// A side file the user may replace (the catalogue, the areas, the help
// text) is read from the user's folder when the user has put one there, else
// from the shared folder. So a newer package's catalogue reaches everyone
// who has no copy of their own, and a copy of one's own is never touched.
// defaults.txt is the user's from the first start on and is never replaced.

#include <QProcessEnvironment>
#include <QString>
#include <QStringView>

namespace qbx {

struct TDataFolders {
  QString Shared;  // the shipped side files; ends in '/'
  QString User;    // Lists/, defaults.txt, the journal; ends in '/'

  // Whether the user's files are kept apart from the shipped ones.
  bool Separate() const { return Shared != User; }

  // The side file of this name to read: the user's own when there is one,
  // else the shipped one.
  QString SideFile(QStringView name) const;

  // Makes the user's folder (readable by the user alone) and copies the
  // shipped defaults.txt into it when the user has none; never replaces
  // anything. Returns false when the folder could not be made or the copy
  // not written: the program then goes on with the shipped settings, and a
  // save reports the folder.
  bool Seed() const;
};

// The folders for a program in programFolder, with XDG_DATA_HOME and HOME
// as the process has them (read one by one: a copy of the whole
// environment would bring the process code of Qt into every start).
TDataFolders FindDataFolders(const QString& programFolder);
// The same with XDG_DATA_HOME and HOME taken from env.
TDataFolders FindDataFolders(const QString& programFolder, const QProcessEnvironment& env);

}  // namespace qbx

// The fixture of the main window's list-command tests: the four-species
// catalogue laid out, the header filled as a user fills it, and the files a
// save leaves in the program folder.
#pragma once

#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>

#include "MainWindowTest.h"
#include "TestUtil.h"
#include "app/Main.h"
#include "platform/Errors.h"

inline const QByteArray& kListCatalogue = qbx::test::kFourSpecies;
inline const QByteArray& kListExample = qbx::test::kDamWalkList;

inline const QString kListExampleName = QStringLiteral("07122026 Dam walk.lst");

class ListCommandsTest : public qbx::test::TMainWindowTest {
 protected:
  void SetUp() override { LayOut(kListCatalogue); }

  // The commands as the menu runs them: a failure becomes a message.
  void Save() {
    qbx::Guard([this] { w().Save(); });
  }
  void LoadFile(const QString& path) {
    qbx::Guard([&] { w().LoadFile(path); });
  }

  void FillHeader(const QString& area = QStringLiteral("Dam walk")) {
    w().Observer->setText(QStringLiteral("Observer One"));
    w().Sight->setDate(QDate(2026, 12, 7));
    SetAreaAndTimes(area);
  }
  // The recovery journal of the open list records every change, whatever a
  // save does; it is not a list file.
  static bool IsJournal(const QString& name) {
    return QFileInfo(name).fileName().startsWith(u".unsaved-") && name.endsWith(u".journal");
  }
  QStringList ListFiles() const {
    QStringList names = QDir(Lists()).entryList(QDir::Files | QDir::Hidden);
    names.removeIf(IsJournal);
    return names;
  }
  // Every file under the program folder with its bytes, to show that a
  // refused save wrote nothing anywhere.
  QMap<QString, QByteArray> AllFiles() const {
    QMap<QString, QByteArray> files;
    QDirIterator it(dir.Path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      if (!IsJournal(path)) files[path] = qbx::test::ReadBytes(path);
    }
    return files;
  }
};

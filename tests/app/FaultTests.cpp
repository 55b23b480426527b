// The program under faults it meets on a user's machine, made real rather
// than pretended: writes that run out of room, a Lists folder that refuses
// files, a list that cannot be read, side files that are gone, catalogues
// far beyond any real one. Each must end with a message that says what
// happened, the file on disk as it was, and a window that still works.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>

#include "Faults.h"
#include "MainWindowTest.h"
#include "TestUtil.h"
#include "app/Main.h"
#include "app/Memo.h"
#include "platform/Errors.h"
#include "platform/FormatSettings.h"

using namespace qbx;

namespace {

const QByteArray kFaultCatalogue =
    "Afrikaans,English,Code,Key,s,h,No,Count,Breeding,Notes\r\n"
    "Hadeda,Hadeda Ibis,1,245,,,,,,\r\n"
    "Volstruis,Common Ostrich,3,101,,,,,,\r\n";

const QString kListName = QStringLiteral("07122026 Dam walk.lst");

class FaultTest : public test::TMainWindowTest {
 protected:
  void SetUp() override { LayOut(kFaultCatalogue); }

  // A list with the ostrich ticked and a note, as a user leaves it.
  void TickOstrich(const QString& note = QStringLiteral("at the dam")) {
    w().Area->setEditText(QStringLiteral("Dam walk"));
    w().Sight->setDate(QDate(2026, 12, 7));
    const int r = RowOf(QStringLiteral("101"));
    const QRect cell = w().List->CellRect(3, r);
    if (!Ticked(3, r)) QTest::mouseClick(w().List->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    w().List->SetCellText(8, r, note);
  }
  // Every file under the program folder with its bytes: a failed write must
  // leave all of them as they were, and no stray temporary file beside them.
  QMap<QString, QByteArray> AllFiles() const {
    QMap<QString, QByteArray> files;
    QDirIterator it(dir.Path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      files[path] = test::ReadBytes(path);
    }
    return files;
  }

  // Runs the startup-defaults editor; the user types `text` and closes it.
  void EditDefaults(const QString& text) {
    QTimer::singleShot(0, window.get(), [this, text] {
      w().F_Memo()->Pad->setPlainText(text);
      w().F_Memo()->close();
    });
    w().ItemDefault->trigger();
  }
};

// Writing runs out of room. The limit (16 bytes) is below the size of what is
// written, and the files already there are larger than it: only new bytes
// are refused, as on a disk with no free blocks.
TEST_F(FaultTest, AFullDiskKeepsTheOldFileAndTheWindowsWork) {
  Start();
  struct Case {
    const char* name;
    std::function<QString()> prepare;  // makes the old file; gives its path
    std::function<void()> write;       // the user's command
    std::function<QStringList(const QString&)> message;
    std::function<void()> check;  // with room again: the command works
  } cases[] = {
      {"list file",
       [&] {
         TickOstrich(QStringLiteral("first"));
         w().ItemSave->trigger();
         TickOstrich(QStringLiteral("second, longer note"));
         return Lists() + kListName;
       },
       [&] { w().ItemSave->trigger(); },
       [](const QString&) { return QStringList{"I/O error 223: the file would be larger than this system allows."}; },
       [&] {
         w().ItemSave->trigger();
         EXPECT_TRUE(test::ReadBytes(Lists() + kListName).endsWith(",second+ longer note\r\n"));
       }},
      {"workbook (.xls)", [&] { return dir.File(QStringLiteral("Lists/morning.xls"), QByteArray(4096, 'x')); },
       [&] {
         dialogs.FileAnswers = {{Lists() + QStringLiteral("morning.xls")}};
         w().ItemExcel->trigger();
       },
       [](const QString& path) {
         return QStringList{"morning.xls already exists. Do you want to replace it?",
                            "Cannot create file " + path + "."};
       },
       [&] {
         dialogs.FileAnswers = {{Lists() + QStringLiteral("morning.xls")}};
         w().ItemExcel->trigger();
         EXPECT_TRUE(test::ReadBytes(Lists() + QStringLiteral("morning.xls")).startsWith("\xD0\xCF\x11\xE0"));
       }},
      {"workbook (.xlsx)", [&] { return dir.File(QStringLiteral("Lists/morning.xlsx"), QByteArray(4096, 'x')); },
       [&] {
         dialogs.FileAnswers = {{Lists() + QStringLiteral("morning.xlsx")}};
         w().ItemExcel->trigger();
       },
       [](const QString&) { return QStringList(); },  // checked by its start below
       [&] {
         dialogs.FileAnswers = {{Lists() + QStringLiteral("morning.xlsx")}};
         w().ItemExcel->trigger();
         EXPECT_TRUE(test::ReadBytes(Lists() + QStringLiteral("morning.xlsx")).startsWith("PK"));
       }},
      {"defaults.txt", [&] { return dir.Path() + QStringLiteral("defaults.txt"); },
       [&] { EditDefaults(QStringLiteral("Observer=Someone Else\nLanguage=Afrikaans\n")); },
       [](const QString& path) { return QStringList{"Cannot create file " + path + "."}; },
       [&] {
         // The edits were kept and come back in the editor.
         QTimer::singleShot(0, window.get(), [this] { w().F_Memo()->close(); });
         w().ItemDefault->trigger();
         EXPECT_EQ(test::ReadBytes(dir.Path() + QStringLiteral("defaults.txt")),
                   QByteArray("Observer=Someone Else\r\nLanguage=Afrikaans\r\n"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = c.prepare();
    const QMap<QString, QByteArray> before = AllFiles();
    ASSERT_TRUE(before.contains(path));
    dialogs.Clear();
    {
      test::TFileSizeLimit full(16);
      c.write();
    }
    const QStringList expected = c.message(path);
    if (expected.isEmpty()) {
      ASSERT_EQ(Shown().size(), 2);
      EXPECT_EQ(Shown()[0], QStringLiteral("morning.xlsx already exists. Do you want to replace it?"));
      EXPECT_TRUE(Shown()[1].startsWith("Cannot create file " + path)) << Shown()[1].toStdString();
    } else {
      EXPECT_EQ(Shown(), expected) << Shown().join(u'|').toStdString();
    }
    EXPECT_EQ(AllFiles(), before) << "the old file whole, nothing beside it";
    EXPECT_TRUE(w().isVisible());
    dialogs.Clear();
    c.check();
    for (const TMessage& m : dialogs.Messages) EXPECT_NE(m.Kind, TMsgKind::mkError) << m.Text.toStdString();
  }
}

// A Lists folder the program may not write into: read-only for everyone,
// root included (see TPermissionBitsApply).
TEST_F(FaultTest, AReadOnlyListsFolderRefusesTheSaveAndKeepsTheList) {
  Start();
  TickOstrich(QStringLiteral("first"));
  w().ItemSave->trigger();
  TickOstrich(QStringLiteral("second"));
  const QMap<QString, QByteArray> before = AllFiles();
  dialogs.Clear();
  ASSERT_TRUE(QFile::setPermissions(Lists(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup));
  {
    test::TPermissionBitsApply asUser;
    if (QFile probe(Lists() + "probe"); probe.open(QIODevice::WriteOnly)) {
      probe.remove();
      QFile::setPermissions(Lists(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      GTEST_SKIP() << "this file system lets the process write into a read-only folder";
    }
    w().ItemSave->trigger();
  }
  ASSERT_TRUE(QFile::setPermissions(Lists(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  ASSERT_EQ(Shown().size(), 1);
  EXPECT_TRUE(Shown()[0].startsWith("File access denied: the list cannot be saved in " + dir.Path() + "Lists, "))
      << Shown()[0].toStdString();
  EXPECT_TRUE(Shown()[0].contains("Make the folder writable, then save again"));
  EXPECT_EQ(AllFiles(), before);
  EXPECT_TRUE(Ticked(3, RowOf("101"))) << "the list is still in the window";

  dialogs.Clear();
  w().ItemSave->trigger();
  EXPECT_EQ(Shown(), QStringList{"List saved as [" + kListName + "]"});
  EXPECT_TRUE(test::ReadBytes(Lists() + kListName).endsWith(",second\r\n"));
}

TEST_F(FaultTest, AFileWhereTheListsFolderBelongsIsNamedAndLeftAlone) {
  QDir(Lists()).removeRecursively();
  dir.File(QStringLiteral("Lists"), "someone's notes");
  Start();
  EXPECT_TRUE(Shown().isEmpty()) << "start-up passes over it silently";
  TickOstrich();
  // The recovery journal, which lives in Lists too, says once that it cannot
  // keep the list safe; that is the truth, and it comes before the save.
  ASSERT_EQ(Shown().size(), 1);
  EXPECT_TRUE(Shown()[0].startsWith(QStringLiteral("Changes to this list can no longer be kept safe")))
      << Shown()[0].toStdString();
  dialogs.Clear();
  const QMap<QString, QByteArray> before = AllFiles();
  w().ItemSave->trigger();
  EXPECT_EQ(Shown(), QStringList{"Cannot save the list: " + QDir::toNativeSeparators(dir.Path() + "Lists") +
                                 " is a file, and lists are kept in a folder of that name. Rename the file and "
                                 "make a folder named Lists in its place, then save again."});
  EXPECT_EQ(AllFiles(), before);

  // The user does as told; the list is still there to save.
  dialogs.Clear();
  QFile::rename(dir.Path() + "Lists", dir.Path() + "notes.txt");
  QDir(dir.Path()).mkdir(QStringLiteral("Lists"));
  w().ItemSave->trigger();
  EXPECT_EQ(Shown(), QStringList{"List saved as [" + kListName + "]"});
  EXPECT_EQ(test::ReadBytes(dir.Path() + "notes.txt"), QByteArray("someone's notes"));
}

// Lists is a link to a folder that is gone (a disk not mounted, a folder
// moved). The platform's "Invalid filename" would leave the user guessing;
// the message names the link and where it points.
TEST_F(FaultTest, AListsLinkToNothingIsNamedAndTheListKept) {
  QDir(Lists()).removeRecursively();
  ASSERT_TRUE(QFile::link(dir.Path() + "card/Lists", dir.Path() + "Lists"));
  Start();
  TickOstrich();
  EXPECT_EQ(Shown(), QStringList{"Changes to this list can no longer be kept safe against a crash (there is no "
                                 "folder " +
                                 QDir::toNativeSeparators(dir.Path() + "Lists") +
                                 " to keep it in). Save the list to keep them."});
  dialogs.Clear();
  w().ItemSave->trigger();
  EXPECT_EQ(Shown(), QStringList{"Cannot save the list: " + QDir::toNativeSeparators(dir.Path() + "Lists") +
                                 " is a link to " + QDir::toNativeSeparators(dir.Path() + "card/Lists") +
                                 ", which does not exist. Make that folder, or remove the link so that a folder "
                                 "named Lists can be made in its place, then save again."});
  EXPECT_TRUE(Ticked(3, RowOf("101")));

  // The card is back: the list goes where the link points.
  dialogs.Clear();
  QDir(dir.Path()).mkpath("card/Lists");
  w().ItemSave->trigger();
  EXPECT_EQ(Shown(), QStringList{"List saved as [" + kListName + "]"});
  EXPECT_TRUE(QFileInfo::exists(dir.Path() + "card/Lists/" + kListName));
}

TEST_F(FaultTest, AnUnreadableListFileChangesNothing) {
  const QByteArray list =
      "Type=QBX1\r\nObserver=Bo\r\nArea=Vlei\r\nDate=01/12/"
      "2026\r\nStart=06:00\r\nStop=07:00\r\nCount=1\r\n245,h,,,,\r\n";
  const QString path = dir.File(QStringLiteral("Lists/01122026 Vlei.lst"), list);
  Start();
  TickOstrich();
  w().ItemSave->trigger();
  const QString title = w().windowTitle();
  dialogs.Clear();
  ASSERT_TRUE(QFile::setPermissions(path, {}));
  {
    test::TPermissionBitsApply asUser;
    if (QFile probe(path); probe.open(QIODevice::ReadOnly)) GTEST_SKIP() << "the file stays readable here";
    dialogs.FileAnswers = {{path}};
    w().ItemLoad->trigger();
  }
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  // The list is in its file as it stands: Load has nothing to save first.
  ASSERT_EQ(Shown().size(), 1);
  EXPECT_EQ(Shown()[0], "Cannot open file " + path + ".");
  EXPECT_EQ(w().windowTitle(), title);
  EXPECT_TRUE(Ticked(3, RowOf("101")));
  EXPECT_EQ(w().Selected->text(), QStringLiteral("1"));
  EXPECT_EQ(test::ReadBytes(path), list);

  // Readable again, it loads.
  dialogs.Clear();
  dialogs.FileAnswers = {{path}};
  w().ItemLoad->trigger();
  EXPECT_EQ(w().windowTitle(), QStringLiteral("Devurezi: 01122026 Vlei.lst"));
  EXPECT_TRUE(Ticked(4, RowOf("245")));
}

// The catalogue goes while a list is open. New saves the list, then cannot
// read the catalogue: the emptied window must not count the ticks it no
// longer shows, or closing it would write an empty list over the saved one.
TEST_F(FaultTest, ACatalogueGoneAtNewLeavesTheSavedListWhole) {
  Start();
  TickOstrich();
  const QString catalogue = dir.Path() + QStringLiteral("devurezi.txt");
  QFile::rename(catalogue, catalogue + ".away");
  w().ItemNew->trigger();
  EXPECT_EQ(Shown(), (QStringList{"List saved as [" + kListName + "]", "Cannot open file " + catalogue + "."}));
  const QByteArray saved = test::ReadBytes(Lists() + kListName);
  EXPECT_TRUE(saved.endsWith("101,s,,,,at the dam\r\n"));
  EXPECT_EQ(w().Selected->text(), QStringLiteral("0"));

  dialogs.Clear();
  w().ItemSave->trigger();
  w().close();
  EXPECT_TRUE(Shown().isEmpty()) << Shown().join(u'|').toStdString();
  EXPECT_EQ(test::ReadBytes(Lists() + kListName), saved);

  // Back in place, File > New gives a whole list again.
  QFile::rename(catalogue + ".away", catalogue);
  w().show();
  w().ItemNew->trigger();
  EXPECT_EQ(w().List->RowCount(), 3);
  EXPECT_EQ(w().windowTitle(), QStringLiteral("Devurezi: New list"));
}

// Without areas.txt start-up stops after its message. The steps that need
// no file have run all the same, so once the user starts a list with File >
// New, every column works, the breeding codes too.
TEST_F(FaultTest, WithoutAreasTxtTheProgramStillKeepsAList) {
  QFile::remove(dir.Path() + QStringLiteral("areas.txt"));
  Start();
  ASSERT_EQ(Shown().size(), 1);
  EXPECT_TRUE(Shown()[0].startsWith("Cannot open file " + dir.Path() + "areas.txt: it is missing"));
  dialogs.Clear();
  w().ItemNew->trigger();
  ASSERT_TRUE(Shown().isEmpty()) << Shown().join(u'|').toStdString();
  TickOstrich();
  const int r = RowOf(QStringLiteral("101"));
  w().List->SelectCellRange(7, 7, r, r);
  w().List->ShowEditor();
  auto* combo = w().List->findChild<QComboBox*>();
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->count(), 6) << "the breeding codes are there";
  combo->setCurrentIndex(3);
  w().ItemSave->trigger();
  EXPECT_TRUE(test::ReadBytes(Lists() + kListName).endsWith("101,s,,,3,at the dam\r\n"));
}

// Catalogues no club would write, of the shapes that strain a reader: more
// species than the program takes, more bytes than it takes, and one line of
// 50 MB. They are refused at once, before the list in the window goes, both
// at File > New and at start-up. (A million species is a catalogue the
// program opens; the start-up benchmark measures it.)
TEST_F(FaultTest, HugeCataloguesAreRefusedAndTheListStays) {
  const QByteArray catalogue = test::ReadBytes(dir.Path() + "devurezi.txt");
  struct Case {
    const char* name;
    QByteArray bytes;
    QString size;
  } cases[] = {
      {"1,000,001 species in 2 MB", "Captions\r" + QByteArray(1'000'001, '\r'), "1000001 species"},
      {"one line of 50 MB", QByteArray(50 * 1024 * 1024, 'x'), "a line of 50.0 MB"},
      {"a line just too long among short ones", "Captions\r1,a\r" + QByteArray(64 * 1024 + 1, 'x') + "\r2,b\r",
       "a line of 0.1 MB"},
      {"65 MB", {}, "65.0 MB"},
  };
  cases[3].bytes = "Afrikaans,English,Code,Key,s,h,No,Count,Breeding,Notes\r\n";
  const QByteArray line = "Gewone Kwevoel,Grey Go-away-bird,1,412,,,,,,\r\n";
  cases[3].bytes.reserve(65 * 1024 * 1024);
  while (cases[3].bytes.size() < 65 * 1024 * 1024) cases[3].bytes += line;
  cases[3].bytes.truncate(65 * 1024 * 1024);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.Path() + "devurezi.txt";
    const QString refused = "The species catalogue " + path + " is too large to be one (" + c.size +
                            "): a catalogue holds at most 1000000 species in 64 MB, in lines of at most 64 KB. Put "
                            "the club's catalogue in its place, then choose File > New.";
    test::WriteBytes(path, catalogue);
    // Each case is a list of its own, saved under the one name.
    QFile::remove(Lists() + kListName);
    Start();
    TickOstrich();
    dialogs.Clear();
    test::WriteBytes(path, c.bytes);
    w().ItemNew->trigger();
    EXPECT_EQ(Shown(), (QStringList{"List saved as [" + kListName + "]", refused})) << Shown().join(u'|').toStdString();
    EXPECT_TRUE(Ticked(3, RowOf("101"))) << "the list is still in the window";
    EXPECT_EQ(w().List->RowCount(), 3);

    // With the catalogue put right, File > New works.
    test::WriteBytes(path, catalogue);
    dialogs.Clear();
    w().ItemNew->trigger();
    EXPECT_EQ(Shown(), QStringList()) << "the list is in its file as it stands";
    EXPECT_EQ(w().windowTitle(), QStringLiteral("Devurezi: New list"));
    window.reset();

    // At start-up it is the one message.
    test::WriteBytes(path, c.bytes);
    dialogs.Clear();
    Start();
    EXPECT_EQ(Shown(), QStringList{refused}) << Shown().join(u'|').toStdString();
    w().close();
    window.reset();
  }
}

// Something other than a file where the program reads one from outside: a
// named pipe (opening it would wait for a writer, with no window shown), a
// link to a device that never ends, a folder. Every reader refuses it at
// once, saying what is there, and the program goes on; the list in the
// window stays.
TEST_F(FaultTest, WhatIsNotAFileIsRefusedByEveryReader) {
  struct Reader {
    const char* name;
    QString file;
    bool startFirst;             // the window is up before the file is replaced
    std::function<void()> read;  // the step that reads it
    QStringList before;          // messages that come first
  } readers[] = {
      {"catalogue at start-up", "devurezi.txt", false, [&] { Start(); }, {}},
      {"catalogue at File > New",
       "devurezi.txt",
       true,
       [&] { w().ItemNew->trigger(); },
       {"List saved as [" + kListName + "]"}},
      {"areas.txt", "areas.txt", false, [&] { Start(); }, {}},
      {"defaults.txt", "defaults.txt", false, [&] { Start(); }, {}},
      {"info.txt at Help", "info.txt", true, [&] { w().ItemHelp->trigger(); }, {}},
      {"a list at Load",
       "Lists/01122026 Vlei.lst",
       true,
       [&] {
         dialogs.FileAnswers = {{dir.Path() + "Lists/01122026 Vlei.lst"}};
         w().ItemLoad->trigger();
       },
       {"List saved as [" + kListName + "]"}},
  };
  struct Kind {
    const char* name;
    std::function<void(const QString&)> make;
    QString what;
  } kinds[] = {
      {"a named pipe", [](const QString&) {}, "it is a named pipe, not a file"},
      {"a link to /dev/zero", [](const QString& path) { QFile::link("/dev/zero", path); },
       "it is a link to /dev/zero, which is a device, not a file"},
      {"a folder", [](const QString& path) { QDir().mkdir(path); }, "it is a folder, not a file"},
  };
  for (const Kind& kind : kinds) {
    for (const Reader& reader : readers) {
      SCOPED_TRACE(std::string(kind.name) + " as " + reader.name);
      LayOut(kFaultCatalogue);
      dir.File(QStringLiteral("info.txt"), "How to keep a list\r\n");
      // Each case is a list of its own, saved under the one name.
      QFile::remove(Lists() + kListName);
      const QString path = dir.Path() + reader.file;
      if (reader.startFirst) {
        Start();
        TickOstrich();
      }
      dialogs.Clear();
      QFile::remove(path);
      std::optional<test::TPipe> pipe;
      if (QString(kind.name).contains("pipe")) pipe.emplace(path);
      kind.make(path);
      reader.read();
      EXPECT_EQ(Shown(), reader.before + QStringList{"Cannot open file " + path + ": " + kind.what +
                                                     ". Put the file itself in its place, then try again."})
          << Shown().join(u'|').toStdString();
      if (pipe) EXPECT_EQ(pipe->Readers(), 0) << "the pipe was never opened";
      EXPECT_TRUE(w().isVisible());
      if (reader.startFirst) EXPECT_TRUE(Ticked(3, RowOf("101"))) << "the list is still in the window";
      window.reset();
      pipe.reset();
      QFile::remove(path);
      QDir().rmdir(path);
    }
  }
}

}  // namespace

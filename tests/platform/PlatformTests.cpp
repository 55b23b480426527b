#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QCommonStyle>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>
#include <optional>

#include "Faults.h"
#include "TestUtil.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/FormatSettings.h"
#include "platform/RegularFile.h"
#include "platform/StandardIcons.h"
#include "platform/TextFile.h"

using namespace qbx;

TEST(SplitLines, EndsLinesAtCrLfOrCrLfAndStopsAtNul) {
  struct Case {
    const char* name;
    QString text;
    QStringList lines;
  } cases[] = {
      {"crlf", QStringLiteral("a\r\nb\r\n"), {"a", "b"}},
      {"lf", QStringLiteral("a\nb"), {"a", "b"}},
      {"cr", QStringLiteral("a\rb\r"), {"a", "b"}},
      {"mixed", QStringLiteral("a\r\nb\nc\rd"), {"a", "b", "c", "d"}},
      {"empty lines kept", QStringLiteral("a\r\n\r\nb"), {"a", "", "b"}},
      {"nul ends text", QString::fromUtf16(u"a\r\nb\0c\r\nd", 10), {"a", "b"}},
      {"nothing", QString(), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << c.name;
}

TEST(DecodeText, Utf8WhenValidElseWindows1252) {
  EXPECT_EQ(DecodeText("Kw\xC3\xAAv\xC3\xB6\x65l"), QStringLiteral("Kwêvöel"));
  EXPECT_EQ(DecodeText("\xEF\xBB\xBFObserver=Ann"), QStringLiteral("Observer=Ann"));
  // The same name as an older Windows installation writes it.
  EXPECT_EQ(DecodeText("Kw\xEAv\xF6\x65l \x80"), QString::fromUtf8("Kwêvöel €"));
}

TEST(DecodeText, EachLineDecidesForItself) {
  // A catalogue in UTF-8 with one name typed on an older machine: only that
  // line is Windows-1252; the line breaks of every kind stay as they were.
  const QByteArray bytes = "\xEF\xBB\xBFKw\xC3\xAAvo\xC3\xABl\r\nSlanghalsvo\xEBl\rBr\xC3\xBBin\nEnd \xE2\x82\xAC";
  EXPECT_EQ(DecodeText(bytes), QStringLiteral("Kwêvoël\r\nSlanghalsvoël\rBrûin\nEnd €"));
}

TEST(ValueOfKey, ExactRulesOfKeyValueLines) {
  const QStringList lines = {QStringLiteral("no equals sign here"), QStringLiteral("Observer = Ann"),
                             QStringLiteral("observer=Ben Smith "), QStringLiteral("Observer=Carl"),
                             QStringLiteral("Formula=a=b"),         QStringLiteral("Empty=")};
  struct Case {
    const char* key;
    const char* value;
  } cases[] = {
      {"Observer", "Ben Smith "},  // case-insensitive key, untrimmed value, first match wins
      {"Observer ", " Ann"},       // the blank before "=" belongs to the key
      {"Formula", "a=b"},          // value is everything after the first "="
      {"Empty", ""},
      {"Language", ""},  // missing key
  };
  for (const Case& c : cases)
    EXPECT_EQ(ValueOfKey(lines, QString::fromLatin1(c.key)), QString::fromLatin1(c.value)) << c.key;
}

TEST(TextFiles, WrittenWithCrLfAfterEveryLineAndReadBack) {
  test::TScratch dir;
  const QString path = dir.Path() + "out.txt";
  WriteTextLines(path, {QStringLiteral("Observer=Zoë"), QStringLiteral("Language=Afrikaans")});
  EXPECT_EQ(test::ReadBytes(path), QByteArray("Observer=Zo\xC3\xAB\r\nLanguage=Afrikaans\r\n"));
  EXPECT_EQ(ReadTextLines(path), (QStringList{QStringLiteral("Observer=Zoë"), QStringLiteral("Language=Afrikaans")}));
}

TEST(TextFiles, ReadingAMissingFileNamesIt) {
  try {
    ReadTextLines(QStringLiteral("/nonexistent/areas.txt"));
    FAIL() << "no exception";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Cannot open file /nonexistent/areas.txt"));
  }
}

// What may stand in a side file's place: each is refused before a byte is
// read, with words for what it is, and never holds the reader (a pipe waits
// for a writer, /dev/zero never ends). A link to a file is read as the file.
TEST(TextFiles, OnlyAnOrdinaryFileIsRead) {
  test::TScratch dir;
  const QString path = dir.Path() + "areas.txt";
  const QString target = dir.File("real.txt", "Dam walk\r\n");
  const QString what = "Cannot open file " + path + ": ";
  const QString todo = QStringLiteral(". Put the file itself in its place, then try again");
  struct Case {
    const char* name;
    std::function<void()> make;
    QString message;  // empty: the file is read
  } cases[] = {
      {"a named pipe", [] {}, what + "it is a named pipe, not a file" + todo},
      {"a link to an endless device", [&] { QFile::link("/dev/zero", path); },
       what + "it is a link to /dev/zero, which is a device, not a file" + todo},
      {"a folder", [&] { QDir().mkdir(path); }, what + "it is a folder, not a file" + todo},
      {"a link to nothing", [&] { QFile::link(dir.Path() + "gone.txt", path); }, "Cannot open file " + path},
      {"a link to a file", [&] { QFile::link(target, path); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<test::TPipe> pipe;
    if (c.message.contains("pipe")) pipe.emplace(path);
    c.make();
    try {
      const QStringList lines = ReadTextLines(path);
      EXPECT_TRUE(c.message.isEmpty()) << "read as " << lines.join(u'|').toStdString();
      EXPECT_EQ(lines, QStringList{"Dam walk"});
    } catch (const EFOpenError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    if (pipe) EXPECT_EQ(pipe->Readers(), 0) << "the pipe was never opened";
    pipe.reset();
    QFile::remove(path);
    QDir().rmdir(path);
  }
}

// A journal is opened only when it is itself an ordinary file: a link put in
// its place is not followed, so nothing it points at is opened or locked.
TEST(TextFiles, ALinkIsNotFollowedWhereLinksAreRefused) {
  test::TScratch dir;
  const QString target = dir.File("passwd", "root:x:0:0\n");
  const QString link = dir.Path() + ".unsaved-x.journal";
  ASSERT_TRUE(QFile::link(target, link));
  try {
    ::close(OpenRegularFile(link, TLinks::Refuse, true));
    FAIL() << "opened through the link";
  } catch (const ENotRegularFile& e) {
    EXPECT_EQ(e.Message(), "Cannot open file " + link +
                               ": it is a symbolic link, and links are not followed here. Put the file itself in "
                               "its place, then try again");
  }
  const int fd = OpenRegularFile(target, TLinks::Refuse, true);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(ReadFromStart(fd, 4, target), QByteArray("root")) << "read no further than asked";
  ::close(fd);
}

TEST(TextFiles, AFailedWriteLeavesNoFileBehind) {
  test::TScratch dir;
  const QString path = dir.Path() + "missing-folder/out.txt";
  EXPECT_THROW(WriteTextLines(path, {QStringLiteral("x")}), EFCreateError);
  EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(ErrorHandler, AddsAFullStopOnlyAfterCharactersThatSortAfterIt) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"Cannot open file a.txt", "Cannot open file a.txt."},
               {"Done.", "Done."},
               {"Error (5)", "Error (5)"},  // ')' sorts before '.'
               {"Halt!", "Halt!"},
               {"a/", "a/."},
               {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(DisplayMessage(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(ErrorHandler, GuardShowsTheMessageWithErrorIconAndTitle) {
  TScriptedDialogs dialogs;
  TDialogsOverride use(dialogs);
  bool after = false;
  const bool ok = Guard([&] {
    throw CannotOpenFile(QStringLiteral("/x/defaults.txt"));
    after = true;
  });
  EXPECT_FALSE(ok);
  EXPECT_FALSE(after);
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.Messages[0].Kind, TMsgKind::mkError);
  EXPECT_EQ(dialogs.Messages[0].Caption, QStringLiteral("QBX birdlists"));
  EXPECT_EQ(dialogs.Messages[0].Text, QStringLiteral("Cannot open file /x/defaults.txt."));

  EXPECT_TRUE(Guard([] {}));
  Guard([] { throw std::runtime_error("List index out of bounds (7)"); });
  EXPECT_EQ(dialogs.Messages.back().Text, QStringLiteral("List index out of bounds (7)"));
}

TEST(ScriptedDialogs, AnswersFromQueuesAndRecords) {
  TScriptedDialogs dialogs;
  dialogs.Answers.push_back(mbNo);
  EXPECT_EQ(dialogs.ShowMessage({TMsgKind::mkConfirmation, "t", "Save?", mbYes | mbNo}), mbNo);
  EXPECT_EQ(dialogs.ShowMessage({TMsgKind::mkConfirmation, "t", "Again?", mbYes | mbNo}), mbYes);
  EXPECT_TRUE(dialogs.RunFileDialog({}).isEmpty());
  dialogs.FileAnswers.push_back({QStringLiteral("/a.lst")});
  EXPECT_EQ(dialogs.RunFileDialog({}), QStringList{QStringLiteral("/a.lst")});
  EXPECT_EQ(dialogs.Texts(), (QStringList{"Save?", "Again?"}));
}

// The program's own file dialog, as the user gets it: a save dialog opens in
// the folder with the proposed name, and the name typed comes back with the
// default extension; an open dialog for several files gives them all; a
// dialog closed without a choice gives nothing.
TEST(QtDialogs, TheFileDialogProposesTheNameAndGivesWhatWasChosen) {
  qbx::test::TScratch dir;
  dir.File(QStringLiteral("a.lst"), "x");
  dir.File(QStringLiteral("b.lst"), "x");
  struct Case {
    const char* name;
    bool save;
    bool multi;
    QString typed;  // typed into the file name box; nothing: cancelled
    QStringList expected;
  };
  const Case cases[] = {
      {"save", true, false, QStringLiteral("outing"), {dir.Path() + QStringLiteral("outing.xls")}},
      {"open several",
       false,
       true,
       QStringLiteral("\"a.lst\" \"b.lst\""),
       {dir.Path() + QStringLiteral("a.lst"), dir.Path() + QStringLiteral("b.lst")}},
      {"cancelled", true, false, QString(), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFileDialogRequest req;
    req.Save = c.save;
    req.MultiSelect = c.multi;
    req.InitialDir = dir.Path();
    req.FileName = c.save ? QStringLiteral("07122026 Dam walk.xls") : QString();
    req.Filter = c.save ? QStringLiteral("Excel file|*.xls") : QStringLiteral("Bird lists|*.lst");
    req.DefaultExt = QStringLiteral(".xls");
    QString proposed;
    QString folder;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      poll.stop();
      folder = dialog->directory().absolutePath() + u'/';
      auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(edit, nullptr);
      proposed = edit->text();
      if (c.typed.isEmpty()) {
        dialog->reject();
        return;
      }
      edit->setText(c.typed);
      static_cast<QDialog*>(dialog)->accept();
    });
    poll.start();
    EXPECT_EQ(TQtDialogs().RunFileDialog(req), c.expected);
    EXPECT_EQ(folder, dir.Path());
    if (c.save) EXPECT_EQ(proposed, QStringLiteral("07122026 Dam walk.xls"));
  }
}

TEST(FormatSettings, DatesStayNumericWithASeparatorMark) {
  const struct {
    const char* locale;
    QChar separator;
    const char* format;
  } cases[] = {
      {"C", u'/', "dd/MM/yyyy"},  // spells the month out: numeric instead
      {"de_DE", u'.', "dd.MM.yy"},
      {"en_ZA", u'/', "yyyy/MM/dd"},
      {"nl_NL", u'-', "dd-MM-yyyy"},
  };
  for (const auto& c : cases) {
    const TFormatSettings s = TFormatSettings::FromLocale(QLocale(QString::fromLatin1(c.locale)));
    EXPECT_EQ(s.DateSeparator, c.separator) << c.locale;
    EXPECT_EQ(s.ShortDateFormat, QString::fromLatin1(c.format)) << c.locale;
  }
}

namespace {

// The desktop's style, counting the icons read from it.
class TCountingStyle : public QCommonStyle {
 public:
  mutable int Reads = 0;
  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override {
    ++Reads;
    return QCommonStyle::standardIcon(icon, option, widget);
  }
};

QImage Drawn(const QIcon& icon, QIcon::Mode mode, qreal ratio) {
  QImage image(int(24 * ratio), int(24 * ratio), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  icon.paint(&painter, QRect(0, 0, 24, 24), Qt::AlignCenter, mode);
  return image;
}

}  // namespace

// The menu bar's overflow arrow and a line edit's clear button are read
// from the style only when drawn, and then look as the style's own; every
// other icon is the style's at once.
TEST(DeferredIconStyle, ReadsTheStartIconsWhenDrawnAndDrawsThemAsTheStyle) {
  auto* counting = new TCountingStyle;
  TDeferredIconStyle style(counting);  // owns the counting style
  for (const QStyle::StandardPixmap which :
       {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
        QStyle::SP_LineEditClearButton}) {
    SCOPED_TRACE(which);
    counting->Reads = 0;
    auto widget = std::make_unique<QLineEdit>();
    const QIcon icon = style.standardIcon(which, nullptr, widget.get());
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(counting->Reads, 0);
    widget.reset();  // the asking widget may be gone before the icon is drawn
    const QIcon own = QCommonStyle().standardIcon(which);
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
      for (const qreal ratio : {1.0, 2.0}) {  // an ordinary and a scaled screen
        EXPECT_EQ(Drawn(icon, mode, ratio), Drawn(own, mode, ratio)) << ratio;
        const QPixmap deferred = icon.pixmap(QSize(16, 16), ratio, mode);
        const QPixmap direct = own.pixmap(QSize(16, 16), ratio, mode);
        EXPECT_EQ(deferred.toImage(), direct.toImage()) << ratio;
        EXPECT_EQ(deferred.devicePixelRatio(), direct.devicePixelRatio()) << ratio;
      }
    }
    EXPECT_EQ(icon.actualSize(QSize(64, 64)), own.actualSize(QSize(64, 64)));
    EXPECT_EQ(counting->Reads, 1);  // once, then kept
  }
  counting->Reads = 0;
  EXPECT_FALSE(style.standardIcon(QStyle::SP_MessageBoxWarning).isNull());
  EXPECT_EQ(counting->Reads, 1);
}

// The program's start makes a menu bar (which asks for the arrow) without
// reading an image file; the arrow is there once the bar overflows.
TEST(DeferredIconStyle, IsTheApplicationsStyleAndAMenuBarStillGetsItsArrow) {
  ASSERT_NE(dynamic_cast<TDeferredIconStyle*>(QApplication::style()), nullptr);
  QWidget window;
  window.resize(60, 40);
  auto* bar = new QMenuBar(&window);
  for (const char* title : {"File", "Options", "Language", "Help"}) bar->addMenu(QString::fromLatin1(title));
  bar->setGeometry(0, 0, 60, 24);
  window.show();
  QCoreApplication::processEvents();
  const auto buttons = bar->findChildren<QToolButton*>();
  ASSERT_EQ(buttons.size(), 1);
  EXPECT_TRUE(buttons.front()->isVisible());
  EXPECT_FALSE(buttons.front()->icon().pixmap(QSize(16, 16)).isNull());
}

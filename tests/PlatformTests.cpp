/*
 * Tests for the platform layer, each checking one rule with worked inputs: how text is split into
 * lines, how bytes are decoded line by line, and how key=value lines are looked up. Further tests
 * cover writing and reading CRLF text files and the errors they raise, and the full stop that
 * displayed messages get. Guard is checked showing an error through scripted dialogs installed by
 * TDialogsOverride, and date formats are checked as derived from a locale.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLocale>

#include "TestUtil.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/FormatSettings.h"
#include "platform/TextFile.h"

using namespace qbx;

// "\r\n" counts as one break, and a final break adds no empty line. Text after a NUL is dropped,
// but the part of its line before the NUL stays ("b").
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

// C3 AA and C3 B6 are valid UTF-8, and the leading EF BB BF mark is dropped. EA and F6 alone are
// not valid UTF-8, so the third text is read as Windows-1252, where 0x80 is the euro sign.
TEST(DecodeText, Utf8WhenValidElseWindows1252) {
  EXPECT_EQ(DecodeText("Kw\xC3\xAAv\xC3\xB6\x65l"), QStringLiteral("Kwêvöel"));
  EXPECT_EQ(DecodeText("\xEF\xBB\xBFObserver=Ann"), QStringLiteral("Observer=Ann"));
  // The same name as an older Windows installation writes it.
  EXPECT_EQ(DecodeText("Kw\xEAv\xF6\x65l \x80"), QString::fromUtf8("Kwêvöel €"));
}

// Only the second line holds a lone EB, which is invalid UTF-8 and becomes ë through Windows-1252.
// The CRLF, CR and LF breaks come through unchanged.
TEST(DecodeText, EachLineDecidesForItself) {
  // A catalogue in UTF-8 with one name typed on an older machine: only that
  // line is Windows-1252; the line breaks of every kind stay as they were.
  const QByteArray bytes = "\xEF\xBB\xBFKw\xC3\xAAvo\xC3\xABl\r\nSlanghalsvo\xEBl\rBr\xC3\xBBin\nEnd \xE2\x82\xAC";
  EXPECT_EQ(DecodeText(bytes), QStringLiteral("Kwêvoël\r\nSlanghalsvoël\rBrûin\nEnd €"));
}

// Lines are searched in order. "Observer = Ann" has the key "Observer ", so it does not match
// "Observer". That leaves "observer=Ben Smith " as the first match, which hides "Observer=Carl".
TEST(ValueOfKey, ExactRulesOfKeyValueLines) {
  const QStringList lines = {QStringLiteral("no equals sign here"),
                             QStringLiteral("Observer = Ann"),
                             QStringLiteral("observer=Ben Smith "),
                             QStringLiteral("Observer=Carl"),
                             QStringLiteral("Formula=a=b"),
                             QStringLiteral("Empty=")};
  struct Case {
    const char* key;
    const char* value;
  } cases[] = {
      {"Observer", "Ben Smith "},  // case-insensitive key, untrimmed value, first match wins
      {"Observer ", " Ann"},       // the blank before "=" belongs to the key
      {"Formula", "a=b"},          // value is everything after the first "="
      {"Empty", ""},
      {"Language", ""},            // missing key
  };
  for (const Case& c : cases)
    EXPECT_EQ(ValueOfKey(lines, QString::fromLatin1(c.key)), QString::fromLatin1(c.value)) << c.key;
}

// The text is written as UTF-8 without a mark (ë as C3 AB), with CRLF after the last line too.
// Reading back yields no empty third line.
TEST(TextFiles, WrittenWithCrLfAfterEveryLineAndReadBack) {
  test::TScratch dir;
  const QString path = dir.Path() + "out.txt";
  WriteTextLines(path, {QStringLiteral("Observer=Zoë"), QStringLiteral("Language=Afrikaans")});
  EXPECT_EQ(test::ReadBytes(path), QByteArray("Observer=Zo\xC3\xAB\r\nLanguage=Afrikaans\r\n"));
  EXPECT_EQ(ReadTextLines(path), (QStringList{QStringLiteral("Observer=Zoë"), QStringLiteral("Language=Afrikaans")}));
}

// The message carries the full path and no full stop of its own.
TEST(TextFiles, ReadingAMissingFileNamesIt) {
  try {
    ReadTextLines(QStringLiteral("/nonexistent/areas.txt"));
    FAIL() << "no exception";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Cannot open file /nonexistent/areas.txt"));
  }
}

// Creating a file in a folder that does not exist throws EFCreateError and leaves no file at the
// path.
TEST(TextFiles, AFailedWriteLeavesNoFileBehind) {
  test::TScratch dir;
  const QString path = dir.Path() + "missing-folder/out.txt";
  EXPECT_THROW(WriteTextLines(path, {QStringLiteral("x")}), EFCreateError);
  EXPECT_FALSE(QFileInfo::exists(path));
}

// '.' is 0x2E. 't' and '/' (0x2F) come after it and get a full stop. '!' (0x21) and ')' (0x29)
// come before it and get none, and an empty text stays empty.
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
  for (const Case& c : cases)
    EXPECT_EQ(DisplayMessage(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

// The throw ends the body before after is set. Guard catches the exception, returns false and
// shows one error message through the overriding dialogs.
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

  // A body that throws nothing gives true. A std::runtime_error is shown too, and its text ending
  // in ')' gets no full stop.
  EXPECT_TRUE(Guard([] {}));
  Guard([] { throw std::runtime_error("List index out of bounds (7)"); });
  EXPECT_EQ(dialogs.Messages.back().Text, QStringLiteral("List index out of bounds (7)"));
}

// ShowMessage takes queued answers first; with the queue empty, the second call gets mbYes.
// RunFileDialog with nothing queued gives an empty list, and Texts() lists every shown message in
// order.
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

// Each locale yields a separator and a numeric short date format: year first for en_ZA, a
// two-digit year for de_DE.
TEST(FormatSettings, DatesStayNumericWithASeparatorMark) {
  const struct {
    const char* locale;
    QChar separator;
    const char* format;
  } cases[] = {
      {"C", u'/', "dd/MM/yyyy"},      // spells the month out: numeric instead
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

// The program in Afrikaans: every text of the sources has a finished
// translation, and the window, its messages, dialogs and help, walked with
// Language=English and again with Language=Afrikaans, show no English text
// in Afrikaans. A text that stays English is named in the failure.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QXmlStreamReader>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "MainWindowTest.h"
#include "app/Memo.h"
#include "mail/SmtpServer.h"
#include "platform/DataFolders.h"

using namespace qbx;
using namespace qbx::test;

namespace {

struct TMessageText {
  QString Context;
  QString Source;
  QString Translation;
  QString Type;  // "unfinished", "vanished", "obsolete" or empty
};

std::vector<TMessageText> ReadTs(const QString& path) {
  std::vector<TMessageText> messages;
  QXmlStreamReader xml(ReadBytes(path));
  QString context;
  TMessageText m;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    if (xml.name() == u"name") context = xml.readElementText();
    else if (xml.name() == u"message") m = TMessageText{context, {}, {}, {}};
    else if (xml.name() == u"source") m.Source = xml.readElementText();
    else if (xml.name() == u"translation") {
      m.Type = xml.attributes().value(QStringLiteral("type")).toString();
      // The plural forms of a count, one after the other.
      m.Translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
      messages.push_back(m);
    }
  }
  EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
  return messages;
}

QSet<QString> Placeholders(const QString& text) {
  QSet<QString> found;
  for (const QRegularExpressionMatch& m : QRegularExpression(QStringLiteral("%\\d")).globalMatch(text))
    found.insert(m.captured());
  return found;
}

// The sources are read again with lupdate into a copy of the translation
// file, as a translator's update would: a text added to the sources and not
// yet translated shows up here as unfinished, named with its context. A
// translation must keep the source's placeholders, or a file name or number
// would go missing from the message.
TEST(Translation, EverySourceTextHasAFinishedAfrikaansTranslation) {
  TScratch dir;
  const QString ts = dir.File(QStringLiteral("devurezi_af.ts"), ReadBytes(QStringLiteral(QBX_TS_FILE)));
  QProcess lupdate;
  lupdate.start(QStringLiteral(QBX_LUPDATE),
                {QStringLiteral(QBX_SOURCE_DIR "/src"), QStringLiteral("-ts"), ts, QStringLiteral("-locations"),
                 QStringLiteral("none"), QStringLiteral("-no-obsolete")});
  ASSERT_TRUE(lupdate.waitForFinished(120000));
  ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();

  const std::vector<TMessageText> messages = ReadTs(ts);
  EXPECT_GT(messages.size(), 100u);
  for (const TMessageText& m : messages) {
    const std::string where = m.Context.toStdString() + ": \"" + m.Source.toStdString() + "\"";
    if (m.Translation.trimmed().isEmpty() || m.Type == u"unfinished") {
      ADD_FAILURE() << "no finished Afrikaans translation for " << where;
      continue;
    }
    EXPECT_EQ(Placeholders(m.Source), Placeholders(m.Translation))
        << "the translation of " << where << " does not keep its placeholders: \"" << m.Translation.toStdString()
        << "\"";
  }
}

// The English plural forms of counts are a translation file of their own,
// which lupdate keeps as complete as the Afrikaans: a count added to the
// sources without its English forms shows up here.
TEST(Translation, EveryCountHasItsEnglishPluralForms) {
  TScratch dir;
  const QString ts = dir.File(QStringLiteral("devurezi_en.ts"), ReadBytes(QStringLiteral(QBX_EN_TS_FILE)));
  QProcess lupdate;
  lupdate.start(QStringLiteral(QBX_LUPDATE),
                {QStringLiteral(QBX_SOURCE_DIR "/src"), QStringLiteral("-ts"), ts, QStringLiteral("-locations"),
                 QStringLiteral("none"), QStringLiteral("-no-obsolete"), QStringLiteral("-pluralonly")});
  ASSERT_TRUE(lupdate.waitForFinished(120000));
  ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();
  const std::vector<TMessageText> messages = ReadTs(ts);
  EXPECT_GE(messages.size(), 4u);
  for (const TMessageText& m : messages)
    EXPECT_TRUE(!m.Translation.trimmed().isEmpty() && m.Type != u"unfinished")
        << "no English plural forms for " << m.Context.toStdString() << ": \"" << m.Source.toStdString() << "\"";
}

// One catalogue species of code 5 brings up the rare-species question.
const QByteArray kCatalogue =
    "Afrikaans,English,Code,Key,s,h,No,Count,Breeding,Notes\r\n"
    "Hadeda,Hadeda Ibis,1,245,,,,,,\r\n"
    "Volstruis,Common Ostrich,3,101,,,,,,\r\n"
    "Lammergier,Bearded Vulture,5,121,,,,,,\r\n";

const QDateTime kListingTime(QDate(2026, 3, 5), QTime(14, 30));

// A text the user sees: where it was seen, and the text.
struct TSeen {
  QString Where;
  QString Text;
};

class AfrikaansWindowTest : public TMainWindowTest {
 protected:
  void LayOutIn(const QByteArray& language) {
    LayOut(kCatalogue, "Dam walk\r\n",
           "Observer=Ann Smith\r\nLanguage=" + language + "\r\nClubMailbox=lists@club.example\r\n");
    for (const char* help : {"info.txt", "info_af.txt"})
      dir.File(QString::fromLatin1(help), ReadBytes(QStringLiteral(QBX_DATA_DIR "/") + QLatin1String(help)));
  }

  // What a dialog shows: its title, labels, buttons, group and tab titles,
  // and what each page of its tabs shows.
  static void AddTexts(std::vector<TSeen>& seen, const QString& where, QDialog* dialog) {
    for (QTabWidget* tabs : dialog->findChildren<QTabWidget*>()) {
      if (!tabs->isVisible()) continue;
      const int current = tabs->currentIndex();
      for (int i = 0; i < tabs->count(); ++i) {
        if (i == current || !tabs->isTabEnabled(i)) continue;
        tabs->setCurrentIndex(i);
        AddShown(seen, where, dialog);
      }
      tabs->setCurrentIndex(current);
    }
    AddShown(seen, where, dialog);
  }
  static void AddShown(std::vector<TSeen>& seen, const QString& where, QDialog* dialog) {
    seen.push_back({where + QStringLiteral(" title"), dialog->windowTitle()});
    for (QLabel* label : dialog->findChildren<QLabel*>())
      if (label->isVisible() && !label->text().isEmpty())
        seen.push_back({where + QStringLiteral(" label"), label->text()});
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
      if (button->isVisible() && !button->text().isEmpty())
        seen.push_back({where + QStringLiteral(" button"), button->text()});
    for (QGroupBox* box : dialog->findChildren<QGroupBox*>())
      if (box->isVisible()) seen.push_back({where + QStringLiteral(" group"), box->title()});
    for (QTabWidget* tabs : dialog->findChildren<QTabWidget*>())
      if (tabs->isVisible())
        for (int i = 0; i < tabs->count(); ++i) seen.push_back({where + QStringLiteral(" tab"), tabs->tabText(i)});
  }

  // The print dialog with its options shown, and the printer's properties
  // dialog it opens, where the paper is chosen.
  std::vector<TSeen> PrintDialogTexts(TQtDialogs& qt) {
    std::vector<TSeen> seen;
    QDialog* print = nullptr;
    bool properties = false;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      if (!print) {
        print = dialog;
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
          if (button->objectName() == u"options" || button->text().contains(u'>')) button->click();
        AddTexts(seen, QStringLiteral("print dialog"), dialog);
        // The properties dialog is modal in its turn: opened after this
        // tick, read by a later one.
        QTimer::singleShot(0, dialog, [dialog] {
          for (QPushButton* button : dialog->findChildren<QPushButton*>(QStringLiteral("properties"))) button->click();
        });
      } else if (dialog != print && !properties) {
        properties = true;
        AddTexts(seen, QStringLiteral("printer properties"), dialog);
        dialog->reject();
      } else if (dialog == print && properties) {
        print->reject();
      }
    });
    timer.start();
    QPrinter printer;
    qt.RunPrintDialog(printer, w().tr("Print list"));
    EXPECT_TRUE(properties) << "the printer properties dialog did not open";
    return seen;
  }

  // The sizes and dates of the files the open dialog lists, once its
  // folder is read.
  std::vector<TSeen> FileDialogListing(TQtDialogs& qt, const TFileDialogRequest& request) {
    std::vector<TSeen> seen;
    QTimer timer;
    timer.setInterval(20);
    int ticks = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      auto* view = dialog->findChild<QTreeView*>();
      QAbstractItemModel* model = view ? view->model() : nullptr;
      const QModelIndex root = view ? view->rootIndex() : QModelIndex();
      if (model && model->rowCount(root) > 0 && ++ticks > 5) {
        for (int r = 0; r < model->rowCount(root); ++r) {
          seen.push_back({QStringLiteral("file dialog size"), model->index(r, 1, root).data().toString()});
          seen.push_back({QStringLiteral("file dialog date"), model->index(r, 3, root).data().toString()});
        }
        dialog->reject();
      } else if (++ticks > 250) {
        dialog->reject();
      }
    });
    timer.start();
    qt.RunFileDialog(request);
    return seen;
  }

  // The texts of the modal dialog that the action opens, read as it shows:
  // its labels and buttons. The dialog is then closed.
  std::vector<TSeen> DialogTexts(const QString& where, const std::function<void()>& open) {
    std::vector<TSeen> seen;
    bool found = false;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog || found) return;
      found = true;
      AddTexts(seen, where, dialog);
      dialog->reject();
    });
    timer.start();
    open();
    EXPECT_TRUE(found) << where.toStdString();
    return seen;
  }

  // Everything the window shows in one morning's use.
  std::vector<TSeen> Walk() {
    std::vector<TSeen> seen;
    const auto add = [&](const QString& where, const QString& text) { seen.push_back({where, text}); };
    Start();

    // The window: title, menus, labels, tips, the grid's captions and the
    // breeding codes.
    add(QStringLiteral("window title"), w().windowTitle());
    for (QAction* top : w().menuBar()->actions()) {
      add(QStringLiteral("menu"), top->text());
      if (top->menu())
        for (QAction* item : top->menu()->actions()) add(QStringLiteral("menu item"), item->text());
    }
    for (QLabel* label : w().findChildren<QLabel*>()) add(QStringLiteral("label"), label->text());
    for (QWidget* widget : w().findChildren<QWidget*>())
      if (!widget->toolTip().isEmpty()) add(QStringLiteral("tip"), widget->toolTip());
    add(QStringLiteral("find box"), w().FindEdit->placeholderText());
    // What a screen reader reads of the controls.
    for (QWidget* widget : w().findChildren<QWidget*>()) {
      if (!widget->accessibleName().isEmpty()) add(QStringLiteral("accessible name"), widget->accessibleName());
      if (!widget->accessibleDescription().isEmpty())
        add(QStringLiteral("accessible description"), widget->accessibleDescription());
    }
    for (int c = 0; c < w().List->ColCount(); ++c) add(QStringLiteral("grid caption"), w().List->GetCellText(c, 0));
    for (const QString& item : w().List->ComboItems()) add(QStringLiteral("breeding code"), item);

    // The messages of a morning: sending an empty list, printing it,
    // ticking a rare bird, sending without times, saving, loading what is
    // no list and a file that is gone.
    w().ItemSendActive->trigger();
    w().ItemPrintList->trigger();
    Click(TListSheet::colSeen, RowOf(QStringLiteral("121")));
    w().ItemSendActive->trigger();
    w().ItemSave->trigger();
    dialogs.FileAnswers.push_back({dir.File(QStringLiteral("notes.lst"), "Shopping\r\n")});
    w().ItemLoad->trigger();
    dialogs.FileAnswers.push_back({dir.Path() + QStringLiteral("gone.lst")});
    w().ItemLoad->trigger();
    w().ItemExcel->trigger();
    w().ItemEbird->trigger();
    w().ItemPrintCard->trigger();
    for (const TMessage& m : dialogs.Messages) add(QStringLiteral("message"), m.Text);
    for (const TFileDialogRequest& r : dialogs.FileRequests) add(QStringLiteral("file dialog filter"), r.Filter);
    for (const QString& title : dialogs.PrintRequests) add(QStringLiteral("print dialog"), title);

    // The help.
    w().ItemHelp->trigger();
    add(QStringLiteral("help"), w().F_Memo()->Pad->toPlainText().section(u'\n', 0, 0));

    // The program's own message box and file dialog, as the user gets them.
    TQtDialogs qt;
    for (const TSeen& s : DialogTexts(QStringLiteral("question"), [&] {
           qt.ShowMessage({TMsgKind::mkConfirmation, QStringLiteral("QBX birdlists"), QStringLiteral("?"),
                           mbYes | mbNo | mbCancel});
         }))
      seen.push_back(s);
    for (const TSeen& s : DialogTexts(QStringLiteral("notice"), [&] {
           qt.ShowMessage({TMsgKind::mkPlain, QStringLiteral("QBX birdlists"), QStringLiteral("!"), mbOK});
         }))
      seen.push_back(s);
    for (const bool save : {false, true}) {
      TFileDialogRequest request = w().LoadDlg;
      request.Save = save;
      for (const TSeen& s : DialogTexts(save ? QStringLiteral("save dialog") : QStringLiteral("open dialog"),
                                        [&] { qt.RunFileDialog(request); }))
        seen.push_back(s);
    }
    for (const TSeen& s : PrintDialogTexts(qt)) seen.push_back(s);
    // One list file of 191 bytes, last changed on 5 March 2026.
    TFileDialogRequest open = w().LoadDlg;
    open.InitialDir = dir.Path() + QStringLiteral("listing");
    QDir().mkpath(open.InitialDir);
    {
      QFile file(dir.File(QStringLiteral("listing/dam.lst"), QByteArray(191, 'x')));
      file.open(QIODevice::ReadWrite);
      file.setFileTime(kListingTime, QFileDevice::FileModificationTime);
    }
    for (const TSeen& s : FileDialogListing(qt, open)) seen.push_back(s);
    window.reset();
    dialogs.Clear();
    return seen;
  }
};

// Texts that read the same in both languages.
bool SameInBoth(const QString& text) {
  // The program's name heads every message box.
  static const QSet<QString> kSame{QStringLiteral("OK"), QStringLiteral("Afrikaans"), QStringLiteral("QBX birdlists")};
  // A letter or two ("s", "h") or none at all is no English.
  return kSame.contains(text) || !text.contains(QRegularExpression(QStringLiteral("\\p{L}{3}")));
}

TEST_F(AfrikaansWindowTest, NoTextTheUserSeesStaysEnglish) {
  LayOutIn("English");
  const std::vector<TSeen> english = Walk();
  LayOutIn("Afrikaans");
  const std::vector<TSeen> afrikaans = Walk();

  // The walk is the same in both languages, so the texts pair up.
  ASSERT_EQ(english.size(), afrikaans.size());
  EXPECT_GT(english.size(), 60u);
  for (std::size_t i = 0; i < english.size(); ++i) {
    ASSERT_EQ(english[i].Where, afrikaans[i].Where) << i;
    const QString& text = afrikaans[i].Text;
    EXPECT_TRUE(text != english[i].Text || SameInBoth(text))
        << "English in Afrikaans (" << afrikaans[i].Where.toStdString() << "): \"" << text.toStdString() << "\"";
  }
  // The walk met what it was meant to meet.
  const auto shown = [&](const QString& where, const QString& text) {
    return std::any_of(afrikaans.begin(), afrikaans.end(),
                       [&](const TSeen& s) { return s.Where == where && s.Text == text; });
  };
  for (const auto& [where, text] : std::vector<std::pair<QString, QString>>{
           {QStringLiteral("menu"), QStringLiteral("&L\u00EAer")},
           {QStringLiteral("menu item"), QStringLiteral("&Druk veldkaart...")},
           {QStringLiteral("accessible name"), QStringLiteral("Beginuur op")},
           {QStringLiteral("message"), QStringLiteral("Daar is nog geen spesies in hierdie lys gemerk nie.")},
           {QStringLiteral("menu item"), QStringLiteral("&Hierdie lys")},
           {QStringLiteral("menu item"), QStringLiteral("&Kies lyste...")},
           {QStringLiteral("breeding code"), QStringLiteral("5 = Vroe\u00EBr gebroei")},
           {QStringLiteral("message"),
            QStringLiteral("Die spesie wat jy aangeteken het, is 'n kode 5-spesie. Bevestig asseblief jou keuse")},
           {QStringLiteral("message"), QStringLiteral("Geen begintyd gestel nie")},
           {QStringLiteral("message"), QStringLiteral("Lys gestoor as [12122026 Nuwe lys.lst]")},
           {QStringLiteral("help"), QStringLiteral("QBX Vo\u00EBllyste: Hulp")},
           {QStringLiteral("question button"), QStringLiteral("&Ja")},
           {QStringLiteral("save dialog label"), QStringLiteral("L\u00EAernaam:")},
           {QStringLiteral("print dialog button"), QStringLiteral("&Druk")},
           {QStringLiteral("print dialog group"), QStringLiteral("Drukker")},
           {QStringLiteral("print dialog tab"), QStringLiteral("Kopieë")},
           {QStringLiteral("print dialog group"), QStringLiteral("Drukbereik")},
           {QStringLiteral("printer properties group"), QStringLiteral("Papier")},
           {QStringLiteral("printer properties group"), QStringLiteral("Kantlyne")}})
    EXPECT_TRUE(shown(where, text)) << where.toStdString() << ": " << text.toStdString();
  // The file dialog gives sizes and dates as Afrikaans writes them.
  const QLocale af(QLocale::Afrikaans, QLocale::SouthAfrica);
  EXPECT_TRUE(shown(QStringLiteral("file dialog size"), af.formattedDataSize(191)))
      << af.formattedDataSize(191).toStdString();
  EXPECT_TRUE(shown(QStringLiteral("file dialog date"), af.toString(kListingTime, QLocale::ShortFormat)))
      << af.toString(kListingTime, QLocale::ShortFormat).toStdString();
}

// English words that no Afrikaans sentence of the program holds: a message
// put together from pieces may have one piece left in English even when
// the whole differs from the English message.
QString EnglishWordIn(const QString& text) {
  static const QRegularExpression kEnglish(
      QStringLiteral("\\b(the|and|not|sent|password|keyring|nothing|could|again|your|was not|were)\\b"),
      QRegularExpression::CaseInsensitiveOption);
  return kEnglish.match(text).captured();
}

class AfrikaansMailTest : public AfrikaansWindowTest {
 protected:
  // Everything a member sees who sends through a mail server: the
  // password question (with a keyring, without one, after a refused
  // password), what went wrong (a server that cannot be reached, list files
  // gone, each wrong setting), a refused login and a list sent. The parts
  // that need a real server are left out, in both languages, where Python's
  // aiosmtpd is missing.
  std::vector<TSeen> SendThroughAMailServer(const QByteArray& language) {
    // No mail program on this desktop: what is not sent through the mail
    // server is not sent.
    qputenv("QBX_MAPI_LIBRARY", QFile::encodeName(dir.Path() + QStringLiteral("no-mail-program.so")));
    const int closedPort = ClosedLocalPort();
    const QByteArray smtp = "ClubMailbox=lists@club.example\r\nSendBy=smtp\r\nSmtpServer=127.0.0.1\r\nSmtpPort=" +
                            QByteArray::number(closedPort) + "\r\nSmtpUser=ann\r\nSmtpSender=ann@example.org\r\n";
    QDir(Lists()).removeRecursively();
    LayOut(kCatalogue, "Dam walk\r\n", "Observer=Ann Smith\r\nLanguage=" + language + "\r\n" + smtp);
    Start();
    TMemorySecretStore store;
    w().MAPI->Secrets = &store;
    w().MAPI->SmtpLimits = TSmtpLimits{5000, 10000, 30000};
    Click(TListSheet::colSeen, RowOf(QStringLiteral("245")));
    SetAreaAndTimes(QStringLiteral("Dam walk"));
    dialogs.Clear();

    // A password typed, kept in the keyring once the server takes it; the
    // server is not there.
    dialogs.PasswordAnswers.push_back(QStringLiteral("secret"));
    w().ItemSendActive->trigger();
    // Several lists; the server never took the password, so it is asked
    // for again.
    const QString saved = Lists() + QStringLiteral("12122026 Dam walk.lst");
    dialogs.PasswordAnswers.push_back(QStringLiteral("secret"));
    dialogs.FileAnswers.push_back({saved, saved});
    w().ItemSendFiles->trigger();
    // List files that are gone, one and two.
    dialogs.FileAnswers.push_back({Lists() + QStringLiteral("gone.lst")});
    w().ItemSendFiles->trigger();
    dialogs.FileAnswers.push_back({Lists() + QStringLiteral("gone.lst"), Lists() + QStringLiteral("lost.lst")});
    w().ItemSendFiles->trigger();

    // Each wrong setting in defaults.txt, and no mail server set at all.
    const QStringList good = w().StartupSettings->filter(QRegularExpression(QStringLiteral("^(Observer|Club)")));
    for (const QStringList& wrong : std::vector<QStringList>{
             {},
             {"SendBy=post", "SmtpServer=127.0.0.1"},
             {"SmtpServer=mail/example"},
             {"SmtpServer=127.0.0.1", "SmtpSecurity=ssl"},
             {"SmtpServer=127.0.0.1", "SmtpPort=smtp"},
             {"SmtpServer=127.0.0.1", "SmtpSender=Ann Smith"},
             {"SendBy=smtp"},
             {"SmtpServer=127.0.0.1"},
         }) {
      *w().StartupSettings = good + wrong;
      w().ItemSendActive->trigger();
    }

    std::vector<TSeen> seen;
    const auto add = [&](const QString& where, const QString& text) { seen.push_back({where, text}); };
    if (HaveAiosmtpd()) {
      // No keyring on this desktop; a wrong password, then the right one.
      TSmtpServer server(QStringLiteral("plain"));
      store.Running = false;
      *w().StartupSettings =
          good + QStringList{QStringLiteral("SmtpServer=127.0.0.1"), QStringLiteral("SmtpPort=%1").arg(server.Port),
                             QStringLiteral("SmtpSecurity=none"), QStringLiteral("SmtpUser=ann"),
                             QStringLiteral("SmtpSender=ann@example.org")};
      dialogs.PasswordAnswers.push_back(QStringLiteral("wrong"));
      w().ItemSendActive->trigger();
      dialogs.PasswordAnswers.push_back(QStringLiteral("secret"));
      w().ItemSendActive->trigger();
      EXPECT_EQ(server.Received(), 1);
    }

    for (const TMessage& m : dialogs.Messages) add(QStringLiteral("message"), m.Text);
    for (const TPasswordRequest& r : dialogs.PasswordRequests) {
      add(QStringLiteral("password question caption"), r.Caption);
      add(QStringLiteral("password question"), r.Text);
    }
    // The password question as the user gets it: its buttons too.
    TQtDialogs qt;
    if (!dialogs.PasswordRequests.empty())
      for (const TSeen& s :
           DialogTexts(QStringLiteral("password dialog"), [&] { qt.AskPassword(dialogs.PasswordRequests.front()); }))
        seen.push_back(s);
    window.reset();
    dialogs.Clear();
    return seen;
  }
};

TEST_F(AfrikaansMailTest, SendingThroughAMailServerSpeaksAfrikaans) {
  const std::vector<TSeen> english = SendThroughAMailServer("English");
  const std::vector<TSeen> afrikaans = SendThroughAMailServer("Afrikaans");

  ASSERT_EQ(english.size(), afrikaans.size());
  for (std::size_t i = 0; i < english.size(); ++i) {
    ASSERT_EQ(english[i].Where, afrikaans[i].Where) << i;
    const QString& text = afrikaans[i].Text;
    EXPECT_TRUE(text != english[i].Text || SameInBoth(text))
        << "English in Afrikaans (" << afrikaans[i].Where.toStdString() << "): \"" << text.toStdString() << "\"";
    const QString word = EnglishWordIn(text);
    EXPECT_TRUE(word.isEmpty()) << "the English \"" << word.toStdString() << "\" in Afrikaans ("
                                << afrikaans[i].Where.toStdString() << "): \"" << text.toStdString() << "\"";
  }

  // The English is as it was, and the Afrikaans is what the translation
  // says.
  const QString saved = Lists() + QStringLiteral("12122026 Dam walk.lst");
  const auto shown = [](const std::vector<TSeen>& texts, const QString& where, const QString& text) {
    return std::any_of(texts.begin(), texts.end(), [&](const TSeen& s) { return s.Where == where && s.Text == text; });
  };
  const QString message = QStringLiteral("message");
  for (const auto& [texts, where, text] : std::vector<std::tuple<const std::vector<TSeen>*, QString, QString>>{
           {&english, message,
            QStringLiteral("The list was not sent: the mail server 127.0.0.1 could not be reached. Check that this "
                           "computer is connected to the internet and that SmtpServer and SmtpPort in defaults.txt "
                           "are right, then send again.\n\nNothing is lost; the list is kept in:\n") +
                saved},
           {&afrikaans, message,
            QStringLiteral("Die lys is nie gestuur nie: die e-posbediener 127.0.0.1 kon nie bereik word nie. Kyk of "
                           "hierdie rekenaar aan die internet gekoppel is en of SmtpServer en SmtpPort in "
                           "defaults.txt reg is, en stuur dan weer.\n\nNiks is verlore nie; die lys word bewaar "
                           "in:\n") +
                saved},
           {&english, message,
            QStringLiteral("Nothing was sent: the SmtpPort setting in defaults.txt holds \"smtp\"; it must be a port "
                           "number such as 587. Correct it with File > Startup settings and restart the program, "
                           "then send again.")},
           {&afrikaans, message,
            QStringLiteral("Niks is gestuur nie: die SmtpPort-instelling in defaults.txt bevat \"smtp\"; dit moet 'n "
                           "poortnommer wees, soos 587. Verbeter dit met L\u00EAer > Opstartinstellings, begin die "
                           "program weer, en stuur dan weer.")},
           {&afrikaans, QStringLiteral("password question"),
            QStringLiteral(
                "Tik die wagwoord vir ann op e-posbediener 127.0.0.1 (om lyste te stuur):\n\nDit word in jou "
                "werkskerm se sleutelring bewaar, sodat jy net een keer gevra word.")},
           {&afrikaans, QStringLiteral("password dialog button"), QStringLiteral("Kanselleer")},
       })
    EXPECT_TRUE(shown(*texts, where, text)) << where.toStdString() << ": " << text.toStdString();
  if (HaveAiosmtpd()) {
    EXPECT_TRUE(shown(english, message, QStringLiteral("The list was sent to lists@club.example.")));
    EXPECT_TRUE(shown(afrikaans, message, QStringLiteral("Die lys is na lists@club.example gestuur.")));
    EXPECT_TRUE(
        shown(afrikaans, QStringLiteral("password question"),
              QStringLiteral("Die e-posbediener het die wagwoord laas keer geweier.\n\nTik die wagwoord vir ann "
                             "op e-posbediener 127.0.0.1 (om lyste te stuur):\n\nDaar loop geen sleutelring "
                             "op hierdie werkskerm nie, dus word die wagwoord net bewaar totdat die program "
                             "toemaak.")));
  }
}

// An installed program keeps the member's lists and settings in a folder of
// their own, and the help says where, in the window's language.
TEST_F(AfrikaansWindowTest, TheHelpSaysInAfrikaansWhereTheListsAreKept) {
  QDir(dir.Path()).mkpath(QStringLiteral("usr/bin"));
  QDir(dir.Path()).mkpath(QStringLiteral("home"));
  const QString shared = dir.Path() + QStringLiteral("usr/share/devurezi/");
  QDir().mkpath(shared);
  WriteBytes(shared + QStringLiteral("devurezi.txt"), kCatalogue);
  WriteBytes(shared + QStringLiteral("areas.txt"), "Dam walk\r\n");
  WriteBytes(shared + QStringLiteral("defaults.txt"), "Observer=Ann Smith\r\nLanguage=Afrikaans\r\n");
  for (const char* help : {"info.txt", "info_af.txt"})
    WriteBytes(shared + QLatin1String(help), ReadBytes(QStringLiteral(QBX_DATA_DIR "/") + QLatin1String(help)));
  QProcessEnvironment env;
  env.insert(QStringLiteral("HOME"), dir.Path() + QStringLiteral("home"));
  window = std::make_unique<TF_Main>(FindDataFolders(dir.Path() + QStringLiteral("usr/bin"), env));
  w().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  w().ItemHelpClick();
  const QStringList lines = w().F_Memo()->Pad->toPlainText().split(u'\n');
  ASSERT_GE(lines.size(), 3);
  EXPECT_EQ(lines[0].toStdString(), "QBX Vo\u00EBllyste: Hulp");
  EXPECT_EQ(lines[2].toStdString(),
            "Jou lyste (die vouer Lists) en jou opstartinstellings (defaults.txt) word bewaar in " +
                QDir::toNativeSeparators(w().Folders.User).toStdString());
  // The help's part on sending through a mail server is there in Afrikaans.
  EXPECT_TRUE(lines.contains(QStringLiteral("STUUR SONDER 'N E-POSPROGRAM")));
  // It names the print dialog's choices and the menu items as the member
  // sees them, and says plainly what a double click does.
  const QString help = lines.join(u'\n');
  for (const char* named : {"\"Druk na 'n l\u00EAer (PDF)\"", "- Hierdie lys:", "- Kies lyste...:",
                            "'n Dubbelklik tel as twee klikke: die merkie kom en gaan weer weg."})
    EXPECT_TRUE(help.contains(QString::fromUtf8(named))) << named;
  EXPECT_FALSE(help.contains(QStringLiteral("Print to File")));
  for (const QString& line : lines) {
    const QString word = EnglishWordIn(line);
    EXPECT_TRUE(word.isEmpty()) << "the English \"" << word.toStdString() << "\" in the Afrikaans help: \""
                                << line.toStdString() << "\"";
  }
}

// The date picker's calendar is made when it is first opened, after the
// language is chosen; one made before a change of language follows it too.
TEST_F(AfrikaansWindowTest, TheDatePickersCalendarSpeaksTheWindowsLanguage) {
  LayOutIn("Afrikaans");
  Start();
  QCalendarWidget* calendar = w().Sight->calendarWidget();
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(calendar->locale().language(), QLocale::Afrikaans);
  w().UseLanguage(QStringLiteral("English"));
  EXPECT_EQ(calendar->locale().language(), QLocale().language());
  w().UseLanguage(QStringLiteral("Afrikaans"));
  EXPECT_EQ(calendar->locale().language(), QLocale::Afrikaans);
}

// The breeding codes show whole in their column and in its drop-down, in
// either language, after File > New too: "3 = Waarskynlik" and "4 =
// Confirmed" were cut short in the column laid out for 70 pixels.
TEST_F(AfrikaansWindowTest, TheBreedingCodesShowWhole) {
  for (const char* language : {"English", "Afrikaans"}) {
    SCOPED_TRACE(language);
    LayOutIn(language);
    Start();
    for (const bool renewed : {false, true}) {
      if (renewed) w().ItemNew->trigger();
      const QFontMetrics metrics(w().List->font());
      const int width = w().List->ColWidths(TListSheet::colBreeding);
      const int button = w().List->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
      for (const QString& item : w().List->ComboItems())
        EXPECT_LE(metrics.horizontalAdvance(item) + button + 8, width) << item.toStdString();
    }
    // The drop-down of the cell being edited.
    const int row = RowOf(QStringLiteral("245"));
    Click(TListSheet::colSeen, row);
    Click(TListSheet::colBreeding, row);
    auto* combo = w().List->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(combo->isVisible());
    combo->showPopup();
    const QFontMetrics popupMetrics(combo->view()->font());
    for (const QString& item : w().List->ComboItems())
      EXPECT_LE(popupMetrics.horizontalAdvance(item), combo->view()->viewport()->width()) << item.toStdString();
    combo->hidePopup();
    window.reset();
    dialogs.Clear();
  }
}

// A count takes the plural form of the language in force: "1 species was
// ticked", "2 species were"; "1 spesie", "2 spesies".
TEST_F(AfrikaansWindowTest, CountsTakeThePluralFormsOfTheLanguage) {
  const char* const restore = "Restore the unsaved list from %1 %2 (%n species)?";
  const char* const ticked = "\n\n%n species were ticked in the unsaved list; ";
  const char* const missing =
      "%n of them are not in this catalogue: the list keeps them in its file, but the window cannot show them.";
  const struct {
    const char* language;
    const char* context;
    const char* source;
    int n;
    const char* shown;
  } cases[] = {
      {"English", "qbx::TListJournal", restore, 1, "Restore the unsaved list from %1 %2 (1 species)?"},
      {"English", "qbx::TListJournal", ticked, 1, "\n\n1 species was ticked in the unsaved list; "},
      {"English", "qbx::TListJournal", ticked, 2, "\n\n2 species were ticked in the unsaved list; "},
      {"English", "qbx::TListJournal", missing, 1,
       "1 of them is not in this catalogue: the list keeps them in its file, but the window cannot show them."},
      {"English", "qbx::TListJournal", missing, 3,
       "3 of them are not in this catalogue: the list keeps them in its file, but the window cannot show them."},
      {"English", "qbx::TF_Main", "%n species", 1, "1 species"},
      {"Afrikaans", "qbx::TListJournal", restore, 1, "Herstel die ongestoorde lys van %1 %2 (1 spesie)?"},
      {"Afrikaans", "qbx::TListJournal", restore, 2, "Herstel die ongestoorde lys van %1 %2 (2 spesies)?"},
      {"Afrikaans", "qbx::TListJournal", ticked, 1, "\n\n1 spesie is in die ongestoorde lys gemerk; "},
      {"Afrikaans", "qbx::TListJournal", ticked, 5, "\n\n5 spesies is in die ongestoorde lys gemerk; "},
      {"Afrikaans", "qbx::TF_Main", "%n species", 1, "1 spesie"},
      {"Afrikaans", "qbx::TF_Main", "%n species", 1000001, "1000001 spesies"},
  };
  LayOutIn("English");
  Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.language) + ", " + std::to_string(c.n) + ": " + c.source);
    w().UseLanguage(QString::fromLatin1(c.language));
    EXPECT_EQ(QCoreApplication::translate(c.context, c.source, nullptr, c.n), QString::fromUtf8(c.shown));
  }
}

// English stays the default: without a Language setting, or with one the
// program has no translation for, the window is as it always was.
TEST_F(AfrikaansWindowTest, EnglishStaysTheDefault) {
  for (const QByteArray& defaults : {QByteArray("Observer=Ann\r\nClubMailbox=lists@club.example\r\n"),
                                     QByteArray("Language=Zulu\r\nClubMailbox=lists@club.example\r\n")}) {
    LayOut(kCatalogue, "Dam walk\r\n", defaults);
    Start();
    EXPECT_EQ(w().ItemFile->title(), QStringLiteral("&File"));
    EXPECT_EQ(w().windowTitle(), QStringLiteral("Devurezi: New list"));
    EXPECT_EQ(w().List->ComboItems().value(1), QStringLiteral("1 = None"));
    w().ItemSendActive->trigger();
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("No records in active file")});
    window.reset();
    dialogs.Clear();
  }
}

}  // namespace

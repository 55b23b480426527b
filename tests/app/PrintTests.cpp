// File > Print field card and File > Print list, chosen from the menu with
// the mouse, the print dialog answered with a PDF file; the PDF read back
// with pdftotext (poppler-utils) as a reader of the paper would read it.

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include "MainWindowTest.h"
#include "app/Printing.h"

using namespace qbx;
using namespace qbx::test;

namespace {

QString Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    ADD_FAILURE() << program.toStdString() << " " << args.join(u' ').toStdString() << ": "
                  << p.readAllStandardError().toStdString();
    return {};
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The page's text in reading layout; with a rectangle (points on the paper)
// only what lies in it.
QString PdfText(const QString& pdf, int page = 0, const QRectF& crop = {}) {
  QStringList args{QStringLiteral("-layout")};
  if (page > 0) args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
  if (!crop.isNull())
    args << QStringLiteral("-r") << QStringLiteral("72") << QStringLiteral("-x") << QString::number(int(crop.left()))
         << QStringLiteral("-y") << QString::number(int(crop.top())) << QStringLiteral("-W")
         << QString::number(int(crop.width()) + 1) << QStringLiteral("-H") << QString::number(int(crop.height()) + 1);
  return Run(QStringLiteral("pdftotext"), args << pdf << QStringLiteral("-"));
}

int PdfPages(const QString& pdf) {
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
          .match(Run(QStringLiteral("pdfinfo"), {pdf}));
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

class PrintTest : public TMainWindowTest {
 protected:
  // Chooses the item from the File menu with the mouse, as a user does.
  void FromFileMenu(QAction* item) {
    QMenuBar* bar = w().menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(w().ItemFile->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w().ItemFile));
    QTest::mouseClick(w().ItemFile, Qt::LeftButton, Qt::NoModifier, w().ItemFile->actionGeometry(item).center());
  }
  QString Pdf(const QString& name) const { return dir.Path() + name; }
};

// The shipped catalogue of 580 species on both papers and in both name
// languages: every species with its code and key, column by column in the
// order the window shows them, the header's blanks and the page numbers on
// every page, in at most three pages.
TEST_F(PrintTest, TheFieldCardHoldsTheWholeCatalogueInOrderOnThreePages) {
  const QByteArray shipped = ReadBytes(QStringLiteral(QBX_DATA_DIR "/devurezi.txt"));
  ASSERT_FALSE(shipped.isEmpty());
  // The texts the page and the dialog show in each language.
  struct Texts {
    const char* dialog;
    std::vector<const char*> header;
    const char* page;  // "Page %1 of %2"
  };
  const Texts english{"Print field card",
                      {"Field card", "Observer", "Area", "Date", "Start", "Stop", "Species", "Code", "Key"},
                      "Page %1 of %2"};
  const Texts afrikaans{"Druk veldkaart",
                        {"Veldkaart", "Waarnemer", "Gebied", "Datum", "Begin", "Einde", "Spesie", "Kode", "Nr."},
                        "Bladsy %1 van %2"};
  struct Case {
    QPageSize::PageSizeId paper;
    const char* language;
    const Texts& texts;
  };
  for (const Case& c : {Case{QPageSize::A4, "Afrikaans", afrikaans}, Case{QPageSize::Letter, "English", english},
                        Case{QPageSize::Letter, "Afrikaans", afrikaans}, Case{QPageSize::A4, "English", english}}) {
    SCOPED_TRACE(QPageSize::name(c.paper).toStdString() + " " + c.language);
    LayOut(shipped, "Dam walk\r\n", QByteArray("Observer=Ann\r\nLanguage=") + c.language + "\r\n");
    Start();
    const QStringList names = Column(TListSheet::colName);
    ASSERT_EQ(names.size(), 580);
    const QString pdf = Pdf(QStringLiteral("card.pdf"));
    QFile::remove(pdf);
    dialogs.PrintAnswers.push_back({pdf, c.paper});
    FromFileMenu(w().ItemPrintCard);
    ASSERT_EQ(dialogs.PrintRequests, QStringList{QString::fromUtf8(c.texts.dialog)});
    ASSERT_TRUE(QFileInfo(pdf).isFile()) << Shown().join(u'\n').toStdString();
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(u'\n').toStdString();

    // The layout the card was printed with, to read each column apart.
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer);
    printer.setPageSize(QPageSize(c.paper));
    std::vector<TCardSpecies> species;
    for (int r = 1; r < w().List->RowCount(); ++r)
      species.push_back({w().List->GetCellText(0, r), w().List->GetCellText(1, r), w().List->GetCellText(2, r)});
    const TCardLayout layout = LayOutFieldCard(printer, species);
    EXPECT_LE(layout.Pages, 3);
    ASSERT_EQ(PdfPages(pdf), layout.Pages);

    int next = 0;  // the species expected next
    for (int page = 1; page <= layout.Pages; ++page) {
      const QString whole = PdfText(pdf, page);
      for (const char* text : c.texts.header)
        EXPECT_TRUE(whole.contains(QString::fromUtf8(text))) << text << " on page " << page;
      EXPECT_TRUE(whole.contains(QString::fromUtf8(c.texts.page).arg(page).arg(layout.Pages))) << page;
      for (const QRectF& column : layout.Columns) {
        const QString text = PdfText(pdf, page, column);
        qsizetype at = 0;
        for (int row = 0; row < layout.RowsPerColumn && next < int(species.size()); ++row, ++next) {
          const TCardSpecies& s = species[std::size_t(next)];
          const QRegularExpression line(QRegularExpression::escape(s.Name) + QStringLiteral("\\s+") +
                                            QRegularExpression::escape(s.Code) + QStringLiteral("\\s+") +
                                            QRegularExpression::escape(s.Key) + QStringLiteral("\\s*$"),
                                        QRegularExpression::MultilineOption);
          const QRegularExpressionMatch m = line.match(text, at);
          if (!m.hasMatch()) {
            ADD_FAILURE() << "species " << next + 1 << " (" << s.Name.toStdString() << ") is not next on page " << page
                          << ":\n"
                          << text.toStdString();
            return;
          }
          at = m.capturedEnd();
        }
      }
    }
    EXPECT_EQ(next, 580);
    window.reset();
    dialogs.Clear();
  }
}

// The list on screen: the header, then each ticked species in the grid's
// order with its entries, a line about a species the catalogue lacks
// included; unticked species are not printed. A carried line's letter is
// read as the list reader reads it: "H" is not "h", so it marks nothing.
TEST_F(PrintTest, ThePrintedListHoldsTheHeaderAndEveryTickedSpeciesWithItsEntries) {
  LayOut(kFourSpecies);
  const QString list =
      dir.File(QStringLiteral("walk.lst"),
               QByteArray(kDamWalkList).replace("Count=2", "Count=3") +
                   "38,h,,,,\"calling, twice\"\r\n999,s,1,,3,a stranger\r\n998,H,,,,capital letter\r\n");
  Start({list});
  ASSERT_TRUE(Shown().isEmpty()) << Shown().join(u'\n').toStdString();
  const QString pdf = Pdf(QStringLiteral("list.pdf"));
  dialogs.PrintAnswers.push_back({pdf, QPageSize::A4});
  FromFileMenu(w().ItemPrintList);
  ASSERT_EQ(dialogs.PrintRequests, QStringList{QStringLiteral("Print list")});
  ASSERT_TRUE(Shown().isEmpty()) << Shown().join(u'\n').toStdString();
  const QString text = PdfText(pdf);
  for (const char* header :
       {"Observer", "Observer One", "Area", "Dam walk", "Date", "07/12/2026", "Start", "06:30", "Stop", "09:15"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(header))) << header << "\n" << text.toStdString();
  // In the grid's order: by name, as the catalogue has them.
  const QStringList lines = text.split(u'\n');
  const std::vector<QRegularExpression> expected{
      QRegularExpression(QStringLiteral("Hadeda Ibis\\s+1\\s+245\\s+Heard")),
      QRegularExpression(QStringLiteral("Common Ostrich\\s+3\\s+101\\s+Seen\\s+2\\s+3\\+4\\s+1 = None")),
      QRegularExpression(QStringLiteral("Grey Go-away-bird\\s+1\\s+38\\s+Heard\\s+calling, twice")),
      QRegularExpression(QStringLiteral("not in the species\\s.*999\\s+Seen\\s+1\\s+3 = Probably\\s+a stranger")),
      QRegularExpression(QStringLiteral("not in the species\\s.*998\\s+capital letter"))};
  qsizetype at = 0;
  for (const QRegularExpression& e : expected) {
    qsizetype found = -1;
    for (qsizetype i = at; i < lines.size() && found < 0; ++i)
      if (e.match(lines[i]).hasMatch()) found = i;
    EXPECT_GE(found, 0) << e.pattern().toStdString() << " after line " << at << ":\n" << text.toStdString();
    if (found >= 0) at = found + 1;
  }
  EXPECT_FALSE(text.contains(QStringLiteral("African Fish Eagle")));
  EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of 1")));
}

// What stops a printout before it starts, and a PDF that cannot be written:
// a message that says what to do, and no file.
TEST_F(PrintTest, NothingToPrintOrNowhereToWriteIsToldAndWritesNothing) {
  LayOut(kFourSpecies);
  Start();
  // An empty list asks for no printer.
  FromFileMenu(w().ItemPrintList);
  EXPECT_TRUE(dialogs.PrintRequests.isEmpty());
  EXPECT_EQ(Shown(), QStringList{QStringLiteral("No records in active file")});
  dialogs.Clear();

  // The dialog cancelled: nothing printed, nothing said.
  FromFileMenu(w().ItemPrintCard);
  EXPECT_EQ(dialogs.PrintRequests.size(), 1);
  EXPECT_TRUE(Shown().isEmpty());
  EXPECT_TRUE(QDir(dir.Path()).entryList({QStringLiteral("*.pdf")}).isEmpty());
  dialogs.Clear();

  // A folder that is not there.
  const QString pdf = dir.Path() + QStringLiteral("gone/card.pdf");
  dialogs.PrintAnswers.push_back({pdf, QPageSize::A4});
  FromFileMenu(w().ItemPrintCard);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_TRUE(Shown().front().startsWith(QStringLiteral("Cannot write the PDF file ") + pdf))
      << Shown().front().toStdString();
  EXPECT_FALSE(QFileInfo::exists(pdf));
}

// The print module missing from the installed program: printing says so
// and paints nothing. In a process of its own, which has not loaded the
// module yet.
TEST(PrintModuleDeathTest, AMissingModuleIsReportedAndNothingIsPainted) {
  EXPECT_EXIT(
      {
        setenv("QBX_PRINT_MODULE", "/nonexistent/libqbxprint.so", 1);
        bool painted = false;
        try {
          PrintThroughDialog(QStringLiteral("Print list"), QStringLiteral("list"),
                             [&](const TPrintTarget&) { painted = true; });
        } catch (const EQbxError& e) {
          std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
          std::_Exit(painted ? 3 : 0);
        }
        std::_Exit(2);
      },
      testing::ExitedWithCode(0), "printing part /nonexistent/libqbxprint.so is missing");
}

}  // namespace

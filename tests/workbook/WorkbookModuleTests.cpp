// The workbook file writers are a module the program loads the first time
// a workbook is saved: not mapped before, mapped after and writing the
// file; and when the module is missing, a save says so in words and writes
// nothing.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "platform/Errors.h"
#include "workbook/WorkbookContent.h"

using namespace qbx;

namespace {

bool Mapped(const char* library) {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

TWorkbookContent OneCell() {
  TWorkbookContent book;
  book.Sheets.push_back(TWorksheet{QStringLiteral("List"), {}});
  TWorkbookCell& cell = book.Sheets[0].At(0, 0);
  cell.Kind = TWorkbookCell::wcText;
  cell.Text = QStringLiteral("Hadeda Ibis");
  return book;
}

}  // namespace

TEST(WorkbookModule, IsLoadedWithItsLibrariesAtTheFirstSave) {
  ASSERT_FALSE(Mapped("libgsf")) << "the .xls writer's library is loaded before any workbook is saved";
  ASSERT_FALSE(Mapped("libxlsxwriter"));
  QTemporaryDir dir;
  for (const char* name : {"/list.xls", "/list.xlsx"}) {
    const QString path = dir.path() + QLatin1String(name);
    if (QString::fromLatin1(name).endsWith(u"x")) WriteXlsxFile(path, OneCell());
    else WriteXlsFile(path, OneCell());
    EXPECT_GT(QFile(path).size(), 0) << name;
  }
  EXPECT_TRUE(Mapped("libgsf"));
  EXPECT_TRUE(Mapped("libxlsxwriter"));
}

TEST(WorkbookModuleDeathTest, AMissingModuleIsReportedAndNothingIsWritten) {
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/list.xls");
  // In a process of its own, which has not loaded the module yet.
  EXPECT_EXIT(
      {
        setenv("QBX_WORKBOOK_MODULE", "/nonexistent/libqbxworkbookfiles.so", 1);
        try {
          WriteXlsFile(path, OneCell());
        } catch (const EQbxError& e) {
          std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
          std::_Exit(QFile::exists(path) ? 3 : 0);
        }
        std::_Exit(2);
      },
      testing::ExitedWithCode(0), "workbook part /nonexistent/libqbxworkbookfiles.so is missing");
}

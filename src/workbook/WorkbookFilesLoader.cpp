// The program's side of the workbook files module: WriteXlsFile and
// WriteXlsxFile load libqbxworkbookfiles.so on first use and pass the call on.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "platform/Errors.h"
#include "platform/ProgramModules.h"
#include "workbook/WorkbookFilesModule.h"

namespace qbx {
namespace {

struct TLoadedFiles {
  const TWorkbookFiles* Files = nullptr;
  // Why there is none, in words for the member's message.
  QString Problem;
};

bool Fits(const TWorkbookFiles& files) { return files.Abi == kWorkbookFilesAbi && files.WriteXls && files.WriteXlsx; }

TLoadedFiles Load() {
  TLoadedFiles loaded;
  const TModuleTexts texts{
      QCoreApplication::translate("Workbook",
                                  "The program's workbook part %1 is missing; install the "
                                  "program again"),
      QCoreApplication::translate("Workbook", "The program's workbook part %1 could not be loaded: %2"),
      QCoreApplication::translate("Workbook",
                                  "The program's workbook part %1 belongs to another "
                                  "version of the program; install the program again")};
  loaded.Files =
      LoadProgramModule<TWorkbookFiles>(WorkbookFilesModulePath(), kWorkbookFilesEntry, texts, &Fits, &loaded.Problem);
  return loaded;
}

const TLoadedFiles& Loaded() {
  // Loaded once per process, whichever thread asks first.
  static const TLoadedFiles loaded = Load();
  return loaded;
}

void Write(bool (*TWorkbookFiles::*writer)(const QString&, const TWorkbookContent&, QString*), const QString& path,
           const TWorkbookContent& book) {
  const TLoadedFiles& loaded = Loaded();
  if (!loaded.Files) throw EQbxError(loaded.Problem);
  QString problem;
  if (!(loaded.Files->*writer)(path, book, &problem)) throw EQbxError(problem);
}

}  // namespace

QString WorkbookFilesModulePath() {
  return ProgramModulePath("QBX_WORKBOOK_MODULE", QStringLiteral("libqbxworkbookfiles.so"));
}

void WriteXlsFile(const QString& path, const TWorkbookContent& book) { Write(&TWorkbookFiles::WriteXls, path, book); }

void WriteXlsxFile(const QString& path, const TWorkbookContent& book) { Write(&TWorkbookFiles::WriteXlsx, path, book); }

}  // namespace qbx

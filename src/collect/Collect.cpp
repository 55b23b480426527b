#include "collect/Collect.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "collect/RunReport.h"
#include "collect/read/FileRead.h"
#include "collect/sink/store/IntoStore.h"
#include "collect/sink/workbook/WorkbookRun.h"
#include "model/ListFile.h"
#include "model/SpeciesNames.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"
#include "store/CountedKeys.h"

namespace qbx::collect {

namespace {

TCollectResult CollectWithStore(const TCollectOptions& options, const TSpeciesNames& names) {
  // A workbook that is one of the files named would be lost; in a folder
  // only .lst files are read, and the workbook is .xlsx.
  // A missing input stops the run before the store is opened or made.
  char resolved[PATH_MAX], other[PATH_MAX];
  const bool output = !options.Output.isEmpty() && ::realpath(QFile::encodeName(options.Output).constData(), resolved);
  // With --prune, an input that is gone from a folder that is there (a
  // club folder moved or renamed) is not missing: what the store knows
  // under it is forgotten.
  TCollectOptions there = options;
  there.Inputs.clear();
  there.NativeInputs.clear();
  QList<QByteArray> gone;
  for (qsizetype n = 0; n < options.Inputs.size(); ++n) {
    const QByteArray input = options.NativeInputs.size() == options.Inputs.size()
                                 ? options.NativeInputs[n]
                                 : QFile::encodeName(options.Inputs[n]);
    struct stat st {};
    if (::stat(input.constData(), &st) != 0) {
      const int err = errno;
      struct stat parent {};
      const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(input)).absolutePath());
      if (options.Prune && (err == ENOENT || err == ENOTDIR) && ::stat(folder.constData(), &parent) == 0 &&
          S_ISDIR(parent.st_mode) && ::access(folder.constData(), R_OK | X_OK) == 0) {
        gone << input;
        options.WriteError(QStringLiteral("%1: no longer there; what the store knows under it is forgotten (--prune)\n")
                               .arg(options.Inputs[n]));
        continue;
      }
      throw EQbxError(QStringLiteral("%1: no such file or folder").arg(options.Inputs[n]));
    }
    there.Inputs << options.Inputs[n];
    there.NativeInputs << input;
    if (output && ::realpath(input.constData(), other) && qstrcmp(resolved, other) == 0)
      throw EQbxError(QStringLiteral("the workbook %1 is one of the files to collect; name another workbook with -o")
                          .arg(options.Output));
  }
  const TCollectResult result = CollectIntoStore(there, names, gone);
  if (!options.Quiet && result.Failure.isEmpty()) options.WriteError(SummaryLine(result, options) + u'\n');
  return result;
}

// The changes file beside the catalogue. Its lines at fault are told and
// passed over, as the window passes them over; a file that is there and
// cannot be read stops the run, as the catalogue does, since the lists
// would count under keys the club no longer uses.
void ReadChanges(TCollectOptions& options) {
  const QString path = QFileInfo(options.Catalogue).dir().filePath(kChangesFileName.toString());
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0 && errno == ENOENT) return;
  const TFileBytes read = ReadOrdinaryFile(QFile::encodeName(path), kMaxChangesFileBytes);
  if (!read.Error.isEmpty())
    throw EQbxError(QStringLiteral("the catalogue's changes %1 cannot be read: %2").arg(path, read.Error));
  std::vector<TChangesFault> faults;
  options.Changes = std::make_shared<const TCatalogueChanges>(TCatalogueChanges::FromBytes(read.Bytes, &faults));
  options.ChangesFingerprint = store::ChangesFingerprint(read.Bytes);
  for (const TChangesFault& fault : faults)
    options.WriteError(QStringLiteral("%1: passed over\n").arg(ChangesFaultText(path, fault)));
}

}  // namespace

int TCollectResult::ExitStatus() const {
  if (!Failure.isEmpty()) return 3;
  return Problems > 0 || Remarks > 0 || Folders > 0 ? 1 : 0;
}

TCollectResult Collect(const TCollectOptions& given) {
  TCollectOptions options = given;
  if (!options.WriteError)
    options.WriteError = [](const QString& text) {
      std::fputs(text.toLocal8Bit().constData(), stderr);
      std::fflush(stderr);
    };
  TSpeciesNames names;
  if (!options.Catalogue.isEmpty()) {
    const TFileBytes catalogue = ReadOrdinaryFile(QFile::encodeName(options.Catalogue), kMaxCatalogueBytes);
    if (!catalogue.Error.isEmpty())
      throw EQbxError(QStringLiteral("the catalogue %1 cannot be read: %2").arg(options.Catalogue, catalogue.Error));
    names = TSpeciesNames::FromBytes(catalogue.Bytes);
    ReadChanges(options);
  }
  if (!options.Database.isEmpty()) return CollectWithStore(options, names);
  TListFileNames files = FindListFiles(options.Inputs, options.NativeInputs);

  // Writing the workbook over one of the files it is made from would lose
  // that file.
  char resolved[PATH_MAX];
  if (::realpath(QFile::encodeName(options.Output).constData(), resolved) && files.Holds(QByteArray(resolved)))
    throw EQbxError(QStringLiteral("the workbook %1 is one of the files to collect; name another workbook with -o")
                        .arg(options.Output));
  int total = 0;
  for (std::size_t i = 0; i < files.size(); ++i) total += files.HasProblem(i) ? 0 : 1;

  TCollectResult result;
  try {
    result = CollectIntoWorkbook(options, names, std::move(files));
  } catch (const EQbxError& e) {
    result = {};
    result.Files = total;
    result.Failure = WorkbookFailure(options.Output, e.Message());
    options.WriteError(result.Failure + u'\n');
    return result;
  }
  if (!options.Quiet) options.WriteError(SummaryLine(result, options) + u'\n');
  return result;
}

}  // namespace qbx::collect

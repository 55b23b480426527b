/*
 * Turns the command line into the options of a collection, or into an exit status when the run
 * should end here. ReadArguments gives the parser its options through AddOptions, which hands back
 * the option objects so FromParser can ask the parser for their values. A parse error or --help
 * ends the run before FromParser is reached. FromParser copies the values, rejects combinations
 * that cannot be used, reads the two dates and picks a default catalogue. Every rejection goes
 * through Bad, which prints the message at once and yields no options with kExitBadArguments.
 */
#include "Arguments.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cstdio>

#include "model/ListFile.h"
#include "platform/DataFolders.h"

namespace qbx::collect {
namespace {

// "2026-12-07" or day first as in the lists, "07/12/2026".
std::optional<QDate> ReadDateArgument(const QString& text) {
  // ISO is tried first; when it fails, the text is read day first with slashes, so "07/12/2026" is
  // 7 December. Nothing is returned only when both readings fail.
  const QDate iso = QDate::fromString(text, Qt::ISODate);
  if (iso.isValid()) return iso;
  return ReadListDate(text, u'/');
}

// Printing happens as a side effect of building the result, so a caller only has to return it.
TArguments Bad(const QString& message) { return {std::nullopt, BadArguments(message)}; }

// The options a parser was given, by their names on the command line.
struct TOptionNames {
  QCommandLineOption catalogue, from, to, area, output, quiet, db, prune;
};

TOptionNames AddOptions(QCommandLineParser& parser) {
  parser.setApplicationDescription(QStringLiteral(
      "Collects the club members' list files (.lst, in the folders given at any depth, or named one by one) "
      "into one workbook with the sheets Lists, Species and Records (and Months, with --db).\n"
      "Exit status: 0 every file read, 1 some files had problems or remarks or a folder could not be read, "
      "2 bad arguments, 3 the workbook or the store could not be written."));
  parser.addHelpOption();
  const QCommandLineOption catalogue(QStringLiteral("catalogue"),
                                     QStringLiteral("The species catalogue for the names (default: devurezi.txt "
                                                    "beside this program, or the installed one, when there is one)."),
                                     QStringLiteral("devurezi.txt"));
  const QCommandLineOption from(QStringLiteral("from"),
                                QStringLiteral("Only lists dated on or after DATE (2026-12-07 or 07/12/2026)."),
                                QStringLiteral("DATE"));
  const QCommandLineOption to(QStringLiteral("to"), QStringLiteral("Only lists dated on or before DATE."),
                              QStringLiteral("DATE"));
  const QCommandLineOption area(QStringLiteral("area"),
                                QStringLiteral("Only lists whose area name holds TEXT (any letter case)."),
                                QStringLiteral("TEXT"));
  const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")},
                                  QStringLiteral("The workbook to write (.xlsx)."), QStringLiteral("club.xlsx"));
  const QCommandLineOption quiet(QStringLiteral("quiet"), QStringLiteral("No progress line and no summary."));
  const QCommandLineOption db(QStringLiteral("db"),
                              QStringLiteral("Keep every list collected in a store and read only the files new or "
                                             "changed since the last run: an SQLite file (club.sqlite), or a "
                                             "PostgreSQL database (postgresql://user@host/database). The workbook is "
                                             "then written from the store, and -o may be left out."),
                              QStringLiteral("STORE"));
  const QCommandLineOption prune(QStringLiteral("prune"),
                                 QStringLiteral("With --db: forget the lists whose files are no longer in the "
                                                "folders given. A folder given that is gone (a club folder moved "
                                                "or renamed) is accepted while the folder that held it is there: "
                                                "what the store knows under it is forgotten."));
  parser.addOptions({catalogue, from, to, area, output, quiet, db, prune});
  parser.addPositionalArgument(QStringLiteral("FOLDER_OR_FILES"),
                               QStringLiteral("Folders of list files, or list files."),
                               QStringLiteral("FOLDER_OR_FILES..."));
  // The objects returned are the ones added to the parser, which is what lets FromParser look up
  // their values.
  return {catalogue, from, to, area, output, quiet, db, prune};
}

TArguments FromParser(const QCommandLineParser& parser, const TOptionNames& names, int argc, char** argv) {
  const auto& [catalogue, from, to, area, output, quiet, db, prune] = names;
  TCollectOptions options;
  options.Inputs = parser.positionalArguments();
  // A file name that is not UTF-8 does not survive the decoding of the
  // arguments; the bytes it came as are taken from argv.
  QHash<QString, QByteArray> raw;
  // Index 0, the program itself, is skipped. When two arguments decode to the same text, the later
  // one's bytes win.
  for (int i = 1; i < argc; ++i) raw.insert(QString::fromLocal8Bit(argv[i]), QByteArray(argv[i]));
  // NativeInputs stays parallel to Inputs, one entry each; an input not found among the raw
  // arguments falls back to its encoded file name.
  for (const QString& input : options.Inputs) options.NativeInputs << raw.value(input, QFile::encodeName(input));
  options.Output = parser.value(output);
  options.Area = parser.value(area);
  options.Quiet = parser.isSet(quiet);
  options.Database = parser.value(db);
  options.Prune = parser.isSet(prune);
  // The checks run in this order and only the first failure is told, so an empty input list is
  // reported ahead of any option problem.
  if (options.Inputs.isEmpty()) return Bad(QStringLiteral("no folder or list file given"));
  // This catches --db given with an empty value, which would otherwise pass as "no store".
  if (parser.isSet(db) && options.Database.isEmpty()) return Bad(QStringLiteral("--db names no store"));
  if (options.Prune && options.Database.isEmpty())
    return Bad(QStringLiteral("--prune forgets lists of a store; name the store with --db"));
  // A workbook name may be left out only when a store is named.
  if (options.Output.isEmpty() && options.Database.isEmpty()) return Bad(QStringLiteral("no workbook given with -o"));
  // The suffix test ignores letter case, so "club.XLSX" is accepted.
  if (!options.Output.isEmpty() && !options.Output.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
    return Bad(QStringLiteral("the workbook is written as .xlsx; give a name ending in .xlsx"));
  // From is read before To, so when both dates are bad only the --from text is told.
  for (const auto& [option, target] : {std::pair{&from, &options.From}, std::pair{&to, &options.To}}) {
    if (!parser.isSet(*option)) continue;
    *target = ReadDateArgument(parser.value(*option));
    if (!*target) return Bad(QStringLiteral("'%1' is not a valid date").arg(parser.value(*option)));
  }
  // Equal dates pass, which selects the lists of a single day.
  if (options.From && options.To && *options.From > *options.To) return Bad(QStringLiteral("--from is after --to"));

  if (parser.isSet(catalogue)) {
    options.Catalogue = parser.value(catalogue);
  } else {
    // The catalogue the program itself reads: beside it, or for an installed
    // program the user's own copy, else the shipped one.
    const QString found = FindDataFolders(QCoreApplication::applicationDirPath()).SideFile(u"devurezi.txt");
    // When no catalogue file is found, Catalogue stays empty and the collection runs without
    // species names.
    if (QFileInfo::exists(found)) options.Catalogue = found;
  }

  // Options present with status 0 means the run goes on.
  return {options, 0};
}

}  // namespace

int BadArguments(const QString& message) {
  // The hint to --help follows every message.
  std::fprintf(stderr, "devurezi-collect: %s\nTry devurezi-collect --help.\n", qPrintable(message));
  return kExitBadArguments;
}

TArguments ReadArguments(int argc, char** argv) {
  QCommandLineParser parser;
  const TOptionNames names = AddOptions(parser);
  // Unknown options and missing option values end the run here, before any check in FromParser.
  // QCoreApplication::arguments() needs the application object to exist already.
  if (!parser.parse(QCoreApplication::arguments())) return Bad(parser.errorText());
  // Help goes to standard output with status 0 and no options, so nothing is collected.
  if (parser.isSet(QStringLiteral("help"))) {
    std::fputs(qPrintable(parser.helpText()), stdout);
    return {std::nullopt, 0};
  }
  return FromParser(parser, names, argc, argv);
}

}  // namespace qbx::collect

#pragma once
// The workbook file writers live in a module of their own,
// libqbxworkbookfiles.so, which the program loads the first time a member
// saves a workbook (.xls through libgsf, .xlsx through libxlsxwriter).
// libgsf brings GLib's object system, its I/O and libxml2 with it, and
// libxlsxwriter its zip library: a dozen shared libraries that every start
// of the program mapped for a command most starts never use.
//
// The module is built with the program from the same sources and loaded only
// if it carries the same kWorkbookFilesAbi. Where it is: the file the
// environment variable QBX_WORKBOOK_MODULE names, else beside the program,
// else in ../lib/devurezi from there (the installed layout), as for the
// mail-server module. It stays loaded until the process ends.

#include <QString>

#include "workbook/WorkbookContent.h"

namespace qbx {

// Changed whenever TWorkbookFiles or a type it passes changes.
inline constexpr int kWorkbookFilesAbi = 1;

// Each writer writes the whole workbook to path, replacing the file only
// once it is complete, and returns true; or returns false with what went
// wrong in *problem. Nothing thrown crosses from the module.
struct TWorkbookFiles {
  int Abi = kWorkbookFilesAbi;
  bool (*WriteXls)(const QString& path, const TWorkbookContent& book, QString* problem) = nullptr;
  bool (*WriteXlsx)(const QString& path, const TWorkbookContent& book, QString* problem) = nullptr;
};

// The module's one exported entry point, looked up by this name.
inline constexpr char kWorkbookFilesEntry[] = "qbx_workbook_files";
using TWorkbookFilesEntry = const TWorkbookFiles* (*)();

// Inside the module: the writers themselves, which throw EQbxError, and the
// .xls workbook as bytes.
QByteArray XlsBytes(const TWorkbookContent& book);
void WriteXlsWorkbook(const QString& path, const TWorkbookContent& book);
void WriteXlsxWorkbook(const QString& path, const TWorkbookContent& book);

// The file the program would load the module from, as it would look now.
QString WorkbookFilesModulePath();

}  // namespace qbx

// The entry point as the module defines it.
extern "C" const qbx::TWorkbookFiles* qbx_workbook_files();

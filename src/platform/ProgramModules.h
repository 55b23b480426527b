#pragma once
// Where the program's own loadable libraries are: the mail provider, the
// mail-server module and the workbook files module.

#include <QString>

namespace qbx {

// The file the environment variable names, else fileName in the program
// folder (the folder of the running executable), else in ../lib/devurezi
// from there (the installed layout, /usr/bin and /usr/lib/devurezi). When
// none exists, the path beside the program. A build with tests or
// benchmarks also looks where it made its modules, before giving up.
QString ProgramModulePath(const char* environmentVariable, const QString& fileName);

// A module of the program opened and its entry point looked up (each caller
// calls it as its own type of entry point), or why there is none (the file missing, or not loadable,
// with the loader's words). The module is opened by its absolute path, so
// that no library folder is searched for a file of the same name, and is
// never unloaded: code of it may run on threads that outlive the caller.
struct TOpenedModule {
  enum TFault { mfNone, mfMissing, mfNotLoaded };
  void* Entry = nullptr;  // the entry point's address; null when the module has none
  TFault Fault = mfNone;
  QString LoaderError;  // for mfNotLoaded
};
TOpenedModule OpenProgramModule(const QString& path, const char* entryName);

}  // namespace qbx

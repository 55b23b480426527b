#pragma once
// The network side of fetching pictures lives in a module of its own,
// libqbxfetch.so, which the program loads the first time cell markup names
// a picture by a web or file address. Qt Network brings Kerberos, GSSAPI and
// the proxy library with it: eight shared libraries every start mapped for
// pictures few catalogues name.
//
// The module is built with the program from the same sources and loaded only
// if it carries the same kFetchModuleAbi. Where it is: the file the
// environment variable QBX_FETCH_MODULE names, else beside the program, else
// in ../lib/devurezi from there (the installed layout), as for the
// mail-server module. It stays loaded until the process ends.

#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

namespace qbx {

struct TFetchLimits {
  int TimeoutMs = 15000;              // the whole fetch, redirects included
  qint64 MaxBytes = 8 * 1024 * 1024;  // of the encoded picture
  qint64 MaxPixels = 4096 * 4096;     // of the decoded picture
};

// Only http, https and file addresses are fetched.
inline bool IsWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}
inline bool AllowedPictureAddress(const QUrl& url) {
  return url.isValid() && (IsWebAddress(url) || url.scheme().toLower() == QLatin1String("file"));
}

// How a fetch ends: the picture, or a null one and the reason. Called on
// the thread the worker runs on.
using TFetchReport = std::function<void(const QString& address, const QImage& picture, const QString& error)>;

// Changed whenever TFetchModule or a type it passes changes.
inline constexpr int kFetchModuleAbi = 1;

struct TFetchModule {
  int Abi = kFetchModuleAbi;
  // A worker, to be moved to the thread that runs its fetches; report is
  // called once a fetch.
  QObject* (*MakeWorker)(TFetchReport report) = nullptr;
  // Starts a fetch; called on the worker's thread.
  void (*Start)(QObject* worker, const QString& address, const TFetchLimits& limits) = nullptr;
};

// The module's one exported entry point, looked up by this name.
inline constexpr char kFetchModuleEntry[] = "qbx_fetch_module";
using TFetchModuleEntry = const TFetchModule* (*)();

// The file the program would load the module from, as it would look now.
QString FetchModulePath();

}  // namespace qbx

// The entry point as the module defines it.
extern "C" const qbx::TFetchModule* qbx_fetch_module();

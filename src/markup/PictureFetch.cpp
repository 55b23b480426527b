#include "markup/PictureFetch.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "platform/ProgramModules.h"

namespace qbx {
namespace {

struct TLoadedFetch {
  const TFetchModule* Module = nullptr;
  // Why there is none, as a fetch's error.
  QString Problem;
};

TLoadedFetch LoadFetch() {
  TLoadedFetch loaded;
  const QFileInfo file(FetchModulePath());
  if (!file.isFile()) {
    loaded.Problem = QStringLiteral("the program's network part %1 is missing").arg(file.filePath());
    return loaded;
  }
  // An absolute path keeps dlopen from searching the library folders for a
  // file of the same name; never unloaded, since its worker's code runs on
  // the fetch thread until that ends.
  void* handle = dlopen(QFile::encodeName(file.absoluteFilePath()).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle) {
    loaded.Problem = QStringLiteral("the program's network part %1 could not be loaded: %2")
                         .arg(file.filePath(), QString::fromLocal8Bit(dlerror()));
    return loaded;
  }
  const auto entry = reinterpret_cast<TFetchModuleEntry>(dlsym(handle, kFetchModuleEntry));
  const TFetchModule* module = entry ? entry() : nullptr;
  if (!module || module->Abi != kFetchModuleAbi || !module->MakeWorker || !module->Start) {
    loaded.Problem = QStringLiteral("the program's network part %1 belongs to another version").arg(file.filePath());
    return loaded;
  }
  loaded.Module = module;
  return loaded;
}

const TLoadedFetch& LoadedFetch() {
  static const TLoadedFetch loaded = LoadFetch();
  return loaded;
}

}  // namespace

QString FetchModulePath() { return ProgramModulePath("QBX_FETCH_MODULE", QStringLiteral("libqbxfetch.so")); }

TPictureFetcher::TPictureFetcher(QObject* parent) : QObject(parent) {
  thread_.setObjectName(QStringLiteral("picture fetch"));
}

TPictureFetcher::~TPictureFetcher() {
  if (!worker_) return;
  thread_.quit();
  thread_.wait();
}

bool TPictureFetcher::AllowedAddress(const QUrl& url) { return AllowedPictureAddress(url); }

void TPictureFetcher::Report(const QString& address, const QImage& picture, const QString& error) {
  // Queued to this object's thread. The fetch thread is stopped before this
  // object goes, so no report comes after.
  QMetaObject::invokeMethod(
      this, [this, address, picture, error] { emit Done(address, picture, error); }, Qt::QueuedConnection);
}

void TPictureFetcher::Fetch(const QString& address) {
  // An address of another kind fails at once, without the network.
  if (!AllowedAddress(QUrl(address))) {
    Report(address, {}, QStringLiteral("not an http, https or file address"));
    return;
  }
  const TLoadedFetch& loaded = LoadedFetch();
  if (!loaded.Module) {
    Report(address, {}, loaded.Problem);
    return;
  }
  if (!worker_) {
    worker_ = loaded.Module->MakeWorker(
        [this](const QString& a, const QImage& picture, const QString& error) { Report(a, picture, error); });
    worker_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.start();
  }
  QObject* worker = worker_;
  const auto start = loaded.Module->Start;
  const TFetchLimits limits = Limits;
  QMetaObject::invokeMethod(
      worker, [worker, start, address, limits] { start(worker, address, limits); }, Qt::QueuedConnection);
}

}  // namespace qbx

/*
 * Runs picture fetches through a network module that is opened on the first fetch needing it, and
 * reports every outcome as Done on the fetcher's own thread. The module is opened once per process
 * and its outcome, module or reason, is kept, so a missing or mismatched module fails each later
 * fetch with the same message. The worker the module makes is created lazily, moved to a private
 * thread started at that moment, and told of each fetch by a queued call; its results come back
 * through Report.
 */
#include "markup/PictureFetch.h"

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
  const QString path = FetchModulePath();
  const TOpenedModule opened = OpenProgramModule(path, kFetchModuleEntry);
  if (opened.Fault == TOpenedModule::mfMissing) {
    loaded.Problem = QStringLiteral("the program's network part %1 is missing").arg(path);
    return loaded;
  }
  if (opened.Fault == TOpenedModule::mfNotLoaded) {
    loaded.Problem =
        QStringLiteral("the program's network part %1 could not be loaded: %2").arg(path, opened.LoaderError);
    return loaded;
  }
  const auto entry = reinterpret_cast<TFetchModuleEntry>(opened.Entry);
  const TFetchModule* module = entry ? entry() : nullptr;
  // A module counts only when its ABI number matches and both MakeWorker and Start are present.
  if (!module || module->Abi != kFetchModuleAbi || !module->MakeWorker || !module->Start) {
    loaded.Problem = QStringLiteral("the program's network part %1 belongs to another version").arg(path);
    return loaded;
  }
  loaded.Module = module;
  return loaded;
}

const TLoadedFetch& LoadedFetch() {
  // A function-local static is initialised once, even when first reached from several threads.
  static const TLoadedFetch loaded = LoadFetch();
  return loaded;
}

}  // namespace

QString FetchModulePath() { return ProgramModulePath("QBX_FETCH_MODULE", QStringLiteral("libqbxfetch.so")); }

TPictureFetcher::TPictureFetcher(QObject* parent) : QObject(parent) {
  thread_.setObjectName(QStringLiteral("picture fetch"));
}

TPictureFetcher::~TPictureFetcher() {
  // Without a worker the thread was never started, so there is nothing to stop.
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
    // Reported through the queue like any other result, so Done never fires inside this call.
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
  // Limits is copied now, so a later change to it affects only fetches started after that.
  const TFetchLimits limits = Limits;
  QMetaObject::invokeMethod(
      worker, [worker, start, address, limits] { start(worker, address, limits); }, Qt::QueuedConnection);
}

}  // namespace qbx

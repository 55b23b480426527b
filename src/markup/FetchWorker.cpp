// The module's side of fetching pictures (FetchModule.h): the network
// requests, their limits and the decoding, on the fetch thread.

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "markup/FetchModule.h"

namespace qbx {
namespace {

// Owned by the fetch thread: the network manager and its replies must live
// on the thread that runs them.
class TFetchWorker : public QObject {
 public:
  // report_ is the only way a fetch's result leaves the worker; it is called once per fetch, on
  // the worker's thread.
  explicit TFetchWorker(TFetchReport report) : report_(std::move(report)) {}
  void Start(const QString& address, const TFetchLimits& limits);

 private:
  void Finish(QNetworkReply* reply, const QString& address, const TFetchLimits& limits);
  void Report(const QString& address, const QImage& picture, const QString& error) { report_(address, picture, error); }

  TFetchReport report_;
  // Created on first Start with the worker as parent, so it is built on the thread that runs the
  // fetches and is destroyed with the worker.
  QNetworkAccessManager* manager_ = nullptr;
};

// Name of the dynamic property on a reply that holds the reason it was aborted.
const char kWhy[] = "qbxWhy";

// The first reason wins: a later abort on the same reply does not overwrite it. abort() makes the
// reply finish, and Finish reports the stored reason in place of Qt's cancel error.
void Abort(QNetworkReply* reply, const char* why) {
  if (!reply->property(kWhy).isValid()) reply->setProperty(kWhy, QString::fromLatin1(why));
  reply->abort();
}

void TFetchWorker::Start(const QString& address, const TFetchLimits& limits) {
  const QUrl url(address);
  if (!AllowedPictureAddress(url)) {
    Report(address, {}, QStringLiteral("not an http, https or file address"));
    return;
  }
  // Local files are checked before any request is made, so a missing or oversized file fails
  // without the network manager being created.
  if (url.isLocalFile()) {
    // Only plain files: a pipe or a device could block the fetch or never end.
    const QFileInfo info(url.toLocalFile());
    if (!info.isFile()) {
      Report(address, {}, QStringLiteral("no such file"));
      return;
    }
    if (info.size() > limits.MaxBytes) {
      Report(address, {}, QStringLiteral("too large"));
      return;
    }
  }
  if (!manager_) manager_ = new QNetworkAccessManager(this);
  QNetworkRequest request(url);
  // The transfer timeout applies to a stalled transfer; the single-shot timer below caps the whole
  // fetch, redirects included.
  request.setTransferTimeout(limits.TimeoutMs);
  // Each redirect waits until redirectAllowed is emitted, so the lambda below decides whether it
  // goes ahead.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
  request.setMaximumRedirectsAllowed(5);
  QNetworkReply* reply = manager_->get(request);

  // Parented to the reply, so it is deleted with the reply and cannot fire after the reply is
  // gone.
  auto* timer = new QTimer(reply);
  timer->setSingleShot(true);
  connect(timer, &QTimer::timeout, reply, [reply] { Abort(reply, "took too long"); });
  timer->start(limits.TimeoutMs);
  // A redirect may lead only to another web address, never to a local file.
  connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& to) {
    if (IsWebAddress(to)) emit reply->redirectAllowed();
    else Abort(reply, "redirected away from the web");
  });
  // The limit is copied into the lambda so it does not refer to limits after Start returns.
  const qint64 maxBytes = limits.MaxBytes;
  connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxBytes](qint64 received, qint64 total) {
    // total is -1 while the size is unknown, so a server that sends no length is stopped only by
    // received.
    if (received > maxBytes || total > maxBytes) Abort(reply, "too large");
  });
  connect(reply, &QNetworkReply::finished, this, [this, reply, address, limits] { Finish(reply, address, limits); });
}

void TFetchWorker::Finish(QNetworkReply* reply, const QString& address, const TFetchLimits& limits) {
  // Deferred so the reply stays readable for the rest of this call.
  reply->deleteLater();
  // Checked before error(): an abort also sets an error, and the stored reason says more.
  if (reply->property(kWhy).isValid()) {
    Report(address, {}, reply->property(kWhy).toString());
    return;
  }
  if (reply->error() != QNetworkReply::NoError) {
    Report(address, {}, reply->errorString());
    return;
  }
  // Reading one byte past the limit is enough to tell whether the body is too large without
  // reading all of it.
  QByteArray bytes = reply->read(limits.MaxBytes + 1);
  if (bytes.size() > limits.MaxBytes) {
    Report(address, {}, QStringLiteral("too large"));
    return;
  }
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // The size comes from the header before decoding; it is invalid when the format does not give
  // one, and then the check after read() applies instead.
  const QSize size = reader.size();
  if (size.isValid() && qint64(size.width()) * size.height() > limits.MaxPixels) {
    Report(address, {}, QStringLiteral("too many pixels"));
    return;
  }
  const QImage picture = reader.read();
  if (picture.isNull() || qint64(picture.width()) * picture.height() > limits.MaxPixels) {
    Report(address, {}, QStringLiteral("not a picture"));
    return;
  }
  Report(address, picture, {});
}

// The lambdas capture nothing, so they convert to the plain function pointers TFetchModule holds.
const TFetchModule kModule{kFetchModuleAbi,
                           [](TFetchReport report) -> QObject* { return new TFetchWorker(std::move(report)); },
                           [](QObject* worker, const QString& address, const TFetchLimits& limits) {
                             static_cast<TFetchWorker*>(worker)->Start(address, limits);
                           }};

}  // namespace
}  // namespace qbx

// Exported with default visibility and C linkage, so the loader can find it by kFetchModuleEntry.
extern "C" __attribute__((visibility("default"))) const qbx::TFetchModule* qbx_fetch_module() { return &qbx::kModule; }

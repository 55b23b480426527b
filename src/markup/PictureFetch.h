#pragma once
// Fetches the pictures that cell markup names by an address ("://"), away
// from the user-interface thread: a thread of its own, started with the
// first fetch, runs the network requests and decodes the pictures. Only
// http, https and file addresses are fetched, each within a time and a size
// limit; the result comes back as Done on the fetcher's thread.

#include <QImage>
#include <QObject>
#include <QString>
#include <QThread>
#include <QUrl>

namespace qbx {

class TFetchWorker;

struct TFetchLimits {
  int TimeoutMs = 15000;              // the whole fetch, redirects included
  qint64 MaxBytes = 8 * 1024 * 1024;  // of the encoded picture
  qint64 MaxPixels = 4096 * 4096;     // of the decoded picture
};

class TPictureFetcher : public QObject {
  Q_OBJECT

 public:
  explicit TPictureFetcher(QObject* parent = nullptr);
  ~TPictureFetcher() override;

  // Read as each fetch starts.
  TFetchLimits Limits;

  static bool AllowedAddress(const QUrl& url);
  // Starts a fetch; Done follows once, with a null picture and the reason
  // when it failed (an address of another kind fails at once).
  void Fetch(const QString& address);

 signals:
  void Done(const QString& address, const QImage& picture, const QString& error);

 private:
  QThread thread_;
  TFetchWorker* worker_ = nullptr;  // lives on thread_, deleted there
};

}  // namespace qbx

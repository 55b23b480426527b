#pragma once
// Fetches the pictures that cell markup names by an address ("://"), away
// from the user-interface thread: a thread of its own, started with the
// first fetch, runs the network requests and decodes the pictures, with the
// network module loaded then (FetchModule.h). Only http, https and file
// addresses are fetched, each within a time and a size limit; the result
// comes back as Done on the fetcher's thread.

#include <QImage>
#include <QObject>
#include <QString>
#include <QThread>
#include <QUrl>

#include "markup/FetchModule.h"

namespace qbx {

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
  void Report(const QString& address, const QImage& picture, const QString& error);

  QThread thread_;
  QObject* worker_ = nullptr;  // made by the network module; lives on thread_, deleted there
};

}  // namespace qbx

#pragma once
// The pictures that cell markup can name. The grid holds one container: it
// keeps pictures by name, answers the other sources of an image tag (the
// grid's image list, the desktop's icon theme) and fetches pictures named by
// an address in the background, telling the grid when one has arrived so
// that it repaints.

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include "markup/PictureFetch.h"

namespace qbx {

class TPictureContainer : public QObject {
  Q_OBJECT

 public:
  explicit TPictureContainer(QObject* parent = nullptr);

  // Pictures by name; names are matched without regard to letter case.
  void Add(const QString& name, const QImage& picture);
  bool Remove(const QString& name);
  void Clear();
  QImage Find(const QString& name) const;

  // The picture for the source of an image tag: "IDX:n" (picture n of the
  // image list), "SSYS:name" or "LSYS:name" (the small or large icon of that
  // name in the desktop's theme), an address containing "://" (fetched once
  // in the background: null until it has arrived, and for good if it
  // cannot be had), or a name of this container.
  QImage Picture(const QString& source, const QList<QImage>& imageList);

  // The fetcher, for its limits.
  TPictureFetcher& Fetcher() { return fetcher_; }

 signals:
  void PictureArrived(const QString& address);
  void PictureFailed(const QString& address, const QString& error);

 private:
  void Fetched(const QString& address, const QImage& picture, const QString& error);

  QHash<QString, QImage> named_;
  QHash<QString, QImage> icons_;    // theme icons, looked up once
  QHash<QString, QImage> fetched_;  // by address; null while under way or failed
  TPictureFetcher fetcher_;
};

}  // namespace qbx

/*
 * Resolves the source of a cell's image tag to a picture, from a case-blind table of named
 * pictures, the caller's image list, the icon theme or a background fetch. Theme icons and fetched
 * pictures are cached by source, so each is looked up or fetched once. The fetcher's Done is wired
 * at construction to Fetched, which stores the result and raises PictureArrived or PictureFailed.
 */
#include "markup/PictureContainer.h"

#include <QIcon>
#include <QPixmap>

namespace qbx {

TPictureContainer::TPictureContainer(QObject* parent) : QObject(parent) {
  connect(&fetcher_, &TPictureFetcher::Done, this, &TPictureContainer::Fetched);
}

void TPictureContainer::Add(const QString& name, const QImage& picture) { named_.insert(name.toLower(), picture); }

bool TPictureContainer::Remove(const QString& name) { return named_.remove(name.toLower()) > 0; }

void TPictureContainer::Clear() { named_.clear(); }

QImage TPictureContainer::Find(const QString& name) const { return named_.value(name.toLower()); }

QImage TPictureContainer::Picture(const QString& source, const QList<QImage>& imageList) {
  // Example: "IDX: 3" drops the four-letter prefix, trims to 3 and gives image 3 when the list
  // holds at least four; a bad number or an index out of range gives a null image.
  if (source.startsWith(QLatin1String("IDX:"), Qt::CaseInsensitive)) {
    bool ok = false;
    const int index = source.mid(4).trimmed().toInt(&ok);
    return ok && index >= 0 && index < imageList.size() ? imageList[index] : QImage();
  }
  const bool small = source.startsWith(QLatin1String("SSYS:"), Qt::CaseInsensitive);
  if (small || source.startsWith(QLatin1String("LSYS:"), Qt::CaseInsensitive)) {
    const QString key = source.toLower();
    auto it = icons_.constFind(key);
    if (it == icons_.constEnd()) {
      const QIcon icon = QIcon::fromTheme(source.mid(5).trimmed().toLower());
      const int side = small ? 16 : 32;
      // A missing icon is cached as a null image too, so the theme is not asked again for that
      // source.
      it = icons_.insert(key, icon.isNull() ? QImage() : icon.pixmap(side, side).toImage());
    }
    return *it;
  }
  if (source.contains(QLatin1String("://"))) {
    auto it = fetched_.constFind(source);
    if (it != fetched_.constEnd()) return *it;
    // The null entry stored first keeps later paints from starting the same fetch again; Done
    // arrives queued, so Fetched replaces the entry only after this call returns.
    fetched_.insert(source, QImage());
    fetcher_.Fetch(source);
    return {};
  }
  return source.contains(u':') ? QImage() : Find(source);
}

void TPictureContainer::Fetched(const QString& address, const QImage& picture, const QString& error) {
  fetched_.insert(address, picture);
  if (picture.isNull()) emit PictureFailed(address, error);
  else emit PictureArrived(address);
}

}  // namespace qbx

#pragma once
// The soak's program folder: a small catalogue with awkward keys (numbers and
// text mixed, keys that differ only in letter case, names shared by two
// species), the areas, and two list files outside the Lists folder.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <Qt>

namespace qbx::soak {

QByteArray CatalogueBytes();
QStringList CatalogueKeys();
// The species code of a key, as the catalogue gives it.
QString CodeOf(const QString& key);
QByteArray AreasBytes();
QStringList AreaItems();
// Area names a user might type or paste that a file name cannot hold, or
// that reach for other folders.
QStringList HostileAreas();

// Lists the soak loads from outside the Lists folder: name and bytes. One
// holds keys this catalogue lacks; both are written as the program writes.
struct TOutsideList {
  QString Name;
  QByteArray Bytes;
};
const std::vector<TOutsideList>& OutsideLists();

int KeyTableSize();
Qt::Key KeyAt(int index);

}  // namespace qbx::soak

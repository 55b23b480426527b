#pragma once
// The key each stored record counts under. A record keeps its key as the
// list writes it (records.key); records.counted is that key read through
// the catalogue's changes for the list's area and date
// (model/CatalogueChanges.h), and records.species the counted key folded,
// by which the tallies, the member's life lists and the first-record marks
// count one bird once.
//
// The store remembers the changes its records were counted by as a
// fingerprint of the changes file's bytes. A new catalogue package brings
// another file: the records are then counted again, in one transaction,
// from their keys as written, so that a store or index is never counted
// partly by one catalogue and partly by another.

#include <QByteArray>
#include <QDate>
#include <QString>

#include "model/CatalogueChanges.h"
#include "store/Store.h"

namespace qbx::store {

// The fingerprint of a changes file's bytes; empty for no file, or an
// empty one, which change nothing.
QString ChangesFingerprint(const QByteArray& bytes);

// The key a record of a list counts under. listDate: the list's date as
// the list writes it, or as the store holds it (ISO); one that cannot be
// read lets every step of the changes apply.
QString CountedKey(const TCatalogueChanges& changes, const QString& key, const QString& area, const QDate& listDate);

// The fingerprint of the changes the store's records are counted by; empty
// for none.
QString StoredChangesFingerprint(TStore& store);

// Counts the store's records again through changes when fingerprint is not
// the one they were counted by, and keeps fingerprint. Whether any record
// changed the key it counts under (the tallies then need counting again).
// Inside a transaction of the caller's, which may count the tallies again
// in the same one.
bool RecountStoredKeys(TStore& store, const TCatalogueChanges& changes, const QString& fingerprint);

}  // namespace qbx::store

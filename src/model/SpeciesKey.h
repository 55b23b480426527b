#pragma once
// Species keys: when a key in a list names a species of the catalogue.
//
// Letter case is folded by Unicode's own upper-casing, the same on every
// machine, never by the machine's language: a Turkish machine upper-cases
// "i" to a dotted capital I, and the window, the collector and its store
// must take a list's key for the same species wherever they run.

#include <QString>
#include <QStringView>

namespace qbx {

// The key as it is compared without regard to letter case.
inline QString FoldedKey(const QString& key) { return key.toUpper(); }
inline QString FoldedKey(QStringView key) { return key.toString().toUpper(); }

}  // namespace qbx

#pragma once
// The store's schema and its versions.
//
// The table devurezi_schema holds the version of the schema a store was
// last brought to. A store is opened as follows, in one transaction: a new
// store gets the tables of version 1; a store of an older version is
// brought up to this one a step at a time, its rows kept; a store of a
// newer version is refused before anything in it is changed, since this
// program cannot know what the newer tables mean.
//
// Version 1: the tables of the first collectors with a store (species,
//   files, lists, records, tallies; an SQLite store also tallies_owed).
//   The stores of the earliest of them lack the column files.native.
// Version 2: files.native is part of the schema, where a version-1 store
//   was given it whenever a collector found it missing.
// Version 3: records.counted, the key a record counts under through the
//   catalogue's changes (CountedKeys.h), beside records.key as the list
//   writes it; records.species is the folded counted key. The table
//   catalogue_changes holds the fingerprint of the changes the records
//   were counted by. A version-2 store's records count under their own
//   keys, as they did.
//
// A change of the schema is a new step in Schema.cpp, a new version here,
// and a test that opens a store of the version before with rows in it.

namespace qbx::store {

// The version of the schema this program makes and reads.
inline constexpr int kStoreSchemaVersion = 3;

}  // namespace qbx::store

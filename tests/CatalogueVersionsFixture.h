#pragma once
// A small catalogue in three versions, A (the oldest), B and C (in use),
// with the changes file that ships beside C, and a member's lists written
// over ten years under all three: the cases every reader of lists must count
// alike, one bird once.
//
//   a renumbering          10 -> 11 (B)
//   a lump of two species  21, 22 -> 20 (B)
//   a split by area        30 -> 31, or 32 in Marievale (C)
//   a split by default     40 -> 41 (default) or 42 (C)
//   a chain of two changes 50 -> 51 (B) -> 52 (C)
//   a key given back       5 -> 6 (B), 6 -> 5 (C): 5 and 6 both count as 5
//   a key in no version    60, which counts under itself
//
// The lists' species each counts under (observer Ann throughout):
//
//   2015 Rietvlei   11 20(twice) 31 41 52 5 60    written 10 21 22 30 40 50 5 60
//   2016 Marievale  11 20 32 52 5                 written 11 20 30 52 6
//   2025 Rietvlei   11 31 41                      written 11 31 41

#include <QByteArray>
#include <vector>

namespace qbx::test {

inline const QByteArray kVersionsCatalogue =
    "Afrikaans,English,Code,Key,s,h,No,Count,Breeding,Notes\r\n"
    "Volstruis,Common Ostrich,3,1,,,,,,\r\n"
    "Kwartel,Common Quail,3,5,,,,,,\r\n"
    "Hadeda,Hadeda Ibis,1,11,,,,,,\r\n"
    "Mossie,Sparrow,1,20,,,,,,\r\n"
    "Oostelike Bontrokkie,Eastern Stonechat,2,31,,,,,,\r\n"
    "Westelike Bontrokkie,Western Stonechat,2,32,,,,,,\r\n"
    "Gewone Sanger,Common Warbler,2,41,,,,,,\r\n"
    "Skaars Sanger,Rare Warbler,2,42,,,,,,\r\n"
    "Rooibekkie,Waxbill,1,52,,,,,,\r\n";

inline const QByteArray kVersionsChanges =
    "# From catalogue A to C\r\n"
    "version,B\r\n"
    "renamed,10,11\r\n"
    "lumped,20,21,22\r\n"
    "renamed,50,51\r\n"
    "renamed,5,6\r\n"
    "version,C\r\n"
    "split,30,31,32\r\n"
    "area,30,32,Marievale\r\n"
    "split,40,41,42\r\n"
    "renamed,51,52\r\n"
    "renamed,6,5\r\n";

struct TVersionsList {
  const char* Name;
  QByteArray Bytes;
};

// A list as the program writes it, Count its number of species lines.
inline QByteArray VersionsList(const char* area, const char* date, const QByteArray& details) {
  return QByteArray("Type=QBX1\r\nObserver=Ann\r\nArea=") + area + "\r\nDate=" + date +
         "\r\nStart=06:00\r\nStop=09:00\r\nCount=" + QByteArray::number(details.count("\r\n")) + "\r\n" + details;
}

inline std::vector<TVersionsList> VersionsLists() {
  return {
      {"01032015 Rietvlei.lst",
       VersionsList("Rietvlei", "01/03/2015",
                    "10,s,2,,,\r\n21,s,1,,,\r\n22,h,3,,,\r\n30,s,,,,\r\n40,s,,,,\r\n50,s,,,,\r\n5,s,,,,\r\n"
                    "60,s,,,,\r\n")},
      {"01032016 Marievale.lst",
       VersionsList("Marievale", "01/03/2016", "11,s,,,,\r\n20,s,4,,,\r\n30,s,,,,\r\n52,s,,,,\r\n6,s,,,,\r\n")},
      {"01032025 Rietvlei.lst", VersionsList("Rietvlei", "01/03/2025", "11,s,,,,\r\n31,s,,,,\r\n41,s,,,,\r\n")},
  };
}

// What each key of catalogue C comes to over the lists.
struct TVersionsCase {
  const char* Name;
  const char* Key;        // the key counted under
  int Lists;              // lists that count it (0: no row of its own)
  const char* FirstDate;  // ISO
  int Records;            // records that count under it, old keys included
};

inline const TVersionsCase kVersionsCases[] = {
    {"a renumbering", "11", 3, "2015-03-01", 3},
    {"a lump of two species, one list counting once", "20", 2, "2015-03-01", 3},
    {"a split the area decided", "32", 1, "2016-03-01", 1},
    {"the same split the default decided elsewhere", "31", 2, "2015-03-01", 2},
    {"a split decided by the default", "41", 2, "2015-03-01", 2},
    {"the other side of that split, never recorded", "42", 0, "", 0},
    {"a chain of two changes", "52", 2, "2015-03-01", 2},
    {"a key given back its earlier meaning", "5", 2, "2015-03-01", 2},
    {"a key in no version", "60", 1, "2015-03-01", 1},
    {"an old key counts under its new one", "10", 0, "", 0},
    {"nor a lumped key", "21", 0, "", 0},
    {"nor a key in mid-chain", "51", 0, "", 0},
    {"nor the key a rename left", "6", 0, "", 0},
};

// The species the lists count, each once: 2015's eight lines are seven.
inline constexpr int kVersionsSpecies = 8;
inline constexpr int kVersionsSpecies2015 = 7;

}  // namespace qbx::test

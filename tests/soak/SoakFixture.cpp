#include "soak/SoakFixture.h"

#include <vector>

namespace qbx::soak {
namespace {

struct TSpecies {
  const char* afrikaans;
  const char* english;
  const char* code;
  const char* key;
};

// Out of key order on purpose. Keys that differ only in letter case (10a and
// 10A, B7 and b7) and English names shared by two species are in it.
const TSpecies kSpecies[] = {
    {"Hadeda", "Hadeda Ibis", "1", "245"},
    {"Volstruis", "Common Ostrich", "3", "101"},
    {"Kw\xC3\xAAvo\xC3\xABl", "Grey Go-away-bird", "1", "38"},
    {"Visarend", "African Fish Eagle", "2", "231"},
    {"Kolgans", "Egyptian Goose", "1", "10a"},
    {"Nilgans", "Egyptian Goose", "4", "10A"},
    {"Gompou", "Kori Bustard", "5", "12"},
    {"Bloukraanvoel", "Blue Crane", "10", "1b"},
    {"Skoorsteenveer", "Cape Weaver", "30", "2"},
    {"Witpens", "White-bellied Sunbird", "A", "B7"},
    {"Swartpens", "Black-bellied Starling", "", "b7"},
    {"Lepelaar", "African Spoonbill", "2", "100"},
    {"Grootflamink", "Greater Flamingo", "3", "1000"},
    {"Kleinflamink", "Lesser Flamingo", "4", "99"},
    {"Bontkiewiet", "Blacksmith Lapwing", "1", "7"},
    {"Kroonkiewiet", "Crowned Lapwing", "1", "8"},
    {"Tinktinkie", "Cisticola", "9", "9"},
    {"Tinktinkie", "Cisticola", "2", "13"},
    {"Mossie", "Cape Sparrow", "1", "14"},
    {"Fiskaal", "Fiscal", "1", "15"},
    {"Janfrederik", "Cape Robin-Chat", "2", "16"},
    {"Witkruisarend", "Verreaux's Eagle", "3", "20"},
    {"Kransaasvoel", "Cape Vulture", "31", "11"},
    {"Lammergier", "Bearded Vulture", "8", "A1"},
    {"Kalkoentjie", "Orange-throated Longclaw", "2", "a2"},
    {"Piet-my-vrou", "Red-chested Cuckoo", "1", "12x"},
    {"Klaasvink", "Klaas's Cuckoo", "1", "2b"},
    {"Bosloerie", "Narina Trogon", "3", "Zz"},
    {"Hoephoep", "African Hoopoe", "2", "k9"},
    {"Uil", "Owl", "1", "0"},
    {"Nagtegaal", "Thrush Nightingale", "2", "3"},
    {"Kanarie", "Cape Canary", "1", "4"},
    {"Suikerbekkie", "Sunbird", "2", "5"},
    {"Spreeu", "Starling", "1", "6"},
    {"Duif", "Rock Dove", "1", "17"},
    {"Tortelduif", "Cape Turtle Dove", "1", "18"},
};

}  // namespace

QByteArray CatalogueBytes() {
  QByteArray bytes = "Afrikaans,English,Code,Key,s,h,No,Count,Breeding,Notes\r\n";
  for (const TSpecies& s : kSpecies)
    bytes += QByteArray(s.afrikaans) + ',' + s.english + ',' + s.code + ',' + s.key + ",,,,,,\r\n";
  return bytes;
}

QStringList CatalogueKeys() {
  QStringList keys;
  for (const TSpecies& s : kSpecies) keys << QString::fromUtf8(s.key);
  return keys;
}

QString CodeOf(const QString& key) {
  for (const TSpecies& s : kSpecies)
    if (key == QString::fromUtf8(s.key)) return QString::fromUtf8(s.code);
  return {};
}

QByteArray AreasBytes() { return "Dam walk\r\nPan\r\nKloof\r\n"; }
QStringList AreaItems() { return {QStringLiteral("Dam walk"), QStringLiteral("Pan"), QStringLiteral("Kloof")}; }

QStringList HostileAreas() {
  return {
      QStringLiteral("../../outside"),
      QStringLiteral("a/b"),
      QStringLiteral("x\\y"),
      QStringLiteral(".."),
      QStringLiteral("."),
      QStringLiteral("star*"),
      QStringLiteral("q?"),
      QStringLiteral("<x>|"),
      QStringLiteral("c:d"),
      QStringLiteral("tab\there"),
      QStringLiteral("line\nbreak"),
      QStringLiteral(" blanks around "),
      QStringLiteral("dam walk"),
      QStringLiteral("Dam walk"),
      QString(),
      QString(250, u'x'),
      QStringLiteral("\u00C4\u00F6\u00FC \u03A9 \u4E2D"),
      QStringLiteral("CON"),
      QStringLiteral("trailing dot."),
      QStringLiteral("-rf"),
      QStringLiteral("$(echo hi)"),
      QStringLiteral("%s%n"),
  };
}

const std::vector<TOutsideList>& OutsideLists() {
  static const std::vector<TOutsideList> lists = {
      // Keys this catalogue lacks, after the ones it has; empty breeding codes.
      {QStringLiteral("07122026 Dam walk.lst"),
       "Type=QBX1\r\nObserver=Observer One\r\nArea=Dam walk\r\nDate=07/12/2026\r\nStart=06:30\r\nStop=09:15\r\n"
       "Count=4\r\n101,s,2,3+4,1,\r\n245,h,,,,\r\n9999,s,,,,\r\nold-key,h,3,,2,gone\r\n"},
      {QStringLiteral("08122026 Kloof.lst"),
       "Type=QBX1\r\nObserver=Ann Smith\r\nArea=Kloof\r\nDate=08/12/2026\r\nStart=05:00\r\nStop=11:45\r\n"
       "Count=2\r\n10A,s,,,3,note\r\nb7,h,\" x\",a+b,,\r\n"},
      // Reading stops at its second detail line, whose breeding code is no number.
      {QStringLiteral("09122026 Weir.lst"),
       "Type=QBX1\r\nObserver=Ann Smith\r\nArea=Weir\r\nDate=09/12/2026\r\nStart=06:00\r\nStop=07:00\r\n"
       "Count=3\r\n38,s,,,1,\r\n101,h,,,x,\r\n245,s,,,,\r\n"},
      // Written by another program: a quoted note with a comma, lines with
      // no sighting letter or another one, a breeding code with no item, a
      // count in quotes, the blank code, blanks around fields.
      {QStringLiteral("10122026 Foreign.lst"),
       "Type=QBX1\r\nObserver=Other Program\r\nArea=Pan\r\nDate=10/12/2026\r\nStart=06:05\r\nStop=08:00\r\n"
       "Count=8\r\n38,s,2,3,1,\"two males, one female\"\r\n7,,3,,,noted\r\n8,S,1,,,\r\n13,x,,,2,\r\n"
       "101,s,,,9,\r\n245,h,,\"1,2\",,\r\n99,s,,, ,\r\n 231 , h ,4, \"say \"\"hi\"\"\" ,5, far \r\n"},
      // A NUL inside its second detail line: what follows cannot be read.
      {QStringLiteral("11122026 Nul.lst"),
       QByteArray("Type=QBX1\r\nObserver=Ann Smith\r\nArea=Kloof\r\nDate=11/12/2026\r\nStart=05:00\r\nStop=06:00\r\n"
                  "Count=4\r\n38,s,,,,\r\n10",
                  106) +
           QByteArray(1, '\0') + "1,h,,,,\r\n245,s,,,,\r\n7,h,,,,\r\n"},
      // Count says five; two lines follow. Old line ends (LF only, CR only).
      {QStringLiteral("12122026 Short.lst"),
       "Type=QBX1\nObserver=Ann Smith\nArea=Dam walk\nDate=12/12/2026\rStart=07:00\r\nStop=08:00\r\n"
       "Count=5\r\n14,s,1,,,\r\n15,h,,,3,\r\n"},
  };
  return lists;
}

int KeyTableSize() { return 8; }

Qt::Key KeyAt(int index) {
  static const Qt::Key keys[] = {Qt::Key_Up,     Qt::Key_Down,     Qt::Key_Left, Qt::Key_Right,
                                 Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
  return keys[index % 8];
}

}  // namespace qbx::soak

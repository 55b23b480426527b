#pragma once
// A Bird list as an eBird record file: the 19-column CSV without a header
// row that eBird's upload takes, one row per species.
//
// Columns: Common Name, Genus, Species, Number, Species Comments, Location
// Name, Latitude, Longitude, Date (MM/DD/YYYY), Start Time (HH:MM),
// State/Province, Country Code, Protocol, Number of Observers, Duration in
// minutes, All observations reported (Y/N), Effort Distance Miles, Effort
// Area Acres, Submission Comments.
//
// The protocol is always "Historical": a list holds no distance and does not
// say whether the observer stood still, which every other protocol of a
// deliberate outing needs; the start time and the length are given where
// the list has them.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "model/ListFile.h"

namespace qbx {

inline constexpr int kEbirdColumns = 19;

struct TEbirdSettings {
  QString Country = QStringLiteral("ZA");  // defaults.txt Country=
  QString Province;                        // defaults.txt Province=
  // From the startup settings' lines; a missing or empty value keeps the default.
  static TEbirdSettings FromLines(const QStringList& lines);
};

// A time "hh:mm" as minutes after midnight; nothing for a text that is not
// one, and nothing for "00:00", which is what a new list holds until the
// observer sets a time.
std::optional<int> EbirdTime(QStringView text);

// The outing's length from start to stop, over midnight when the stop time
// is earlier than the start; nothing unless both times are set.
std::optional<int> DurationMinutes(QStringView start, QStringView stop);

// One CSV field: in double quotes, inner quotes doubled, when it holds a
// comma, a quote or blanks at either end; line breaks become blanks, since
// a row is a line.
QString CsvField(const QString& value);

// The rows, one per entry, each of kEbirdColumns fields. englishName gives
// the species' English name for a key.
QStringList EbirdRecordRows(const TListFile& list, const QDate& date,
                            const std::function<QString(const QString& key)>& englishName,
                            const TEbirdSettings& settings);

// The rows as the file holds them: UTF-8, each row ended by CR LF.
QByteArray EbirdRecordBytes(const QStringList& rows);

}  // namespace qbx

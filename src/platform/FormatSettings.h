#pragma once
// The user's locale conventions for dates and numbers, read once from the
// system locale and changeable at run time (tests set them).

#include <QChar>
#include <QString>

class QLocale;

namespace qbx {

struct TFormatSettings {
  QChar DateSeparator = u'/';
  QString ShortDateFormat = QStringLiteral("dd/MM/yyyy");  // QDate::toString pattern
  QChar DecimalSeparator = u'.';
  QChar ThousandSeparator = u',';

  static TFormatSettings FromSystemLocale();
  // The conventions of a locale. A short date that spells the month out or
  // has no separator mark between its fields (the C locale's "d MMM yyyy")
  // gives way to the numeric "dd/MM/yyyy" with "/": list files carry the
  // date in numbers, and the club's machines expect a separator mark.
  static TFormatSettings FromLocale(const QLocale& locale);
};

TFormatSettings& FormatSettings();

}  // namespace qbx

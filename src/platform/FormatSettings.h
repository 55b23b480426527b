#pragma once
// The user's locale conventions for dates and numbers, read once from the
// system locale and changeable at run time (tests set them).

#include <QChar>
#include <QString>

namespace qbx {

struct TFormatSettings {
  QChar DateSeparator = u'/';
  QString ShortDateFormat = QStringLiteral("dd/MM/yyyy");  // QDate::toString pattern
  QChar DecimalSeparator = u'.';
  QChar ThousandSeparator = u',';

  static TFormatSettings FromSystemLocale();
};

TFormatSettings& FormatSettings();

}  // namespace qbx

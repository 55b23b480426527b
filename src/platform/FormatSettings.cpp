/*
 * Derives date and number conventions from a locale. The struct's defaults stay wherever the
 * locale's short date spells out the month or has no slash, dash or dot. FormatSettings hands out
 * one shared, writable instance, built from the system locale on first use.
 */
#include "platform/FormatSettings.h"

#include <QLocale>

namespace qbx {

TFormatSettings TFormatSettings::FromSystemLocale() { return FromLocale(QLocale::system()); }

TFormatSettings TFormatSettings::FromLocale(const QLocale& locale) {
  TFormatSettings s;
  const QString format = locale.dateFormat(QLocale::ShortFormat);
  // The separator is the first character of the short format that is not a
  // date field letter.
  QChar separator;
  // When every character is a letter, separator stays a null QChar and fails the check below.
  for (QChar c : format) {
    if (!c.isLetter()) {
      separator = c;
      break;
    }
  }
  const bool numeric = !format.contains(QStringLiteral("MMM"));
  if (numeric && (separator == u'/' || separator == u'-' || separator == u'.')) {
    s.ShortDateFormat = format;
    s.DateSeparator = separator;
  }
  // An empty decimal point or group separator keeps the default; otherwise only its first
  // character is used.
  s.DecimalSeparator = locale.decimalPoint().isEmpty() ? u'.' : locale.decimalPoint().front();
  s.ThousandSeparator = locale.groupSeparator().isEmpty() ? u',' : locale.groupSeparator().front();
  return s;
}

TFormatSettings& FormatSettings() {
  static TFormatSettings settings = TFormatSettings::FromSystemLocale();
  return settings;
}

}  // namespace qbx

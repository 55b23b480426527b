#include "platform/FormatSettings.h"

#include <QLocale>

namespace qbx {

TFormatSettings TFormatSettings::FromSystemLocale() {
  const QLocale locale = QLocale::system();
  TFormatSettings s;
  s.ShortDateFormat = locale.dateFormat(QLocale::ShortFormat);
  // The separator is the first character of the short format that is not a
  // date field letter.
  for (QChar c : s.ShortDateFormat) {
    if (!c.isLetter()) {
      s.DateSeparator = c;
      break;
    }
  }
  s.DecimalSeparator = locale.decimalPoint().isEmpty() ? u'.' : locale.decimalPoint().front();
  s.ThousandSeparator = locale.groupSeparator().isEmpty() ? u',' : locale.groupSeparator().front();
  return s;
}

TFormatSettings& FormatSettings() {
  static TFormatSettings settings = TFormatSettings::FromSystemLocale();
  return settings;
}

}  // namespace qbx

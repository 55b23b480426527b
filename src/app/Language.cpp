// The language of the window: Qt's translation of the program's texts, the
// buttons of its message boxes and file dialogs, the catalogue's captions and
// the help file.

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLocale>
#include <QStyle>
#include <QTranslator>
#include <algorithm>

#include "app/Main.h"
#include "platform/Dialogs.h"

namespace qbx {
namespace {

struct TLanguage {
  const char* Setting;       // as the Language setting names it
  QLocale::Language Locale;  // month and day names in the date picker
  const char* Messages;      // the compiled translation among the program's resources
  const char* Help;          // the help text beside the program
};

// English is the source language and needs no entry.
constexpr TLanguage kLanguages[] = {
    {"Afrikaans", QLocale::Afrikaans, ":/translations/devurezi_af.qm", "info_af.txt"},
};

// The captions of the shipped catalogue, and of the columns the program
// adds to it.
[[maybe_unused]] constexpr const char* kCaptions[] = {
    QT_TRANSLATE_NOOP("Catalogue", "Afrikaans"), QT_TRANSLATE_NOOP("Catalogue", "English"),
    QT_TRANSLATE_NOOP("Catalogue", "Code"),      QT_TRANSLATE_NOOP("Catalogue", "Key"),
    QT_TRANSLATE_NOOP("Catalogue", "s"),         QT_TRANSLATE_NOOP("Catalogue", "h"),
    QT_TRANSLATE_NOOP("Catalogue", "No"),        QT_TRANSLATE_NOOP("Catalogue", "Count"),
    QT_TRANSLATE_NOOP("Catalogue", "Breeding"),  QT_TRANSLATE_NOOP("Catalogue", "Notes"),
};

}  // namespace

void TF_Main::UsePluralForms() {
  if (plurals_) return;
  // A count in English takes its noun and verb from the numerus forms of
  // this translation ("1 species was ticked", "2 species were ticked"): the
  // source texts say "%n species" once for every count. It lies under any
  // language's translation, which has forms of its own.
  auto plurals = std::make_unique<QTranslator>();
  if (!plurals->load(QStringLiteral(":/translations/devurezi_en.qm"))) return;
  QCoreApplication::installTranslator(plurals.get());
  plurals_ = std::move(plurals);
}

void TF_Main::UseLanguage(const QString& language) {
  UsePluralForms();
  translator_.reset();  // a translator removes itself from the application
  helpFile_ = QStringLiteral("info.txt");
  QLocale locale;
  for (const TLanguage& l : kLanguages) {
    if (language != QLatin1String(l.Setting)) continue;
    auto translator = std::make_unique<QTranslator>();
    // The translation is built into the program; should it be missing, the
    // program stays in English rather than showing half a language.
    if (!translator->load(QString::fromLatin1(l.Messages))) break;
    QCoreApplication::installTranslator(translator.get());
    translator_ = std::move(translator);
    if (QFileInfo(ProgramFolder + QLatin1String(l.Help)).isFile()) helpFile_ = QString::fromLatin1(l.Help);
    locale = QLocale(l.Locale, QLocale::SouthAfrica);
    break;
  }
  // Only the picker's names: dates keep the format lists are written in. A
  // calendar made later takes the locale from its date edit; asking for it
  // here would make it before the first frame, which does not show it.
  Sight->setLocale(locale);
  // The file and print dialogs write sizes and dates in the window's language.
  SetDialogLocale(locale);
  if (auto* calendar = Sight->findChild<QCalendarWidget*>()) calendar->setLocale(locale);
  RetranslateUi();
  SetBreedingItems();
  FitBreedingColumn();
}

void TF_Main::FitBreedingColumn() {
  if (List->ColCount() <= TListSheet::colBreeding) return;
  // The column was laid out for the English items, and an item such as
  // "3 = Waarskynlik" was cut short in it. The widest item, its margins
  // and, while it is edited, the drop-down's button set the least width.
  const QFontMetrics metrics(List->font());
  int widest = 0;
  for (const QString& item : List->ComboItems()) widest = std::max(widest, metrics.horizontalAdvance(item));
  const int button = List->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int least = widest + button + 12;
  if (List->ColWidths(TListSheet::colBreeding) < least) List->SetColWidths(TListSheet::colBreeding, least);
}

void TF_Main::TranslateCaptions() {
  for (int c = 0; c < List->ColCount(); ++c) {
    const QString caption = List->GetCellText(c, 0);
    const QString translated = QCoreApplication::translate("Catalogue", caption.toUtf8().constData());
    if (translated != caption) List->SetCellText(c, 0, translated);
  }
}

}  // namespace qbx

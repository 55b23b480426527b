/*
 * Routes every dialog through one IDialogs object: Dialogs() returns the one installed by
 * SetDialogs or TDialogsOverride, else a single TQtDialogs made on first use. TQtDialogs shows
 * Qt's message box, file dialog and password box, and the print dialog through the print module.
 * It names their buttons with the program's own translations and writes file sizes and dates in
 * DialogLocale. TScriptedDialogs records each request and answers from queues filled beforehand,
 * with a fixed reply when a queue is empty. The title and locale are globals read at each call, so
 * setting them affects only dialogs shown afterwards.
 */
#include "platform/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "platform/PrintModule.h"

namespace qbx {
namespace {

// Not owned: whoever installs it keeps it alive until it is replaced.
IDialogs* g_dialogs = nullptr;
QString g_title;
// Empty until SetDialogLocale is called; until then DialogLocale gives the default QLocale.
std::optional<QLocale> g_locale;

TQtDialogs& QtDialogs() {
  static TQtDialogs dialogs;
  return dialogs;
}

// "Bird lists|*.lst|All|*" becomes "Bird lists (*.lst);;All (*)".
QString QtFilter(const QString& filter) {
  const QStringList parts = filter.split(u'|');
  QStringList out;
  // Parts are taken in pairs of name and pattern, and an odd last part is dropped. Semicolons
  // become spaces because Qt separates patterns by spaces: "*.lst;*.txt" becomes "*.lst *.txt".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    out << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(u';', u' '));
  return out.join(QStringLiteral(";;"));
}

// Qt ships no translation of its own dialogs for every language the program
// speaks, so the program names the buttons and labels the user reads.
QString T(const char* text) { return QCoreApplication::translate("Dialogs", text); }

QString WithDefaultExt(const QString& name, const QString& ext) {
  // A name gets the extension only when it has no suffix of its own, and the extension may come
  // with or without its dot: "tour" with "lst" becomes "tour.lst", while "tour.old" stays as it
  // is.
  if (name.isEmpty() || ext.isEmpty() || !QFileInfo(name).suffix().isEmpty()) return name;
  return ext.startsWith(u'.') ? name + ext : name + u'.' + ext;
}

// Qt's file dialog writes a file's size and date in the system's language,
// whatever language the program speaks: a window in Afrikaans listed "191
// bytes" and English month names. This view of its files writes those two
// columns in the dialog's language.
class TLocalFileColumns final : public QIdentityProxyModel {
 public:
  TLocalFileColumns(const QLocale& locale, QObject* parent) : QIdentityProxyModel(parent), locale_(locale) {}

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    // Every role other than the display text of the size and date columns passes through
    // unchanged. So does everything when the source is not a file system model.
    if (role != Qt::DisplayRole || !files || !index.isValid()) return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    switch (index.column()) {
      case kSize:
        // Folders keep the model's own text in the size column.
        if (files->isDir(source)) break;
        return locale_.formattedDataSize(files->size(source));
      case kDate: return locale_.toString(files->lastModified(source), QLocale::ShortFormat);
      default: break;
    }
    return QIdentityProxyModel::data(index, role);
  }

 private:
  // QFileSystemModel's columns: name, size, type, date modified.
  static constexpr int kSize = 1;
  static constexpr int kDate = 3;
  QLocale locale_;
};

}  // namespace

QLocale DialogLocale() { return g_locale.value_or(QLocale()); }
void SetDialogLocale(const QLocale& locale) { g_locale = locale; }

IDialogs& Dialogs() { return g_dialogs ? *g_dialogs : QtDialogs(); }
void SetDialogs(IDialogs* dialogs) { g_dialogs = dialogs; }

QString ApplicationTitle() { return g_title; }
void SetApplicationTitle(const QString& title) { g_title = title; }

void ShowMessage(const QString& text) { Dialogs().ShowMessage({TMsgKind::mkPlain, ApplicationTitle(), text, mbOK}); }

TMsgButton TQtDialogs::ShowMessage(const TMessage& msg) {
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(msg.Caption);
  box.setText(msg.Text);
  switch (msg.Kind) {
    case TMsgKind::mkPlain: box.setIcon(QMessageBox::NoIcon); break;
    case TMsgKind::mkInformation: box.setIcon(QMessageBox::Information); break;
    case TMsgKind::mkWarning: box.setIcon(QMessageBox::Warning); break;
    case TMsgKind::mkError: box.setIcon(QMessageBox::Critical); break;
    case TMsgKind::mkConfirmation: box.setIcon(QMessageBox::Question); break;
  }
  struct Pair {
    TMsgButton ours;
    QMessageBox::StandardButton qt;
  };
  static constexpr Pair kPairs[] = {
      {mbOK, QMessageBox::Ok}, {mbYes, QMessageBox::Yes}, {mbNo, QMessageBox::No}, {mbCancel, QMessageBox::Cancel}};
  // Buttons are mapped bit by bit, and a message with none of the four bits still gets an OK
  // button.
  QMessageBox::StandardButtons buttons;
  for (const Pair& p : kPairs)
    if (msg.Buttons & p.ours) buttons |= p.qt;
  if (!buttons) buttons = QMessageBox::Ok;
  box.setStandardButtons(buttons);
  static constexpr struct {
    QMessageBox::StandardButton Button;
    const char* Text;
  } kTexts[] = {{QMessageBox::Ok, QT_TRANSLATE_NOOP("Dialogs", "OK")},
                {QMessageBox::Yes, QT_TRANSLATE_NOOP("Dialogs", "&Yes")},
                {QMessageBox::No, QT_TRANSLATE_NOOP("Dialogs", "&No")},
                {QMessageBox::Cancel, QT_TRANSLATE_NOOP("Dialogs", "Cancel")}};
  // Each button shown is renamed with the program's translation, so the box uses the program's
  // language rather than Qt's.
  for (const auto& t : kTexts)
    if (QAbstractButton* button = box.button(t.Button)) button->setText(T(t.Text));
  // A default is set only when the message's default, masked to the offered buttons, equals
  // exactly one of the four. For example, Yes offered with No and chosen as default makes Yes the
  // default. A default that is not offered leaves Qt's choice.
  for (const Pair& p : kPairs)
    if ((msg.Default & msg.Buttons) == p.ours) box.setDefaultButton(p.qt);
  const int result = box.exec();
  for (const Pair& p : kPairs)
    if (result == p.qt) return p.ours;
  // Closed with Escape or the window button: the gentlest answer offered.
  if (msg.Buttons & mbCancel) return mbCancel;
  if (msg.Buttons & mbNo) return mbNo;
  return mbOK;
}

QStringList TQtDialogs::RunFileDialog(const TFileDialogRequest& req) {
  QWidget* parent = QApplication::activeWindow();
  const QString filter = QtFilter(req.Filter);
  QString start = req.InitialDir;
  // A relative file name is joined to the starting folder; an absolute one replaces it.
  if (!req.FileName.isEmpty())
    start = QFileInfo(req.FileName).isAbsolute() ? req.FileName : req.InitialDir + u'/' + req.FileName;
  const QString title = !req.Title.isEmpty() ? req.Title
                        : req.Save           ? QCoreApplication::translate("Dialogs", "Save As")
                                             : QCoreApplication::translate("Dialogs", "Open");
  QFileDialog dialog(parent, title, start, filter);
  dialog.setLocale(DialogLocale());
  // The proxy is parented to the dialog, which deletes it.
  dialog.setProxyModel(new TLocalFileColumns(DialogLocale(), &dialog));
  dialog.setAcceptMode(req.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(req.Save          ? QFileDialog::AnyFile
                     : req.MultiSelect ? QFileDialog::ExistingFiles
                                       : QFileDialog::ExistingFile);
  // A file chosen to be replaced is asked about by the command itself.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.setLabelText(QFileDialog::LookIn, QCoreApplication::translate("Dialogs", "Look in:"));
  dialog.setLabelText(QFileDialog::FileName, QCoreApplication::translate("Dialogs", "File name:"));
  dialog.setLabelText(QFileDialog::FileType, QCoreApplication::translate("Dialogs", "Files of type:"));
  dialog.setLabelText(QFileDialog::Accept, req.Save ? QCoreApplication::translate("Dialogs", "&Save")
                                                    : QCoreApplication::translate("Dialogs", "&Open"));
  dialog.setLabelText(QFileDialog::Reject, QCoreApplication::translate("Dialogs", "Cancel"));
  if (dialog.exec() != QDialog::Accepted) return {};
  QStringList names = dialog.selectedFiles();
  // Empty entries are dropped. If nothing remains, the result is the same empty list a cancel
  // gives.
  names.removeAll(QString());
  if (names.isEmpty()) return {};
  if (req.Save) return {WithDefaultExt(names.front(), req.DefaultExt)};
  if (!req.MultiSelect) return {names.front()};
  return names;
}

// The base answer is false, the same as a dialog that was not accepted.
bool IDialogs::RunPrintDialog(QPrinter&, const QString&) { return false; }

// The print dialog and the printer are the print module's
// (PrintModule.h), loaded by the time a printer is there to ask about.
bool TQtDialogs::RunPrintDialog(QPrinter& printer, const QString& title) {
  // Without a print module no dialog is shown, and the call returns false.
  const TPrintModule* module = LoadPrintModule(nullptr);
  return module && module->RunQtDialog(printer, title, DialogLocale());
}

std::optional<QString> TQtDialogs::AskPassword(const TPasswordRequest& req) {
  QInputDialog box(QApplication::activeWindow());
  box.setWindowTitle(req.Caption);
  box.setLabelText(req.Text);
  box.setTextEchoMode(QLineEdit::Password);
  box.setOkButtonText(T("OK"));
  box.setCancelButtonText(T("Cancel"));
  // The hints ask input methods not to learn or predict what is typed.
  box.setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
  if (box.exec() != QDialog::Accepted) return std::nullopt;
  return box.textValue();
}

TMsgButton TScriptedDialogs::ShowMessage(const TMessage& msg) {
  Messages.push_back(msg);
  // Queued answers are returned in order, even one naming a button the message does not offer.
  if (!Answers.empty()) {
    const TMsgButton answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
  // With no queued answer, the message's default is returned when it is offered; otherwise the
  // first offered button in the order OK, Yes, No, Cancel.
  if (msg.Default & msg.Buttons) return TMsgButton(msg.Default);
  for (TMsgButton b : {mbOK, mbYes, mbNo, mbCancel})
    if (msg.Buttons & b) return b;
  return mbOK;
}

QStringList TScriptedDialogs::RunFileDialog(const TFileDialogRequest& req) {
  FileRequests.push_back(req);
  if (FileAnswers.empty()) return {};
  QStringList answer = FileAnswers.front();
  FileAnswers.pop_front();
  return answer;
}

std::optional<QString> TScriptedDialogs::AskPassword(const TPasswordRequest& req) {
  PasswordRequests.push_back(req);
  if (PasswordAnswers.empty()) return std::nullopt;
  std::optional<QString> answer = PasswordAnswers.front();
  PasswordAnswers.pop_front();
  return answer;
}

bool TScriptedDialogs::RunPrintDialog(QPrinter& printer, const QString& title) {
  PrintRequests << title;
  if (PrintAnswers.empty()) return false;
  const TPrintAnswer answer = PrintAnswers.front();
  PrintAnswers.pop_front();
  const TPrintModule* module = LoadPrintModule(nullptr);
  if (!module) return false;
  // Instead of showing a dialog, the printer is pointed at the queued PDF file and paper size.
  module->UsePdf(printer, answer.PdfFile, QPageSize(answer.Paper));
  return true;
}

QStringList TScriptedDialogs::Texts() const {
  QStringList texts;
  for (const TMessage& m : Messages) texts << m.Text;
  return texts;
}

// The queued answers are cleared as well as the records.
void TScriptedDialogs::Clear() {
  Messages.clear();
  FileRequests.clear();
  PasswordRequests.clear();
  Answers.clear();
  FileAnswers.clear();
  PasswordAnswers.clear();
  PrintRequests.clear();
  PrintAnswers.clear();
}

// Overrides nest: each remembers the dialogs installed before it and puts them back when
// destroyed, so they must end in the reverse of the order they began.
TDialogsOverride::TDialogsOverride(IDialogs& dialogs) : previous_(g_dialogs) { g_dialogs = &dialogs; }
TDialogsOverride::~TDialogsOverride() { g_dialogs = previous_; }

}  // namespace qbx

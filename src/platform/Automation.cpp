/*
 * Implements the variant type, the member table of dispatch objects and the process-wide registry
 * of server factories. A late-bound call on a variant goes through InvokeOn to the held object's
 * Invoke. A TAutoDispatch looks the member up by its lower-cased name and sends gets and method
 * calls to the reader, and puts to the writer. CreateOleObject looks the program identifier up in
 * the same lower-cased way, and TOleServerOverride swaps a factory in, then puts the previous one
 * back when it is destroyed.
 */
#include "platform/Automation.h"

#include <algorithm>

namespace qbx {

namespace {

EOleError TypeMismatch() { return EOleError(QStringLiteral("Type mismatch")); }

// A function-local static, so the registry exists at the first registration whatever the order of
// static initialisation.
QHash<QString, TAutoFactory>& Registry() {
  static QHash<QString, TAutoFactory> registry;
  return registry;
}

TVariant InvokeOn(const TVariant& target, const QString& member, TInvokeKind kind, const std::vector<TVariant>& args) {
  if (!target.IsObject()) throw EOleError(QStringLiteral("Object required: %1").arg(member));
  return target.AsObject()->Invoke(member, kind, args);
}

}  // namespace

bool TVariant::IsEmpty() const {
  if (std::holds_alternative<std::monostate>(value_)) return true;
  // An object variant with a null reference counts as empty, so IsObject is false for it and a
  // call on it throws Object required.
  if (const TAutoRef* object = std::get_if<TAutoRef>(&value_)) return !*object;
  return false;
}

QString TVariant::AsString() const {
  if (const QString* text = std::get_if<QString>(&value_)) return *text;
  if (const int* number = std::get_if<int>(&value_)) return QString::number(*number);
  throw TypeMismatch();
}

int TVariant::AsInteger() const {
  if (const int* number = std::get_if<int>(&value_)) return *number;
  if (const QString* text = std::get_if<QString>(&value_)) {
    bool ok = false;
    // Spaces around the number are ignored: " 12 " reads as 12, while "12a" fails and throws.
    const int number = text->trimmed().toInt(&ok);
    if (ok) return number;
  }
  throw TypeMismatch();
}

const TAutoRef& TVariant::AsObject() const {
  if (!IsObject()) throw TypeMismatch();
  return std::get<TAutoRef>(value_);
}

const TVariantArray& TVariant::AsArray() const {
  if (!IsArray()) throw TypeMismatch();
  return *std::get<std::shared_ptr<TVariantArray>>(value_);
}

TVariant TVariant::Call(const QString& member, std::vector<TVariant> args) const {
  return InvokeOn(*this, member, TInvokeKind::ikMethod, args);
}

TVariant TVariant::Get(const QString& member, std::vector<TVariant> args) const {
  return InvokeOn(*this, member, TInvokeKind::ikPropertyGet, args);
}

void TVariant::Put(const QString& member, TVariant value, std::vector<TVariant> args) const {
  args.push_back(std::move(value));
  InvokeOn(*this, member, TInvokeKind::ikPropertyPut, args);
}

TVariantArray::TVariantArray(int rows, int cols)
    : Rows(std::max(rows, 0)), Cols(std::max(cols, 0)), Items(std::size_t(Rows) * std::size_t(Cols)) {}

TVariant TAutoDispatch::Invoke(const QString& member, TInvokeKind kind, const std::vector<TVariant>& args) {
  const auto found = members_.constFind(member.toLower());
  if (found == members_.constEnd()) throw EOleError(QStringLiteral("Unknown name: %1").arg(member));
  if (kind == TInvokeKind::ikPropertyPut) {
    if (!found->Writer) throw EOleError(QStringLiteral("Member not found: %1").arg(member));
    found->Writer(args);
    return {};
  }
  return found->Reader(args);
}

void TAutoDispatch::Member(const QString& name, TReader reader, TWriter writer) {
  // A member without a reader still gets one that throws, so Invoke can call Reader without a
  // check.
  if (!reader)
    reader = [name](const std::vector<TVariant>&) -> TVariant {
      throw EOleError(QStringLiteral("Member not found: %1").arg(name));
    };
  members_.insert(name.toLower(), TMember{std::move(reader), std::move(writer)});
}

void TAutoDispatch::ExpectArgs(const std::vector<TVariant>& args, std::size_t count) {
  if (args.size() != count) throw EOleError(QStringLiteral("Invalid number of parameters"));
}

TAutoFactory RegisterOleServer(const QString& progId, TAutoFactory factory) {
  const QString key = progId.toLower();
  // take removes the old entry, so an empty factory leaves the identifier unregistered.
  TAutoFactory previous = Registry().take(key);
  if (factory) Registry().insert(key, factory);
  return previous;
}

TAutoRef CreateOleObject(const QString& progId) {
  const auto found = Registry().constFind(progId.toLower());
  if (found == Registry().constEnd()) throw EOleError(QStringLiteral("Invalid class string"));
  TAutoRef object = (*found)();
  if (!object) throw EOleError(QStringLiteral("Invalid class string"));
  return object;
}

TOleServerOverride::TOleServerOverride(QString progId, TAutoFactory factory)
    : progId_(std::move(progId)), previous_(RegisterOleServer(progId_, std::move(factory))) {}

// Registering the saved factory again also removes the identifier when nothing was registered
// before.
TOleServerOverride::~TOleServerOverride() { RegisterOleServer(progId_, std::move(previous_)); }

}  // namespace qbx

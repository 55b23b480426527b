#pragma once
// Late-bound automation: objects driven by member name with variant
// arguments, created from a program identifier through a registry of
// factories. The workbook export drives its spreadsheet server this way, so
// anything with the same members can take the server's place (tests put a
// recording one there).

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "platform/Errors.h"

namespace qbx {

// A failed automation call: unknown member, wrong arguments, or a failure
// inside the server. The message says which.
class EOleError : public EQbxError {
  using EQbxError::EQbxError;
};

class IAutoObject;
using TAutoRef = std::shared_ptr<IAutoObject>;
struct TVariantArray;

enum class TInvokeKind { ikMethod, ikPropertyGet, ikPropertyPut };

class TVariant {
 public:
  TVariant() = default;  // empty: no value, no object
  TVariant(QString text) : value_(std::move(text)) {}
  TVariant(const char16_t* text) : value_(QString::fromUtf16(text)) {}
  TVariant(int number) : value_(number) {}
  TVariant(TAutoRef object) : value_(std::move(object)) {}
  TVariant(std::shared_ptr<TVariantArray> block) : value_(std::move(block)) {}

  // An object variant holding no object counts as empty, as a call that
  // returns "nothing" does.
  bool IsEmpty() const;
  bool IsString() const { return std::holds_alternative<QString>(value_); }
  bool IsInteger() const { return std::holds_alternative<int>(value_); }
  bool IsObject() const { return !IsEmpty() && std::holds_alternative<TAutoRef>(value_); }
  bool IsArray() const { return std::holds_alternative<std::shared_ptr<TVariantArray>>(value_); }

  // Each throws EOleError "Type mismatch" when the variant holds another kind
  // (an integer reads as its decimal text, a numeric text as an integer).
  QString AsString() const;
  int AsInteger() const;
  const TAutoRef& AsObject() const;
  const TVariantArray& AsArray() const;

  // Late-bound calls on the object this variant holds. Arguments are passed
  // in order; a property put passes the assigned value after the index
  // arguments.
  TVariant Call(const QString& member, std::vector<TVariant> args = {}) const;
  TVariant Get(const QString& member, std::vector<TVariant> args = {}) const;
  void Put(const QString& member, TVariant value, std::vector<TVariant> args = {}) const;

 private:
  std::variant<std::monostate, QString, int, TAutoRef, std::shared_ptr<TVariantArray>> value_;
};

// A two-dimensional block of variants, first index the row.
struct TVariantArray {
  TVariantArray(int rows, int cols);
  int Rows;
  int Cols;
  std::vector<TVariant> Items;  // row by row
  TVariant& At(int row, int col) { return Items[std::size_t(row) * std::size_t(Cols) + std::size_t(col)]; }
  const TVariant& At(int row, int col) const { return Items[std::size_t(row) * std::size_t(Cols) + std::size_t(col)]; }
};

class IAutoObject {
 public:
  virtual ~IAutoObject() = default;
  // Member names compare without regard to letter case.
  virtual TVariant Invoke(const QString& member, TInvokeKind kind, const std::vector<TVariant>& args) = 0;
};

// A base for objects with a fixed set of members. A method call and a
// property get reach the same reader (callers use either form); a property
// put reaches the writer, with the assigned value last.
class TAutoDispatch : public IAutoObject {
 public:
  using TReader = std::function<TVariant(const std::vector<TVariant>& args)>;
  using TWriter = std::function<void(const std::vector<TVariant>& args)>;
  TVariant Invoke(const QString& member, TInvokeKind kind, const std::vector<TVariant>& args) override;

 protected:
  void Member(const QString& name, TReader reader, TWriter writer = nullptr);
  // Throws EOleError "Invalid number of parameters" unless args has count items.
  static void ExpectArgs(const std::vector<TVariant>& args, std::size_t count);

 private:
  struct TMember {
    TReader Reader;
    TWriter Writer;
  };
  QHash<QString, TMember> members_;
};

using TAutoFactory = std::function<TAutoRef()>;

// Registers (or with an empty factory, removes) the server for a program
// identifier; identifiers compare without regard to letter case. Returns the
// factory that was registered before.
TAutoFactory RegisterOleServer(const QString& progId, TAutoFactory factory);

// Creates the server registered for progId. Throws EOleError "Invalid class
// string" when none is; a factory's own failure passes through.
TAutoRef CreateOleObject(const QString& progId);

// Puts a server in place for its lifetime and restores the one before.
class TOleServerOverride {
 public:
  TOleServerOverride(QString progId, TAutoFactory factory);
  ~TOleServerOverride();
  TOleServerOverride(const TOleServerOverride&) = delete;
  TOleServerOverride& operator=(const TOleServerOverride&) = delete;

 private:
  QString progId_;
  TAutoFactory previous_;
};

}  // namespace qbx

/*
 * Holds a script variable's default text, its current value in a typed field, and the rules for
 * reading, assigning and resetting it. A reset expands the default through a callback and stores
 * the result both as FValue and in the field of the variable's type. Reads take that field, except
 * that a macro is reset first and a variable tied to the process environment is read from there.
 * FLock covers short accesses to the fields, Monitor() covers a whole reset, and an anti-recursion
 * guard passed down through nested expansions stops variables that refer to each other in a
 * circle. A variable needs its namespace and expander before a non-empty default can be expanded.
 */
#include "core/variables/variable.h"

#include "core/base/class_answer.h"
#include "core/base/convert.h"
#include "core/base/datetime.h"
#include "core/base/format.h"
#include "core/base/names.h"
#include "core/base/reflection/class_builder.h"
#include "core/ioc/core_ioc.h"
#include "core/serialization/serialization_registry.h"
#include "core/utils/path_utils.h"
#include "core/utils/variant_utils.h"
#include "core/variables/anti_recursion.h"
#include "core/variables/default_value.h"
#include "core/variables/variable_exceptions.h"
#include "core/variables/variable_proxy.h"
#include "platform/environment.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TCustomVariable) {}

QUILLON_IMPLEMENT_CLASS(TVariable) {
  c.Property("Name", &TVariable::GetName, &TVariable::SetName);
  c.Property("GroupName", &TVariable::GetGroupName, &TVariable::SetGroupName);
  c.Property("DefaultValue", &TVariable::GetDefaultValue, &TVariable::SetDefaultValue)
      .Stored(&TVariable::StoresDefaultValue);
  // A second view of the same default: reading this property decrypts into FDefaultValue, and
  // writing it encrypts from there. The two Stored predicates decide which of the pair is written
  // out.
  c.Property("EncryptedValue", &TVariable::GetEncryptedValue, &TVariable::SetEncryptedValue)
      .Stored(&TVariable::StoresEncryptedValue);
  c.Property("VariableScope", &TVariable::GetVariableScope, &TVariable::SetVariableScope);
  c.Property("IsMacro", &TVariable::GetIsMacro, &TVariable::SetIsMacro);
  c.Property("MakeEnv", &TVariable::GetMakeEnv, &TVariable::SetMakeEnv);
  c.Property("IsPersistent", &TVariable::GetIsPersistent, &TVariable::SetIsPersistent);
  c.Property("Comment", &TVariable::GetComment, &TVariable::SetComment);
  c.Property("VariableType", &TVariable::GetVariableType, &TVariable::SetVariableType);
  c.Property("FormatString", &TVariable::GetFormatString, &TVariable::SetFormatString);
  c.Property("CanonicalizePath", &TVariable::GetCanonicalizePath, &TVariable::SetCanonicalizePath);
}

namespace {

constexpr const char* kSourcePath = "core/variables/variable.cpp";

// The callback kept, or none, by reference: a read of a macro passes it on without a copy.
const TVariableExpanderFunc& CallbackOf(const std::shared_ptr<const TVariableExpanderFunc>& kept) {
  // The result refers either to this static or into the object `kept` points to, so a caller must
  // hold its shared pointer for as long as it uses the callback. The callers below do so with a
  // local named `expander`.
  static const TVariableExpanderFunc none;
  return kept ? *kept : none;
}

// A nested read passes its guard on, so that one set of keys covers the whole chain; a read that
// starts a chain gets a fresh one.
TAntiRecursionPtr GuardOrNew(const TAntiRecursionPtr& antiRecursion) {
  return antiRecursion ? antiRecursion : TVariableAntiRecursion::Create();
}

// Pops the reset's key whatever way the reset ends.
class PopOnExit {
 public:
  // Build it only after the key was pushed. The guard is held by reference, so the caller's
  // pointer to it must outlive this object.
  PopOnExit(IVariableAntiRecursion& guard, std::string key) : guard_(guard), key_(std::move(key)) {}
  ~PopOnExit() { guard_.TryPopVariable(key_); }
  PopOnExit(const PopOnExit&) = delete;
  PopOnExit& operator=(const PopOnExit&) = delete;

 private:
  IVariableAntiRecursion& guard_;
  std::string key_;
};

// Null, a value with no text form and a failed conversion all come back as an empty text, so
// callers never have to handle an error here. SyncEnvironment relies on this and takes the empty
// text as a request to unset.
std::string TextOrEmpty(const TVariant& value) {
  std::string text;
  if (value.IsNull() || !TVariantUtils::VarCanConvertToString(value) || !value.TryToString(text)) return {};
  return text;
}

// What a typed variable written without a default starts at. An empty text is no number, truth
// value or date, and a project variable declared as Integer with nothing else is common enough
// that it must not stop the run: it starts at zero, as an action list's parameters do.
bool ZeroOfType(TVariableType type, TVariant& zero) {
  // Variant, string and password have no zero of their own: the result is false and `zero` is left
  // as it was, so it may be used only after true.
  switch (type) {
    case TVariableType::btInteger:
      zero = TVariant(int64_t{0});
      return true;
    case TVariableType::btDouble:
      zero = TVariant(0.0);
      return true;
    case TVariableType::btBoolean:
      zero = TVariant(false);
      return true;
    case TVariableType::btDateTime:
      zero = TVariant::FromDate(0.0);
      return true;
    default:
      return false;
  }
}

// ISO 8601 texts ("2015-03-01T10:20:30") read once their "T" separator is a blank.
std::atomic<uint64_t> macroLayoutGeneration{1};

// The number starts at 1 and goes up whenever a variable's macro flag or scope changes. Callers
// change the flag first and then call this; with the release here and the acquire in
// MacroLayoutGeneration, a reader that sees the new number also sees the new flag.
void MacroLayoutChanged() { macroLayoutGeneration.fetch_add(1, std::memory_order_release); }

// The number of variables in the process whose macroCounted_ is set, that is, macros outside the
// system scope.
std::atomic<int64_t> liveMacros{0};

std::string WithoutIsoSeparator(std::string text) {
  if (text.find('T') == std::string::npos) return text;
  const std::size_t at = text.find_first_of("Tt");
  text[at] = ' ';
  return text;
}

}  // namespace

uint64_t MacroLayoutGeneration() { return macroLayoutGeneration.load(std::memory_order_acquire); }

int64_t LiveMacroCount() { return liveMacros.load(std::memory_order_acquire); }

// The value and the default start as empty texts, not as null. The date field starts at the moment
// of creation, whereas a reset with an empty default sets it to day 0.
TCustomVariable::TCustomVariable() : FValue(std::string()), FDateTimeValue(Now()), FDefaultValue(std::string()) {}

// Takes back this variable's own share, so that a macro destroyed while still counted does not
// leave the total too high.
TCustomVariable::~TCustomVariable() {
  if (macroCounted_) liveMacros.fetch_sub(1, std::memory_order_acq_rel);
}

// Call with FLock held. macroCounted_ remembers whether this variable is in the total, so repeated
// calls add nothing twice. For example, a project macro adds 1; moving it to vtSystem makes
// `counts` false and subtracts that 1 again; clearing its macro flag afterwards changes nothing.
void TCustomVariable::RecountMacroLocked() {
  const bool counts = FIsMacro && FVariableScope != TVariableScope::vtSystem;
  if (counts == macroCounted_) return;
  macroCounted_ = counts;
  liveMacros.fetch_add(counts ? 1 : -1, std::memory_order_acq_rel);
}

void TCustomVariable::SetVariableScope(TVariableScope value) {
  // The exchange yields the old value in one step, so setting the same scope again returns here
  // without a new change stamp or a new layout generation.
  if (FVariableScope.exchange(value) == value) return;
  Changed();
  MacroLayoutChanged();
  std::lock_guard lock(FLock);
  RecountMacroLocked();
}

void TCustomVariable::SetIsMacro(bool value) {
  if (FIsMacro.exchange(value) == value) return;
  Changed();
  MacroLayoutChanged();
  std::lock_guard lock(FLock);
  RecountMacroLocked();
}

void TCustomVariable::CopyFrom(const TCustomVariable& source) {
  // Both mutexes are taken together by a method that avoids deadlock, so two threads copying a to
  // b and b to a cannot block each other.
  std::scoped_lock lock(FLock, source.FLock);
  FName = source.FName;
  notes_ = source.notes_ ? std::make_unique<Notes>(*source.notes_) : nullptr;
  FDefaultValue = source.FDefaultValue;
  // The empty-default flag is derived from FDefaultValue and has to be renewed whenever that field
  // is written.
  NoteDefaultLocked();
  FValue = source.FValue;
  FStringValue = source.FStringValue;
  FIntValue = source.FIntValue;
  FDateTimeValue = source.FDateTimeValue;
  FDoubleValue = source.FDoubleValue;
  FBoolValue = source.FBoolValue;
  // The flags are swapped before they are compared, so the layout generation moves only if the
  // copy really changed the macro flag or the scope. Neither the namespace nor the expander is
  // copied: the target keeps its own.
  const bool wasMacro = FIsMacro.exchange(source.FIsMacro.load());
  const TVariableScope oldScope = FVariableScope.exchange(source.FVariableScope.load());
  if (wasMacro != FIsMacro.load() || oldScope != FVariableScope.load()) MacroLayoutChanged();
  RecountMacroLocked();
  FMakeEnv = source.FMakeEnv.load();
  FIsPersistent = source.FIsPersistent.load();
  FVariableType = source.FVariableType.load();
  FCanonicalizePath = source.FCanonicalizePath.load();
  FSecretMark = source.FSecretMark.load();
  Changed();
}

// A variable read from a file under a project gets that project's namespace here.
// ProjectCryptoAlgorithm finds the project through it, so an encrypted value has to be read after
// this step to be decrypted with the project's algorithm.
void TCustomVariable::ReadingCreated(const std::shared_ptr<ISerializable>& parent, const std::string& originalClass) {
  TSerializableObject::ReadingCreated(parent, originalClass);
  if (auto project = ClassCast<IVariablesProject>(parent)) SetVariableNamespace(project->GetVariables());
}

// Plain accessors ----------------------------------------------------------------------------

std::string TCustomVariable::GetName() const {
  std::lock_guard lock(FLock);
  return FName;
}
void TCustomVariable::SetName(const std::string& newValue) {
  std::lock_guard lock(FLock);
  FName = newValue;
}
// Group name, comment and format string share one block that is allocated on the first non-empty
// text, so a variable without them costs just a null pointer. Call with FLock held.
TCustomVariable::Notes& TCustomVariable::MutableNotes() {
  if (!notes_) notes_ = std::make_unique<Notes>();
  return *notes_;
}
std::string TCustomVariable::GetGroupName() const {
  std::lock_guard lock(FLock);
  return notes_ ? notes_->groupName : std::string();
}
void TCustomVariable::SetGroupName(const std::string& newValue) {
  std::lock_guard lock(FLock);
  // An empty text for a variable without notes is already its state, so nothing is allocated. Once
  // the block exists, an empty text must be written to clear the old one.
  if (notes_ || !newValue.empty()) MutableNotes().groupName = newValue;
}
std::string TCustomVariable::GetDefaultValue() const {
  {
    // The lock ends with this block, because the slower path below takes it again through
    // GetDefaultVariantValue.
    std::lock_guard lock(FLock);
    // Nearly every default is text: it is read without a copy of the variant.
    if (FDefaultValue.IsString()) return FDefaultValue.ToString();
  }
  return TextOrEmpty(GetDefaultVariantValue());
}
void TCustomVariable::SetDefaultValue(const std::string& newValue) { SetDefaultVariantValue(TVariant(newValue)); }
std::string TCustomVariable::GetComment() const {
  std::lock_guard lock(FLock);
  return notes_ ? notes_->comment : std::string();
}
void TCustomVariable::SetComment(const std::string& value) {
  std::lock_guard lock(FLock);
  if (notes_ || !value.empty()) MutableNotes().comment = value;
}
std::string TCustomVariable::GetFormatString() const {
  std::lock_guard lock(FLock);
  return notes_ ? notes_->formatString : std::string();
}
void TCustomVariable::SetFormatString(const std::string& value) {
  std::lock_guard lock(FLock);
  if (notes_ || !value.empty()) MutableNotes().formatString = value;
  // The format shapes the text that TypedText returns, so it counts as a change of value; the
  // group name and the comment do not.
  Changed();
}
void TCustomVariable::SetNamespace(const std::string& value) {
  std::lock_guard lock(FLock);
  FNameSpace = value;
}
std::string TCustomVariable::GetFullName() const {
  std::lock_guard lock(FLock);
  return FNameSpace + "." + FName;
}
// Builds "namespace.name" in lower case, so that spellings differing only in case count as one
// variable. The buffer is filled with dots first, and the bare step between the loops leaves one
// standing: "Global" and "Path" give 6 + 1 + 4 = 11 characters, "global.path".
std::string TCustomVariable::GetRecursionKey() const {
  std::lock_guard lock(FLock);
  std::string key(FNameSpace.size() + 1 + FName.size(), '.');
  char* out = key.data();
  for (const char c : FNameSpace) *out++ = ToLowerAscii(c);
  ++out;
  for (const char c : FName) *out++ = ToLowerAscii(c);
  return key;
}
std::string TCustomVariable::GetVariableTypeName() const { return std::string(VariableTypeName(FVariableType)); }

// This is the type of FValue, not of the typed field. An Integer variable reset from the default
// "5" holds the number 5 in FIntValue but the text "5" in FValue, and so reports a text here.
uint16_t TCustomVariable::GetVariantType() const {
  std::lock_guard lock(FLock);
  return FValue.VarType();
}

bool TCustomVariable::CanConvertToString() const {
  if (FVariableType != TVariableType::btVariant) return true;
  return TVariantUtils::VarCanConvertToString(GetValue());
}

void TCustomVariable::SetVariableNamespace(const std::shared_ptr<IVariableNameSpace>& value) {
  {
    std::lock_guard lock(FLock);
    FVariableNamespace = value;
  }
  // Done after the lock is released, so that no foreign code runs under FLock.
  SetRootObject(ClassCast<ISerializable>(value));
}

std::shared_ptr<IVariableNameSpace> TCustomVariable::GetVariableNamespace() const {
  std::lock_guard lock(FLock);
  // The link is weak: a variable does not keep its namespace alive, and the result is null once
  // the namespace is gone.
  return FVariableNamespace.lock();
}

void TCustomVariable::SetExpander(const TVariableExpanderFunc& value) {
  SetSharedExpander(value ? std::make_shared<const TVariableExpanderFunc>(value) : nullptr);
}

void TCustomVariable::SetSharedExpander(std::shared_ptr<const TVariableExpanderFunc> value) {
  {
    std::lock_guard lock(FLock);
    // The swap puts the old callback into the parameter, which is destroyed when the method
    // returns, after the lock has gone.
    expander_.swap(value);
  }
  // The callback replaced goes here, outside the lock: it may hold the last link to a namespace.
}

// Sets the expander, the namespace and its name under one lock, so a reader cannot meet the new
// expander with the old namespace. The variable's name is read under the same lock and returned,
// which saves the caller a second locking.
std::string TCustomVariable::JoinNamespace(std::shared_ptr<const TVariableExpanderFunc> expander,
                                           const std::shared_ptr<IVariableNameSpace>& nameSpace,
                                           std::string_view nameSpaceName) {
  std::string name;
  {
    std::lock_guard lock(FLock);
    expander_.swap(expander);
    FVariableNamespace = nameSpace;
    if (FNameSpace != nameSpaceName) FNameSpace.assign(nameSpaceName);
    name = FName;
  }
  SetRootObject(ClassCast<ISerializable>(nameSpace));
  // The callback replaced goes with `expander`, outside the lock.
  return name;
}

// The caller gets a share of the callback, so it stays alive during an expansion even if another
// thread replaces it meanwhile.
std::shared_ptr<const TVariableExpanderFunc> TCustomVariable::Expander() const {
  std::lock_guard lock(FLock);
  return expander_;
}

TVariableExpanderFunc TCustomVariable::GetExpander() const {
  const auto expander = Expander();
  return expander ? *expander : TVariableExpanderFunc();
}

TVariant TCustomVariable::GetValue() const {
  std::lock_guard lock(FLock);
  return FValue;
}
// Writes FValue alone. The typed field that InternalGetValue reads for any type but variant needs
// StoreTyped as well, which is why the resets call both.
void TCustomVariable::SetValue(const TVariant& value) {
  std::lock_guard lock(FLock);
  FValue = value;
  Changed();
}
TVariant TCustomVariable::GetDefaultVariantValue() const {
  std::lock_guard lock(FLock);
  return FDefaultValue;
}
// The current value stays as it is, and no change is announced: the new default takes effect at
// the next reset, which for a macro is its next read as a variant.
void TCustomVariable::SetDefaultVariantValue(const TVariant& value) {
  std::lock_guard lock(FLock);
  FDefaultValue = value;
  NoteDefaultLocked();
}

// Call with FLock held, after each write of FDefaultValue. A flag left true beside a non-empty
// default would make ResetToEmptyDefault store an empty value in place of the expanded one.
void TCustomVariable::NoteDefaultLocked() {
  // Only a text known to be empty counts: anything else goes through the expander.
  emptyDefault_.store(FDefaultValue.IsString() && FDefaultValue.ToString().empty(), std::memory_order_release);
}

std::string TCustomVariable::GetRenamedProperty(const std::string& name) const {
  if (SameText(name, "BasicType")) return "VariableType";
  return TSerializableObject::GetRenamedProperty(name);
}

std::shared_ptr<IVariable> TCustomVariable::Proxify() {
  // The variable must already be owned by a shared pointer; otherwise shared_from_this throws.
  return TVariableProxy::Create(std::dynamic_pointer_cast<IVariable>(shared_from_this()));
}

// Without a namespace, or with one that has no project, the answer is Blowfish, so encrypting and
// decrypting agree only while the variable's link to its project is the same both times.
TCryptoAlgorithm TCustomVariable::ProjectCryptoAlgorithm() const {
  if (auto nameSpace = GetVariableNamespace()) {
    if (auto project = std::dynamic_pointer_cast<IVariablesProject>(nameSpace->GetProject())) {
      return project->GetCryptoAlgorithm();
    }
  }
  return TCryptoAlgorithm::Blowfish;
}

std::string TCustomVariable::GetEncryptedValue() const {
  return TCryptoUtils::EncryptString(ProjectCryptoAlgorithm(), GetDefaultValue());
}

void TCustomVariable::SetEncryptedValue(const std::string& value) {
  SetDefaultValue(TCryptoUtils::DecryptString(ProjectCryptoAlgorithm(), value));
}

// Typed storage -------------------------------------------------------------------------------

void TCustomVariable::RaiseTypeError(const std::string& message) const {
  // GetName takes FLock itself, so StoreTyped comes here with its own lock not yet taken or
  // already released by the unwinding.
  throw EVariableTypeException("Variable " + GetName() + " Is of Type " + GetVariableTypeName() + "\r\n" +
                               "Failed to set the value : " + message);
}

TVariant TCustomVariable::InternalGetValue() const {
  std::lock_guard lock(FLock);
  switch (FVariableType.load()) {
    case TVariableType::btVariant:
      return FValue;
    case TVariableType::btString:
    case TVariableType::btPassword:
      return TVariant(FStringValue);
    case TVariableType::btInteger:
      return TVariant(FIntValue);
    case TVariableType::btDouble:
      return TVariant(FDoubleValue);
    case TVariableType::btDateTime:
      return TVariant::FromDate(FDateTimeValue);
    case TVariableType::btBoolean:
      return TVariant(FBoolValue);
  }
  return FValue;
}

void TCustomVariable::InternalSetValue(const TVariant& value) { StoreTyped(value); }

// Converts the value to the variable's type and stores it in the matching field. Each conversion
// runs before the lock is taken, so a value that does not fit raises an EVariableTypeException and
// leaves the old value and the change stamp alone. For types other than variant, FValue is not
// touched.
void TCustomVariable::StoreTyped(const TVariant& value) {
  const TVariableType type = FVariableType;
  try {
    switch (type) {
      case TVariableType::btVariant: {
        std::lock_guard lock(FLock);
        FValue = value;
        Changed();
        return;
      }
      case TVariableType::btString:
      case TVariableType::btPassword: {
        if (!TVariantUtils::VarCanConvertToString(value)) RaiseTypeError("Cannot convert value to string");
        std::string text = value.ToString();
        if (type == TVariableType::btString && FCanonicalizePath && !text.empty()) {
          text = TPathUtils::CompressRelativePath(text);
        }
        std::lock_guard lock(FLock);
        FStringValue = std::move(text);
        Changed();
        return;
      }
      case TVariableType::btInteger: {
        const int64_t number = value.ToInt64();
        std::lock_guard lock(FLock);
        FIntValue = number;
        Changed();
        return;
      }
      case TVariableType::btDouble: {
        const double number = value.ToDouble();
        std::lock_guard lock(FLock);
        FDoubleValue = number;
        Changed();
        return;
      }
      case TVariableType::btDateTime: {
        // Text goes through the date-time reader; dates and numbers are already day counts,
        // which a round trip through text would cut to whole seconds.
        const double moment =
            value.IsString() ? StrToDateTime(WithoutIsoSeparator(value.ToString())) : value.ToDateTime();
        std::lock_guard lock(FLock);
        FDateTimeValue = moment;
        Changed();
        return;
      }
      case TVariableType::btBoolean: {
        const bool flag = value.ToBoolean();
        std::lock_guard lock(FLock);
        FBoolValue = flag;
        Changed();
        return;
      }
    }
  } catch (const EVariableTypeException&) {
    // RaiseTypeError above throws from inside this try; passing its exception on unchanged keeps
    // the "Failed to set the value" text from being wrapped a second time.
    throw;
  } catch (const std::exception& e) {
    RaiseTypeError(e.what());
  }
}

// For the variables tested below the result is 0 whatever happens to them, so two equal zeros do
// not show that the value stayed the same.
uint64_t TCustomVariable::GetChangeStamp() const {
  // What the environment holds, or a macro makes, changes while the variable is left alone.
  if (FMakeEnv || FIsMacro || FVariableScope == TVariableScope::vtEnvironment) return 0;
  return changes_.load(std::memory_order_acquire);
}

// Environment ---------------------------------------------------------------------------------

TVariant TCustomVariable::ReadEnvironmentValue() {
  const std::string text = TProcessEnvironment::GetOrEmpty(GetName());
  const std::string lower = LowerAscii(text);
  // "TRUE" or "False" in any case becomes a boolean, anything else stays text. The caller gets
  // this value and not the typed field: with "42" in the environment an Integer variable returns
  // the text "42", while StoreTyped puts the number 42 in FIntValue. A text that does not fit the
  // type raises there.
  TVariant value = lower == "false" ? TVariant(false) : lower == "true" ? TVariant(true) : TVariant(text);
  StoreTyped(value);
  return value;
}

// An empty text removes the environment variable instead of setting it to nothing; null and values
// without a text form end up there too. Assignments ask for an exception when the platform
// refuses, while resets and macro reads pass false and carry on.
void TCustomVariable::SyncEnvironment(const TVariant& value, bool raiseOnRefusal) {
  const std::string name = GetName();
  const std::string text = TextOrEmpty(value);
  std::string error;
  const bool done = text.empty() ? TProcessEnvironment::TryUnset(name, error)
                                 : TProcessEnvironment::TrySet(name, text, error);
  if (!done && raiseOnRefusal) {
    throw EVariableException("Unable to set environment variable " + name + "\r\n" + error + "\r\n" +
                             "NOTE : This may indicate that the value is too large to fit in an eviroment "
                             "variable (the windows error message is uninformative!");
  }
}

// Reading -------------------------------------------------------------------------------------

TVariant TCustomVariable::PlainValue() {
  if (FMakeEnv || FVariableScope == TVariableScope::vtEnvironment) return ReadEnvironmentValue();
  return InternalGetValue();
}

TVariant TCustomVariable::GetAsVariant(const TVariableExpanderFunc& variableExpanderFunc,
                                       const TAntiRecursionPtr& antiRecursion, bool raiseExceptions) {
  if (FIsMacro) {
    // A macro has no lasting value: this read expands its default again with the caller's guard,
    // and the line below picks up what the reset stored. If the default leads back to this macro,
    // the guard refuses the second push of its key.
    Reset(variableExpanderFunc, antiRecursion, raiseExceptions);
    TVariant value = InternalGetValue();
    if (FMakeEnv) SyncEnvironment(value, false);
    return value;
  }
  return PlainValue();
}

TVariant TCustomVariable::GetAsVariant(const TAntiRecursionPtr& antiRecursion, bool raiseExceptions) {
  const auto expander = Expander();
  return GetAsVariant(CallbackOf(expander), antiRecursion, raiseExceptions);
}

TVariant TCustomVariable::GetAsVariant() {
  // Only a macro expands when read: the others need neither the callback nor a guard, and
  // every assignment and reset announces a value read here.
  if (!FIsMacro) return PlainValue();
  const auto expander = Expander();
  return GetAsVariant(CallbackOf(expander), TVariableAntiRecursion::Create(), true);
}

// In the cases that may format, the value is copied and the lock released first, so neither the
// formatter nor an exception from it runs under FLock. The format string applies to string,
// integer, double and date; variant, boolean and password ignore it.
std::string TCustomVariable::TypedText(const TAntiRecursionPtr&) {
  const TVariableType type = FVariableType;
  std::unique_lock lock(FLock);
  const std::string format = notes_ ? notes_->formatString : std::string();
  switch (type) {
    case TVariableType::btVariant: {
      const TVariant value = FValue;
      lock.unlock();
      return TextOrEmpty(value);
    }
    case TVariableType::btString: {
      std::string text = FStringValue;
      lock.unlock();
      // User text: the engine's own formatter, which raises on a specifier that does not fit.
      // Unformatted, the copy made under the lock is the answer: every plain read comes here.
      if (format.empty()) return text;
      return Format(format, {text});
    }
    case TVariableType::btInteger: {
      const int64_t number = FIntValue;
      lock.unlock();
      return format.empty() ? IntToStr(number) : Format(format, {number});
    }
    case TVariableType::btDouble: {
      const double number = FDoubleValue;
      lock.unlock();
      return format.empty() ? FloatToStr(number) : Format(format, {number});
    }
    case TVariableType::btDateTime: {
      const double moment = FDateTimeValue;
      lock.unlock();
      return FormatDateTime(format, moment);
    }
    case TVariableType::btBoolean:
      return FBoolValue ? "True" : "False";
    case TVariableType::btPassword:
      return FStringValue;
  }
  return {};
}

std::string TCustomVariable::GetAsString(const TVariableExpanderFunc& variableExpanderFunc,
                                         const TAntiRecursionPtr& antiRecursion, bool raiseExceptions) {
  // The environment comes before the macro test, so a macro that also has FMakeEnv set returns the
  // text last put there, without being reset by this read.
  if (FMakeEnv || FVariableScope == TVariableScope::vtEnvironment) return TProcessEnvironment::GetOrEmpty(GetName());
  if (FIsMacro) return TextOrEmpty(GetAsVariant(variableExpanderFunc, antiRecursion, raiseExceptions));
  return TypedText(antiRecursion);
}

std::string TCustomVariable::GetAsString(const TAntiRecursionPtr& antiRecursion, bool raiseExceptions) {
  const auto expander = Expander();
  return GetAsString(CallbackOf(expander), antiRecursion, raiseExceptions);
}

std::string TCustomVariable::GetAsString() {
  if (FVariableType == TVariableType::btPassword && !FMakeEnv && FVariableScope != TVariableScope::vtEnvironment &&
      !FIsMacro) {
    return GetDefaultValue();
  }
  if (!FIsMacro && !FMakeEnv && FVariableScope != TVariableScope::vtEnvironment) return TypedText(nullptr);
  const auto expander = Expander();
  return GetAsString(CallbackOf(expander), TVariableAntiRecursion::Create(), true);
}

// Writing -------------------------------------------------------------------------------------

void TCustomVariable::SetAsVariant(const TVariant& newValue) {
  // An assignment to a macro is dropped without an error, since the next read as a variant would
  // replace it with the expanded default anyway.
  if (FIsMacro) return;
  StoreTyped(newValue);
  // What goes to the environment is the stored value after conversion, not the caller's argument.
  if (FMakeEnv || FVariableScope == TVariableScope::vtEnvironment) SyncEnvironment(InternalGetValue(), true);
}

void TCustomVariable::SetAsString(const std::string& value) {
  if (FIsMacro) return;
  const TVariableType type = FVariableType;
  if (type == TVariableType::btString || type == TVariableType::btPassword) {
    std::lock_guard lock(FLock);
    FStringValue = value;
    Changed();
  } else {
    StoreTyped(TVariant(value));
  }
  if (FMakeEnv || FVariableScope == TVariableScope::vtEnvironment) SyncEnvironment(InternalGetValue(), true);
}

// Resetting -----------------------------------------------------------------------------------

void TCustomVariable::Reset() {
  const auto expander = Expander();
  Reset(CallbackOf(expander), TVariableAntiRecursion::Create(), true);
}

void TCustomVariable::Reset(const TVariableExpanderFunc& expandExpressionFunc, const TAntiRecursionPtr& antiRecursion,
                            bool raiseExceptions) {
  // The shortcut is taken only with an expander at hand. Without one, an empty default goes on to
  // the same assertion below as any other.
  if (expandExpressionFunc && ResetToEmptyDefault()) return;
  const TAntiRecursionPtr guard = GuardOrNew(antiRecursion);
  std::string key = GetRecursionKey();
  // The key is pushed before the monitor is entered, so a circle is reported without waiting. With
  // A referring to B and B back to A, both macros, the reset of A pushes A, the nested one pushes
  // B, and the next push of A is refused. This throw comes before PopOnExit exists, so the key of
  // the outer reset stays in place.
  if (!guard->TryPushVariable(key)) {
    throw EVariableRecursionException("Reset variable caught recursive variable reference " + GetName());
  }
  std::lock_guard monitor(Monitor());
  PopOnExit pop(*guard, std::move(key));
  const TVariableScope scope = FVariableScope;
  try {
    switch (scope) {
      case TVariableScope::vtLocal:
      case TVariableScope::vtParameters:
      case TVariableScope::vtProject:
      case TVariableScope::vtSystem: {
        const std::string defaultText = GetDefaultValue();
        if (FVariableType == TVariableType::btPassword) {
          // A password is its default text as written: expanding it could fail on a "%" in
          // the password or pull other values into it.
          std::lock_guard lock(FLock);
          FValue = TVariant(defaultText);
          FStringValue = defaultText;
          Changed();
          break;
        }
        if (!expandExpressionFunc) {
          throw EAssertionFailed(std::string("ExpanderFunc not assigned (") + kSourcePath + ")");
        }
        // It must be built before the expansion and asked after it: a secret read in between marks
        // this variable as well.
        const TSecretReadScope secretRead(*guard);
        const std::string expanded =
            expandExpressionFunc(false, GetVariableNamespace(), guard, defaultText, raiseExceptions);
        SetSecretMark(secretRead.SecretRead());
        StoreExpandedDefault(defaultText, expanded);
        break;
      }
      case TVariableScope::vtEnvironment: {
        // The default of an environment variable is turned into a value as written, without the
        // expander; the last line of the method then puts it into the process environment.
        const TVariant value = CreateDefaultValue(GetDefaultValue());
        SetValue(value);
        StoreTyped(value);
        break;
      }
      case TVariableScope::vtInvalid:
        throw EVariableException("Invalid variable scope.");
    }
  } catch (const std::exception& e) {
    throw EVariableResetException(GetName(), e.what());
  }
  // This publishes FValue, the expanded text, rather than the typed field, and a refusal by the
  // platform does not make the reset fail.
  if (FMakeEnv || scope == TVariableScope::vtEnvironment) SyncEnvironment(GetValue(), false);
}

bool TCustomVariable::ResetToEmptyDefault() {
  // An empty default expands to nothing and reads no variable that could lead back here, so
  // it needs neither the expander nor a guard: most variables have one, and a reset goes
  // through them all.
  if (!emptyDefault_.load(std::memory_order_acquire)) return false;
  const TVariableScope scope = FVariableScope;
  const bool expands = scope == TVariableScope::vtLocal || scope == TVariableScope::vtParameters ||
                       scope == TVariableScope::vtProject || scope == TVariableScope::vtSystem;
  // False sends the caller on to the full reset, which copies a password as written, handles the
  // environment scope and raises for an invalid one.
  if (!expands || FVariableType == TVariableType::btPassword) return false;
  std::lock_guard monitor(Monitor());
  try {
    // Nothing is read for an empty default, so a mark left by an earlier expansion no longer
    // applies.
    SetSecretMark(false);
    StoreExpandedDefault(std::string(), std::string());
  } catch (const std::exception& e) {
    throw EVariableResetException(GetName(), e.what());
  }
  if (FMakeEnv) SyncEnvironment(GetValue(), false);
  return true;
}

void TCustomVariable::StoreExpandedDefault(const std::string& defaultText, const std::string& expanded) {
  if (FVariableType == TVariableType::btVariant) {
    SetValue(CreateDefaultValue(expanded));
  } else if (FVariableType == TVariableType::btString && !FCanonicalizePath) {
    // Text kept as text, under one lock: most variables are of this type, and a reset sets
    // them all.
    std::lock_guard lock(FLock);
    // A reset before the first run finds most values as the last one left them.
    const std::string* held = FValue.StringIf();
    // Both fields must match, because an assignment changes FStringValue alone. After a reset to
    // "a" and an assignment of "b", FValue still says "a" while FStringValue says "b", and the
    // reset has to write. When both match, the change stamp stays as it was.
    if (held != nullptr && *held == expanded && FStringValue == expanded) return;
    FValue = TVariant(expanded);
    FStringValue = expanded;
    Changed();
  } else if (TVariant zero; defaultText.empty() && ZeroOfType(FVariableType, zero)) {
    // Taken when the default itself was written empty: an Integer gets an empty FValue and 0 in
    // FIntValue. A non-empty default that expands to nothing goes to the last branch, where
    // StoreTyped has to convert the empty text.
    SetValue(TVariant(expanded));
    StoreTyped(zero);
  } else {
    const TVariant value(expanded);
    SetValue(value);
    // String variables with FCanonicalizePath come this way too, since StoreTyped is what
    // compresses the path; FValue keeps the text as expanded.
    StoreTyped(value);
  }
}

// TVariable ------------------------------------------------------------------------------------

std::shared_ptr<IVariable> TVariable::Clone() const {
  // The clone takes over the settings and values CopyFrom covers, but not the namespace or the
  // expander, so it has to join a namespace before a non-empty default can be expanded.
  auto copy = std::make_shared<TVariable>();
  copy->CopyFrom(*this);
  return copy;
}

void RegisterVariableTypes() {
  TCoreIoCRegister::RegisterType<IVariable, TVariable>(false);
  TSerializationRegistry::RegisterClass<TVariable>("variable");
  // Lets stored data that names the class TKWVariable be read as a TVariable.
  TSerializationRegistry::RegisterClassAlias(TVariable::StaticClass(), "TKWVariable");
  // The conversions below change the type's name and keep the value's text, so that text must
  // already be spelled as the target type expects.
  const auto unchanged = [](const std::string& text) { return text; };
  TSerializationRegistry::RegisterTypeConversion("TBasicType", "TVariableType", unchanged);
  TSerializationRegistry::RegisterTypeConversion("TKWVariableType", "TVariableType", unchanged);
  TSerializationRegistry::RegisterTypeConversion("TKWVariableScope", "TVariableScope", unchanged);
}

}  // namespace quillon#include "core/base/reflection/class_builder.h"


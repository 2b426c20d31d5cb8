// A named, typed variable with a default text that may hold expressions; it can mirror a
// process environment variable, re-expand its default on every read (macro), or hold a
// password that is stored enciphered and never shown.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "core/base/reentrant_lock.h"
#include "core/serialization/serializable_object.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {

// Moves on whenever any variable's macro flag or scope changes, so that a namespace can keep
// the list of its macros and know when to build it again.
uint64_t MacroLayoutGeneration();

// How many variables are macros outside the system scope, wherever they are held: while there
// are none, an assignment has no macro to re-announce and need not look for one.
int64_t LiveMacroCount();

class TCustomVariable : public TSerializableObject, public virtual IVariable, public IVariableInternals {
  QUILLON_CLASS(TCustomVariable, TSerializableObject)

 public:
  TCustomVariable();
  ~TCustomVariable() override;

  // IVariable
  std::string GetName() const override;
  void SetName(const std::string& newValue) override;
  std::string GetGroupName() const override;
  void SetGroupName(const std::string& newValue) override;
  std::string GetDefaultValue() const override;
  void SetDefaultValue(const std::string& newValue) override;
  TVariableScope GetVariableScope() const override { return FVariableScope; }
  void SetVariableScope(TVariableScope value) override;
  TVariant GetAsVariant() override;
  void SetAsVariant(const TVariant& newValue) override;
  bool GetMakeEnv() const override { return FMakeEnv; }
  void SetMakeEnv(bool value) override {
    FMakeEnv = value;
    Changed();
  }
  bool GetIsMacro() const override { return FIsMacro; }
  void SetIsMacro(bool value) override;
  bool GetIsPersistent() const override { return FIsPersistent; }
  void SetIsPersistent(bool value) override { FIsPersistent = value; }
  bool GetIsPassword() const override { return FVariableType == TVariableType::btPassword; }
  bool GetHoldsSecret() const override {
    return FSecretMark.load(std::memory_order_relaxed) || FVariableType == TVariableType::btPassword;
  }
  void SetSecretMark(bool value) override {
    if (FSecretMark.exchange(value, std::memory_order_relaxed) != value) Changed();
  }
  bool GetCanonicalizePath() const override { return FCanonicalizePath; }
  void SetCanonicalizePath(bool value) override { FCanonicalizePath = value; }
  void Reset(const TVariableExpanderFunc& expandExpressionFunc, const TAntiRecursionPtr& antiRecursion,
             bool raiseExceptions) override;
  void Reset() override;
  uint16_t GetVariantType() const override;
  bool CanConvertToString() const override;
  std::string GetComment() const override;
  void SetComment(const std::string& value) override;
  TVariableType GetVariableType() const override { return FVariableType; }
  void SetVariableType(TVariableType value) override {
    FVariableType = value;
    Changed();
  }
  std::string GetFormatString() const override;
  void SetFormatString(const std::string& value) override;
  void SetNamespace(const std::string& value) override;
  std::string GetFullName() const override;
  std::string GetRecursionKey() const override;
  std::string GetAsString(const TVariableExpanderFunc& variableExpanderFunc, const TAntiRecursionPtr& antiRecursion,
                          bool raiseExceptions) override;
  TVariant GetAsVariant(const TVariableExpanderFunc& variableExpanderFunc, const TAntiRecursionPtr& antiRecursion,
                        bool raiseExceptions) override;
  std::string GetAsString(const TAntiRecursionPtr& antiRecursion, bool raiseExceptions) override;
  TVariant GetAsVariant(const TAntiRecursionPtr& antiRecursion, bool raiseExceptions) override;
  std::string GetAsString() override;
  void SetAsString(const std::string& value) override;
  void SetVariableNamespace(const std::shared_ptr<IVariableNameSpace>& value) override;
  std::shared_ptr<IVariableNameSpace> GetVariableNamespace() const override;
  void SetExpander(const TVariableExpanderFunc& value) override;
  // The same callback for many variables, as a namespace hands its own to each it holds: one
  // block for all of them instead of a copy of the function each.
  void SetSharedExpander(std::shared_ptr<const TVariableExpanderFunc> value);
  // What a namespace sets in each variable it takes, in one step under the variable's lock:
  // the shared callback, the link back and the namespace's name. Gives the variable's name,
  // which the namespace files it under.
  std::string JoinNamespace(std::shared_ptr<const TVariableExpanderFunc> expander,
                            const std::shared_ptr<IVariableNameSpace>& nameSpace, std::string_view nameSpaceName);
  bool GetIsProxy() const override { return false; }
  std::string GetVariableTypeName() const override;
  uint64_t GetChangeStamp() const override;
  // Whether the default is a text of no characters, known without a copy of it.
  bool HasEmptyDefault() const { return emptyDefault_.load(std::memory_order_acquire); }

  // IVariableInternals
  TVariant GetValue() const override;
  void SetValue(const TVariant& value) override;
  TVariant GetDefaultVariantValue() const override;
  void SetDefaultVariantValue(const TVariant& value) override;
  TVariableExpanderFunc GetExpander() const override;
  void InternalSetValue(const TVariant& value) override;
  TVariant InternalGetValue() const override;

  // ISerializable: files from before the type was renamed store it as "BasicType".
  std::string GetRenamedProperty(const std::string& name) const override;

  // A new proxy of this variable (see TVariableProxy).
  std::shared_ptr<IVariable> Proxify();

  // The default text enciphered with the project's algorithm, as project files store passwords.
  std::string GetEncryptedValue() const;
  void SetEncryptedValue(const std::string& value);

 protected:
  // Copies the definition and the values, but no namespace binding and no callback.
  void CopyFrom(const TCustomVariable& source);
  void ReadingCreated(const std::shared_ptr<ISerializable>& parent, const std::string& originalClass) override;

 private:
  struct Values;
  // The group, comment and format string: few variables have one, and a project can hold
  // thousands of variables. Made by the first setter given a text; guarded by FLock.
  struct Notes {
    std::string groupName;
    std::string comment;
    std::string formatString;
  };
  Notes& MutableNotes();
  // The callback as kept, for the reads that pass it on without a copy of the function.
  std::shared_ptr<const TVariableExpanderFunc> Expander() const;
  TVariant ReadEnvironmentValue();
  // What a read gives when the variable is no macro: the environment's value or the stored one.
  TVariant PlainValue();
  void StoreTyped(const TVariant& value);
  // A reset's value from the default text and its expansion, stored as the variable's type asks.
  void StoreExpandedDefault(const std::string& defaultText, const std::string& expanded);
  // The reset of a variable whose default is empty; false when it has another default, or is
  // one that a reset does not expand.
  bool ResetToEmptyDefault();
  // Brings emptyDefault_ up to date after the default changed; with FLock held.
  void NoteDefaultLocked();
  void SyncEnvironment(const TVariant& value, bool raiseOnRefusal);
  std::string TypedText(const TAntiRecursionPtr& antiRecursion);
  TCryptoAlgorithm ProjectCryptoAlgorithm() const;
  // Brings LiveMacroCount up to date after the macro flag or the scope changed; with FLock held.
  void RecountMacroLocked();
  [[noreturn]] void RaiseTypeError(const std::string& message) const;
  // After a change that GetChangeStamp tells of, once it is made.
  void Changed() { changes_.fetch_add(1, std::memory_order_release); }

  TVariant FValue;
  std::string FStringValue;
  int64_t FIntValue = 0;
  double FDateTimeValue = 0;
  double FDoubleValue = 0;
  TVariant FDefaultValue;
  std::unique_ptr<Notes> notes_;
  std::string FNameSpace;
  std::weak_ptr<IVariableNameSpace> FVariableNamespace;
  std::shared_ptr<const TVariableExpanderFunc> expander_;
  // The lock, flags, type, scope and name come last, beside the interface a namespace calls
  // the variable through: sorting and resetting ten thousand variables reads little else of
  // each, and finds it in one or two cache lines. The small fields fill eight bytes each,
  // leaving no padding between them.
  // FLock guards every text and value of the variable; a leaf lock, never held while calling
  // out. A project holds one variable per name by the ten thousand, so the lock takes 16
  // bytes, not 40.
  mutable TReentrantLock FLock;
  std::atomic<bool> FMakeEnv{false};
  std::atomic<bool> FIsMacro{false};
  std::atomic<bool> FIsPersistent{false};
  std::atomic<bool> FCanonicalizePath{false};
  std::atomic<bool> FSecretMark{false};
  bool macroCounted_ = false;  // counted in LiveMacroCount; guarded by FLock
  bool FBoolValue = false;
  std::atomic<bool> emptyDefault_{true};  // FDefaultValue is a text of no characters
  std::atomic<TVariableType> FVariableType{TVariableType::btVariant};
  std::atomic<TVariableScope> FVariableScope{TVariableScope::vtProject};
  std::atomic<uint64_t> changes_{1};  // GetChangeStamp's count
  std::string FName;
};

class TVariable : public TCustomVariable {
  QUILLON_CLASS(TVariable, TCustomVariable)

 public:
  TVariable() = default;
  std::shared_ptr<IVariable> Clone() const override;

  bool StoresDefaultValue() const { return !GetIsPassword(); }
  bool StoresEncryptedValue() const { return GetIsPassword(); }
};

// Registers IVariable with TVariable in the service container (a new one per resolve), the
// class and its former name "TKWVariable" for project files, and the former enumeration type
// names that older files store ("TBasicType", "TKWVariableType", "TKWVariableScope").
void RegisterVariableTypes();

}  // namespace quillon

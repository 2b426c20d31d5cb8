// The interfaces of variables and namespaces: a named, typed value with a default text, the raw
// storage a proxy reaches through, and the chained namespace that holds variables by name.
#pragma once

#include <functional>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/interface.h"
#include "core/base/names.h"
#include "core/base/variant.h"
#include "core/types/variable_types.h"
#include "core/utils/crypto_utils.h"

namespace quillon {

class IMessageChannel;
class IVariableAntiRecursion;
class IVariableNameSpace;
class TStringList;

using TAntiRecursionPtr = std::shared_ptr<IVariableAntiRecursion>;

// Expands a default text: useDefault reads the referred variables' defaults instead of their
// values; raiseExceptions decides whether an expression that cannot be expanded raises.
using TVariableExpanderFunc =
    std::function<std::string(bool useDefault, const std::shared_ptr<IVariableNameSpace>& variableNameSpace,
                              const TAntiRecursionPtr& antiRecursion, const std::string& value,
                              bool raiseExceptions)>;

class IVariable;
using TVariableList = std::vector<std::shared_ptr<IVariable>>;

class IVariable : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{18417AFA-4066-41BA-A71C-F51F8429E329}";

  virtual std::string GetName() const = 0;
  virtual void SetName(const std::string& newValue) = 0;
  virtual std::string GetGroupName() const = 0;
  virtual void SetGroupName(const std::string& newValue) = 0;
  virtual std::string GetDefaultValue() const = 0;
  virtual void SetDefaultValue(const std::string& newValue) = 0;
  virtual TVariableScope GetVariableScope() const = 0;
  virtual void SetVariableScope(TVariableScope value) = 0;
  virtual TVariant GetAsVariant() = 0;
  virtual void SetAsVariant(const TVariant& newValue) = 0;
  virtual bool GetMakeEnv() const = 0;
  virtual void SetMakeEnv(bool value) = 0;
  virtual bool GetIsMacro() const = 0;
  virtual void SetIsMacro(bool value) = 0;
  virtual bool GetIsPersistent() const = 0;
  virtual void SetIsPersistent(bool value) = 0;
  virtual bool GetIsPassword() const = 0;
  // A password, or a variable whose value was computed from one (directly or through another
  // such value): shown as "*****" wherever a password is. The mark lives only while the value
  // does: it is never stored, and changes nothing that reads the value.
  virtual bool GetHoldsSecret() const = 0;
  virtual void SetSecretMark(bool value) = 0;
  virtual bool GetCanonicalizePath() const = 0;
  virtual void SetCanonicalizePath(bool value) = 0;
  virtual void Reset(const TVariableExpanderFunc& expandExpressionFunc, const TAntiRecursionPtr& antiRecursion,
                     bool raiseExceptions) = 0;
  // With a fresh guard, raising on, and the variable's own callback.
  virtual void Reset() = 0;
  virtual uint16_t GetVariantType() const = 0;
  virtual std::shared_ptr<IVariable> Clone() const = 0;
  virtual bool CanConvertToString() const = 0;
  virtual std::string GetComment() const = 0;
  virtual void SetComment(const std::string& value) = 0;
  virtual TVariableType GetVariableType() const = 0;
  virtual void SetVariableType(TVariableType value) = 0;
  virtual std::string GetFormatString() const = 0;
  virtual void SetFormatString(const std::string& value) = 0;
  // The holder's name, the first part of the full name.
  virtual void SetNamespace(const std::string& value) = 0;
  virtual std::string GetFullName() const = 0;
  // The full name with ASCII letters lowered: what a recursion guard stacks while the variable
  // is read or reset.
  virtual std::string GetRecursionKey() const { return LowerAscii(GetFullName()); }
  virtual std::string GetAsString(const TVariableExpanderFunc& variableExpanderFunc,
                                  const TAntiRecursionPtr& antiRecursion, bool raiseExceptions) = 0;
  virtual TVariant GetAsVariant(const TVariableExpanderFunc& variableExpanderFunc,
                                const TAntiRecursionPtr& antiRecursion, bool raiseExceptions) = 0;
  virtual std::string GetAsString(const TAntiRecursionPtr& antiRecursion, bool raiseExceptions) = 0;
  virtual TVariant GetAsVariant(const TAntiRecursionPtr& antiRecursion, bool raiseExceptions) = 0;
  // For a password: the default text, not the stored password.
  virtual std::string GetAsString() = 0;
  virtual void SetAsString(const std::string& value) = 0;
  virtual void SetVariableNamespace(const std::shared_ptr<IVariableNameSpace>& value) = 0;
  virtual std::shared_ptr<IVariableNameSpace> GetVariableNamespace() const = 0;
  virtual void SetExpander(const TVariableExpanderFunc& value) = 0;
  virtual bool GetIsProxy() const = 0;
  virtual std::string GetVariableTypeName() const = 0;
  // Moves on whenever anything a plain read of the variable's text depends on changes (value,
  // type, format, secret mark, scope, macro and environment flags): a text read from it while
  // the number holds still reads the same. 0 when the variable cannot tell (its text comes from
  // elsewhere): it must be read again.
  virtual uint64_t GetChangeStamp() const { return 0; }
};

// The raw storage of a variable, which a proxy reaches through.
class IVariableInternals : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{FF2C948A-CCB1-45F1-9147-F25730E312A7}";

  virtual TVariant GetValue() const = 0;
  virtual void SetValue(const TVariant& value) = 0;
  virtual TVariant GetDefaultVariantValue() const = 0;
  virtual void SetDefaultVariantValue(const TVariant& value) = 0;
  virtual TVariableExpanderFunc GetExpander() const = 0;
  virtual void SetExpander(const TVariableExpanderFunc& value) = 0;
  virtual void InternalSetValue(const TVariant& value) = 0;
  virtual TVariant InternalGetValue() const = 0;
};

// What variables ask of the project they belong to; the project implements it.
class IVariablesProject : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{6C0B7D0E-3A0F-4C1B-9E55-2E6A8E1B7D41}";

  virtual std::shared_ptr<IVariableNameSpace> GetVariables() = 0;
  virtual TCryptoAlgorithm GetCryptoAlgorithm() const = 0;
};

class IVariableNameSpace : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{9E18C857-2B6C-4693-9414-E255D3FC813A}";

  virtual std::string GetID() const = 0;
  virtual void SetMessageChannel(const std::shared_ptr<IMessageChannel>& messageChannel) = 0;
  // Its own channel, else the parent's, outward.
  virtual std::shared_ptr<IMessageChannel> GetMessageChannel() const = 0;
  virtual int GetCount() const = 0;
  virtual TVariableType GetVariableType(std::string_view variableName) = 0;
  virtual std::string GetName() const = 0;
  virtual void SetName(const std::string& value) = 0;
  virtual TVariableScope GetNameSpaceScope() const = 0;
  virtual void SetNameSpaceScope(TVariableScope value) = 0;
  virtual std::shared_ptr<IVariableNameSpace> GetParentNamespace() const = 0;
  virtual void SetParentNamespace(const std::shared_ptr<IVariableNameSpace>& value) = 0;
  virtual std::shared_ptr<IVariableNameSpace> GetRootVariableNamespace() = 0;
  virtual void GetVariableGroupNames(TStringList& list) = 0;
  virtual bool TryFindOverridden(const std::shared_ptr<IVariable>& variable,
                                 std::shared_ptr<IVariable>& overriddenVariable) = 0;
  virtual bool TryResolveVariable(std::string_view name, std::shared_ptr<IVariable>& value) = 0;
  virtual bool TryResolveVariable(std::string_view nameSpace, std::string_view name,
                                  std::shared_ptr<IVariable>& value) = 0;
  virtual std::shared_ptr<IVariable> ResolveVariable(std::string_view name) = 0;
  virtual std::shared_ptr<IVariable> ResolveVariable(std::string_view nameSpace, std::string_view name) = 0;
  virtual std::shared_ptr<IVariable> ResolveVariable(TVariableScope scope, std::string_view name) = 0;
  virtual std::shared_ptr<IVariableNameSpace> ResolveNamespace(std::string_view name) = 0;
  virtual std::shared_ptr<IVariableNameSpace> ResolveNamespace(TVariableScope scope) = 0;
  virtual bool TryResolveNamespace(std::string_view name, std::shared_ptr<IVariableNameSpace>& nameSpace) = 0;
  virtual std::shared_ptr<IVariable> GetVariable(std::string_view name) = 0;
  virtual bool ContainsVariable(std::string_view name) = 0;
  virtual bool IsVariableDefined(std::string_view name) = 0;
  virtual bool IsVariableOverriding(std::string_view name) = 0;
  virtual bool IsVariableOverridden(const std::shared_ptr<IVariableNameSpace>& rootNS, std::string_view name) = 0;
  virtual void RemoveVariable(std::string_view variableName) = 0;
  virtual TVariant GetVariableValue(std::string_view variableName) = 0;
  // From a value that holds no secret: clears the variable's secret mark.
  virtual void SetVariableValue(std::string_view variableName, const TVariant& value) = 0;
  // holdsSecret marks the variable (or clears the mark) before the change is announced.
  virtual void SetVariableValue(std::string_view variableName, const TVariant& value, bool holdsSecret) = 0;
  // The same for a variable this namespace has resolved already, so a caller that has checked
  // the variable need not have the name looked up again.
  virtual void AssignToVariable(IVariable& variable, TVariant value, bool holdsSecret) = 0;
  virtual void AppendToVariable(std::string_view variableName, const std::string& separator,
                                const TVariant& value) = 0;
  // The variable keeps its mark: what it held before is still part of its value.
  virtual void AppendToVariable(std::string_view variableName, const std::string& separator,
                                const TVariant& value, bool holdsSecret) = 0;
  virtual bool CanConvertToString(std::string_view variableName) = 0;
  virtual std::shared_ptr<IVariableNameSpace> ThreadSafeClone() = 0;
  virtual std::shared_ptr<IVariableNameSpace> Copy() = 0;
  virtual TVariableList AllVariables(TVariableScopes scopeFilter) = 0;
  // Sorted by name, letters folded.
  virtual TVariableList Variables() = 0;
  virtual std::shared_ptr<IVariable> AddVariable(const std::string& name, const std::string& groupName,
                                                 TVariableType type, const std::string& formatString,
                                                 const std::string& defaultValue, bool makeEnv, bool isMacro,
                                                 bool isPersistent, const std::string& xmlID,
                                                 const std::string& comment) = 0;
  virtual void AddVariable(const std::shared_ptr<IVariable>& variable) = 0;
  virtual std::shared_ptr<IVariable> InsertProxyOf(const std::shared_ptr<IVariable>& variableToProxy,
                                                   TVariableScope overrideScope) = 0;
  virtual void RemoveProxies() = 0;
  virtual void AddSystemVariable(const std::string& name, const std::string& groupName, TVariableType type,
                                 const std::string& defaultValue, const std::string& comment) = 0;
  virtual void AddSystemVariable(const std::string& name, const std::string& defaultValue,
                                 const std::string& comment) = 0;
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
  virtual void Clear() = 0;
  virtual void ResetVariables(const TVariableExpanderFunc& expandExpressionFunc, const TAntiRecursionPtr& antiRecursion,
                              bool raiseExceptions, TVariableScopes scopeFilter, bool thisNameSpaceOnly) = 0;
  virtual void ResetNonProxyVariables(const TVariableExpanderFunc& expandExpressionFunc,
                                      const TAntiRecursionPtr& antiRecursion, bool raiseExceptions,
                                      TVariableScopes scopeFilter, bool thisNameSpaceOnly) = 0;
  virtual std::shared_ptr<IInterface> GetProject() const = 0;
  virtual void SetProject(const std::shared_ptr<IInterface>& project) = 0;
  virtual void Assign(const std::shared_ptr<IVariableNameSpace>& value) = 0;
};

// An object with a namespace of its own re-links that namespace's parent.
class IOwnsVariableNamespace : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{EE42C1D1-C51F-47BC-87D6-A2C4C097E9F1}";
  virtual void UpdateNamespaceParent() = 0;
};

}  // namespace quillon

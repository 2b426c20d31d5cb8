// A namespace of variables under case-insensitive names, chained to a parent: look-ups walk
// from the innermost namespace outward, variables expand their defaults against the namespace
// that holds them, and assignments and resets are announced on the variable channel.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/base/names.h"
#include "core/base/node_pool.h"
#include "core/serialization/serializable_object.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {

class IMessageChannelPost;

// Moves on whenever a variable joins or leaves any namespace, a namespace's parent changes or a
// namespace goes: while it holds, every name resolves, from every namespace, to the variable it
// resolved to before.
uint64_t NamespaceLayoutGeneration();

class TVariableNamespace : public TSerializableObject, public virtual IVariableNameSpace {
  QUILLON_CLASS(TVariableNamespace, TSerializableObject)

 public:
  TVariableNamespace();
  ~TVariableNamespace() override;

  std::string GetID() const override { return FID; }
  void SetMessageChannel(const std::shared_ptr<IMessageChannel>& messageChannel) override;
  std::shared_ptr<IMessageChannel> GetMessageChannel() const override;
  int GetCount() const override;
  TVariableType GetVariableType(std::string_view variableName) override;
  std::string GetName() const override;
  void SetName(const std::string& value) override;
  TVariableScope GetNameSpaceScope() const override;
  void SetNameSpaceScope(TVariableScope value) override;
  std::shared_ptr<IVariableNameSpace> GetParentNamespace() const override;
  // Refuses any link that would close a cycle, not only the namespace itself.
  void SetParentNamespace(const std::shared_ptr<IVariableNameSpace>& value) override;
  std::shared_ptr<IVariableNameSpace> GetRootVariableNamespace() override;
  void GetVariableGroupNames(TStringList& list) override;
  bool TryFindOverridden(const std::shared_ptr<IVariable>& variable,
                         std::shared_ptr<IVariable>& overriddenVariable) override;
  bool TryResolveVariable(std::string_view name, std::shared_ptr<IVariable>& value) override;
  bool TryResolveVariable(std::string_view nameSpace, std::string_view name,
                          std::shared_ptr<IVariable>& value) override;
  std::shared_ptr<IVariable> ResolveVariable(std::string_view name) override;
  std::shared_ptr<IVariable> ResolveVariable(std::string_view nameSpace, std::string_view name) override;
  std::shared_ptr<IVariable> ResolveVariable(TVariableScope scope, std::string_view name) override;
  std::shared_ptr<IVariableNameSpace> ResolveNamespace(std::string_view name) override;
  std::shared_ptr<IVariableNameSpace> ResolveNamespace(TVariableScope scope) override;
  bool TryResolveNamespace(std::string_view name, std::shared_ptr<IVariableNameSpace>& nameSpace) override;
  std::shared_ptr<IVariable> GetVariable(std::string_view name) override;
  bool ContainsVariable(std::string_view name) override;
  bool IsVariableDefined(std::string_view name) override;
  bool IsVariableOverriding(std::string_view name) override;
  bool IsVariableOverridden(const std::shared_ptr<IVariableNameSpace>& rootNS, std::string_view name) override;
  void RemoveVariable(std::string_view variableName) override;
  TVariant GetVariableValue(std::string_view variableName) override;
  void SetVariableValue(std::string_view variableName, const TVariant& value) override;
  void SetVariableValue(std::string_view variableName, const TVariant& value, bool holdsSecret) override;
  void AssignToVariable(IVariable& variable, TVariant value, bool holdsSecret) override;
  void AppendToVariable(std::string_view variableName, const std::string& separator, const TVariant& value) override;
  void AppendToVariable(std::string_view variableName, const std::string& separator, const TVariant& value,
                        bool holdsSecret) override;
  bool CanConvertToString(std::string_view variableName) override;
  std::shared_ptr<IVariableNameSpace> ThreadSafeClone() override { return DoThreadSafeClone(); }
  std::shared_ptr<IVariableNameSpace> Copy() override;
  TVariableList AllVariables(TVariableScopes scopeFilter) override;
  TVariableList Variables() override;
  std::shared_ptr<IVariable> AddVariable(const std::string& name, const std::string& groupName, TVariableType type,
                                         const std::string& formatString, const std::string& defaultValue,
                                         bool makeEnv, bool isMacro, bool isPersistent, const std::string& xmlID,
                                         const std::string& comment) override;
  void AddVariable(const std::shared_ptr<IVariable>& variable) override;
  std::shared_ptr<IVariable> InsertProxyOf(const std::shared_ptr<IVariable>& variableToProxy,
                                           TVariableScope overrideScope) override;
  void RemoveProxies() override;
  void AddSystemVariable(const std::string& name, const std::string& groupName, TVariableType type,
                         const std::string& defaultValue, const std::string& comment) override;
  void AddSystemVariable(const std::string& name, const std::string& defaultValue,
                         const std::string& comment) override;
  void Lock() override { FLock.lock(); }
  void Unlock() override { FLock.unlock(); }
  void Clear() override;
  void ResetVariables(const TVariableExpanderFunc& expandExpressionFunc, const TAntiRecursionPtr& antiRecursion,
                      bool raiseExceptions, TVariableScopes scopeFilter, bool thisNameSpaceOnly) override;
  void ResetNonProxyVariables(const TVariableExpanderFunc& expandExpressionFunc,
                              const TAntiRecursionPtr& antiRecursion, bool raiseExceptions,
                              TVariableScopes scopeFilter, bool thisNameSpaceOnly) override;
  std::shared_ptr<IInterface> GetProject() const override;
  void SetProject(const std::shared_ptr<IInterface>& project) override;
  void Assign(const std::shared_ptr<IVariableNameSpace>& value) override;

  // ISerializable: the variables are the children a project file stores.
  void GetChildren(const TSerializeChildProc& proc) override;
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;

  // The callback this namespace installs in its variables: expands against this namespace
  // (whatever namespace is passed) through the installed expression expander.
  std::string ExpandExpressionFunc(bool useDefault, const std::shared_ptr<IVariableNameSpace>& variableNameSpace,
                                   const TAntiRecursionPtr& antiRecursion, const std::string& value,
                                   bool raiseExceptions);
  // The same callback as a value, holding the namespace weakly.
  TVariableExpanderFunc ExpanderFunc();
  // That value in one block that every variable added here shares; under FLinkLock.
  const std::shared_ptr<const TVariableExpanderFunc>& SharedExpanderLocked();

  // Re-announces every macro visible from here after an assignment.
  void ResetDependantMacros(std::string_view variableName);

 protected:
  // A descendant clones as its own class.
  virtual std::shared_ptr<TVariableNamespace> DoThreadSafeClone();
  virtual std::shared_ptr<TVariableNamespace> NewInstance() const;

 private:
  // The channel changes are announced on, with its posting interface when it has one: every
  // assignment and reset posts a notice, and a channel that takes a message directly spares
  // the producer's helper each time.
  struct TNoticeChannel {
    std::shared_ptr<IMessageChannel> channel;
    IMessageChannelPost* post = nullptr;  // into channel; empty: post through its queue
    explicit operator bool() const { return channel != nullptr; }
  };
  std::shared_ptr<TVariableNamespace> Self();
  // FSorted, first rebuilt if a change made it stale; under FLock.
  const TVariableList& SortedLocked();
  // This namespace's own variable of that name, under its lock; the chain is not asked.
  std::shared_ptr<IVariable> FindOwn(std::string_view name);
  // ResetDependantMacros once the channel is known.
  void AnnounceMacros(const TNoticeChannel& notices);
  void DoReset(const TVariableExpanderFunc& expandExpressionFunc, const TAntiRecursionPtr& antiRecursion,
               bool raiseExceptions, TVariableScopes scopeFilter, bool thisNameSpaceOnly, bool includeProxies);
  // The order in which to reset the names, each found as `resolved` holds it; none while no
  // default refers to another variable, for then the order stays as it is. emptyDefaults marks
  // the variables already known to have an empty default, which refers to nothing.
  std::optional<std::vector<std::string>> ResetOrder(const std::vector<std::string>& names,
                                                     const std::vector<std::shared_ptr<IVariable>>& resolved,
                                                     const std::vector<char>& emptyDefaults);
  // The same order for names that repeat, found by scanning.
  std::vector<std::string> ResetOrderByScan(const std::vector<std::string>& names);
  // The names the default of the variable of that name refers to, in the text's order.
  std::vector<std::string> DependenciesOf(const std::string& name);
  // The names of the variables a reset takes, in their order, into names, and what each of
  // those names resolves to from here; emptyDefaults marks, beside each, a variable of ours
  // whose default was empty as the walk passed it (unmarked: not known).
  std::vector<std::shared_ptr<IVariable>> SortedNamesResolved(bool includeProxies, std::vector<std::string>& names,
                                                              std::vector<char>& emptyDefaults);
  void CollectMacroNames(std::vector<std::string>& names, NameSet& seen);
  // Called under FLock whenever a variable joins or leaves.
  void InvalidateLists() {
    LayoutChanged();
    FSortedValid = false;
    macroNamesValid_ = false;
    count_.store(FVariables.size(), std::memory_order_release);
  }
  TNoticeChannel NoticeChannel() const;
  static void LayoutChanged();
  static TNoticeChannel NoticeChannelOf(std::shared_ptr<IMessageChannel> channel);
  // The notice after an assignment: the change, then the macros that may depend on it.
  void AnnounceAssignment(IVariable& variable, TVariant value);
  static void PostChange(const TNoticeChannel& notices, std::string name, TVariant value, TVariableScope scope,
                         bool isReset);

  const std::string FID;
  mutable std::mutex FLinkLock;  // guards the name, scope, parent, project and channel: a leaf lock
  std::string FName = "No name";
  std::weak_ptr<IVariableNameSpace> FParentNamespace;
  TVariableScope FNameSpaceScope = TVariableScope::vtLocal;
  std::weak_ptr<IInterface> FProject;
  std::shared_ptr<IMessageChannel> FMessageChannel;
  IMessageChannelPost* FMessageChannelPost = nullptr;  // FMessageChannel's posting interface
  std::shared_ptr<const TVariableExpanderFunc> expander_;  // made when the first variable joins

  mutable std::recursive_mutex FLock;  // guards the variables
  // The table keeps each name's hash beside it (a hasher that may throw makes it do so): a
  // namespace of ten thousand variables then grows without hashing every name again, and a
  // look-up compares only the names whose hashes match.
  struct TStoredNameHasher {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return NameHash(text); }
  };
  // The table's nodes lie together in a pool of their own rather than each beside the variable
  // added with it: adding, finding and dropping ten thousand variables then walks far fewer
  // cache lines. Declared before the table, which it outlives; guarded by FLock as the table.
  TNodePool FVariableNodes;
  using TVariableEntry = std::pair<const std::string, std::shared_ptr<IVariable>>;
  std::unordered_map<std::string, std::shared_ptr<IVariable>, TStoredNameHasher, NameEqual,
                     TNodePoolAllocator<TVariableEntry>>
      FVariables;
  // FVariables' size, read without the lock: a look-up passes an empty namespace (a list's
  // parameters, most often) on its way outward without locking it.
  std::atomic<std::size_t> count_{0};
  TVariableList FSorted;  // Variables' order, rebuilt after a change
  // The key each of FSorted's variables stands under in FVariables, valid with FSorted; each
  // rebuild moves the generation on.
  std::vector<const std::string*> FSortedKeys;
  uint64_t sortedGeneration_ = 0;
  bool FSortedValid = false;
  // The keys of this namespace's announced macros. Every assignment re-announces the macros in
  // scope, so the list is kept rather than found again among all variables each time; it is
  // rebuilt when a variable joins or leaves, or any variable's macro flag or scope changes.
  std::vector<std::string> macroNames_;
  uint64_t macroNamesGeneration_ = 0;
  bool macroNamesValid_ = false;
};

// Registers the class and its former name "TKWVariablesCollection" for project files, and
// IVariableNameSpace with TVariableNamespace in the service container (a new one per resolve).
void RegisterNamespaceTypes();

// Reads dependency names out of a default text for the reset order.
// "$(NAME)" becomes "%NAME%" (balancing nested parentheses) and "$$(" a literal "$(";
// raises EVariableException "Missing end ) after : ..." for an unbalanced "$(".
std::string FixDollarReferences(std::string text);
// The texts between percent signs, "%%" passed over as an escape.
std::vector<std::string> BuildVariableDependancyList(std::string_view text);
// The names a default text refers to, as the reset order reads them.
std::vector<std::string> DependenciesIn(const std::string& defaultText);

}  // namespace quillon

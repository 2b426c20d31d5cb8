/*
 * Holds variables under unique names and links a namespace weakly to its parent, so that a look-up
 * starts at the inner namespace and moves outward until the name is found. FLinkLock guards the
 * name, scope, parent, channel and project, while FLock guards the variables and their cached
 * sorted list. An assignment resolves the variable, stores the value, sets the secret mark and
 * then posts a notice to the channel. A variable being added receives its scope, expander and link
 * to the namespace before it enters the map.
 */
#include "core/variables/namespace.h"

#include <algorithm>
#include <cstdint>

#include "core/base/class_answer.h"
#include "core/base/guid.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/ioc/core_ioc.h"
#include "core/messaging/message_channel.h"
#include "core/messaging/message_interfaces.h"
#include "core/messaging/message_records.h"
#include "core/serialization/serialization_registry.h"
#include "core/variables/default_value.h"
#include "core/variables/expansion_hook.h"
#include "core/variables/step_secret_scope.h"
#include "core/variables/variable.h"
#include "core/variables/variable_exceptions.h"
#include "core/variables/variable_proxy.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TVariableNamespace) {
  // Name is the only property published here. The variables travel as child objects, through
  // GetChildren and AddChildObject.
  c.Property("Name", &TVariableNamespace::GetName, &TVariableNamespace::SetName);
}

namespace {

[[noreturn]] void AssertionFailed(const std::string& text) {
  throw EAssertionFailed(text + " (core/variables/namespace.cpp)");
}

// Up to the first eight bytes of text, the first the highest, missing ones zero: two texts
// whose numbers differ compare as those numbers do, byte by unsigned byte.
uint64_t LeadingBytes(std::string_view text) {
  uint64_t head = 0;
  const std::size_t n = std::min<std::size_t>(text.size(), 8);
  // AB becomes 0x4142000000000000, above A with 0x4100000000000000 and below B. The cast to
  // unsigned char keeps bytes from 0x80 up from being sign-extended over the bytes already placed.
  // Equal numbers do not prove equal texts, so the caller must then compare the whole names.
  for (std::size_t i = 0; i < n; ++i) head |= uint64_t(static_cast<unsigned char>(text[i])) << (56 - 8 * i);
  return head;
}

// One counter serves the whole process: a new parent or the end of any namespace moves it, so a
// result remembered together with an older number can be recognised as out of date.
std::atomic<uint64_t> layoutGeneration{0};

}  // namespace

uint64_t NamespaceLayoutGeneration() { return layoutGeneration.load(std::memory_order_acquire); }

void TVariableNamespace::LayoutChanged() { layoutGeneration.fetch_add(1, std::memory_order_acq_rel); }

// Each instance gets an ID of its own, copies and clones included, and the chain checks compare
// these IDs rather than names. The map takes its nodes from FVariableNodes, so that pool has to be
// constructed before the map.
TVariableNamespace::TVariableNamespace()
    : FID(NewGuidString()), FVariables(TNodePoolAllocator<TVariableEntry>(FVariableNodes)) {}

// Another namespace may take its place at the same address.
TVariableNamespace::~TVariableNamespace() { LayoutChanged(); }

std::shared_ptr<TVariableNamespace> TVariableNamespace::Self() {
  // This works only while a shared_ptr owns the namespace. In a constructor or destructor, or for
  // an object on the stack, shared_from_this throws.
  return std::static_pointer_cast<TVariableNamespace>(shared_from_this());
}

std::shared_ptr<TVariableNamespace> TVariableNamespace::NewInstance() const {
  return std::make_shared<TVariableNamespace>();
}

// Identity and chain ------------------------------------------------------------------------

std::string TVariableNamespace::GetName() const {
  std::lock_guard lock(FLinkLock);
  return FName;
}

void TVariableNamespace::SetName(const std::string& value) {
  std::lock_guard lock(FLinkLock);
  FName = value;
}

TVariableScope TVariableNamespace::GetNameSpaceScope() const {
  std::lock_guard lock(FLinkLock);
  return FNameSpaceScope;
}

void TVariableNamespace::SetNameSpaceScope(TVariableScope value) {
  std::lock_guard lock(FLinkLock);
  FNameSpaceScope = value;
}

void TVariableNamespace::SetMessageChannel(const std::shared_ptr<IMessageChannel>& messageChannel) {
  std::lock_guard lock(FLinkLock);
  FMessageChannel = messageChannel;
  // The posting interface is looked up once here so that assignments need no cast. It is a bare
  // pointer into the channel, kept valid by FMessageChannel, so the two must always be changed
  // together. A null channel gives a null pointer.
  FMessageChannelPost = dynamic_cast<IMessageChannelPost*>(messageChannel.get());
}

std::shared_ptr<IMessageChannel> TVariableNamespace::GetMessageChannel() const {
  std::shared_ptr<IVariableNameSpace> parent;
  {
    std::lock_guard lock(FLinkLock);
    if (FMessageChannel) return FMessageChannel;
    parent = FParentNamespace.lock();
  }
  // The parent is asked after the link lock is released, so no two link locks are held at once on
  // the way up.
  return parent ? parent->GetMessageChannel() : nullptr;
}

TVariableNamespace::TNoticeChannel TVariableNamespace::NoticeChannel() const {
  // None while nobody listens: a notice, and the macros' after it, would be built only to be
  // dropped.
  auto listened = [](TNoticeChannel notices) {
    // Asked at every assignment: the cast is remembered per class.
    const auto* channel = ClassCast<const TQuillonMessageChannel>(notices.post);
    // Only a TQuillonMessageChannel can tell that it has no subscribers. A channel of another
    // class counts as listened to, and its notices are built.
    return channel && !channel->HasSubscribers() ? TNoticeChannel{} : notices;
  };
  std::shared_ptr<IVariableNameSpace> parent;
  {
    std::lock_guard lock(FLinkLock);
    if (FMessageChannel) return listened({FMessageChannel, FMessageChannelPost});
    parent = FParentNamespace.lock();
  }
  if (!parent) return {};
  // A list's parameters have no channel of their own: the project's, found the same way,
  // comes with its posting interface already looked up.
  if (auto* own = ClassCast<TVariableNamespace>(parent.get())) return own->NoticeChannel();
  return listened(NoticeChannelOf(parent->GetMessageChannel()));
}

TVariableNamespace::TNoticeChannel TVariableNamespace::NoticeChannelOf(std::shared_ptr<IMessageChannel> channel) {
  // The pointer is taken before the channel is moved into the result. It is valid only as long as
  // the channel beside it is held.
  auto* post = dynamic_cast<IMessageChannelPost*>(channel.get());
  return {std::move(channel), post};
}

std::shared_ptr<IVariableNameSpace> TVariableNamespace::GetParentNamespace() const {
  std::lock_guard lock(FLinkLock);
  // The link to the parent is weak, so a namespace does not keep its parent alive. Once the parent
  // is gone this gives null and the chain ends here.
  return FParentNamespace.lock();
}

void TVariableNamespace::SetParentNamespace(const std::shared_ptr<IVariableNameSpace>& value) {
  // A null value detaches the namespace and also clears its channel. With a parent, the parent's
  // channel replaces the one set before, so a channel of its own has to be set after this call.
  std::lock_guard monitor(Monitor());
  if (value) {
    // A parent anywhere up the new chain that is this namespace would make every look-up of
    // an unknown name walk round for ever.
    for (auto outer = value; outer; outer = outer->GetParentNamespace()) {
      if (outer->GetID() == FID) AssertionFailed("Variable Namespace assigned as it's own parent!");
    }
  }
  // The channel is fetched before the link lock is taken, because the call takes the link locks of
  // the new parent and possibly of those above it.
  auto notices = NoticeChannelOf(value ? value->GetMessageChannel() : nullptr);
  std::lock_guard lock(FLinkLock);
  FParentNamespace = value;
  FMessageChannel = std::move(notices.channel);
  FMessageChannelPost = notices.post;
  LayoutChanged();
}

std::shared_ptr<IVariableNameSpace> TVariableNamespace::GetRootVariableNamespace() {
  // A namespace without a parent is its own root. The walk ends because SetParentNamespace refuses
  // a chain that leads back to its start.
  std::shared_ptr<IVariableNameSpace> root = Self();
  while (auto parent = root->GetParentNamespace()) root = std::move(parent);
  return root;
}

std::shared_ptr<IInterface> TVariableNamespace::GetProject() const {
  std::shared_ptr<IVariableNameSpace> parent;
  {
    std::lock_guard lock(FLinkLock);
    // A project of its own wins. The link is weak, so a project that no longer exists counts as
    // not set and the parent is asked.
    if (auto project = FProject.lock()) return project;
    parent = FParentNamespace.lock();
  }
  return parent ? parent->GetProject() : nullptr;
}

void TVariableNamespace::SetProject(const std::shared_ptr<IInterface>& project) {
  std::lock_guard lock(FLinkLock);
  FProject = project;
}

// Look-ups ----------------------------------------------------------------------------------

int TVariableNamespace::GetCount() const {
  std::lock_guard lock(FLock);
  return static_cast<int>(FVariables.size());
}

std::shared_ptr<IVariable> TVariableNamespace::FindOwn(std::string_view name) {
  // An empty namespace answers without taking the lock, which keeps long walks up the chain cheap.
  // count_ must therefore never stay zero while the map holds something, or those variables could
  // not be found.
  if (count_.load(std::memory_order_acquire) == 0) return nullptr;
  std::lock_guard lock(FLock);
  auto found = FVariables.find(name);
  return found == FVariables.end() ? nullptr : found->second;
}

// This looks in the namespace itself only, whereas ResolveVariable goes on to the parents.
std::shared_ptr<IVariable> TVariableNamespace::GetVariable(std::string_view name) { return FindOwn(name); }

bool TVariableNamespace::ContainsVariable(std::string_view name) { return FindOwn(name) != nullptr; }

std::shared_ptr<IVariable> TVariableNamespace::ResolveVariable(std::string_view name) {
  // Every read and assignment of a run passes here: the chain is walked in a loop rather than
  // by a call per namespace. Each namespace's lock is released before asking the next, so
  // locks are only ever taken inner to outer and never held across namespaces.
  std::shared_ptr<IVariableNameSpace> held;  // keeps the namespace being asked alive
  TVariableNamespace* nameSpace = this;
  for (;;) {
    if (auto own = nameSpace->FindOwn(name)) return own;
    std::shared_ptr<IVariableNameSpace> parent = nameSpace->GetParentNamespace();
    if (!parent) return nullptr;
    nameSpace = ClassCast<TVariableNamespace>(parent.get());
    // A namespace of another kind resolves in its own way.
    if (!nameSpace) return parent->ResolveVariable(name);
    // The assignment may release the namespace asked before this one, which is allowed only now
    // that nameSpace already points into parent.
    held = std::move(parent);
  }
}

std::shared_ptr<IVariable> TVariableNamespace::ResolveVariable(std::string_view nameSpace, std::string_view name) {
  // The name or scope only chooses where the search starts. If the variable is not in that
  // namespace, its parents are still asked, so the result may come from further out.
  auto found = ResolveNamespace(nameSpace);
  return found ? found->ResolveVariable(name) : nullptr;
}

std::shared_ptr<IVariable> TVariableNamespace::ResolveVariable(TVariableScope scope, std::string_view name) {
  auto found = ResolveNamespace(scope);
  return found ? found->ResolveVariable(name) : nullptr;
}

bool TVariableNamespace::TryResolveVariable(std::string_view name, std::shared_ptr<IVariable>& value) {
  // The caller's pointer is overwritten in any case, and is null after a failed look-up.
  value = ResolveVariable(name);
  return value != nullptr;
}

bool TVariableNamespace::TryResolveVariable(std::string_view nameSpace, std::string_view name,
                                            std::shared_ptr<IVariable>& value) {
  value = ResolveVariable(nameSpace, name);
  return value != nullptr;
}

std::shared_ptr<IVariableNameSpace> TVariableNamespace::ResolveNamespace(std::string_view name) {
  // The search starts here and goes outward only: the innermost namespace with this name wins, and
  // namespaces nested inside this one are not seen.
  if (SameText(GetName(), name)) return Self();
  auto parent = GetParentNamespace();
  return parent ? parent->ResolveNamespace(name) : nullptr;
}

std::shared_ptr<IVariableNameSpace> TVariableNamespace::ResolveNamespace(TVariableScope scope) {
  if (GetNameSpaceScope() == scope) return Self();
  auto parent = GetParentNamespace();
  return parent ? parent->ResolveNamespace(scope) : nullptr;
}

bool TVariableNamespace::TryResolveNamespace(std::string_view name, std::shared_ptr<IVariableNameSpace>& nameSpace) {
  nameSpace = ResolveNamespace(name);
  return nameSpace != nullptr;
}

bool TVariableNamespace::IsVariableDefined(std::string_view name) { return ResolveVariable(name) != nullptr; }

bool TVariableNamespace::IsVariableOverriding(std::string_view name) {
  auto parent = GetParentNamespace();
  // This tells only whether the name is defined further out. It does not ask whether this
  // namespace holds it as well.
  return parent && parent->IsVariableDefined(name);
}

bool TVariableNamespace::IsVariableOverridden(const std::shared_ptr<IVariableNameSpace>& rootNS,
                                              std::string_view name) {
  if (!rootNS) AssertionFailed("IsVariableOverridden needs a root namespace");
  if (!ContainsVariable(name)) return false;
  // Despite its name, rootNS is the inner end of the walk, which goes outward and stops at this
  // namespace. With Local inside Project, asking Project with rootNS set to Local gives true if
  // both hold the name. If the walk never meets this namespace, the whole chain is searched.
  for (auto nameSpace = rootNS; nameSpace && nameSpace->GetID() != FID; nameSpace = nameSpace->GetParentNamespace()) {
    if (nameSpace->ContainsVariable(name)) return true;
  }
  return false;
}

bool TVariableNamespace::TryFindOverridden(const std::shared_ptr<IVariable>& variable,
                                           std::shared_ptr<IVariable>& overriddenVariable) {
  overriddenVariable = nullptr;
  auto parent = GetParentNamespace();
  if (!parent) return false;
  // The question is passed outward until a namespace holds the name, and the search for the
  // overridden variable then starts at that one's parent. If Local lacks X but Project and
  // Application hold it, the one in Application is returned.
  if (!ContainsVariable(variable->GetName())) return parent->TryFindOverridden(variable, overriddenVariable);
  return parent->TryResolveVariable(variable->GetName(), overriddenVariable);
}

// Values by name: each variable is found under the locks, and read or assigned after they are
// released, so a macro's reset (which holds the variable and resolves through namespaces)
// never meets a thread that holds a namespace and waits for the variable.

TVariableType TVariableNamespace::GetVariableType(std::string_view variableName) {
  auto variable = ResolveVariable(variableName);
  // An unknown name is reported as btVariant, just as a variable of that type is, so this cannot
  // be used to test for existence.
  return variable ? variable->GetVariableType() : TVariableType::btVariant;
}

bool TVariableNamespace::CanConvertToString(std::string_view variableName) {
  auto variable = ResolveVariable(variableName);
  return variable && variable->CanConvertToString();
}

TVariant TVariableNamespace::GetVariableValue(std::string_view variableName) {
  auto variable = ResolveVariable(variableName);
  if (!variable) return TVariant(std::string());
  // The read is noted so that a value stored later in the same step is marked as secret by
  // AssignToVariable or AppendToVariable.
  if (variable->GetHoldsSecret()) TStepSecretScope::NoteSecretRead();
  TVariant value = variable->GetAsVariant();
  // Unknown, null and empty values all read as an empty text, so callers never receive a null
  // variant but cannot tell the three apart.
  if (value.IsNull() || value.IsEmpty()) return TVariant(std::string());
  return value;
}

void TVariableNamespace::SetVariableValue(std::string_view variableName, const TVariant& value) {
  SetVariableValue(variableName, value, false);
}

void TVariableNamespace::SetVariableValue(std::string_view variableName, const TVariant& value, bool holdsSecret) {
  // An unknown name is ignored: no variable is created and no notice is sent.
  if (auto variable = ResolveVariable(variableName)) AssignToVariable(*variable, value, holdsSecret);
}

void TVariableNamespace::AssignToVariable(IVariable& variable, TVariant value, bool holdsSecret) {
  variable.SetAsVariant(value);
  // A value an action stores after reading a secret may be made from it, whatever the action
  // itself tells: the step decides, so that no action can forget to.
  variable.SetSecretMark(holdsSecret || TStepSecretScope::SecretRead());
  AnnounceAssignment(variable, std::move(value));
}

void TVariableNamespace::AnnounceAssignment(IVariable& variable, TVariant value) {
  const auto notices = NoticeChannel();
  if (!notices || !notices.channel->GetEnabled()) return;
  const TVariableScope scope = variable.GetVariableScope();
  // Listeners learn that a secret variable has changed but receive only asterisks. The variable
  // itself keeps its real value.
  if (variable.GetHoldsSecret()) value = TVariant("*****");
  PostChange(notices, variable.GetName(), std::move(value), scope, false);
  // The macros are announced after the change itself. Assignments to system variables skip this
  // step.
  if (scope != TVariableScope::vtSystem) AnnounceMacros(notices);
}

void TVariableNamespace::AppendToVariable(std::string_view variableName, const std::string& separator,
                                          const TVariant& value) {
  AppendToVariable(variableName, separator, value, false);
}

void TVariableNamespace::AppendToVariable(std::string_view variableName, const std::string& separator,
                                          const TVariant& value, bool holdsSecret) {
  auto variable = ResolveVariable(variableName);
  if (!variable) return;
  std::string text = variable->GetAsString();
  // The separator goes only between two parts: a and b with a semicolon give a;b, while appending
  // b to an empty variable gives just b.
  if (!text.empty()) text += separator;
  text += value.ToString();
  TVariant newValue(std::move(text));
  variable->SetAsVariant(newValue);
  // The mark is only ever set here, never cleared as in AssignToVariable, because the earlier text
  // is still part of the value and may itself be secret.
  if (holdsSecret || TStepSecretScope::SecretRead()) variable->SetSecretMark(true);
  AnnounceAssignment(*variable, std::move(newValue));
}

void TVariableNamespace::PostChange(const TNoticeChannel& notices, std::string name, TVariant value,
                                    TVariableScope scope, bool isReset) {
  IMessageChannel& channel = *notices.channel;
  // A channel without the posting interface gets the same message through its queue helper. The
  // name and value are moved in either branch, so they must not be used after the post.
  if (!notices.post) {
    channel.GetQueue().Post<TCoreVariableChangeMessage>(std::move(name), std::move(value), scope, isReset,
                                                         channel.GetOwnerID());
    return;
  }
  // What the channel's queue helper would do, without making one for every notice.
  using TWrapper = TQLMessageWrapper<TCoreVariableChangeMessage>;
  notices.post->PostMessage(std::allocate_shared<TWrapper>(TMessageAllocator<TWrapper>(), std::in_place,
                                                           std::move(name), std::move(value), scope, isReset,
                                                           channel.GetOwnerID()));
}

// Lists -------------------------------------------------------------------------------------

TVariableList TVariableNamespace::Variables() {
  std::lock_guard lock(FLock);
  // The caller receives a copy of the list made under the lock, so it can walk it, and even add or
  // remove variables, after the lock is released.
  return SortedLocked();
}

// The caller must hold FLock, both for the call and for as long as it uses the returned reference.
// The list is sorted on the first request after a change and reused until the next one.
const TVariableList& TVariableNamespace::SortedLocked() {
  if (!FSortedValid) {
    // Positions are sorted, not the variables, by names folded once: a namespace can hold
    // tens of thousands of variables. Folded names compare byte by byte as CompareText does;
    // their first eight bytes, read as one number, settle most comparisons on their own.
    struct Position {
      uint64_t head;
      uint32_t at;
    };
    std::vector<std::string> folded;
    // These are pointers to the map's own entries. They hold because the lock keeps others from
    // changing the map while the list is built.
    std::vector<const std::pair<const std::string, std::shared_ptr<IVariable>>*> held;
    std::vector<Position> order;
    folded.reserve(FVariables.size());
    held.reserve(FVariables.size());
    order.reserve(FVariables.size());
    for (const auto& entry : FVariables) {
      // The name's own copy is folded in place rather than copied again.
      std::string name = entry.second->GetName();
      for (char& c : name) c = ToUpperAscii(c);
      folded.push_back(std::move(name));
      held.push_back(&entry);
      order.push_back({LeadingBytes(folded.back()), static_cast<uint32_t>(order.size())});
    }
    std::sort(order.begin(), order.end(), [&folded](const Position& a, const Position& b) {
      // Different first bytes decide at once. With equal ones, as for PROJECTDIR and PROJECTEXT,
      // whose first seven letters agree but whose eighth differ, the eighth byte already settles
      // it; PROJECTFILE and PROJECTFILENAME need the full comparison.
      if (a.head != b.head) return a.head < b.head;
      const int compared = folded[a.at].compare(folded[b.at]);
      // The original position breaks a tie, because std::sort gives no promise about the order of
      // equal elements.
      return compared != 0 ? compared < 0 : a.at < b.at;
    });
    FSorted.clear();
    FSortedKeys.clear();
    FSorted.reserve(order.size());
    FSortedKeys.reserve(order.size());
    for (const Position& position : order) {
      FSorted.push_back(held[position.at]->second);
      // The keys are not copied but point into the map, so this list must not be used once an
      // entry has been erased.
      FSortedKeys.push_back(&held[position.at]->first);
    }
    ++sortedGeneration_;
    FSortedValid = true;
  }
  return FSorted;
}

TVariableList TVariableNamespace::AllVariables(TVariableScopes scopeFilter) {
  TVariableList result;
  NameSet taken;
  for (std::shared_ptr<IVariableNameSpace> nameSpace = Self(); nameSpace; nameSpace = nameSpace->GetParentNamespace()) {
    // An empty filter admits all scopes. A namespace that is filtered out does not claim its names
    // either, so a variable it would hide further out is still listed.
    if (!scopeFilter.Empty() && !scopeFilter.Contains(nameSpace->GetNameSpaceScope())) continue;
    for (auto& variable : nameSpace->Variables()) {
      // The walk goes from the inside outward, so the first variable with a name is the one a
      // look-up from here would find, and later ones are dropped.
      if (taken.insert(variable->GetName()).second) result.push_back(std::move(variable));
    }
  }
  return result;
}

void TVariableNamespace::GetVariableGroupNames(TStringList& list) {
  list.Clear();
  NameSet seen;
  for (const auto& variable : Variables()) {
    std::string group = variable->GetGroupName();
    // Variables without a group are passed over. The groups come in the order of their first
    // variable by name, not in alphabetical order of their own.
    if (!group.empty() && seen.insert(group).second) list.Add(std::move(group));
  }
}

// Adding and removing ------------------------------------------------------------------------

TVariableExpanderFunc TVariableNamespace::ExpanderFunc() {
  // Weakly: the variables live in this namespace, and a strong link back would keep both alive.
  std::weak_ptr<TVariableNamespace> weak = Self();
  return [weak](bool useDefault, const std::shared_ptr<IVariableNameSpace>& nameSpace,
                const TAntiRecursionPtr& antiRecursion, const std::string& value, bool raiseExceptions) {
    auto self = weak.lock();
    // A variable can outlive its namespace when someone still holds it. Its text is then returned
    // unexpanded.
    return self ? self->ExpandExpressionFunc(useDefault, nameSpace, antiRecursion, value, raiseExceptions) : value;
  };
}

std::string TVariableNamespace::ExpandExpressionFunc(bool useDefault, const std::shared_ptr<IVariableNameSpace>&,
                                                     const TAntiRecursionPtr& antiRecursion, const std::string& value,
                                                     bool raiseExceptions) {
  // An empty default expands to nothing; most variables have one, and a reset reads them all.
  if (value.empty()) return value;
  // Until a hook is installed, texts stay as they are.
  auto hook = GetNamespaceExpansionHook();
  if (!hook) return value;
  // The namespace handed in is not used: names in the text are resolved from this one, where the
  // variable lives.
  return (*hook)(useDefault, GetProject(), Self(), antiRecursion, value, raiseExceptions);
}

const std::shared_ptr<const TVariableExpanderFunc>& TVariableNamespace::SharedExpanderLocked() {
  // FLinkLock must be held here. The function is made on first use and then shared by the
  // variables that join, rather than allocated anew for each.
  if (!expander_) expander_ = std::make_shared<const TVariableExpanderFunc>(ExpanderFunc());
  return expander_;
}

void TVariableNamespace::AddVariable(const std::shared_ptr<IVariable>& variable) {
  if (!variable) AssertionFailed("AddVariable needs a variable");
  std::string name;
  if (auto* own = ClassCast<TCustomVariable>(variable.get())) {
    // A project file adds its variables by the ten thousand: what they take from here is read
    // under one lock, and given to each under its own lock once.
    TVariableScope scope;
    std::string nameSpaceName;
    std::shared_ptr<const TVariableExpanderFunc> expander;
    {
      std::lock_guard lock(FLinkLock);
      scope = FNameSpaceScope;
      nameSpaceName = FName;
      expander = SharedExpanderLocked();
    }
    variable->SetVariableScope(scope);
    // Joining comes before the insertion into the map, so a thread that finds the variable there
    // never sees it without its scope, expander and namespace.
    name = own->JoinNamespace(std::move(expander), Self(), nameSpaceName);
  } else {
    variable->SetVariableScope(GetNameSpaceScope());
    variable->SetExpander(ExpanderFunc());
    variable->SetVariableNamespace(Self());
    variable->SetNamespace(GetName());
    name = variable->GetName();
  }
  std::lock_guard lock(FLock);
  // When the key already exists, try_emplace leaves name unmoved, which is why it can still be
  // used for the second insertion below.
  if (auto [at, added] = FVariables.try_emplace(std::move(name), variable); !added) {
    // The key takes the new variable's spelling.
    FVariables.erase(at);
    FVariables.emplace(std::move(name), variable);
  }
  InvalidateLists();
}

std::shared_ptr<IVariable> TVariableNamespace::AddVariable(const std::string& name, const std::string& groupName,
                                                           TVariableType type, const std::string& formatString,
                                                           const std::string& defaultValue, bool makeEnv,
                                                           bool isMacro, bool isPersistent, const std::string& xmlID,
                                                           const std::string& comment) {
  auto variable = std::make_shared<TVariable>();
  variable->SetName(name);
  // Only the name is needed first, as it becomes the key. Joining at this point means the scope
  // and expander are in place when the default and the value are set.
  AddVariable(variable);
  variable->SetGroupName(groupName);
  variable->SetVariableType(type);
  const TVariableScope scope = GetNameSpaceScope();
  variable->SetVariableScope(scope);
  variable->SetFormatString(formatString);
  variable->SetDefaultValue(defaultValue);
  variable->SetMakeEnv(makeEnv);
  variable->SetIsMacro(isMacro);
  variable->SetIsPersistent(isPersistent);
  // Environment values are taken literally, while other defaults go through CreateDefaultValue
  // first.
  const TVariant initial =
      scope == TVariableScope::vtEnvironment ? TVariant(defaultValue) : CreateDefaultValue(defaultValue);
  try {
    variable->SetAsVariant(initial);
  } catch (const EVariableTypeException&) {
    // A number, date or flag whose default is empty or an expression keeps its initial value
    // until a reset expands the default; a text that does not fit is reported then.
  }
  // Without an ID from the caller the variable keeps the one it already has.
  if (!xmlID.empty()) variable->SetObjectID(xmlID);
  variable->SetComment(comment);
  return variable;
}

void TVariableNamespace::AddSystemVariable(const std::string& name, const std::string& groupName, TVariableType type,
                                           const std::string& defaultValue, const std::string& comment) {
  auto variable = std::make_shared<TVariable>();
  variable->SetName(name);
  variable->SetGroupName(groupName);
  variable->SetVariableType(type);
  variable->SetDefaultValue(defaultValue);
  variable->SetComment(comment);
  variable->SetVariableScope(TVariableScope::vtSystem);
  variable->SetAsVariant(CreateDefaultValue(defaultValue));
  // The variable goes to the nearest namespace of system scope, which may be one of the parents.
  // If there is none, nothing is added and the call throws.
  auto target = GetNameSpaceScope() == TVariableScope::vtSystem ? Self() : ResolveNamespace(TVariableScope::vtSystem);
  if (!target) throw Exception("Application Variable Namespace not found");
  target->AddVariable(variable);
}

void TVariableNamespace::AddSystemVariable(const std::string& name, const std::string& defaultValue,
                                           const std::string& comment) {
  AddSystemVariable(name, std::string(), TVariableType::btVariant, defaultValue, comment);
}

void TVariableNamespace::RemoveVariable(std::string_view variableName) {
  std::lock_guard lock(FLock);
  auto found = FVariables.find(variableName);
  // An unknown name is ignored and leaves the cached list valid. A removed variable lives on for
  // as long as someone else holds it.
  if (found == FVariables.end()) return;
  FVariables.erase(found);
  InvalidateLists();
}

void TVariableNamespace::Clear() {
  std::lock_guard lock(FLock);
  FVariables.clear();
  // The sorted lists are emptied together with the map: FSorted would otherwise keep the variables
  // alive, and FSortedKeys would point at keys that no longer exist.
  FSorted.clear();
  FSortedKeys.clear();
  InvalidateLists();
}

std::shared_ptr<IVariable> TVariableNamespace::InsertProxyOf(const std::shared_ptr<IVariable>& variableToProxy,
                                                             TVariableScope overrideScope) {
  auto target = ResolveNamespace(overrideScope);
  if (!target) throw Exception("Invalid namespace was choosen for overriding proxy variable into.");
  std::shared_ptr<IVariable> removed;
  const std::string name = variableToProxy->GetName();
  // Only a variable held by this very namespace is replaced. Its scope then tells in which
  // namespace, from the target outward, the original is removed.
  if (auto held = GetVariable(name)) {
    auto home = target->ResolveNamespace(held->GetVariableScope());
    if (!home) AssertionFailed("The resolved namespace for inserting variable was not located even though it was defined.");
    removed = home->GetVariable(name);
    home->RemoveVariable(name);
  }
  target->AddVariable(TVariableProxy::Create(variableToProxy));
  // The removed variable is handed back because nothing here keeps it: a caller that wants to
  // restore it must hold on to it. Null means that nothing was removed.
  return removed;
}

void TVariableNamespace::RemoveProxies() {
  std::lock_guard lock(FLock);
  for (auto it = FVariables.begin(); it != FVariables.end();) {
    if (it->second->GetIsProxy()) {
      // The expander is cut while the iterator still points at the entry. After erase only the
      // returned iterator, which is the next entry, may be used.
      it->second->SetExpander(nullptr);
      it = FVariables.erase(it);
      InvalidateLists();
    } else {
      ++it;
    }
  }
}

// Copies ------------------------------------------------------------------------------------

std::shared_ptr<IVariableNameSpace> TVariableNamespace::Copy() {
  auto copy = NewInstance();
  copy->SetName(GetName());
  copy->SetNameSpaceScope(GetNameSpaceScope());
  // The parent has to be set before the channel is copied below, since SetParentNamespace replaces
  // the channel with the parent's.
  copy->SetParentNamespace(GetParentNamespace());
  {
    std::lock_guard lock(FLinkLock);
    copy->FMessageChannel = FMessageChannel;
    copy->FMessageChannelPost = FMessageChannelPost;
    copy->FProject = FProject;
  }
  // The variables are shared, not cloned: a value assigned through either namespace shows in both,
  // and AddVariable links each variable to the copy.
  for (const auto& variable : Variables()) copy->AddVariable(variable);
  return copy;
}

std::shared_ptr<TVariableNamespace> TVariableNamespace::DoThreadSafeClone() {
  auto clone = NewInstance();
  clone->SetNameSpaceScope(GetNameSpaceScope());
  clone->SetName(GetName());
  clone->SetParentNamespace(GetParentNamespace());
  {
    std::lock_guard lock(FLinkLock);
    // Again after the parent, which would replace it. The project is not carried over, so the
    // clone finds it through its parent.
    if (FMessageChannel) clone->SetMessageChannel(FMessageChannel);
  }
  // Unlike Copy, this clones each variable, so assignments in the clone leave the originals alone.
  for (const auto& variable : Variables()) clone->AddVariable(variable->Clone());
  return clone;
}

void TVariableNamespace::Assign(const std::shared_ptr<IVariableNameSpace>& value) {
  SetName(value->GetName());
  SetNameSpaceScope(value->GetNameSpaceScope());
  SetMessageChannel(value->GetMessageChannel());
  // The value must be another namespace, as this would otherwise empty it before its variables are
  // read. The parent of this namespace stays as it is.
  Clear();
  // As in Copy, the variables are shared and now linked to this namespace.
  for (const auto& variable : value->Variables()) AddVariable(variable);
}

// Serialization -------------------------------------------------------------------------------

void TVariableNamespace::GetChildren(const TSerializeChildProc& proc) {
  TSerializableObject::GetChildren(proc);
  for (const auto& variable : Variables()) {
    // The children come in name order, after those of the base class, and a variable that cannot
    // be serialized is left out.
    if (auto child = std::dynamic_pointer_cast<ISerializable>(variable)) proc(child);
  }
}

void TVariableNamespace::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  TSerializableObject::AddChildObject(child);
  // The base class is given every child, but only variables join the namespace, with the same
  // steps as any other addition.
  if (auto variable = std::dynamic_pointer_cast<IVariable>(child)) AddVariable(variable);
}

void RegisterNamespaceTypes() {
  TSerializationRegistry::RegisterClass<TVariableNamespace>("variables");
  TSerializationRegistry::RegisterClassAlias(TVariableNamespace::StaticClass(), "TKWVariablesCollection");
  // False here, where the global manager passes true for a singleton: a namespace resolved from
  // the container is a new one each time.
  TCoreIoCRegister::RegisterType<IVariableNameSpace, TVariableNamespace>(false);
}

}  // namespace quillon

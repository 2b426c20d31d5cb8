/*
 * Implements an action list as a tree of actions whose root uses the list's parameters as its
 * variable namespace, with those parameters chained in turn to the project's or the caller's
 * variables. Whatever replaces the root or the parameters must join them again through
 * AttachParametersToRoot; a reader postpones that to Loaded. Searches and the reload of custom
 * actions share one depth-first walk. The ID and name texts are guarded by a lock that is not
 * recursive, and a counter tells readers that the TargetID was set.
 */
#include "core/project/target.h"

#include <functional>
#include <vector>

#include "core/actions/action_interfaces.h"
#include "core/actions/base_action.h"
#include "core/actions/root_action.h"
#include "core/base/exception.h"
#include "core/base/guid.h"
#include "core/base/names.h"
#include "core/base/reflection/class_builder.h"
#include "core/contracts/project_interface.h"
#include "core/project/target_dependency.h"
#include "core/project/target_parameter.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TTarget) {
  c.SerializeAs("target");
  c.SerializeAsAlias("actionlist");
  c.SerializeClassAlias("TKWActionList");
  c.Property("Name", &TTarget::GetListName, &TTarget::SetListName);
  c.Property("TargetID", &TTarget::GetTargetID, &TTarget::SetTargetID);
  // Older files name the TargetID so.
  c.Property("UniqueID", &TTarget::GetTargetID, &TTarget::SetTargetID).Stored(false);
}

namespace {

// Null for a null pointer as well as for an action of another class, so callers must test the
// result.
TKWAction* AsAction(const std::shared_ptr<IKWAction>& action) { return dynamic_cast<TKWAction*>(action.get()); }

// Depth first, the node before its children, children in order; stops when visit answers true.
bool Walk(const std::shared_ptr<IKWAction>& action, const std::function<bool(const std::shared_ptr<IKWAction>&)>& visit) {
  if (!action) return false;
  if (visit(action)) return true;
  TKWAction* node = AsAction(action);
  // Such an action has been visited, but its children cannot be reached from here.
  if (!node) return false;
  // The child count is read once, so a visitor must not add or remove children of the nodes being
  // walked.
  for (int32_t i = 0, n = node->GetChildActionCount(); i < n; ++i) {
    if (Walk(node->GetChildAction(i), visit)) return true;
  }
  return false;
}

// Counts descendants without the node itself. For a root with two children, one of which has three
// leaves, count starts at 2 and the recursion adds 3 and 0, giving 5.
int32_t CountBelow(const TKWAction& node) {
  int32_t count = node.GetChildActionCount();
  for (int32_t i = 0, n = node.GetChildActionCount(); i < n; ++i) {
    if (TKWAction* child = AsAction(node.GetChildAction(i))) count += CountBelow(*child);
  }
  return count;
}

}  // namespace

TTarget::TTarget(NoRootTag)
    : parameters_(std::make_shared<TTargetParametersCollection>()),
      dependencies_(std::make_shared<TTargetDependencies>()) {
  // Set directly rather than through SetTargetID, so the change counter is still 0 for a new list.
  targetID_ = GetObjectID();
  parameters_->SetNameSpaceScope(TVariableScope::vtParameters);
}

TTarget::TTarget() : TTarget(NoRootTag{}) {
  rootAction_ = std::make_shared<TRootAction>();
  AttachParametersToRoot();
}

TTarget::~TTarget() = default;

std::shared_ptr<TTarget> TTarget::CreatePseudoTarget(const std::string& targetID,
                                                     const std::shared_ptr<IVariableNameSpace>& variableNamespace) {
  auto target = std::make_shared<TTarget>();
  target->parameters_->SetParentNamespace(variableNamespace);
  target->parameters_->SetName("PseudoTargetParameters");
  // Root throws when the root action is missing, so this relies on the default constructor having
  // made one.
  target->Root().SetRunCount(1);
  target->SetTargetID(targetID);
  target->isPseudo_ = true;
  return target;
}

TKWAction& TTarget::Root() const {
  auto* root = dynamic_cast<TKWAction*>(rootAction_.get());
  // The message calls GetListName, which takes textLock_. Root must therefore not be called with
  // that lock held, or the thread would lock the same mutex twice.
  if (!root) throw EAssertionFailed("The action list " + GetListName() + " has no root action");
  return *root;
}

void TTarget::AttachParametersToRoot() {
  if (rootAction_) rootAction_->SetVariableNameSpace(parameters_);
}

std::string TTarget::GetTargetID() const {
  std::lock_guard lock(textLock_);
  return targetID_;
}

TShortText TTarget::GetTargetIDText() const {
  std::lock_guard lock(textLock_);
  return TShortText(targetID_);
}

void TTarget::SetTargetID(const std::string& value) {
  std::lock_guard lock(textLock_);
  targetID_ = value;
  // Raised after the text is stored, and with release order to pair with the acquire in
  // GetTargetIDChanges: a reader that sees the new count also finds the new text. Setting an equal
  // value counts as a change too.
  targetIDChanges_.fetch_add(1, std::memory_order_release);
}

std::string TTarget::GetListName() const {
  std::lock_guard lock(textLock_);
  return name_;
}

void TTarget::SetListName(const std::string& value) {
  // Lists are found by name ("Default" starts the run): a second list of the same name would
  // hide the first. Lists not yet in their project's collection (being read, cloned) pass.
  if (auto project = std::dynamic_pointer_cast<IKWProject>(GetRootObject())) {
    // The other lists' names are read before textLock_ is taken, so no two lists' locks are held
    // at once. This list skips itself, so setting its present name again passes.
    if (auto lists = project->GetActionLists()) {
      bool member = false;
      bool taken = false;
      for (int32_t i = 0; i < lists->GetCount(); ++i) {
        auto list = lists->GetListByIndex(i);
        if (list.get() == this) {
          member = true;
        } else if (list && SameText(list->GetListName(), value)) {
          taken = true;
        }
      }
      if (member && taken) throw Exception("Action List : [" + value + "] already exists");
    }
  }
  std::lock_guard lock(textLock_);
  name_ = value;
}

std::string TTarget::GetParentID() const {
  std::lock_guard lock(textLock_);
  return parentID_;
}

void TTarget::SetParentID(const std::string& value) {
  std::lock_guard lock(textLock_);
  parentID_ = value;
}

std::string TTarget::GetParentInstanceID() const {
  std::lock_guard lock(textLock_);
  return parentInstanceID_;
}

void TTarget::SetParentInstanceID(const std::string& value) {
  std::lock_guard lock(textLock_);
  parentInstanceID_ = value;
}

std::shared_ptr<IKWAction> TTarget::GetRootAction() const { return rootAction_; }

bool TTarget::ValidateActionList(const std::shared_ptr<IKWApplicationInstance>& applicationInstance,
                                 const std::shared_ptr<IKWActionValidateErrorList>& errorList) {
  return Root().InternalValidate(applicationInstance, errorList, true);
}

void TTarget::Reset() {
  Root().ResetBuildStatus();
  // An included list keeps its run instance over a reset.
  if (!isIncluded_) runInstance_ = 0;
}

std::shared_ptr<ITarget> TTarget::Clone(const std::shared_ptr<ISerializable>& newRoot,
                                        const std::shared_ptr<IVariableNameSpace>& variableNS) {
  std::shared_ptr<ISerializable> root = newRoot ? newRoot : Root().GetRootObject();
  if (!root) throw EAssertionFailed("An action list is cloned only under a root object");
  // The constructor is private, out of reach of std::make_shared, hence the plain new.
  auto copy = std::shared_ptr<TTarget>(new TTarget(NoRootTag{}));
  std::shared_ptr<IKWAction> actions;
  {
    // Clones of one list copy its actions one after the other, under the list's monitor.
    std::lock_guard lock(Monitor());
    actions = Root().CloneAction(true, root, true);
  }
  copy->rootAction_ = std::dynamic_pointer_cast<IRootAction>(actions);
  if (!copy->rootAction_) throw EAssertionFailed("The clone of a root action is no root action");
  copy->dependencies_ = dependencies_->Clone();
  copy->parameters_ = parameters_->Clone();
  copy->parameters_->SetParentNamespace(variableNS);
  // Must come after both the root action and the parameters are in place; otherwise the copied
  // actions would not resolve names through the copy's own parameters.
  copy->AttachParametersToRoot();
  // The copy shares the original's TargetID but keeps the object ID it got when it was
  // constructed.
  copy->SetTargetID(GetTargetID());
  copy->proxy_ = root;
  copy->SetListName(GetListName());
  // Drops any build status that came along with the copied actions.
  copy->Root().ResetBuildStatus();
  return copy;
}

int32_t TTarget::GetActionCount() const { return CountBelow(Root()); }

void TTarget::ReloadAllCustomActionsFromPackageDefs() {
  Walk(rootAction_, [](const std::shared_ptr<IKWAction>& action) {
    if (auto custom = std::dynamic_pointer_cast<IKWCustomUserAction>(action)) custom->ReloadFromActionDef();
    return false;
  });
}

// Children alone are not enough: at least one of them must be found executable.
bool TTarget::HasActions() const { return Root().GetHasChildActions() && Root().GetFirstExcutableChildAction(); }

std::shared_ptr<IKWAction> TTarget::FindActionByID(const std::string& actionID) const {
  std::shared_ptr<IKWAction> found;
  Walk(rootAction_, [&](const std::shared_ptr<IKWAction>& action) {
    // The walk includes the root action and ends at the first match; with no match the result
    // stays null.
    if (action->GetObjectID() != actionID) return false;
    found = action;
    return true;
  });
  return found;
}

std::shared_ptr<IKWAction> TTarget::FindActionByOriginalID(const std::string& actionID) const {
  std::shared_ptr<IKWAction> found;
  Walk(rootAction_, [&](const std::shared_ptr<IKWAction>& action) {
    TKWAction* node = AsAction(action);
    if (!node || node->GetOriginalActionID() != actionID) return false;
    found = action;
    return true;
  });
  return found;
}

std::shared_ptr<IKWAction> TTarget::FindActionByDescription(const std::string& description) const {
  std::shared_ptr<IKWAction> found;
  Walk(rootAction_, [&](const std::shared_ptr<IKWAction>& action) {
    // Descriptions need not be unique. The first match in walk order wins, so a parent comes
    // before its children.
    if (action->GetDescription() != description) return false;
    found = action;
    return true;
  });
  return found;
}

void TTarget::GenerateNewID() {
  SetObjectID(NewGuidString());
  // Makes the TargetID equal to the new object ID, as in a newly constructed list.
  SetTargetID(GetObjectID());
}

void TTarget::ResetLocalVariablesForDesignTime() { Root().ResetLocalVariblesForDesignTime(); }

void TTarget::Clear() { Root().RemoveChildren(); }

void TTarget::SetProject(const std::shared_ptr<IKWProject>& value) {
  if (value) {
    SetRootObject(std::dynamic_pointer_cast<ISerializable>(value));
    parameters_->SetParentNamespace(value->GetVariables());
  } else {
    SetRootObject(nullptr);
    parameters_->SetParentNamespace(nullptr);
  }
}

// Copies into the existing object, so pointers handed out earlier by GetDependencies still refer
// to this list's dependencies.
void TTarget::SetDependencies(const std::shared_ptr<ITargetDependencies>& value) { dependencies_->Assign(value); }

void TTarget::GetChildren(const TSerializeChildProc& proc) {
  TSerializableObject::GetChildren(proc);
  for (const auto& parameter : parameters_->ToList()) {
    if (auto child = std::dynamic_pointer_cast<ISerializable>(parameter)) proc(child);
  }
  proc(rootAction_);
  if (dependencies_->GetCount() > 0) proc(dependencies_);
}

void TTarget::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  TSerializableObject::AddChildObject(child);
  // Attaching walks every action of the list: while a reader fills the list, Loaded attaches
  // once, when the list is whole.
  const bool reading = GetObjectStates().Contains(osReading);
  // Tested before IKWAction because a root action is an IKWAction as well; in the other order it
  // would be taken for an old file's plain root.
  if (auto root = std::dynamic_pointer_cast<IRootAction>(child)) {
    rootAction_ = root;
    if (!reading) AttachParametersToRoot();
  } else if (auto action = std::dynamic_pointer_cast<IKWAction>(child)) {
    oldRoot_ = action;
  } else if (auto parameter = std::dynamic_pointer_cast<ITargetParameter>(child)) {
    parameters_->AddExistingParameter(parameter);
  } else if (auto parameters = std::dynamic_pointer_cast<ITargetParametersCollection>(child)) {
    parameters_ = parameters;
    if (!reading) AttachParametersToRoot();
  } else if (auto dependencies = std::dynamic_pointer_cast<ITargetDependencies>(child)) {
    dependencies_ = dependencies;
  }
}

void TTarget::Loaded() {
  TSerializableObject::Loaded();
  if (auto project = std::dynamic_pointer_cast<IKWProject>(GetRootObject())) {
    if (auto variables = project->GetVariables()) {
      parameters_->SetParentNamespace(variables);
      parameters_->SetMessageChannel(variables->GetMessageChannel());
    }
  }
  // Needed even without a project, since AddChildObject skipped the attachment while reading.
  AttachParametersToRoot();
  if (!oldRoot_) return;
  // An old file stored the root as a plain action: its actions move, in order, under the root.
  std::vector<std::shared_ptr<IKWAction>> moved;
  if (TKWAction* old = AsAction(oldRoot_)) {
    // Collected first, because giving an action a new parent may change the child list being
    // counted through.
    for (int32_t i = 0, n = old->GetChildActionCount(); i < n; ++i) moved.push_back(old->GetChildAction(i));
  }
  for (const auto& action : moved) {
    if (TKWAction* node = AsAction(action)) {
      node->SetParent(rootAction_);
    } else {
      Root().AddChildAction(action);
    }
  }
  // With the old root released, a second Loaded finds nothing to move.
  oldRoot_.reset();
}

}  // namespace quillon

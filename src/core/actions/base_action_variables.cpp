// The base action's variables, expression expansion, project services, protected strings and
// dynamic properties.
#include <algorithm>
#include <set>

#include "core/actions/base_action.h"
#include "core/base/class_answer.h"
#include "core/base/names.h"
#include "core/base/reflection/class_info.h"
#include "core/base/string_list.h"
#include "core/base/variant.h"
#include "core/contracts/project_interface.h"
#include "core/expr/expression_expander.h"
#include "core/expr/plain_text_expansion.h"
#include "core/expr/reference_marks.h"
#include "core/scripting/core_scripting_service.h"
#include "core/serialization/project_object_list.h"
#include "core/serialization/rtti.h"
#include "core/utils/crypto_utils.h"
#include "core/utils/global_error.h"
#include "core/variables/anti_recursion.h"
#include "core/variables/filesets/fileset_interfaces.h"
#include "core/variables/propertysets/property_set_interfaces.h"
#include "core/variables/propertysets/property_set_service_interfaces.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {

namespace {

// Used in two ways: as the fallback when GetVariablesList gets an empty scope set, and as the set
// GetDateTimeVariables passes. Scopes matter only when the caller asks for editable variables.
const TVariableScopes kEditableScopes{vtLocal, vtParameters, vtProject, vtEnvironment};

// An index that a script compiled against may since point at another set: the name decides.
template <class Set>
bool WrapNamedSet(const std::shared_ptr<Set>& set, const std::string& name, TVariant& value) {
  // A null set and a set that now has another name both answer false, and value is written only on
  // success. A caller must therefore look at the result before using value.
  if (!set || !SameText(set->Get_Name(), name)) return false;
  value = CoreScriptingService()->GetDispatchWrapper(set);
  return true;
}

}  // namespace

// ---- Variables.

std::shared_ptr<IVariableNameSpace> TKWAction::GetVariableNameSpace() {
  // Climbs to the topmost action and asks that one's project, so a whole action tree shares one
  // namespace and an ancestor's answer wins over this action's own project. The result is null
  // when the top action has no project, which callers have to test for.
  if (auto* parent = AsAction(GetParent())) return parent->GetVariableNameSpace();
  auto project = GetProject();
  return project ? project->GetVariables() : nullptr;
}

void TKWAction::SetVariable(const std::string& name, const TVariant& value) {
  // Without a namespace the assignment is dropped with no message and no exception.
  if (auto ns = GetVariableNameSpace()) ns->SetVariableValue(name, value);
}

void TKWAction::SetVariable(const std::string& name, const TVariant& value, bool holdsSecret) {
  if (auto ns = GetVariableNameSpace()) ns->SetVariableValue(name, value, holdsSecret);
}

bool TKWAction::IsVariableDefined(const std::string& name) {
  // True also tells the caller that a namespace exists. GetVariableValue and GetVariableAsString
  // rely on this when they dereference the namespace without a test of their own.
  if (name.empty()) return false;
  auto ns = GetVariableNameSpace();
  return ns && ns->IsVariableDefined(name);
}

bool TKWAction::ResolveVariable(const std::string& name, std::string& value) {
  auto ns = GetVariableNameSpace();
  std::shared_ptr<IVariable> variable;
  if (!ns || !ns->TryResolveVariable(name, variable) || !variable) return false;
  // The variable found above only proves that the name resolves; the value itself is read by name
  // through the namespace. On false, value stays as the caller left it.
  value = ns->GetVariableValue(name).ToString();
  return true;
}

TVariableType TKWAction::GetVariableType(const std::string& name) {
  auto ns = GetVariableNameSpace();
  // Without a namespace the answer is btVariant, which a caller cannot tell apart from a variable
  // that really has that type.
  return ns ? ns->GetVariableType(name) : btVariant;
}

std::string TKWAction::GetVariableDefaultValue(const std::string& name) {
  auto ns = GetVariableNameSpace();
  std::shared_ptr<IVariable> variable;
  // An unknown variable and one whose default is empty both give the empty text; callers that need
  // the difference ask IsVariableDefined.
  if (!ns || !ns->TryResolveVariable(name, variable) || !variable) return {};
  return variable->GetDefaultValue();
}

void TKWAction::SetVariableDefaultValue(const std::string& name, const std::string& value) {
  auto ns = GetVariableNameSpace();
  std::shared_ptr<IVariable> variable;
  if (ns && ns->TryResolveVariable(name, variable) && variable) variable->SetDefaultValue(value);
}

TVariant TKWAction::GetVariableValue(const std::string& name) {
  TVariant value;
  // Local values shadow the namespace, so this order decides which value wins when both know the
  // name. A name known to neither gives a variant holding an empty string rather than an error.
  if (GetLocalVariableValue(name, value)) return value;
  if (IsVariableDefined(name)) return GetVariableNameSpace()->GetVariableValue(name);
  return TVariant(std::string());
}

std::string TKWAction::GetVariableAsString(const std::string& name) {
  std::string text;
  // Follows the same order as GetVariableValue but asks a separate local hook. A type that answers
  // one hook and not the other would make the two readers disagree about the same name.
  if (GetLocalVariableValueAsString(name, text)) return text;
  if (IsVariableDefined(name)) return GetVariableNameSpace()->GetVariableValue(name).ToString();
  return {};
}

void TKWAction::GetVariablesList(TStringList& list, bool editableVarsOnly, TVariableScopes updatableScopes,
                                 bool includeTypeInfo, TVariableTypes typeFilter) {
  // Cleared before the namespace is looked up, so a caller without a project gets an empty list
  // and not its old content.
  list.Clear();
  auto ns = GetVariableNameSpace();
  if (!ns) return;
  // An empty scope set means the default scopes, not "no scope". The type filter below works
  // alike: when empty it lets each type through.
  if (updatableScopes.Empty()) updatableScopes = kEditableScopes;
  for (const auto& variable : ns->AllVariables(TVariableScopes{})) {
    if (!typeFilter.Empty() && !typeFilter.Contains(variable->GetVariableType())) continue;
    // Macros are left out of an editable list even when their scope is allowed: a macro in
    // vtProject is dropped although vtProject is in the set. With editableVarsOnly false, neither
    // scope nor macro counts.
    if (editableVarsOnly && (!updatableScopes.Contains(variable->GetVariableScope()) || variable->GetIsMacro())) {
      continue;
    }
    std::string line = variable->GetName();
    if (includeTypeInfo) line += "=" + EnumInfo<TVariableType>().NameOf(variable->GetVariableType());
    list.Add(std::move(line));
  }
}

void TKWAction::GetDateTimeVariables(TStringList& list, bool editableVarsOnly) {
  // Type information is switched on here, so the lines come back as name=type and a caller that
  // wants bare names has to cut at the equals sign.
  GetVariablesList(list, editableVarsOnly, kEditableScopes, true, TVariableTypes{btDateTime});
}

void TKWAction::GetVariablesNameDefaultValuePairs(TStringList& list) {
  list.Clear();
  auto ns = GetVariableNameSpace();
  if (!ns) return;
  // Duplicates are judged on the whole "name=value" line. A name that turns up twice with the same
  // value gives one line, but with two different values it gives two.
  std::set<std::string> unique;
  for (const auto& variable : ns->AllVariables(TVariableScopes{})) {
    std::string value;
    if (variable->GetHoldsSecret()) {
      // A list for display: a password never shows, whatever it holds.
      value = "*****";
    } else {
      // Reading a value can throw. The failure is treated as an empty value, so one unreadable
      // variable does not cost the caller the rest of the list.
      try {
        value = variable->GetAsString();
      } catch (const std::exception&) {
        value.clear();
      }
      if (value.empty() && !variable->GetIsMacro()) value = variable->GetDefaultValue();
    }
    unique.insert(variable->GetName() + "=" + value);
  }
  std::vector<std::string> lines(unique.begin(), unique.end());
  // The set has already put the lines in plain string order. Sorting stably by CompareText on top
  // of that keeps lines that compare as equal in a fixed order, so repeated calls give the same
  // list.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
  for (std::string& line : lines) list.Add(std::move(line));
}

bool TKWAction::GetIsInteractive() {
  try {
    // A value that cannot be turned into a boolean throws, and the action then counts as not
    // interactive.
    return GetVariableValue("ISINTERACTIVE").ToBoolean();
  } catch (const std::exception&) {
    return false;
  }
}

// The base action defines no variables of its own. The caller owns the returned list and gets an
// empty one here, not null.
std::unique_ptr<TStringList> TKWAction::GetDefinedVariables() { return std::make_unique<TStringList>(); }

// The base action has no local variables. Answering false with the output untouched is what sends
// the readers above on to the namespace.
bool TKWAction::GetLocalVariableValue(const std::string&, TVariant&) { return false; }

bool TKWAction::GetLocalVariableValueAsString(const std::string&, std::string&) { return false; }

void TKWAction::ResetLocalVariblesForDesignTime() {
  // Resets this action first and then walks down the whole subtree; children that are not actions
  // are skipped.
  ResetLocalVariablesEx(false);
  for (const auto& child : children_) {
    if (auto* c = AsAction(child)) c->ResetLocalVariblesForDesignTime();
  }
}

// ---- Expressions.

std::string TKWAction::ExpandExpressionFunc(bool useDefaults, const std::shared_ptr<IVariableNameSpace>& nameSpace,
                                            const TAntiRecursionPtr& antiRecursion, const std::string& value,
                                            bool raiseExceptions) {
  if (value.empty()) return {};
  // This buffer is handed to ActionText as possible storage for its answer, which is then held by
  // reference. It has to live as long as text is in use, so do not move it into a narrower scope.
  std::string rewritten;
  const std::string& text = ActionText(value, rewritten);
  // Without variables (an action outside any project) there is nothing a text can refer to.
  if (!nameSpace && !MayHoldReferences(text)) return text;
  return useDefaults
             ? TExpressionExpander::ExpandExpressionDefault(GetProject(), nameSpace, text, antiRecursion, raiseExceptions)
             : TExpressionExpander::ExpandExpression(GetProject(), nameSpace, text, antiRecursion, raiseExceptions);
}

std::string TKWAction::ExpandExpression(const std::string& text, bool raiseExceptions) {
  if (text.empty()) return {};
  std::string rewritten;
  const std::string& actionText = ActionText(text, rewritten);
  // A text that refers to nothing comes back as it is: the namespace and the project are not
  // even looked up (the run expands every log title several times a step).
  if (!MayHoldReferences(actionText)) return actionText;
  // No recursion guard is passed, so nothing records which secrets were read. Callers that must
  // know use the overload with holdsSecret or ExpandExpressionNamingSecrets.
  return TExpressionExpander::ExpandExpression(GetProject(), GetVariableNameSpace(), actionText, nullptr,
                                               raiseExceptions);
}

std::string TKWAction::ExpandExpression(const std::string& text, bool raiseExceptions, bool& holdsSecret) {
  std::vector<std::string> secretNames;
  std::string expanded = ExpandExpressionNamingSecrets(text, raiseExceptions, secretNames);
  // The list starts empty for each call, so the flag speaks for this text alone and not for
  // earlier expansions.
  holdsSecret = !secretNames.empty();
  return expanded;
}

std::string TKWAction::ExpandExpressionNamingSecrets(const std::string& text, bool raiseExceptions,
                                                     std::vector<std::string>& secretNames) {
  if (text.empty()) return {};
  std::string rewritten;
  const std::string& actionText = ActionText(text, rewritten);
  // The early returns leave secretNames as it was. Names are only ever added, so a caller can
  // collect them over several texts with one list.
  if (!MayHoldReferences(actionText)) return actionText;
  const std::shared_ptr<IVariableNameSpace> nameSpace = GetVariableNameSpace();
  // Most texts read plain variables and no secret: the guard that would name none is not made.
  std::string expanded;
  if (nameSpace && TryExpandPlainTextReadingNoSecret(actionText, *nameSpace, expanded)) return expanded;
  // The guard notes the secrets while the expander reads variables, so it has to be created here
  // and kept until its names are copied below. If the expansion throws, the copy is not reached
  // and secretNames is unchanged.
  const TAntiRecursionPtr guard = TVariableAntiRecursion::Create();
  expanded = TExpressionExpander::ExpandExpression(GetProject(), nameSpace, actionText, guard, raiseExceptions);
  for (const auto& name : guard->GetSecretNames()) {
    // Keeps the list free of repeats: if it holds "ApiKey" and the guard reports "ApiKey" and
    // "DbPass", only "DbPass" is added.
    if (std::none_of(secretNames.begin(), secretNames.end(), [&](const std::string& known) { return SameText(known, name); })) {
      secretNames.push_back(name);
    }
  }
  return expanded;
}

std::string TKWAction::ExpandExpressionDefaults(const std::string& text, bool raiseExceptions) {
  return ExpandExpressionFunc(true, GetVariableNameSpace(), nullptr, text, raiseExceptions);
}

std::string TKWAction::SafeExpandExpression(const std::string& text, bool raiseExceptions, bool* settled,
                                            TPlainTextRecord* record) {
  // Both outputs get a definite state before the early returns: a text that is empty or refers to
  // nothing counts as settled and has an empty record.
  if (settled) *settled = true;
  if (record) record->Clear();
  if (text.empty()) return {};
  std::string rewritten;
  const std::string& expanded = ActionText(text, rewritten);
  if (!MayHoldReferences(expanded)) return expanded;
  // Telling whether the text settled costs the expander a note of every read: only on request.
  if (!settled) {
    // On this path record stays empty even when the caller passed one; it is filled only together
    // with settled.
    return TExpressionExpander::SafeExpandExpression(GetProject(), GetVariableNameSpace(), expanded, raiseExceptions);
  }
  return TExpressionExpander::SafeExpandExpression(GetProject(), GetVariableNameSpace(), expanded, raiseExceptions,
                                                   *settled, record);
}

std::string TKWAction::ExpandString(std::string_view text, bool raiseExceptions) {
  return ExpandExpression(std::string(text), raiseExceptions);
}

std::string TKWAction::ExpandStringWithDefaultValues(std::string_view text, bool raiseExceptions) {
  return ExpandExpressionDefaults(std::string(text), raiseExceptions);
}

std::string TKWAction::ExpandExpressionFromScript(const std::vector<TVariant>& arguments) {
  // One argument expands with exceptions raised, and a second argument overrides that. Any other
  // number of arguments gives the empty text and no error.
  if (arguments.size() == 1) return ExpandExpression(arguments[0].ToString(), true);
  if (arguments.size() == 2) return ExpandExpression(arguments[0].ToString(), arguments[1].ToBoolean());
  return {};
}

bool TKWAction::TryExpandExpression(const std::string& propertyName, const std::string& value, std::string& newValue,
                                    bool failIfBlank) {
  bool holdsSecret = false;
  return TryExpandExpression(propertyName, value, newValue, failIfBlank, holdsSecret);
}

bool TKWAction::TryExpandExpression(const std::string& propertyName, const std::string& value, std::string& newValue,
                                    bool failIfBlank, bool& holdsSecret) {
  std::vector<std::string> secretNames;
  const bool expanded = TryExpandExpressionNamingSecrets(propertyName, value, newValue, failIfBlank, secretNames);
  holdsSecret = !secretNames.empty();
  return expanded;
}

bool TKWAction::TryExpandExpressionNamingSecrets(const std::string& propertyName, const std::string& value,
                                                 std::string& newValue, bool failIfBlank,
                                                 std::vector<std::string>& secretNames) {
  try {
    // Exceptions are requested so that a failed expansion reaches the handlers below, where it
    // becomes a logged error and a false result. In that case newValue keeps its old content.
    newValue = ExpandExpressionNamingSecrets(value, true, secretNames);
    // By now newValue has already been overwritten with the empty text, so a caller must not count
    // on its old value after this failure.
    if (failIfBlank && newValue.empty()) {
      SendMessage(propertyName + " is empty", TStatusTag::Error);
      return false;
    }
    return true;
  } catch (const EAccessViolation& e) {
    SendMessage("Error expanding " + propertyName + " : " + e.Message(), TStatusTag::Error);
    // Only this kind of failure also logs a stack trace, and only when there is one to show.
    const std::string trace = GetStackTrace(false, false, false);
    if (!trace.empty()) SendMessage(trace, TStatusTag::Error);
  } catch (const std::exception& e) {
    SendMessage("Error expanding " + propertyName + " : " + e.what(), TStatusTag::Error);
  }
  return false;
}

// ---- Project services.

void TKWAction::SetRootObject(const std::shared_ptr<ISerializable>& root) {
  TSerializableObject::SetRootObject(root);
  // A reader gives every action of a project the same root.
  rootProject_ = ClassCast<IKWProject>(root);
}

std::shared_ptr<IKWProject> TKWAction::GetProject() const {
  // Readers give each object its tree's root; actions built in code find it through their
  // ancestors.
  if (auto project = rootProject_.lock()) return project;
  if (auto* parent = AsAction(GetParent())) return parent->GetProject();
  return nullptr;
}

std::string TKWAction::GetProjectFileName() const {
  auto project = GetProject();
  return project ? project->GetFileName() : std::string();
}

std::shared_ptr<IProjectObjectService> TKWAction::GetProjectObjectService() const {
  auto project = GetProject();
  return project ? project->GetProjectObjectService() : nullptr;
}

std::shared_ptr<IPropertySetService> TKWAction::GetPropertySetService() const {
  auto project = GetProject();
  return project ? project->GetPropertySetService() : nullptr;
}

std::shared_ptr<IKWFileSetService> TKWAction::GetFileSetService() const {
  auto project = GetProject();
  return project ? project->GetFileSetAPI() : nullptr;
}

int32_t TKWAction::GetPropSetID(const std::string& name) const {
  auto service = GetPropertySetService();
  // A script keeps this index and hands it back to GetPropSetValue together with the name. -1 is
  // the answer when there is no service.
  return service ? service->GetPropertySetIndex(name) : -1;
}

bool TKWAction::GetPropSetValue(const std::string& name, int32_t id, TVariant& value) const {
  auto service = GetPropertySetService();
  // A missing service is passed on as a null set, so it gives false just as a stale index does.
  return WrapNamedSet(service ? service->GetPropertySetByIndex(id) : nullptr, name, value);
}

int32_t TKWAction::GetFileSetID(const std::string& name) const {
  auto service = GetFileSetService();
  // Pairs with GetFileSetValue in the same way as the property set lookup above.
  return service ? service->GetFileSetIndex(name) : -1;
}

bool TKWAction::GetFileSetValue(const std::string& name, int32_t id, TVariant& value) const {
  auto service = GetFileSetService();
  return WrapNamedSet(service ? service->GetFileSetByIndex(id) : nullptr, name, value);
}

TCryptoAlgorithm TKWAction::GetProjectCryptoAlgorithm() const {
  auto project = GetProject();
  // An action outside a project uses Blowfish. Text encrypted there has to be decrypted under
  // Blowfish as well, since both directions take the algorithm from here.
  return project ? project->GetCryptoAlgorithm() : TCryptoAlgorithm::Blowfish;
}

// ---- Protected strings.

namespace {

using TCipherFunc = std::string (*)(TCryptoAlgorithm, std::string_view, std::string_view);

// Without a key, the algorithm's configured default; an algorithm other than the two gives
// the empty text.
std::string ApplyCipher(TCipherFunc cipher, TCryptoAlgorithm algorithm, const std::string& value,
                        const std::string& key) {
  // Empty text stays empty in both directions and never reaches the cipher.
  if (value.empty()) return {};
  if (algorithm != TCryptoAlgorithm::Blowfish && algorithm != TCryptoAlgorithm::AES256) return {};
  return cipher(algorithm, value, key.empty() ? DefaultCryptoPassword(algorithm) : key);
}

}  // namespace

std::string TKWAction::EncryptString(const std::string& value) const { return EncryptStringWithKey(value, {}); }

std::string TKWAction::DecryptString(const std::string& value) const { return DecryptStringWithKey(value, {}); }

std::string TKWAction::EncryptStringWithKey(const std::string& value, const std::string& key) const {
  // Tested before the algorithm is asked for, so an empty value does not cost a search for the
  // project.
  if (value.empty()) return {};
  return ApplyCipher(&TCryptoUtils::EncryptStringWithKey, GetProjectCryptoAlgorithm(), value, key);
}

std::string TKWAction::DecryptStringWithKey(const std::string& value, const std::string& key) const {
  if (value.empty()) return {};
  return ApplyCipher(&TCryptoUtils::DecryptStringWithKey, GetProjectCryptoAlgorithm(), value, key);
}

// ---- Dynamic properties.

void TKWAction::RegisterDynamicProperty(const std::string& name) {
  // Only published properties qualify, because saving and loading go through their text form. An
  // unknown name throws here, at registration, and not later during a run.
  const TPropertyInfo* property = ClassType().FindProperty(name);
  if (!property || !property->IsPublished()) {
    throw Exception("Cannot register dynamic property " + name + ". Property does not exist.");
  }
  // Registering goes through Extras(); the other methods test extras_ and treat a null one as no
  // registered names.
  std::vector<std::string>& names = Extras().dynamicPropertyNames;
  for (const auto& known : names) {
    // A second registration is ignored and the first spelling stays. That spelling is also the key
    // under which the value is persisted.
    if (SameText(known, name)) return;
  }
  names.push_back(name);
}

void TKWAction::UnRegisterDynamicProperty(const std::string& name) {
  if (!extras_) return;
  std::erase_if(extras_->dynamicPropertyNames, [&](const std::string& known) { return SameText(known, name); });
}

void TKWAction::ClearDynamicProperties() {
  if (extras_) extras_->dynamicPropertyNames.clear();
}

bool TKWAction::SaveDynamicProperties() {
  // Most actions persist nothing: they need not look for their project.
  if (!extras_ || extras_->dynamicPropertyNames.empty()) return true;
  auto project = GetProject();
  bool first = true;
  for (const auto& name : extras_->dynamicPropertyNames) {
    try {
      // These checks sit inside the try block so that they end as a logged message and a false
      // result, not as an exception in the caller.
      if (originalActionID_.Empty()) throw Exception("the action has no original action ID");
      if (!project) throw Exception("the action is not in a project");
      project->ProjectInfoActionPersistValue(originalActionID_.Text(), name,
                                             GetPropAsString(*this, ClassType().FindProperty(name)));
      // The description goes along once per save, after the first property has been stored.
      if (first) project->ProjectInfoActionPersistValue(originalActionID_.Text(), "Description", GetDescription());
      first = false;
    } catch (const std::exception& e) {
      SendMessage("Unable to persist property : " + name + " : " + e.what(), TStatusTag::Error);
      // The first failure ends the save. Properties stored before it remain stored; nothing is
      // rolled back.
      return false;
    }
  }
  return true;
}

void TKWAction::LoadDynamicProperties() {
  if (!extras_ || extras_->dynamicPropertyNames.empty()) return;
  auto project = GetProject();
  // Unlike saving, loading outside a project is silent and leaves the properties as they are.
  if (!project) return;
  for (const auto& name : extras_->dynamicPropertyNames) {
    const TPropertyInfo* property = ClassType().FindProperty(name);
    if (!property) continue;
    std::string value = project->ProjectInfoActionRetrieveValue(originalActionID_.Text(), name);
    // An empty answer is taken as nothing stored. The current value is then written back, so the
    // property's setter runs either way.
    if (value.empty()) value = GetPropAsString(*this, property);
    SetPropAsString(*this, property, value);
  }
}

void TKWAction::BeforeDeletion() {
  // Removes what SaveDynamicProperties stored, using the same original action ID as the key.
  if (auto project = GetProject()) project->ProjectInfoActionClearPersistValues(originalActionID_.Text());
}

}  // namespace quillon

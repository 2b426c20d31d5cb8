/*
 * Builds action-list parameters on top of ordinary variables. A parameter has a type of its own,
 * which SetParamType translates into the variable type of the base class. The collection keeps
 * parameters as variables of the base namespace and picks them out again by casting, so lookup,
 * listing, cloning and saving all work on that one store.
 */
#include "core/project/target_parameter.h"

#include "core/base/reflection/class_builder.h"
#include "core/base/variant.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TTargetParameter) {
  c.SerializeAs("target.arg");
  c.SerializeClassAlias("TKWActionListParameter");
  c.Property("Name", &TTargetParameter::GetName, &TTargetParameter::SetName);
  // Reachable as a property but not written to the file. GetAsVariant cannot be called on a const
  // object, hence the cast.
  c.Property("AsVariant", [](const TTargetParameter& p) { return const_cast<TTargetParameter&>(p).GetAsVariant(); },
             [](TTargetParameter& p, const TVariant& value) { p.SetAsVariant(value); })
      .Stored(false);
  c.Property("ParamType", &TTargetParameter::GetParamType, &TTargetParameter::SetParamType);
  c.Property("ReturnValueTo", &TTargetParameter::GetReturnValueToVariable, &TTargetParameter::SetReturnValueToVariable)
      .TypeName("TVariableName");
  c.Property("DisplayOrder", &TTargetParameter::GetDisplayOrder, &TTargetParameter::SetDisplayOrder);
  // Left out of the file when the parameter is a password.
  c.Property("DefaultValue", &TTargetParameter::GetDefaultValue, &TTargetParameter::SetDefaultValue)
      .Stored(&TTargetParameter::StoresDefaultValue);
}

namespace {

// For example, paFloat gives btDouble. A value outside the five cases keeps the variable type it
// had.
TVariableType VariableTypeOf(TTargetParamType type, TVariableType unchanged) {
  switch (type) {
    case paString: return btString;
    case paInteger: return btInteger;
    case paFloat: return btDouble;
    case paBoolean: return btBoolean;
    case paDateTime: return btDateTime;
  }
  return unchanged;
}

}  // namespace

TTargetParameter::TTargetParameter() {
  TCustomVariable::SetVariableScope(TVariableScope::vtParameters);
  // Matches the initial paString of FParamType, so both types agree from the start.
  SetVariableType(btString);
}

void TTargetParameter::SetParamType(TTargetParamType value) {
  FParamType = value;
  SetVariableType(VariableTypeOf(value, GetVariableType()));
}

std::string TTargetParameter::GetReturnValueToVariable() const {
  // The returned copy is made while the lock is held, so another thread cannot change the string
  // midway.
  std::lock_guard lock(FReturnLock);
  return FReturnValueTo;
}

void TTargetParameter::SetReturnValueToVariable(const std::string& value) {
  std::lock_guard lock(FReturnLock);
  FReturnValueTo = value;
}

void TTargetParameter::SetVariableScope(TVariableScope value) {
  TCustomVariable::SetVariableScope(value);
  // The last call decides: the scope passed to the base class ends as vtParameters, whatever value
  // came in.
  TCustomVariable::SetVariableScope(TVariableScope::vtParameters);
}

std::shared_ptr<IVariable> TTargetParameter::Clone() const {
  auto copy = std::make_shared<TTargetParameter>();
  // The fields declared in this class are copied one by one below, so a new field needs its own
  // line here. FParamType is set directly, because SetParamType would set the variable type again.
  copy->CopyFrom(*this);
  copy->FParamType = FParamType.load();
  copy->SetReturnValueToVariable(GetReturnValueToVariable());
  copy->FDisplayOrder = FDisplayOrder.load();
  return copy;
}

// ---- TTargetParametersCollection.

QUILLON_IMPLEMENT_CLASS(TTargetParametersCollection) {
  c.SerializeAs("target.args");
  c.SerializeAsAlias("actionlist.parameters");
  c.SerializeClassAlias("TKWActionListParametersCollection");
}

TTargetParametersCollection::TTargetParametersCollection() { SetName("TargetParameters"); }

// Parameters hold their namespace weakly; clearing first leaves none of them pointing here.
TTargetParametersCollection::~TTargetParametersCollection() { Clear(); }

std::shared_ptr<ITargetParameter> TTargetParametersCollection::AddNewParameter(const std::string& name) {
  auto parameter = std::make_shared<TTargetParameter>();
  parameter->SetName(name);
  AddVariable(std::static_pointer_cast<IVariable>(parameter));
  return parameter;
}

void TTargetParametersCollection::AddExistingParameter(const std::shared_ptr<ITargetParameter>& value) {
  if (!value) return;
  value->SetVariableScope(TVariableScope::vtParameters);
  AddVariable(std::static_pointer_cast<IVariable>(value));
}

void TTargetParametersCollection::RemoveParam(const std::shared_ptr<ITargetParameter>& value) {
  // Removal goes by name, so the object passed need not be the one held.
  if (value) RemoveVariable(value->GetName());
}

// A variable that has the name but is not a parameter gives null.
std::shared_ptr<ITargetParameter> TTargetParametersCollection::GetParamByName(std::string_view name) {
  return std::dynamic_pointer_cast<ITargetParameter>(GetVariable(name));
}

TTargetParameterList TTargetParametersCollection::ToList() {
  TTargetParameterList list;
  for (const auto& variable : Variables()) {
    if (auto parameter = std::dynamic_pointer_cast<ITargetParameter>(variable)) list.push_back(parameter);
  }
  return list;
}

std::shared_ptr<ITargetParametersCollection> TTargetParametersCollection::Clone() {
  auto copy = std::make_shared<TTargetParametersCollection>();
  for (const auto& parameter : ToList()) {
    // Clone returns a plain IVariable, so it is cast back. Variables that are not parameters do
    // not reach the copy, because ToList skips them.
    copy->AddExistingParameter(std::dynamic_pointer_cast<ITargetParameter>(parameter->Clone()));
  }
  copy->SetName("ClonedTargetParameters");
  return copy;
}

void TTargetParametersCollection::GetChildren(const TSerializeChildProc& proc) {
  // The base class's GetChildren is not called, so parameters are the only children handed out.
  for (const auto& parameter : ToList()) {
    if (auto child = std::dynamic_pointer_cast<ISerializable>(parameter)) proc(child);
  }
}

void TTargetParametersCollection::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  TSerializableObject::AddChildObject(child);
  if (auto parameter = std::dynamic_pointer_cast<ITargetParameter>(child)) AddExistingParameter(parameter);
}

// Goes through Clone, so this copy is named "ClonedTargetParameters" too.
std::shared_ptr<TVariableNamespace> TTargetParametersCollection::DoThreadSafeClone() {
  return std::dynamic_pointer_cast<TVariableNamespace>(Clone());
}

std::shared_ptr<TVariableNamespace> TTargetParametersCollection::NewInstance() const {
  return std::make_shared<TTargetParametersCollection>();
}

}  // namespace quillon

/*
 * Runs a page's binding table between an action's published properties and the named controls.
 * Controls must be added before the rows that name them are bound. Reading fills the controls and
 * then applies the enabling rules; writing goes through the same rows in the same order.
 */
#include "forms/pages/page_model.h"

#include <algorithm>

#include "core/actions/action_interfaces.h"
#include "core/base/reflection/class_info.h"
#include "core/base/reflection/property_info.h"

namespace quillon {
namespace {

TObject& ObjectOf(IKWAction& action) {
  // The cast is checked at run time, as an action may implement the interface without being a
  // TObject.
  auto* object = dynamic_cast<TObject*>(&action);
  if (!object) throw EKWException("The action publishes no properties");
  return *object;
}

const TPropertyInfo& PropertyOf(const TObject& object, const std::string& name) {
  const TPropertyInfo* property = object.ClassType().FindProperty(name);
  if (!property) {
    throw EKWException("Property " + name + " not found in class " + std::string(object.ClassName()));
  }
  return *property;
}

}  // namespace

void TPageModel::ReadActionData(IKWAction& action) {
  action_ = &action;
  const TObject& object = ObjectOf(action);
  for (const TPageBinding& binding : bindings_) {
    if (binding.Property.empty() || !binding.Converter.Read) continue;
    binding.Converter.Read(object, PropertyOf(object, binding.Property), Control(binding.Control));
  }
  // The rules run after the whole table is read, so a rule may look at a control that a later row
  // fills.
  UpdateActions();
}

void TPageModel::WriteActionData(IKWAction& action) {
  TObject& object = ObjectOf(action);
  for (const TPageBinding& binding : bindings_) {
    if (binding.Property.empty() || !binding.Converter.Write) continue;
    // A converter may raise on bad input; rows before it are then already stored and later ones
    // are not.
    binding.Converter.Write(object, PropertyOf(object, binding.Property), Control(binding.Control));
  }
}

void TPageModel::UpdateActions() {
  for (const TPageBinding& binding : bindings_) {
    // A rule that looks at another control's Enabled sees the new state for earlier rows and the
    // old one for later rows.
    if (binding.Enabled) Control(binding.Control).Enabled = binding.Enabled(*this);
  }
}

TControlState& TPageModel::Control(std::string_view name) {
  // Dropping const is allowed because this overload runs on a page that is not const.
  return const_cast<TControlState&>(std::as_const(*this).Control(name));
}

const TControlState& TPageModel::Control(std::string_view name) const {
  // The first control of that name wins, since AddControl does not refuse duplicates.
  const auto it = std::find_if(controls_.begin(), controls_.end(),
                               [name](const auto& control) { return control.first == name; });
  if (it == controls_.end()) throw EKWException("Page " + pageName_ + " has no control " + std::string(name));
  return it->second;
}

TControlState& TPageModel::AddControl(std::string name, TControlState initial) {
  controls_.emplace_back(std::move(name), std::move(initial));
  // The reference lasts until the next AddControl, which may move the controls in memory.
  return controls_.back().second;
}

void TPageModel::Bind(TPageBinding binding) {
  Control(binding.Control);  // a row naming no control is a fault of the page, found at once
  bindings_.push_back(std::move(binding));
}

// Null until an action has been read.
std::shared_ptr<IInterface> TPageModel::ActionInterface() const {
  // An alias that owns nothing: the editor, not the page, keeps the action alive.
  return action_ ? std::shared_ptr<IInterface>(std::shared_ptr<void>(), static_cast<IInterface*>(action_)) : nullptr;
}

}  // namespace quillon

/*
 * Turns variables and namespaces into descriptors that an expression can evaluate. Looking up a
 * name in a namespace builds a variable descriptor, whose constructor reads the variable at once
 * through ReadVariable and keeps the result; requests for its value and members then go to that
 * result. The namespace passes its anti-recursion object and masking flag on to the variables it
 * reads.
 */
#include "core/expr/variable_descriptors.h"

#include <memory>
#include <utility>

#include "core/base/exception.h"
#include "core/expr/boolean_descriptor.h"
#include "core/expr/datetime_descriptor.h"
#include "core/expr/number_descriptors.h"
#include "core/expr/text_descriptor.h"
#include "core/variables/anti_recursion.h"
#include "core/variables/step_secret_scope.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {

namespace {

// Secrets are settled before the type is looked at, so a string variable that holds a secret is
// masked just like a password. A masked read is reported to the anti-recursion object only; an
// unmasked one is also reported to TStepSecretScope, because the real value then goes on to the
// expression.
IDescriptorPtr ReadVariable(IVariable& variable, const TAntiRecursionPtr& antiRecursion, bool maskPasswords) {
  if (variable.GetHoldsSecret()) {
    if (antiRecursion) antiRecursion->NoteSecretRead(variable.GetName());
    // The same mask as the display expansion's plain reference, so a member chain tells
    // nothing either, not even the length.
    if (maskPasswords) return std::make_shared<TTextDescriptor>(std::string("*****"));
    TStepSecretScope::NoteSecretRead();
  }
  switch (variable.GetVariableType()) {
    case TVariableType::btVariant:
      // A variant that cannot become a string reads as empty text, without GetAsString being
      // called.
      return std::make_shared<TTextDescriptor>(
          variable.CanConvertToString() ? variable.GetAsString(antiRecursion, true) : std::string());
    case TVariableType::btString:
      return std::make_shared<TTextDescriptor>(variable.GetAsString(antiRecursion, true));
    case TVariableType::btInteger:
    case TVariableType::btDouble:
      // Integers take the same path as doubles, so an integer 3 is held as 3.0.
      return std::make_shared<TNumericDescriptor>(variable.GetAsVariant(antiRecursion, true).ToDouble());
    case TVariableType::btDateTime:
      return std::make_shared<TDateTimeDescriptor>(variable.GetAsVariant(antiRecursion, true).ToDouble());
    case TVariableType::btBoolean:
      return std::make_shared<TBooleanDescriptor>(variable.GetAsVariant(antiRecursion, true).ToBoolean());
    case TVariableType::btPassword:
      // Reached with masking off, or when the variable reports that it holds no secret.
      return std::make_shared<TTextDescriptor>(variable.GetAsString(antiRecursion, true));
  }
  // Reached only by a type value outside the ones listed above.
  return std::make_shared<TTextDescriptor>(std::string());
}

}  // namespace

TVariableDescriptor::TVariableDescriptor(std::shared_ptr<IVariable> variable, const TAntiRecursionPtr& antiRecursion,
                                         bool maskPasswords)
    : variable_(std::move(variable)) {
  // The parameter has been moved from, so the check and the read both use the member. The check
  // must come first because the read dereferences it.
  if (!variable_) throw EAssertionFailed("Assertion failure");
  actual_ = ReadVariable(*variable_, antiRecursion, maskPasswords);
}

std::string TVariableDescriptor::GetDescription() const { return variable_->GetComment(); }

// Asks the variable for its type on every call, while the value was fixed at creation.
std::string TVariableDescriptor::GetReturnTypeName() const {
  switch (variable_->GetVariableType()) {
    case TVariableType::btVariant: return "variant";
    case TVariableType::btString: return "string";
    case TVariableType::btInteger: return "integer";
    case TVariableType::btDouble: return "float";
    case TVariableType::btDateTime: return "datetime";
    case TVariableType::btBoolean: return "boolean";
    case TVariableType::btPassword: return "password";
  }
  return {};
}

TVariableNamespaceDescriptor::TVariableNamespaceDescriptor(std::shared_ptr<IVariableNameSpace> nameSpace,
                                                           TAntiRecursionPtr antiRecursion, bool maskPasswords)
    : nameSpace_(std::move(nameSpace)), antiRecursion_(std::move(antiRecursion)), maskPasswords_(maskPasswords) {
  if (!nameSpace_) throw EAssertionFailed("Assertion failure");
}

std::vector<std::string> TVariableNamespaceDescriptor::GetMemberNames() const {
  std::vector<std::string> names;
  for (const auto& variable : nameSpace_->Variables()) names.push_back(variable->GetName());
  return names;
}

TValue TVariableNamespaceDescriptor::GetValue() const { throw Exception("Namespace does not have a value."); }

bool TVariableNamespaceDescriptor::TryGetMember(std::string_view name, IDescriptorPtr& descriptor) {
  descriptor.reset();
  auto variable = nameSpace_->GetVariable(name);
  if (!variable) return false;
  // Each lookup makes a new descriptor and so reads the variable again. If that read raises,
  // descriptor stays null from the reset above.
  descriptor = std::make_shared<TVariableDescriptor>(std::move(variable), antiRecursion_, maskPasswords_);
  return true;
}

bool TVariableNamespaceDescriptor::TryGetValue(const IDescriptorPtr& descriptor,
                                               std::shared_ptr<IVariableNameSpace>& nameSpace) {
  nameSpace.reset();
  auto found = Supports<IVariableNameSpaceDescriptor>(descriptor);
  if (!found) return false;
  nameSpace = found->VariableNamespace();
  // A namespace descriptor that holds no namespace also gives false, so true means a non-null
  // pointer.
  return nameSpace != nullptr;
}

}  // namespace quillon

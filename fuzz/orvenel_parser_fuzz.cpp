// Feeds arbitrary text to the expression parser with a resolver that answers most names, so
// the fuzzer reaches objects, namespaces, members and calls. Parsing must never raise, crash
// or exhaust the stack, and every node it builds must lie inside the text.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/expr/dynamic_descriptor.h"
#include "core/expr/function_descriptor.h"
#include "core/expr/orvenel_parser.h"
#include "core/expr/text_descriptor.h"

namespace {

using quillon::IDescriptorPtr;
using N = quillon::TOrvenelASTNodeType;

// Names starting with "u" are unknown, "O" objects (members F, a function, and P), "N"
// namespaces; anything else is a text variable, whose members are the text members.
class PermissiveResolver : public quillon::IObjectTypeResolver {
 public:
  PermissiveResolver() : object_(std::make_shared<quillon::TDynamicDescriptor>()) {
    object_->RegisterMember("F", std::make_shared<quillon::TFunctionDescriptor>(
                                     nullptr, "string", [](const IDescriptorPtr&, const std::vector<std::string>&) {
                                       return quillon::TValue("f");
                                     }));
    object_->RegisterMember("P", std::make_shared<quillon::TTextDescriptor>("p"));
  }

  bool Resolve(std::string_view name, const std::shared_ptr<quillon::IVariableAntiRecursion>&, N& hint,
               IDescriptorPtr& descriptor) override {
    descriptor.reset();
    if (previous_ && previous_->TryGetMember(name, descriptor)) {
      hint = quillon::Supports<quillon::IFunctionDescriptor>(descriptor) ? N::FunctionExpression : N::ObjectProperty;
    } else if (name.empty() || name[0] == 'u') {
      return false;
    } else if (name[0] == 'O') {
      descriptor = object_;
      hint = N::ObjectName;
    } else if (name[0] == 'N') {
      descriptor = std::make_shared<quillon::TDynamicDescriptor>();
      hint = N::VariableNamespace;
      return true;
    } else {
      descriptor = std::make_shared<quillon::TTextDescriptor>(std::string(name));
      hint = N::VariableName;
    }
    previous_ = descriptor;
    return true;
  }
  void Reset() override { previous_.reset(); }
  void SetVariableNameSpace(const std::shared_ptr<quillon::IVariableNameSpace>&) override {}
  void PushState() override {
    stack_.push_back(previous_);
    previous_.reset();
  }
  void PopState() override {
    if (stack_.empty()) __builtin_trap();  // the parser pops only what it pushed
    previous_ = stack_.back();
    stack_.pop_back();
  }
  bool Balanced() const { return stack_.empty(); }

 private:
  std::shared_ptr<quillon::TDynamicDescriptor> object_;
  IDescriptorPtr previous_;
  std::vector<IDescriptorPtr> stack_;
};

void CheckInside(const quillon::TOrvenelNodePtr& node, int end) {
  const int start = node->GetStartOffset();
  if (start < 1 || start > end) __builtin_trap();
  const int stop = node->GetEndTextPosition().Offset();
  if (stop != -1 && (stop < start || stop > end)) __builtin_trap();
  for (const auto& child : node->GetChildNodes()) CheckInside(child, end);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto resolver = std::make_shared<PermissiveResolver>();
  quillon::TOrvenelParser parser(nullptr, resolver, nullptr);
  const auto result = parser.Parse(text);
  if (!resolver->Balanced() || result.GetAST() == nullptr) __builtin_trap();
  CheckInside(result.GetAST(), int(size) + 1);
  for (const auto& error : result.GetErrors()) (void)error.GetErrorDescription().size();
  return 0;
}

// Feeds arbitrary text to the expression expander and to an engine whose resolver accepts
// every name, so that every grammar path and every evaluation path is reached. Whatever the
// text, expansion answers with text or EInvalidExpressionException: anything else escaping,
// a crash or a hang is a fault. Seeds: fuzz/corpus/orvenel_expander.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/base/datetime.h"
#include "core/expr/dynamic_descriptor.h"
#include "core/expr/expression_engine.h"
#include "core/expr/expression_expander.h"
#include "core/expr/orvenel_resolver.h"
#include "core/expr/root_descriptor.h"
#include "core/expr/text_descriptor.h"
#include "core/variables/anti_recursion.h"
#include "core/variables/namespace.h"

namespace {

using namespace quillon;

// The real resolver first; a name it does not know becomes a text of that name, offered as
// whatever was asked for, so parsing always goes on past it.
class PermissiveResolver : public IObjectTypeResolver {
 public:
  PermissiveResolver(std::shared_ptr<IVariableNameSpace> nameSpace, std::shared_ptr<IRootDescriptor> root)
      : inner_(std::move(nameSpace), std::move(root), false) {}

  bool Resolve(std::string_view name, const std::shared_ptr<IVariableAntiRecursion>& antiRecursion,
               TOrvenelASTNodeType& hint, IDescriptorPtr& descriptor) override {
    const TOrvenelASTNodeType asked = hint;
    if (inner_.Resolve(name, antiRecursion, hint, descriptor)) return true;
    descriptor = std::make_shared<TTextDescriptor>(std::string(name));
    hint = asked == TOrvenelASTNodeType::Unknown || asked == TOrvenelASTNodeType::VariableNamespace
               ? TOrvenelASTNodeType::ObjectName
               : asked == TOrvenelASTNodeType::FunctionExpression ? TOrvenelASTNodeType::ObjectProperty : asked;
    return true;
  }
  void Reset() override { inner_.Reset(); }
  void SetVariableNameSpace(const std::shared_ptr<IVariableNameSpace>& nameSpace) override {
    inner_.SetVariableNameSpace(nameSpace);
  }
  void PushState() override { inner_.PushState(); }
  void PopState() override { inner_.PopState(); }

 private:
  TOrvenelResolver inner_;
};

struct World {
  World() {
    RegisterExpressionExpander();
    outer->SetName("Project");
    outer->SetNameSpaceScope(TVariableScope::vtProject);
    inner->SetName("Local");
    inner->SetParentNamespace(outer);
    auto add = [](TVariableNamespace& ns, const char* name, TVariableType type, const TVariant& value,
                  bool macro = false) {
      auto variable = ns.AddVariable(name, "", type, "", value.ToString(), false, macro, false, "", "");
      if (!macro) variable->SetAsVariant(value);
    };
    add(*outer, "A", TVariableType::btString, TVariant("alpha"));
    add(*outer, "B", TVariableType::btString, TVariant("%A%-$(A)"));
    add(*outer, "I", TVariableType::btInteger, TVariant(int64_t(42)));
    add(*outer, "F", TVariableType::btDouble, TVariant(2.5));
    add(*outer, "D", TVariableType::btDateTime, TVariant::FromDate(EncodeDate(2024, 2, 29)));
    add(*outer, "P", TVariableType::btPassword, TVariant("pw%"));
    add(*inner, "R", TVariableType::btString, TVariant("%R%"));
    add(*inner, "M", TVariableType::btString, TVariant("%B.ToUpper%"), true);
    add(*inner, "N", TVariableType::btString, TVariant("%A.SubString(1,%I%)%"));
    auto object = std::make_shared<TDynamicDescriptor>("Name");
    object->RegisterMember("Name", std::make_shared<TTextDescriptor>("object"));
    root->RegisterMember("Obj", object);
  }

  std::shared_ptr<TVariableNamespace> outer = std::make_shared<TVariableNamespace>();
  std::shared_ptr<TVariableNamespace> inner = std::make_shared<TVariableNamespace>();
  std::shared_ptr<TRootDescriptor> root = std::make_shared<TRootDescriptor>();
};

void Expect(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  const std::string text(reinterpret_cast<const char*>(data), size);

  auto guard = std::make_shared<TVariableAntiRecursion>();
  auto engine = std::make_shared<TExpressionEngine>(
      nullptr, std::make_shared<PermissiveResolver>(world.inner, world.root), world.inner, world.root, guard, false);
  IDescriptorPtr descriptor;
  std::string error;
  if (engine->TryExpand(text, guard, descriptor, error)) Expect(error.empty() && descriptor != nullptr);
  if (descriptor) {
    try {
      (void)descriptor->ToString();
    } catch (const Exception&) {
      // An object's value may refuse to be read (a namespace has none): reported, not a crash.
    }
  }
  Expect(guard->Depth() == 0);

  (void)TExpressionExpander::ExpandExpression(nullptr, world.inner, text, guard, false);
  (void)TExpressionExpander::SafeExpandExpression(nullptr, world.inner, text, guard, false);
  try {
    (void)TExpressionExpander::ExpandExpressionDefault(nullptr, world.inner, text, guard, true);
  } catch (const EInvalidExpressionException&) {
  }
  Expect(guard->Depth() == 0);
  return 0;
}

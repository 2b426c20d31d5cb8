// Parsing speed of property texts: a typical text with references, members and a call, and a
// 100-character text without references.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/names.h"
#include "core/expr/dynamic_descriptor.h"
#include "core/expr/function_descriptor.h"
#include "core/expr/orvenel_parser.h"
#include "core/expr/text_descriptor.h"

namespace {

using quillon::IDescriptorPtr;
using N = quillon::TOrvenelASTNodeType;

// Knows the variables A, B and C (texts) and the object Obj with a function Member, as the
// engine's resolver would answer for them.
class TableResolver : public quillon::IObjectTypeResolver {
 public:
  // The descriptors are built once and shared by all look-ups, so resolving a name hands out an
  // existing pointer and creates nothing.
  TableResolver() : object_(std::make_shared<quillon::TDynamicDescriptor>()) {
    object_->RegisterMember("Member", std::make_shared<quillon::TFunctionDescriptor>(
                                          nullptr, "string",
                                          [](const IDescriptorPtr&, const std::vector<std::string>&) {
                                            return quillon::TValue("m");
                                          }));
    for (const char* name : {"A", "B", "C"}) variables_[name] = std::make_shared<quillon::TTextDescriptor>(name);
  }
  // Names are looked up in the light of the one before: members of the previous descriptor come
  // first, then the object, then the variables. Resolving Obj gives ObjectName and remembers the
  // object, so Member after it is found there and gives FunctionExpression. An unknown name
  // returns false and leaves the remembered descriptor unchanged.
  bool Resolve(std::string_view name, const std::shared_ptr<quillon::IVariableAntiRecursion>&, N& hint,
               IDescriptorPtr& descriptor) override {
    descriptor.reset();
    if (previous_ && previous_->TryGetMember(name, descriptor)) {
      hint = quillon::Supports<quillon::IFunctionDescriptor>(descriptor) ? N::FunctionExpression : N::ObjectProperty;
    } else if (name == "Obj") {
      descriptor = object_;
      hint = N::ObjectName;
    } else if (auto it = variables_.find(name); it != variables_.end()) {
      descriptor = it->second;
      hint = N::VariableName;
    } else {
      return false;
    }
    // This is what links a chain together; without it a name after a dot would be looked up as if
    // it stood alone.
    previous_ = descriptor;
    return true;
  }
  void Reset() override { previous_.reset(); }
  void SetVariableNameSpace(const std::shared_ptr<quillon::IVariableNameSpace>&) override {}
  // Saves the chain in progress and starts an empty one, so that names in a nested expression are
  // not taken for members of the outer object.
  void PushState() override { stack_.push_back(std::exchange(previous_, nullptr)); }
  // Needs a matching PushState before it, since the stack is read without a check for being empty.
  void PopState() override {
    previous_ = stack_.back();
    stack_.pop_back();
  }

 private:
  std::shared_ptr<quillon::TDynamicDescriptor> object_;
  quillon::NameMap<IDescriptorPtr> variables_;
  IDescriptorPtr previous_;
  std::vector<IDescriptorPtr> stack_;
};

void Parse(benchmark::State& state, const std::string& text) {
  // One parser and one resolver serve all passes, so their construction is not timed. The null
  // recursion guard suits this resolver, which ignores that argument.
  quillon::TOrvenelParser parser(nullptr, std::make_shared<TableResolver>(), nullptr);
  for (auto _ : state) {
    auto result = parser.Parse(text);
    if (result.GetHasErrors()) state.SkipWithError("parse errors");
    benchmark::DoNotOptimize(result);
  }
}

void BM_ParseTypicalText(benchmark::State& state) {
  // The call's arguments mix a bare word, a quoted text with a space and a nested reference, so
  // the resolver's state has to survive an expression inside another. The doubled backslash is a
  // single one in the text.
  Parse(state, "Building %A% version %B.Length% into $(C)\\%Obj.Member(x, 'y z', %A.ToUpper%)%.zip");
}
BENCHMARK(BM_ParseTypicalText);

void BM_ParsePlainText100(benchmark::State& state) {
  const std::string text =
      "This property text holds no references at all, only words, commas and a full stop, one hundred char.";
  // Guards the length that the benchmark's name promises, should the text be edited.
  if (text.size() != 100) state.SkipWithError("text is not 100 characters");
  Parse(state, text);
}
BENCHMARK(BM_ParsePlainText100);

}  // namespace

#include "core/base/reflection/method_info.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/base/exception.h"
#include "core/base/interface.h"
#include "core/base/reflection/class_builder.h"

namespace quillon {
namespace {

QUILLON_ENUM(TCallColour, ccRed, ccGreen, ccBlue)

class TCallee : public TObject, public IInterface {
  QUILLON_CLASS(TCallee, TObject)
 public:
  TCallee() = default;
  TCallee(int32_t start, std::string name) : Total(start), Name(std::move(name)) {}

  void Add(int32_t value) { Total += value; }
  std::string Describe(const std::string& prefix, double ratio, bool flag) const {
    return prefix + ":" + std::to_string(Total) + ":" + (ratio > 1 ? "big" : "small") + (flag ? ":on" : ":off");
  }
  TCallColour Next(TCallColour c) { return TCallColour((int(c) + 1) % 3); }
  void Swap(int32_t& value) { value = -value; }
  std::shared_ptr<TCallee> Self() { return std::static_pointer_cast<TCallee>(Made); }
  static int32_t Twice(int8_t value) { return value * 2; }
  void Fail() { throw EListError("broken"); }

  int32_t Total = 0;
  std::string Name;
  std::shared_ptr<TCallee> Made;
};

QUILLON_IMPLEMENT_CLASS(TCallee) {
  c.Attribute(std::make_shared<ExposeMethodsAttribute>(false, true, true, "Fail"));
  c.Method("Add", &TCallee::Add).Params({"Value"});
  c.Method("Describe", &TCallee::Describe).Params({"Prefix", "Ratio", "Flag"}).Published();
  c.Method("Next", &TCallee::Next).Attribute(std::make_shared<MemberAliasAttribute>("Following"));
  c.Method("Swap", &TCallee::Swap).Protected();
  c.Method("Self", &TCallee::Self);
  c.Method("Twice", &TCallee::Twice);
  c.Method("Fail", &TCallee::Fail);
  c.Constructor<int32_t, std::string>().Params({"Start", "Name"});
  c.Property("Total", &TCallee::Total);
}

const TMethodInfo& MethodOf(std::string_view name) {
  const TMethodInfo* method = TCallee::StaticClass().FindMethod(name);
  EXPECT_NE(method, nullptr) << name;
  return *method;
}

TEST(MethodInfo, KindParametersAndResultAreDeducedFromTheMemberPointer) {
  const TMethodInfo& add = MethodOf("add");
  EXPECT_EQ(add.Kind(), TMethodKind::mkProcedure);
  EXPECT_EQ(add.Visibility(), TMemberVisibility::mvPublic);
  ASSERT_EQ(add.Params().size(), 1u);
  EXPECT_EQ(add.Params()[0].Name, "Value");
  EXPECT_EQ(add.Params()[0].Type.Name, "Integer");
  EXPECT_EQ(add.Params()[0].Type.Size, 4);
  EXPECT_FALSE(add.ResultType().has_value());

  const TMethodInfo& describe = MethodOf("Describe");
  EXPECT_EQ(describe.Kind(), TMethodKind::mkFunction);
  EXPECT_EQ(describe.Visibility(), TMemberVisibility::mvPublished);
  ASSERT_EQ(describe.Params().size(), 3u);
  EXPECT_EQ(describe.Params()[0].Flag, TParamFlag::pfConst);
  EXPECT_EQ(describe.Params()[1].Type.Kind, TTypeKind::tkFloat);
  EXPECT_EQ(describe.Params()[1].Type.Size, 8);
  EXPECT_EQ(describe.Params()[2].Type.Name, "Boolean");
  EXPECT_EQ(describe.Params()[2].Type.Size, 1);
  EXPECT_EQ(describe.ResultType()->Kind, TTypeKind::tkUString);

  EXPECT_EQ(MethodOf("Swap").Params()[0].Flag, TParamFlag::pfVar);
  EXPECT_EQ(MethodOf("Twice").Kind(), TMethodKind::mkClassFunction);
  EXPECT_EQ(MethodOf("Twice").Params()[0].Type.Size, 1);
  EXPECT_EQ(MethodOf("Next").ResultType()->Name, "TCallColour");
  EXPECT_EQ(MethodOf("Self").ResultType()->Kind, TTypeKind::tkClass);
  const TMethodInfo& create = MethodOf("Create");
  EXPECT_EQ(create.Kind(), TMethodKind::mkConstructor);
  EXPECT_EQ(create.Params()[1].Name, "Name");
  EXPECT_EQ(TCallee::StaticClass().FindMethod("Missing"), nullptr);
  EXPECT_EQ(TCallee::StaticClass().OwnMethods().size(), 8u);
}

TEST(MethodInfo, AttributesSitOnClassesAndMembers) {
  const auto* expose = FindAttribute<ExposeMethodsAttribute>(TCallee::StaticClass().Attributes());
  ASSERT_NE(expose, nullptr);
  EXPECT_EQ(expose->Excluded, "Fail");
  const auto* alias = FindAttribute<MemberAliasAttribute>(MethodOf("Next").Attributes());
  ASSERT_NE(alias, nullptr);
  EXPECT_EQ(alias->Alias, "Following");
  EXPECT_EQ(FindAttribute<MemberHideAttribute>(MethodOf("Next").Attributes()), nullptr);
}

TEST(MethodInfo, InvokersUnboxArgumentsAndBoxResults) {
  TCallee callee(1, "x");
  MethodOf("Add").Invoke(&callee, {TVariant(41)});
  EXPECT_EQ(callee.Total, 42);
  EXPECT_EQ(MethodOf("Describe").Invoke(&callee, {TVariant("p"), TVariant(2.5), TVariant(true)}).ToString(),
            "p:42:big:on");
  const TVariant next = MethodOf("Next").Invoke(&callee, {TVariant(2)});
  EXPECT_EQ(next.VarType(), varInteger);
  EXPECT_EQ(next.ToInteger(), 0);
  EXPECT_EQ(MethodOf("Twice").Invoke(nullptr, {TVariant(21)}).ToInteger(), 42);
  // A var parameter binds to a local: nothing is written back to the argument.
  std::vector<TVariant> args{TVariant(5)};
  MethodOf("Swap").Invoke(&callee, args);
  EXPECT_EQ(args[0].ToInteger(), 5);
  EXPECT_THROW(MethodOf("Fail").Invoke(&callee, {}), EListError);
  EXPECT_THROW(MethodOf("Add").Invoke(&callee, {}), EArgumentException);
  EXPECT_THROW(MethodOf("Add").Invoke(nullptr, {TVariant(1)}), EArgumentException);
}

TEST(MethodInfo, ConstructorsAndObjectResultsTravelAsDispatchValues) {
  const TVariant made = MethodOf("Create").Invoke(nullptr, {TVariant(7), TVariant("made")});
  ASSERT_EQ(made.VarType(), varDispatch);
  auto object = std::dynamic_pointer_cast<TCallee>(made.ToDispatch());
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->Total, 7);
  EXPECT_EQ(object->Name, "made");
  object->Made = object;
  EXPECT_EQ(MethodOf("Self").Invoke(object.get(), {}).ToDispatch(), made.ToDispatch());
  object->Made.reset();
}

}  // namespace
}  // namespace quillon

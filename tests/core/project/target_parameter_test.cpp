/*
 * Exercises a target's parameters and the namespace that holds them. A parameter is a variable
 * with a parameter type that decides its variable type, and a scope that can't be changed. The
 * collection finds parameters by name without regard to case and hands them out in sorted order.
 * Cloning is tested on both levels: a cloned parameter keeps its fields, and a cloned collection
 * has its own parameters and no parent.
 */
#include "core/project/target_parameter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quillon {
namespace {

// Pairs a parameter type with the variable type that setting it must produce.
struct TypeCase {
  TTargetParamType paramType;
  TVariableType variableType;
};

class TargetParameterType : public ::testing::TestWithParam<TypeCase> {};

// The default is already paString with btString, so the other four rows are the ones that show a
// change.
TEST_P(TargetParameterType, SetsTheVariableType) {
  TTargetParameter parameter;
  parameter.SetParamType(GetParam().paramType);
  EXPECT_EQ(parameter.GetParamType(), GetParam().paramType);
  EXPECT_EQ(parameter.GetVariableType(), GetParam().variableType);
}

INSTANTIATE_TEST_SUITE_P(All, TargetParameterType,
                         ::testing::Values(TypeCase{paString, btString}, TypeCase{paInteger, btInteger},
                                           TypeCase{paFloat, btDouble}, TypeCase{paBoolean, btBoolean},
                                           TypeCase{paDateTime, btDateTime}));

// Setting vtLocal is ignored without an error, and the scope stays vtParameters.
TEST(TargetParameter, StartsAsAStringParameterAndKeepsItsScope) {
  TTargetParameter parameter;
  EXPECT_EQ(parameter.GetParamType(), paString);
  EXPECT_EQ(parameter.GetVariableType(), btString);
  EXPECT_EQ(parameter.GetDisplayOrder(), 0);
  parameter.SetVariableScope(TVariableScope::vtLocal);
  EXPECT_EQ(parameter.GetVariableScope(), TVariableScope::vtParameters);
  // A value outside the type is kept but leaves the variable type alone.
  parameter.SetParamType(static_cast<TTargetParamType>(9));
  EXPECT_EQ(parameter.GetVariableType(), btString);
}

TEST(TargetParameter, ClonesCarryTheParameterFields) {
  TTargetParameter parameter;
  parameter.SetName("Mode");
  parameter.SetParamType(paInteger);
  parameter.SetReturnValueToVariable("RESULT");
  parameter.SetDisplayOrder(4);
  parameter.SetDefaultValue("12");
  // Clone returns a more general type, so the cast also checks that the copy is still a target
  // parameter and not a plain variable.
  auto copy = std::dynamic_pointer_cast<ITargetParameter>(parameter.Clone());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetName(), "Mode");
  EXPECT_EQ(copy->GetParamType(), paInteger);
  EXPECT_EQ(copy->GetReturnValueToVariable(), "RESULT");
  EXPECT_EQ(copy->GetDisplayOrder(), 4);
  EXPECT_EQ(copy->GetDefaultValue(), "12");
}

TEST(TargetParametersCollection, KeysParametersByNameRegardlessOfCase) {
  auto parameters = std::make_shared<TTargetParametersCollection>();
  EXPECT_EQ(parameters->GetName(), "TargetParameters");
  auto zeta = parameters->AddNewParameter("Zeta");
  auto alpha = parameters->AddNewParameter("alpha");
  EXPECT_EQ(parameters->GetParamByName("ZETA"), zeta);
  EXPECT_EQ(parameters->GetParamByName("other"), nullptr);
  // A namespace of another scope still holds parameters of scope vtParameters.
  EXPECT_EQ(zeta->GetVariableScope(), TVariableScope::vtParameters);
  std::vector<std::string> names;
  for (const auto& p : parameters->ToList()) names.push_back(p->GetName());
  // "Zeta" was added first, yet "alpha" leads: the order is by name without regard to case. A
  // plain byte comparison would put "Zeta" first, as capitals sort before small letters.
  EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Zeta"}));
  // "ALPHA" has the same key as "alpha", so the count stays at 2.
  parameters->AddNewParameter("ALPHA");
  EXPECT_EQ(parameters->ToList().size(), 2u);
  parameters->RemoveParam(zeta);
  // Removing null is accepted and changes nothing, so the count is 1 after both calls.
  parameters->RemoveParam(nullptr);
  EXPECT_EQ(parameters->ToList().size(), 1u);
}

// The clone has a name of its own and no parent, so a lookup in it can't reach the original's
// surrounding variables. Its parameters are new objects with the same values.
TEST(TargetParametersCollection, ClonesAreNamedAndUnchained) {
  auto parent = std::make_shared<TVariableNamespace>();
  auto parameters = std::make_shared<TTargetParametersCollection>();
  parameters->SetParentNamespace(parent);
  parameters->AddNewParameter("Mode")->SetDefaultValue("fast");
  auto clone = parameters->Clone();
  EXPECT_EQ(clone->GetName(), "ClonedTargetParameters");
  EXPECT_EQ(clone->GetParentNamespace(), nullptr);
  auto copy = clone->GetParamByName("mode");
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, parameters->GetParamByName("mode"));
  EXPECT_EQ(copy->GetDefaultValue(), "fast");
  // ThreadSafeClone returns another interface, hence the cast; its result must bear the same name
  // as that of Clone.
  EXPECT_EQ(std::dynamic_pointer_cast<ITargetParametersCollection>(parameters->ThreadSafeClone())->GetName(),
            "ClonedTargetParameters");
}

}  // namespace
}  // namespace quillon

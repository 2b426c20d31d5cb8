#include "core/actions/custom/environment_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/dispatch.h"

namespace quillon {
namespace {

std::vector<std::string> Entries(TCustomEnvironmentBlock& block) {
  std::vector<std::string> entries = block.Entries();
  return entries;
}

bool Has(TCustomEnvironmentBlock& block, const std::string& entry) {
  const auto entries = Entries(block);
  return std::find(entries.begin(), entries.end(), entry) != entries.end();
}

TEST(CustomEnvironmentBlock, NamesMatchExactlySoPathAndPATHAreTwoVariables) {
  auto block = std::make_shared<TCustomEnvironmentBlock>();
  block->Clear();
  block->AddOrSet("Path", "/a");
  block->AddOrSet("PATH", "/b");
  block->AddOrSet("Path", "/c");
  EXPECT_EQ(Entries(*block), (std::vector<std::string>{"Path=/c", "PATH=/b"}));
}

TEST(CustomEnvironmentBlock, WhatCountsAsAChange) {
  auto untouched = std::make_shared<TCustomEnvironmentBlock>();
  EXPECT_FALSE(untouched->PrivateGetIsAltered());
  auto lines = NewStringsObject();
  lines->SetText("QTEST_A=1\r\nno equals sign\r\nQTEST_B=x=y");
  untouched->SetEnvironment(lines);
  EXPECT_FALSE(untouched->PrivateGetIsAltered());
  EXPECT_TRUE(Has(*untouched, "QTEST_A=1"));
  EXPECT_TRUE(Has(*untouched, "QTEST_B=x=y"));

  auto removed = std::make_shared<TCustomEnvironmentBlock>();
  removed->RemoveVariable("QTEST_NO_SUCH_VARIABLE");
  EXPECT_TRUE(removed->PrivateGetIsAltered());
}

TEST(CustomEnvironmentBlock, ACopyOfTheProcessEnvironmentThatClearEmpties) {
  ::setenv("QTEST_ENV_BLOCK", "seen", 1);
  auto block = std::make_shared<TCustomEnvironmentBlock>();
  EXPECT_TRUE(Has(*block, "QTEST_ENV_BLOCK=seen"));
  block->Clear();
  EXPECT_EQ(block->PrivateGetEnvironmentVars()->GetText(), "");
  block->LoadCurrentEnvironmentBlock();
  EXPECT_TRUE(Has(*block, "QTEST_ENV_BLOCK=seen"));
  ::unsetenv("QTEST_ENV_BLOCK");
}

TEST(CustomEnvironmentBlock, ScriptsCallItsMembersByTheirExactNames) {
  auto block = std::make_shared<TCustomEnvironmentBlock>();
  IDispatch& dispatch = *block;
  const std::vector<std::pair<std::string, DISPID>> names = {
      {"Clear", 200},          {"LoadCurrentEnvironmentBlock", 201}, {"AddOrSet", 202},
      {"RemoveVariable", 203}, {"PrivateGetEnvironmentVars", 204},  {"PrivateGetIsAltered", 205},
      {"addorset", DISPID_UNKNOWN}, {"SetEnvironment", DISPID_UNKNOWN}};
  for (const auto& [name, id] : names) EXPECT_EQ(DispatchIdOfName(dispatch, name), id) << name;
  DispatchCall(dispatch, "Clear");
  DispatchCall(dispatch, "AddOrSet", {TVariant(std::string("QTEST")), TVariant(std::string("42"))});
  EXPECT_TRUE(DispatchCall(dispatch, "PrivateGetIsAltered").ToBoolean());
  EXPECT_EQ(Entries(*block), (std::vector<std::string>{"QTEST=42"}));
}

}  // namespace
}  // namespace quillon

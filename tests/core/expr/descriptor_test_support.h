// Helpers for descriptor tests: follow a member chain and read a result's text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/expr/descriptor.h"
#include "core/expr/function_descriptor.h"

namespace quillon::testing_support {

// One step of a chain: a member name and, for a call, its arguments.
struct Call {
  std::string name;
  std::vector<std::string> args = {};
  bool called = false;  // whether parentheses were written (arguments are set)
};

// The text of a member that must be a text, or "<missing>" when there is no such member.
inline std::string TextMember(IDescriptor& descriptor, const std::string& name) {
  IDescriptorPtr member;
  if (!descriptor.TryGetMember(name, member)) return "<missing>";
  EXPECT_EQ(member->GetObjectTypeName(), "string");
  return member->ToString();
}

// Follows the chain from start as the engine would; empty when a member does not exist.
inline IDescriptorPtr Follow(IDescriptorPtr start, const std::vector<Call>& chain) {
  IDescriptorPtr current = std::move(start);
  for (const Call& call : chain) {
    IDescriptorPtr next;
    if (!current->TryGetMember(call.name, next)) return nullptr;
    if (call.called) {
      auto function = Supports<IFunctionDescriptor>(next);
      EXPECT_NE(function, nullptr) << call.name << " is not a function";
      if (function) function->SetParameters(call.args);
    }
    current = next;
  }
  return current;
}

}  // namespace quillon::testing_support

// An action as file sets see it: expands by a table of texts (as written otherwise), logs
// what it is told, reports a stop after a given number of questions and answers variables
// from a table.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/variables/action_internal.h"
#include "core/base/variant.h"

namespace quillon::testing {

class FakeAction : public IKWActionInternal {
 public:
  struct Expansion {
    std::string PropertyName;
    std::string Value;
    bool FailIfBlank;
  };

  // Behaves as the base action does: a failure or, with failIfBlank, an empty result is
  // logged under the property name and answers false.
  bool TryExpandExpression(const std::string& propertyName, const std::string& value, std::string& newValue,
                           bool failIfBlank) override {
    expansions.push_back({propertyName, value, failIfBlank});
    if (auto failure = failures.find(value); failure != failures.end()) {
      messages.emplace_back("Error expanding " + propertyName + " : " + failure->second, TStatusTag::Error);
      return false;
    }
    auto it = texts.find(value);
    newValue = it == texts.end() ? value : it->second;
    if (failIfBlank && newValue.empty()) {
      messages.emplace_back(propertyName + " is empty", TStatusTag::Error);
      return false;
    }
    return true;
  }
  void SendMessage(std::string text, TStatusTag tag) override { messages.emplace_back(std::move(text), tag); }
  bool IsStopSignalled() override { return stopAfter >= 0 && ++stopQuestions > stopAfter; }
  TVariant GetVariableValue(const std::string& name) override {
    auto it = variables.find(name);
    return it == variables.end() ? TVariant(std::string()) : it->second;
  }

  std::map<std::string, std::string> texts;     // text -> its expansion
  std::map<std::string, std::string> failures;  // text -> error of a failed expansion
  std::map<std::string, TVariant> variables;
  int stopAfter = -1;  // -1: never
  int stopQuestions = 0;
  std::vector<Expansion> expansions;
  std::vector<std::pair<std::string, TStatusTag>> messages;
};

}  // namespace quillon::testing

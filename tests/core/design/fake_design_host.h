// What the design-time tests stand in for: the IDE's dialogs (recording each request and
// answering from a queue, then as told) and an expander with a few variables.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/string_list.h"
#include "core/design/file_dialogs.h"
#include "core/options/option_string_expand.h"

namespace quillon::testing {

class RecordingFileDialogs : public IFileDialogs {
 public:
  TFileDialogAnswer Show(const TFileDialogRequest& request) override {
    requests.push_back(request);
    if (answers.empty()) return answer;
    TFileDialogAnswer next = answers.front();
    answers.pop_front();
    return next;
  }
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override {
    queries.push_back({caption, prompt, value});
    if (queryAnswers.empty()) return false;
    const std::optional<std::string> next = queryAnswers.front();
    queryAnswers.pop_front();
    if (next) value = *next;
    return next.has_value();
  }
  void ShowVariableEditor() override { ++variableEditorShown; }

  struct Query {
    std::string caption, prompt, preset;
  };
  std::vector<TFileDialogRequest> requests;
  std::deque<TFileDialogAnswer> answers;  // taken first, one a dialog
  TFileDialogAnswer answer;               // once the queue is empty
  std::vector<Query> queries;
  std::deque<std::optional<std::string>> queryAnswers;  // nullopt: cancelled; empty queue: cancelled
  int variableEditorShown = 0;
};

// Installs the dialogs for one test and removes them after.
class ScopedFileDialogs {
 public:
  ScopedFileDialogs() : dialogs(std::make_shared<RecordingFileDialogs>()) { SetFileDialogs(dialogs); }
  ~ScopedFileDialogs() { SetFileDialogs(nullptr); }
  std::shared_ptr<RecordingFileDialogs> dialogs;
};

// Replaces "%name%" by the variable's value; lists the names of the updatable variables.
class FakeExpander : public IStringExpand {
 public:
  std::string ExpandString(std::string_view text, bool) override {
    std::string result(text);
    for (const auto& [name, value] : variables) {
      const std::string token = "%" + name + "%";
      for (std::size_t at = result.find(token); at != std::string::npos; at = result.find(token, at + value.size()))
        result.replace(at, token.size(), value);
    }
    return result;
  }
  std::string ExpandStringWithDefaultValues(std::string_view text, bool raise) override {
    return ExpandString(text, raise);
  }
  void GetVariablesList(TStringList& list, bool updatableOnly, TVariableScopes, bool includeTypeInfo,
                        TVariableTypes) override {
    lastUpdatableOnly = updatableOnly;
    lastIncludeTypeInfo = includeTypeInfo;
    for (const auto& [name, value] : variables) list.Add(name);
  }
  void GetVariablesNameDefaultValuePairs(TStringList&) override {}

  std::map<std::string, std::string> variables;
  bool lastUpdatableOnly = false;
  bool lastIncludeTypeInfo = true;
};

}  // namespace quillon::testing

// What the package-defined action tests start from: the engine started once, package files of
// JavaScript types written and loaded on demand, and actions started in a recording run
// context with variables of their own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/actions/custom/com_based_action.h"
#include "core/actions/custom/script_based_action.h"
#include "core/actions/custom/services_fixture.h"
#include "core/actions/fake_action_context.h"
#include "core/process/fake_process.h"
#include "core/process/process_interfaces.h"
#include "core/variables/variable_fixture.h"

namespace quillon::testing {

// A package-defined action of a kind whose variables a test gives it.
template <class Kind>
class TTestActionOf : public Kind {
 public:
  std::shared_ptr<IVariableNameSpace> Variables;
  std::shared_ptr<IVariableNameSpace> GetVariableNameSpace() override {
    return Variables ? Variables : Kind::GetVariableNameSpace();
  }
};
// A kind that runs programs, whose process a test may replace.
template <class Kind>
class TTestProgramActionOf : public TTestActionOf<Kind> {
 public:
  // Makes the process of every program run while set.
  static inline std::function<std::shared_ptr<IProcess>()> Processes;

 protected:
  std::shared_ptr<IProcess> NewProgramProcess() override {
    return Processes ? Processes() : Kind::NewProgramProcess();
  }
};
using TTestUserAction = TTestProgramActionOf<TKWScriptBasedAction>;

// A process that runs nothing and answers the exit code and the time-out a test sets; it keeps
// the time-out settings the action gave it.
class TTimedOutProcess final : public TFakeProcess {
 public:
  explicit TTimedOutProcess(uint32_t exitCode = 1, bool timedOut = true) {
    LastReturn = exitCode;
    TimedOut = timedOut;
  }
  uint32_t GetTimeout() const override { return timeout_; }
  void SetTimeout(uint32_t value) override { timeout_ = value; }
  bool GetTerminateOnTimeout() const override { return terminateOnTimeout_; }
  void SetTerminateOnTimeout(bool value) override { terminateOnTimeout_ = value; }

 private:
  uint32_t timeout_ = 0;
  bool terminateOnTimeout_ = false;
};
using TTestComAction = TTestProgramActionOf<TKWComBasedAction>;

struct TTypeSpec {
  std::string Name{};
  std::string ID{};
  std::string Base = "Standard Action";
  std::vector<std::pair<std::string, std::string>> Scripts{};  // name, JavaScript body
  std::string Properties{};                                    // <property> elements
  std::string Events{};                                        // <event> elements
  std::string DescriptionFormat = "{Action Name}";
  std::string Type = "Script";
  std::string Language = "JavaScript";
  std::string Extra{};  // further attributes of the action element
};

class UserActionTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    RegisterScriptBasedAction();
    variables_ = testing_support::MakeNamespace("Project", TVariableScope::vtProject);
  }
  void TearDown() override {
    for (auto& [action, context] : started_) action->EndAction(true);
    started_.clear();
    TTestUserAction::Processes = nullptr;
    SetUserActionImplClass(atRuntimeScript, {});
    SetUserActionImplClass(atComObject, {});
    ServicesTest::TearDown();
  }

  static std::string Cdata(const std::string& text) { return "<![CDATA[" + text + "]]>"; }

  static std::string ActionXml(const TTypeSpec& spec) {
    std::string xml = "<action name=\"" + spec.Name + "\" category=\"Test\" id=\"" + spec.ID +
                      "\" serialize-as=\"test." + spec.Name + "\" type=\"" + spec.Type + "\" base=\"" + spec.Base +
                      "\" language=\"" + spec.Language + "\" descriptionformat=\"" + spec.DescriptionFormat + "\" " +
                      spec.Extra + ">\n<properties>" + spec.Properties + "</properties>\n<events>" + spec.Events +
                      "</events>\n<scripts>\n";
    for (const auto& [name, body] : spec.Scripts) {
      xml += "<script name=\"" + name + "\" scripttype=\"0\"><scriptcode>" + Cdata(body) + "</scriptcode></script>\n";
    }
    return xml + "</scripts>\n</action>\n";
  }

  // Writes the package and loads it through the services; answers the file.
  std::string LoadPackage(const std::vector<TTypeSpec>& types, const std::string& fileName = "test.pkg",
                          const std::string& attributes = "") {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kwactionpackage name=\"Test\" kwversion=\"80\" " +
                      attributes + ">\n";
    for (const TTypeSpec& type : types) xml += ActionXml(type);
    xml += "</kwactionpackage>\n";
    const std::string file = folder_.Write(fileName, xml);
    services_->LoadPackages(folder_.Path(), false, false, file);
    return file;
  }

  // An action of the type, started in a new recording context.
  template <class A = TTestUserAction>
  std::shared_ptr<A> NewAction(const std::string& typeID) {
    auto action = std::make_shared<A>();
    action->Variables = variables_;
    action->SetActionTypeID(typeID);
    auto context = std::make_shared<TFakeActionContext>();
    action->StartAction(context);
    started_.emplace_back(action, context);
    return action;
  }
  std::shared_ptr<TFakeActionContext> ContextOf(const std::shared_ptr<TKWAction>& action) const {
    for (const auto& [started, context] : started_) {
      if (started == action) return context;
    }
    return nullptr;
  }
  std::vector<std::string> Messages(const std::shared_ptr<TKWAction>& action) const {
    return ContextOf(action)->Messages();
  }
  bool Logged(const std::shared_ptr<TKWAction>& action, const std::string& line) const {
    for (const std::string& message : Messages(action)) {
      if (message == line) return true;
    }
    ADD_FAILURE() << "not logged: " << line << "\nlogged:\n" << Joined(Messages(action));
    return false;
  }
  static std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
  }

  std::shared_ptr<IVariableNameSpace> variables_;
  std::vector<std::pair<std::shared_ptr<TKWAction>, std::shared_ptr<TFakeActionContext>>> started_;
};

}  // namespace quillon::testing

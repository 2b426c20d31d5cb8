// What package-model tests start from: the definition classes and the script engine provider
// registered, an engine class for a test language, and a default-script file of their own.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/actions/custom/register_custom_types.h"
#include "core/actions/custom/user_package_def.h"
#include "core/actions/default_action_scripts.h"
#include "core/base/string_list.h"
#include "core/ioc/core_ioc.h"
#include "core/scriptengines/engine/script_engine_provider.h"
#include "core/scripting/script_engine.h"
#include "core/utils/temp_folder.h"
#include "test_paths.h"

namespace quillon::testing {

// Frames scripts as "fn name(a,b)" ... "end fn", so tests can read what a header was made of.
class TTestLanguageClass final : public TKWScriptEngineClass {
 public:
  explicit TTestLanguageClass(std::string language) : language_(std::move(language)) {}
  // Null means no engine comes from this class: it supplies framing texts alone. Tests that need a
  // script checked or run must use a language with a real engine.
  std::shared_ptr<IInterface> Create() const override { return nullptr; }
  std::string EngineLanguage() const override { return language_; }
  bool CanBeCached() const override { return false; }
  std::string GetScriptFooter() const override { return "end proc"; }
  std::string GetScriptFunctionFooter() const override { return "end fn"; }
  std::string GetScriptHeader(const std::string&, const std::shared_ptr<IKWActionScriptParams>&, bool) const override {
    return {};
  }
  std::string GetActionDefScriptProcHeader(const std::string& name, const std::string& prefix,
                                           const TStringList& params) const override {
    // With prefix "On", name "Run" and parameters a and b this gives "proc OnRun(a,b)". Without
    // parameters the brackets stay, as in "proc OnRun()".
    return "proc " + prefix + name + "(" + Joined(params) + ")";
  }
  std::string GetActionDefScriptFunctionHeader(const std::string& name, const std::string& prefix,
                                               const TStringList& params) const override {
    return "fn " + prefix + name + "(" + Joined(params) + ")";
  }
  std::string GetCommentToken() const override { return "%%"; }

 private:
  static std::string Joined(const TStringList& params) {
    std::string text;
    // The comma depends on the text gathered so far, not on the index, so "a", "b" gives "a,b",
    // and an empty first name leaves no leading comma.
    for (const std::string& param : params) text += (text.empty() ? "" : ",") + param;
    return text;
  }
  std::string language_;
};

class PackageTest : public ::testing::Test {
 protected:
  // Once a suite: the container keeps registrations until the next suite starts afresh.
  static void SetUpTestSuite() {
    // The provider types must be registered before the last line of this method, which adds an
    // engine class to the provider.
    RegisterScriptEngineProviderTypes();
    custom_types::RegisterTypes();
    TCoreScripting::Provider()->RegisterEngineClass(std::make_shared<TTestLanguageClass>("TestLang"));
  }
  // The folder is set through a free function and so outlives the fixture object; TearDown clears
  // it after each test. A derived SetUp has to call this one, or default scripts are not looked up
  // in the fixtures.
  void SetUp() override { SetDefaultActionScriptsFolder(FixturesDir() + "/packages"); }
  void TearDown() override { SetDefaultActionScriptsFolder({}); }

  static std::shared_ptr<IKWUserActionPackageDef> NewPackage() {
    return TCoreIoC::Resolve<IKWUserActionPackageDef>();
  }
  static std::shared_ptr<IKWUserActionDef> NewAction() {
    return TCoreIoC::Resolve<IKWUserActionDef>();
  }
  static std::string Fixture(const std::string& name) { return FixturesDir() + "/packages/" + name; }

  // Names come in the action's own script order, so a comparison with a list checks the order too.
  static std::vector<std::string> ScriptNames(IKWUserActionDef& action) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < action.GetScriptCount(); ++i) names.push_back(action.GetScript(i)->GetName());
    return names;
  }
  static std::vector<std::string> ParamNames(IKWUserScriptDef& script) {
    std::vector<std::string> names;
    auto params = script.GetParams();
    for (int32_t i = 0; i < params->GetCount(); ++i) names.push_back(params->GetParam(i)->GetName());
    return names;
  }

  // GoogleTest builds a new fixture object for each test, so tests do not share this folder.
  TempFolder folder_;
};

}  // namespace quillon::testing

// Runs every tests/javascript/*.js file; each checks itself through the host's ok(cond, msg).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/scriptengines/javascript/js_engine.h"
#include "core/scriptengines/runtime/reg_scripting_runtime.h"
#include "core/scriptengines/vbscript/test_host.h"
#include "platform/activescript/active_script.h"
#include "test_paths.h"

namespace quillon::javascript {
namespace {

// The scripts lie in a folder beside the fixtures, so the path goes up one level first.
std::filesystem::path CorpusDir() {
  return std::filesystem::path(quillon::testing::FixturesDir()).parent_path() / "javascript";
}

std::vector<std::string> CorpusFiles() {
  std::vector<std::string> names;
  // With an error code, a missing folder gives an empty list instead of an exception. The list is
  // built before any test runs, where a throw would not count as one test's failure.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(CorpusDir(), ec))
    if (entry.path().extension() == ".js") names.push_back(entry.path().stem().string());
  // Directory order is unspecified; sorting keeps the order of the tests stable.
  std::sort(names.begin(), names.end());
  return names;
}

// Hands out the host object and keeps the text of every script error.
class TCorpusSite final : public IActiveScriptSite {
 public:
  explicit TCorpusSite(std::shared_ptr<IDispatch> host) : host_(std::move(host)) {}
  std::vector<std::string> errors;

  HRESULT GetLCID(uint32_t& lcid) override {
    lcid = 1033;
    return S_OK;
  }
  HRESULT GetItemInfo(std::string_view, uint32_t, std::shared_ptr<IDispatch>& item) override {
    // Any name is answered with the host, which is enough because the test adds a single item.
    item = host_;
    return S_OK;
  }
  HRESULT GetDocVersionString(std::string& version) override {
    version.clear();
    return S_OK;
  }
  HRESULT OnScriptTerminate() override { return S_OK; }
  HRESULT OnStateChange(TScriptState) override { return S_OK; }
  HRESULT OnScriptError(const std::shared_ptr<IActiveScriptError>& error) override {
    TExcepInfo info;
    error->GetExceptionInfo(info);
    uint32_t context = 0;
    uint32_t line = 0;
    int32_t column = 0;
    error->GetSourcePosition(context, line, column);
    errors.push_back(info.bstrDescription + " at line " + std::to_string(line + 1));
    return S_OK;
  }
  HRESULT OnEnterScript() override { return S_OK; }
  HRESULT OnLeaveScript() override { return S_OK; }

 private:
  std::shared_ptr<IDispatch> host_;
};

class JsCorpus : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { RegisterScriptingRuntime(); }
};

TEST_P(JsCorpus, PassesItsOwnChecks) {
  // Binary mode gives the engine the file's own line endings, unconverted.
  std::ifstream in(CorpusDir() / (GetParam() + ".js"), std::ios::binary);
  ASSERT_TRUE(in) << GetParam();
  std::stringstream text;
  text << in.rdbuf();
  auto host = std::make_shared<vbscript::testing::TestHost>();
  auto site = std::make_shared<TCorpusSite>(host);
  {
    auto engine = std::make_shared<TJavaScriptEngine>();
    ASSERT_EQ(engine->SetScriptSite(site), S_OK);
    ASSERT_EQ(engine->InitNew(), S_OK);
    // The global-members flag lets a script call ok(...) without writing Host in front. The item
    // is added before the engine starts and before any text is parsed.
    ASSERT_EQ(engine->AddNamedItem("Host", SCRIPTITEM_ISVISIBLE | SCRIPTITEM_GLOBALMEMBERS), S_OK);
    ASSERT_EQ(engine->SetScriptState(SCRIPTSTATE_STARTED), S_OK);
    // The return value is not needed: script errors arrive through the site and become test
    // failures below, after the engine is closed.
    engine->ParseScriptText(text.str(), "", 0, 0, 0, nullptr, nullptr);
    engine->Close();
  }
  for (const std::string& error : site->errors) ADD_FAILURE() << GetParam() << ": " << error;
  for (const std::string& failure : host->failures) ADD_FAILURE() << GetParam() << ": " << failure;
  // Without this, a script that never calls ok would pass.
  EXPECT_GT(host->checks, 0) << GetParam() << " checked nothing";
}

// The file's stem becomes part of the test name, so it may contain only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(JavaScript, JsCorpus, ::testing::ValuesIn(CorpusFiles()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace quillon::javascript

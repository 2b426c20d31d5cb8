#include "platform/activescript/script_language_base.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quillon {
namespace {

class TNoMembers final : public IDispatch {
 public:
  HRESULT GetTypeInfoCount(unsigned& count) override {
    count = 0;
    return S_OK;
  }
  HRESULT GetIDsOfNames(const std::vector<std::string>&, std::vector<DISPID>&) override { return DISP_E_UNKNOWNNAME; }
  HRESULT Invoke(DISPID, std::uint16_t, const TDispParams&, TVariant*, TExcepInfo*) override {
    return DISP_E_MEMBERNOTFOUND;
  }
};

// A language that only records what it is asked to do.
class TRecordingLanguage final : public TScriptLanguageBase {
 public:
  ~TRecordingLanguage() override { Close(); }

  HRESULT InitNew() override {
    open_ = true;
    SetInitialized();
    return S_OK;
  }
  HRESULT AddNamedItem(std::string_view, uint32_t) override { return S_OK; }
  HRESULT InterruptScriptThread(uint32_t, const TExcepInfo&, uint32_t) override { return S_OK; }

  std::vector<std::string> runs;
  std::vector<std::string> checks;
  int dispatchesMade = 0;
  int closes = 0;
  HRESULT runAnswer = S_OK;

 private:
  bool IsOpen() const override { return open_; }
  HRESULT Run(const std::string& code, uint32_t, uint32_t, TVariant* result, TExcepInfo*) override {
    runs.push_back(code);
    if (result) *result = TVariant(std::string("value of ") + code);
    return runAnswer;
  }
  HRESULT CheckSyntax(const std::string& code, uint32_t, TExcepInfo*) override {
    checks.push_back(code);
    return OLESCRIPT_E_SYNTAX;
  }
  std::shared_ptr<IDispatch> MakeScriptDispatch() override {
    ++dispatchesMade;
    return std::make_shared<TNoMembers>();
  }
  void CloseLanguage() override {
    if (open_) ++closes;
    open_ = false;
  }

  bool open_ = false;
};

HRESULT Parse(TScriptLanguageBase& language, const std::string& code, uint32_t flags = 0,
              TVariant* result = nullptr) {
  return language.ParseScriptText(code, "", 0, 0, flags, result, nullptr);
}

TEST(ScriptLanguageBase, NothingWorksBeforeInitNew) {
  TRecordingLanguage language;
  std::shared_ptr<IDispatch> dispatch;
  EXPECT_EQ(Parse(language, "x"), E_UNEXPECTED);
  EXPECT_EQ(language.SetScriptState(SCRIPTSTATE_STARTED), E_UNEXPECTED);
  EXPECT_EQ(language.GetScriptDispatch("", dispatch), E_UNEXPECTED);
}

TEST(ScriptLanguageBase, TextParsedBeforeTheStartRunsAtTheStartInItsOrder) {
  TRecordingLanguage language;
  language.InitNew();
  EXPECT_EQ(Parse(language, "first"), S_OK);
  EXPECT_EQ(Parse(language, "second"), S_OK);
  EXPECT_TRUE(language.runs.empty());
  EXPECT_EQ(language.SetScriptState(SCRIPTSTATE_STARTED), S_OK);
  EXPECT_EQ(language.runs, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(Parse(language, "third"), S_OK);  // once started, text runs at once
  EXPECT_EQ(language.runs.back(), "third");
}

TEST(ScriptLanguageBase, AnExpressionRunsAtOnceEvenBeforeTheStart) {
  TRecordingLanguage language;
  language.InitNew();
  TVariant result(1);
  EXPECT_EQ(Parse(language, "1+1", SCRIPTTEXT_ISEXPRESSION, &result), S_OK);
  EXPECT_EQ(language.runs, (std::vector<std::string>{"1+1"}));
  EXPECT_EQ(result.ToString(), "value of 1+1");
}

TEST(ScriptLanguageBase, ACheckOnlyParseIsNeitherKeptNorRun) {
  TRecordingLanguage language;
  language.InitNew();
  EXPECT_EQ(Parse(language, "bad(", SCRIPTTEXT_CHECKONLY), OLESCRIPT_E_SYNTAX);
  language.SetScriptState(SCRIPTSTATE_STARTED);
  EXPECT_EQ(language.checks, (std::vector<std::string>{"bad("}));
  EXPECT_TRUE(language.runs.empty());
}

TEST(ScriptLanguageBase, AnInterruptedBlockEndsTheStartAndTheRestIsDropped) {
  TRecordingLanguage language;
  language.InitNew();
  Parse(language, "first");
  Parse(language, "second");
  language.runAnswer = SCRIPT_E_INTERRUPTED;
  EXPECT_EQ(language.SetScriptState(SCRIPTSTATE_STARTED), SCRIPT_E_INTERRUPTED);
  EXPECT_EQ(language.runs, (std::vector<std::string>{"first"}));
}

TEST(ScriptLanguageBase, TheDispatchIsMadeOnceAndClosingEndsEverything) {
  TRecordingLanguage language;
  language.InitNew();
  std::shared_ptr<IDispatch> dispatch;
  language.GetScriptDispatch("", dispatch);
  std::shared_ptr<IDispatch> again;
  language.GetScriptDispatch("", again);
  EXPECT_EQ(language.dispatchesMade, 1);
  EXPECT_EQ(again, dispatch);
  Parse(language, "held back");
  EXPECT_EQ(language.SetScriptState(SCRIPTSTATE_CLOSED), S_OK);
  TScriptState state = SCRIPTSTATE_STARTED;
  language.GetScriptState(state);
  EXPECT_EQ(state, SCRIPTSTATE_CLOSED);
  EXPECT_EQ(language.closes, 1);
  EXPECT_TRUE(language.runs.empty());
}

}  // namespace
}  // namespace quillon

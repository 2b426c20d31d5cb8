// A script engine for tests of the host: it records what the host sends (items, texts, flags),
// reports an error at a chosen place, and answers one procedure that writes 7 to its first
// argument's by-reference holder.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/activescript/active_script.h"
#include "platform/activescript/script_engine_registry.h"
#include "platform/activescript/script_error_record.h"

namespace quillon::testing {

// Held by shared pointer outside the engine, so a test can read it after the engine is gone.
// Engines created under the same scope add to the same record.
struct RecordedScript {
  std::vector<std::pair<std::string, uint32_t>> items;
  std::vector<std::pair<std::string, uint32_t>> texts;
  // Argument lists as Invoke receives them; by the dispatch convention the last source argument
  // comes first.
  std::vector<std::vector<TVariant>> calls;
  // Parsing a text containing "fail" reports an error here (zero-based line, column).
  uint32_t errorLine = 2;
  int32_t errorColumn = 4;
  // Counts InitNew calls, which lets a test tell a reopened engine from one that stayed open.
  int opened = 0;
};

class TRecordingEngine final : public IActiveScript,
                               public IActiveScriptParse,
                               public IDispatch,
                               public std::enable_shared_from_this<TRecordingEngine> {
 public:
  explicit TRecordingEngine(std::shared_ptr<RecordedScript> record) : record_(std::move(record)) {}

  HRESULT InitNew() override {
    ++record_->opened;
    return S_OK;
  }
  HRESULT ParseScriptText(std::string_view code, std::string_view, uint32_t, uint32_t, uint32_t flags, TVariant* result,
                          TExcepInfo*) override {
    record_->texts.emplace_back(std::string(code), flags);
    // The text is recorded before this check, so a failing text is in the record too. The error
    // goes out through site_, so SetScriptSite has to come before any failing text.
    if (code.find("fail") != std::string_view::npos) {
      TExcepInfo info;
      info.bstrSource = "Recorder error";
      info.bstrDescription = "it failed";
      site_->OnScriptError(std::make_shared<TActiveScriptErrorRecord>(info, record_->errorLine, record_->errorColumn));
      return OLESCRIPT_E_SYNTAX;
    }
    if (result) *result = TVariant(true);
    return S_OK;
  }
  HRESULT SetScriptSite(const std::shared_ptr<IActiveScriptSite>& site) override {
    site_ = site;
    return S_OK;
  }
  HRESULT SetScriptState(TScriptState) override { return S_OK; }
  HRESULT GetScriptState(TScriptState& state) override {
    state = SCRIPTSTATE_STARTED;
    return S_OK;
  }
  HRESULT Close() override { return S_OK; }
  HRESULT AddNamedItem(std::string_view name, uint32_t flags) override {
    record_->items.emplace_back(std::string(name), flags);
    return S_OK;
  }
  // Hands out the engine itself as the script's dispatch, whatever item is named. shared_from_this
  // requires the engine to be owned by a shared_ptr, as the factory below arranges.
  HRESULT GetScriptDispatch(std::string_view, std::shared_ptr<IDispatch>& dispatch) override {
    dispatch = shared_from_this();
    return S_OK;
  }
  HRESULT InterruptScriptThread(uint32_t, const TExcepInfo&, uint32_t) override { return S_OK; }

  HRESULT GetTypeInfoCount(unsigned& count) override {
    count = 0;
    return S_OK;
  }
  HRESULT GetIDsOfNames(const std::vector<std::string>& names, std::vector<DISPID>& ids) override {
    ids.assign(names.size(), DISPID_UNKNOWN);
    // Just the first name decides, and its case matters. Further names keep DISPID_UNKNOWN even
    // when the call answers S_OK.
    if (names.empty() || names[0] != "OnTest") return DISP_E_UNKNOWNNAME;
    ids[0] = 1;
    return S_OK;
  }
  HRESULT Invoke(DISPID, uint16_t, const TDispParams& params, TVariant* result, TExcepInfo*) override {
    record_->calls.push_back(params.Args);
    // The front argument is the last one in the source, so for a sender and a key the 7 lands in
    // the key. The caller sees it because it shares the holder.
    if (!params.Args.empty() && params.Args.front().IsByRef()) *params.Args.front().RefCell() = TVariant(7);
    if (result) *result = TVariant("done");
    return S_OK;
  }

 private:
  std::shared_ptr<RecordedScript> record_;
  std::shared_ptr<IActiveScriptSite> site_;
};

// Registers the recorder under progId for the test's lifetime.
class RecordingEngineScope {
 public:
  explicit RecordingEngineScope(std::string progId = "TestLang.Recorder") : progId_(std::move(progId)) {
    // The factory captures the record and not this scope, so an engine that outlives the scope
    // still has a valid record to write to.
    auto record = record_;
    TScriptEngineRegistry::Register(progId_, [record] {
      return std::static_pointer_cast<IInterface>(std::make_shared<TRecordingEngine>(record));
    });
  }
  ~RecordingEngineScope() { TScriptEngineRegistry::Unregister(progId_); }
  RecordedScript& Record() { return *record_; }

 private:
  std::string progId_;
  std::shared_ptr<RecordedScript> record_ = std::make_shared<RecordedScript>();
};

}  // namespace quillon::testing

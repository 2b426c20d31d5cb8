// The VBScript language engine behind the script host: the interpreter with the host's
// named items, procedures handed out by name, errors reported with their line and column,
// and a stop flag any thread may set.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/activescript/active_script.h"

namespace quillon::vbscript {

class Interpreter;

class TVBScriptEngine final : public IActiveScript,
                              public IActiveScriptParse,
                              public std::enable_shared_from_this<TVBScriptEngine> {
 public:
  TVBScriptEngine();
  ~TVBScriptEngine() override;

  // IActiveScriptParse
  HRESULT InitNew() override;
  HRESULT ParseScriptText(std::string_view code, std::string_view itemName, uint32_t sourceContext,
                          uint32_t startingLine, uint32_t flags, TVariant* result, TExcepInfo* excepInfo) override;
  // IActiveScript
  HRESULT SetScriptSite(const std::shared_ptr<IActiveScriptSite>& site) override;
  HRESULT SetScriptState(TScriptState state) override;
  HRESULT GetScriptState(TScriptState& state) override;
  HRESULT Close() override;
  HRESULT AddNamedItem(std::string_view name, uint32_t flags) override;
  HRESULT GetScriptDispatch(std::string_view itemName, std::shared_ptr<IDispatch>& dispatch) override;
  HRESULT InterruptScriptThread(uint32_t threadId, const TExcepInfo& info, uint32_t flags) override;

  // Used by the script dispatch: runs call inside the engine's error handling, reporting a
  // script error to the site.
  template <class Call>
  HRESULT Guarded(uint32_t startingLine, TExcepInfo* excepInfo, Call&& call);
  Interpreter* GetInterpreter() const { return interpreter_.get(); }

 private:
  struct Pending {
    std::string code;
    uint32_t startingLine;
  };
  HRESULT Run(const std::string& code, uint32_t startingLine, uint32_t flags, TVariant* result, TExcepInfo* excepInfo);
  void Report(const std::string& source, const std::string& description, int line, int column,
              uint32_t startingLine, TExcepInfo* excepInfo);

  std::atomic<bool> interrupted_{false};
  std::unique_ptr<Interpreter> interpreter_;
  std::shared_ptr<IActiveScriptSite> site_;
  TScriptState scriptState_ = SCRIPTSTATE_UNINITIALIZED;
  std::vector<Pending> pending_;
  std::shared_ptr<IDispatch> scriptDispatch_;
};

// Registers "VBScript" with the engines by ProgID.
void RegisterVBScriptEngine();

}  // namespace quillon::vbscript

// The VBScript language engine behind the script host: the interpreter with the host's
// named items, procedures handed out by name, errors reported with their line and column,
// and a stop flag any thread may set.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "platform/activescript/script_language_base.h"

namespace quillon::vbscript {

class Interpreter;

class TVBScriptEngine final : public TScriptLanguageBase, public std::enable_shared_from_this<TVBScriptEngine> {
 public:
  TVBScriptEngine();
  ~TVBScriptEngine() override;

  HRESULT InitNew() override;
  HRESULT AddNamedItem(std::string_view name, uint32_t flags) override;
  HRESULT InterruptScriptThread(uint32_t threadId, const TExcepInfo& info, uint32_t flags) override;

  // Used by the script dispatch: runs call inside the engine's error handling, reporting a
  // script error to the site.
  template <class Call>
  HRESULT Guarded(uint32_t startingLine, TExcepInfo* excepInfo, Call&& call);
  Interpreter* GetInterpreter() const { return interpreter_.get(); }

 private:
  bool IsOpen() const override { return interpreter_ != nullptr; }
  HRESULT Run(const std::string& code, uint32_t startingLine, uint32_t flags, TVariant* result,
              TExcepInfo* excepInfo) override;
  HRESULT CheckSyntax(const std::string& code, uint32_t startingLine, TExcepInfo* excepInfo) override;
  std::shared_ptr<IDispatch> MakeScriptDispatch() override;
  void CloseLanguage() override;
  void Report(const std::string& source, const std::string& description, int line, int column,
              uint32_t startingLine, TExcepInfo* excepInfo);

  std::atomic<bool> interrupted_{false};
  std::unique_ptr<Interpreter> interpreter_;
};

// Registers "VBScript" with the engines by ProgID.
void RegisterVBScriptEngine();

}  // namespace quillon::vbscript

// What every script language engine does alike between the host's calls: the site, the state,
// text parsed before the start held back until it, and the one dispatch object of the global
// procedures. An engine adds its interpreter: running, syntax checks and letting go of it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/activescript/active_script.h"

namespace quillon {

class TScriptLanguageBase : public IActiveScript, public IActiveScriptParse {
 public:
  // IActiveScriptParse
  HRESULT ParseScriptText(std::string_view code, std::string_view itemName, uint32_t sourceContext,
                          uint32_t startingLine, uint32_t flags, TVariant* result, TExcepInfo* excepInfo) override;
  // IActiveScript
  HRESULT SetScriptSite(const std::shared_ptr<IActiveScriptSite>& site) override;
  HRESULT SetScriptState(TScriptState state) override;
  HRESULT GetScriptState(TScriptState& state) override;
  HRESULT Close() override;
  HRESULT GetScriptDispatch(std::string_view itemName, std::shared_ptr<IDispatch>& dispatch) override;

 protected:
  // Whether the interpreter is there: made by InitNew, gone after Close.
  virtual bool IsOpen() const = 0;
  // Runs text (an expression, with SCRIPTTEXT_ISEXPRESSION); SCRIPT_E_INTERRUPTED after a stop.
  virtual HRESULT Run(const std::string& code, uint32_t startingLine, uint32_t flags, TVariant* result,
                      TExcepInfo* excepInfo) = 0;
  // Compiles the text without keeping or running it; S_OK or OLESCRIPT_E_SYNTAX.
  virtual HRESULT CheckSyntax(const std::string& code, uint32_t startingLine, TExcepInfo* excepInfo) = 0;
  virtual std::shared_ptr<IDispatch> MakeScriptDispatch() = 0;
  // Lets go of the interpreter while the site is still there, for whatever it reports meanwhile.
  virtual void CloseLanguage() = 0;

  // For InitNew, once the interpreter is made.
  void SetInitialized() { scriptState_ = SCRIPTSTATE_INITIALIZED; }
  const std::shared_ptr<IActiveScriptSite>& Site() const { return site_; }

 private:
  struct Pending {
    std::string code;
    uint32_t startingLine;
  };

  std::shared_ptr<IActiveScriptSite> site_;
  TScriptState scriptState_ = SCRIPTSTATE_UNINITIALIZED;
  std::vector<Pending> pending_;
  std::shared_ptr<IDispatch> scriptDispatch_;
};

}  // namespace quillon

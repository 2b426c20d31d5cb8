// The global functions of an open JavaScript engine as a dispatch object: the host calls a
// script procedure by name; errors go to the engine's site.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/dispatch.h"

namespace quillon::javascript {

class TJavaScriptEngine;

class TJsScriptDispatch final : public IDispatch {
 public:
  explicit TJsScriptDispatch(std::weak_ptr<TJavaScriptEngine> engine) : engine_(std::move(engine)) {}

  HRESULT GetTypeInfoCount(unsigned& count) override {
    count = 0;
    return S_OK;
  }
  // A global function of the script; anything else is unknown.
  HRESULT GetIDsOfNames(const std::vector<std::string>& names, std::vector<DISPID>& ids) override;
  // A run-time error is reported to the site and answers DISP_E_EXCEPTION; an interrupted
  // call answers SCRIPT_E_INTERRUPTED.
  HRESULT Invoke(DISPID id, uint16_t flags, const TDispParams& params, TVariant* result,
                 TExcepInfo* excepInfo) override;
  TDispatchMemberKind GetMemberKind(DISPID) override { return TDispatchMemberKind::Method; }

 private:
  std::weak_ptr<TJavaScriptEngine> engine_;
  std::vector<std::string> names_;
};

}  // namespace quillon::javascript

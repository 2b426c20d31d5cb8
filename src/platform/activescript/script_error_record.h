// An error an engine hands its site: the exception record and the zero-based position.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/activescript/active_script.h"

namespace quillon {

class TActiveScriptErrorRecord final : public IActiveScriptError {
 public:
  // column -1: the engine knows no column.
  TActiveScriptErrorRecord(TExcepInfo info, uint32_t line, int32_t column, std::string lineText = {})
      : info_(std::move(info)), line_(line), column_(column), lineText_(std::move(lineText)) {}

  HRESULT GetExceptionInfo(TExcepInfo& info) override {
    info = info_;
    return S_OK;
  }
  HRESULT GetSourcePosition(uint32_t& sourceContext, uint32_t& line, int32_t& column) override {
    sourceContext = 0;
    line = line_;
    column = column_;
    return S_OK;
  }
  HRESULT GetSourceLineText(std::string& text) override {
    text = lineText_;
    return S_OK;
  }

 private:
  TExcepInfo info_;
  uint32_t line_;
  int32_t column_;
  std::string lineText_;
};

}  // namespace quillon

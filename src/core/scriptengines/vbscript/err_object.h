// The Err object: the last run-time error that "On Error Resume Next" let pass, with Raise
// and Clear.
#pragma once

#include <cstdint>
#include <string>

#include "core/scriptengines/vbscript/native_object.h"

namespace quillon::vbscript {

class ScriptError;

class ErrObject : public NativeObject {
 public:
  std::string ClassName() const override { return "ErrObject"; }
  bool Invoke(Interpreter& interpreter, const std::string& name, InvokeKind kind, std::vector<Value>& args,
              Value& result) override;

  void Set(const ScriptError& error);
  void Clear();
  int32_t Number() const { return number_; }
  const std::string& Description() const { return description_; }
  const std::string& Source() const { return source_; }

 private:
  int32_t number_ = 0;
  std::string description_;
  std::string source_;
  std::string helpFile_;
  int32_t helpContext_ = 0;
};

}  // namespace quillon::vbscript

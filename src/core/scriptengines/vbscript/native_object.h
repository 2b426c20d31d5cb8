// An object the interpreter itself provides (Err, RegExp and its matches, GetRef's procedure
// references): members are found by name and called with already evaluated arguments.
#pragma once

#include <string>
#include <vector>

#include "core/base/interface.h"
#include "core/scriptengines/vbscript/value.h"

namespace quillon::vbscript {

class Interpreter;

// How a member is reached: read or called for a value, called as a statement, assigned, Set.
enum class InvokeKind : uint8_t { Get, Call, Let, Set };

class NativeObject : public virtual IInterface {
 public:
  // The name TypeName answers.
  virtual std::string ClassName() const = 0;
  // An empty name is the default member. For Let and Set the value is the last argument.
  // False: the object has no such member (error 438).
  virtual bool Invoke(Interpreter& interpreter, const std::string& name, InvokeKind kind, std::vector<Value>& args,
                      Value& result) = 0;
  // The items For Each walks; false when the object is no collection (error 451).
  virtual bool Enumerate(std::vector<Value>& /*items*/) { return false; }
};

}  // namespace quillon::vbscript

// A host object for script tests: ok(cond, msg) records failed checks, fail(msg) raises a
// host error, echo(text) keeps the text; ids 1 to 3.
#pragma once

#include <string>
#include <vector>

#include "core/base/names.h"
#include "platform/dispatch/dispatch_object.h"

namespace quillon::vbscript::testing {

class TestHost : public TDispatchObject {
 public:
  std::vector<std::string> failures;
  std::vector<std::string> echoed;
  int checks = 0;

 protected:
  DISPID GetIDOfName(std::string_view name) override {
    if (SameText(name, "ok")) return 1;
    if (SameText(name, "fail")) return 2;
    if (SameText(name, "echo")) return 3;
    return DISPID_UNKNOWN;
  }
  bool InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) override {
    switch (id) {
      case 1:
        if (args.size() != 2) return false;
        ++checks;
        if (!args[0].ToBoolean()) failures.push_back(args[1].ToString());
        result = TVariant();
        return true;
      case 2: throw Exception(args.empty() ? std::string("host failure") : args[0].ToString());
      case 3:
        echoed.push_back(args.empty() ? std::string() : args[0].ToString());
        return true;
      default: return false;
    }
  }
  // All three are called, also by languages that read a bare property without a call.
  TDispatchMemberKind GetMemberKind(DISPID id) override {
    return id >= 1 && id <= 3 ? TDispatchMemberKind::Method : TDispatchMemberKind::Unknown;
  }
};

}  // namespace quillon::vbscript::testing

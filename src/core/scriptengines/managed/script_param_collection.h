// The engine's own parameter collection, handed to every host engine: the named values of one
// run in the order they were added, found by name ignoring case.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/scriptengines/managed/script_host_contract.h"

namespace quillon {

class TQLScriptParamCollection final : public IQLScriptParamCollection {
 public:
  void Add(const std::string& name, const TVariant& value) override;
  TVariant GetValue(std::string_view name) const override;
  int32_t GetCount() const override;
  std::shared_ptr<IQLScriptParam> GetItem(int32_t index) const override;
  bool SetValue(std::string_view name, const TVariant& value) override;

 private:
  std::vector<std::shared_ptr<IQLScriptParam>> FItems;
};

}  // namespace quillon

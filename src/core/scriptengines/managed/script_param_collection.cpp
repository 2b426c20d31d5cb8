#include "core/scriptengines/managed/script_param_collection.h"

#include "core/base/names.h"

namespace quillon {
namespace {

class TQLScriptParam final : public IQLScriptParam {
 public:
  TQLScriptParam(std::string name, TVariant value) : FName(std::move(name)), FValue(std::move(value)) {}
  std::string GetName() const override { return FName; }
  TVariant GetValue() const override { return FValue; }
  void SetValue(const TVariant& value) override { FValue = value; }

 private:
  std::string FName;
  TVariant FValue;
};

}  // namespace

void TQLScriptParamCollection::Add(const std::string& name, const TVariant& value) {
  FItems.push_back(std::make_shared<TQLScriptParam>(name, value));
}

TVariant TQLScriptParamCollection::GetValue(std::string_view name) const {
  for (const auto& item : FItems) {
    if (SameText(item->GetName(), name)) return item->GetValue();
  }
  return TVariant();
}

int32_t TQLScriptParamCollection::GetCount() const { return static_cast<int32_t>(FItems.size()); }

std::shared_ptr<IQLScriptParam> TQLScriptParamCollection::GetItem(int32_t index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return FItems[static_cast<std::size_t>(index)];
}

bool TQLScriptParamCollection::SetValue(std::string_view name, const TVariant& value) {
  for (const auto& item : FItems) {
    if (SameText(item->GetName(), name)) {
      item->SetValue(value);
      return true;
    }
  }
  return false;
}

}  // namespace quillon

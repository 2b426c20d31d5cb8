// A member function of a value (SubString, Round, Format, ...) as a descriptor: the engine
// hands it the call's arguments as texts, and asking for its value runs the function.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/expr/base_descriptor.h"

namespace quillon {

// Takes the descriptor the member was looked up on and the argument texts.
using TConstFunc = std::function<TValue(const IDescriptorPtr& source, const std::vector<std::string>& params)>;

class IFunctionDescriptor : public virtual IDescriptor {
 public:
  static constexpr std::string_view IID = "{9A1810E2-D4E3-4D4D-917F-07926BC72542}";
  virtual void SetParameters(std::vector<std::string> params) = 0;
  IFunctionDescriptor* AsFunctionDescriptor() override { return this; }
};

// Its type name is the return type it was made with. The function runs on every request for
// the value, nothing is kept between requests. While the result is text it offers the text
// members (Length, ToUpper, ToLower, Trim, TrimLeft, TrimRight, SubString), so calls chain; on
// any other result it has no members.
//
// A chain of calls (%A.Trim.ToUpper...%) may be as long as its text: its values are worked out
// once each, from the first call to the last, and it is taken apart link by link, so neither
// costs stack or time beyond the chain's length.
class TFunctionDescriptor : public TBaseDescriptor, public virtual IFunctionDescriptor {
 public:
  TFunctionDescriptor(IDescriptorPtr parent, std::string returnType, TConstFunc func);
  ~TFunctionDescriptor() override;
  TFunctionDescriptor(const TFunctionDescriptor&) = delete;
  TFunctionDescriptor& operator=(const TFunctionDescriptor&) = delete;

  void SetParameters(std::vector<std::string> params) override { params_ = std::move(params); }
  std::string GetObjectTypeName() const override { return returnType_; }
  std::vector<std::string> GetMemberNames() const override;
  TValue GetValue() const override;
  bool TryGetMember(std::string_view name, IDescriptorPtr& descriptor) override;
  std::string_view ClassName() const override { return "TFunctionDescriptor"; }

 private:
  IDescriptorPtr parent_;
  TConstFunc func_;
  std::vector<std::string> params_;
  std::string returnType_;
  // Made as a text member of a text result: its own result is text too, without asking.
  bool textResult_ = false;
  // This call's value while one request works along the chain; empty otherwise.
  mutable const TValue* chainValue_ = nullptr;
};

}  // namespace quillon

#include "core/scriptengines/vbscript/value.h"

#include "core/scriptengines/vbscript/script_error.h"

namespace quillon::vbscript {

Value Value::FromArray(std::shared_ptr<vbscript::Array> array) {
  Value v(VT::Array);
  v.ref_ = std::move(array);
  return v;
}

bool Value::IsNumber() const noexcept {
  switch (type_) {
    case VT::Empty: case VT::Integer: case VT::Long: case VT::Single: case VT::Double:
    case VT::Currency: case VT::Byte:
      return true;
    default:
      return false;
  }
}

vbscript::Array* Value::ArrayPtr() const noexcept {
  return type_ == VT::Array ? static_cast<vbscript::Array*>(ref_.get()) : nullptr;
}

std::shared_ptr<vbscript::Array> Value::SharedArray() const {
  if (type_ != VT::Array) return nullptr;
  return std::static_pointer_cast<vbscript::Array>(ref_);
}

vbscript::Array& Value::UniqueArray() {
  if (ref_.use_count() > 1) ref_ = std::make_shared<vbscript::Array>(*ArrayPtr());
  return *ArrayPtr();
}

namespace {

// The values waiting to be released by the outermost ReleaseValues of this thread.
thread_local std::vector<Value>* pendingReleases = nullptr;

}  // namespace

void ReleaseValues(std::vector<Value>& values) noexcept {
  if (pendingReleases) {
    for (Value& v : values)
      if (v.Ref()) pendingReleases->push_back(std::move(v));
    return;
  }
  std::vector<Value> queue;
  for (Value& v : values)
    if (v.Ref()) queue.push_back(std::move(v));
  pendingReleases = &queue;
  while (!queue.empty()) {
    Value last = std::move(queue.back());
    queue.pop_back();
  }
  pendingReleases = nullptr;
}

Array::~Array() { ReleaseValues(elements_); }

Array::Array(std::vector<int32_t> upperBounds, bool fixed) : fixed_(fixed) { Resize(std::move(upperBounds), false); }

int64_t Array::Offset(const std::vector<int64_t>& index) const noexcept {
  if (index.size() != upper_.size()) return -1;
  int64_t offset = 0;
  for (std::size_t i = 0; i < index.size(); ++i) {
    if (index[i] < 0 || index[i] > upper_[i]) return -1;
    offset = offset * (int64_t{upper_[i]} + 1) + index[i];
  }
  return offset;
}

void Array::Resize(std::vector<int32_t> upperBounds, bool preserve) {
  std::size_t count = upperBounds.empty() ? 0 : 1;
  for (int32_t bound : upperBounds) {
    if (bound < -1) throw ScriptError(9);
    count *= static_cast<std::size_t>(bound) + 1;
    if (count > kMaxArrayElements) throw ScriptError(7);
  }
  if (preserve && !upper_.empty()) {
    if (upperBounds.size() != upper_.size()) throw ScriptError(9);
    for (std::size_t i = 0; i + 1 < upper_.size(); ++i)
      if (upperBounds[i] != upper_[i]) throw ScriptError(9);
    // Only the last dimension changes, and it varies fastest... in our layout the first
    // index varies slowest, so each row of the last dimension is copied into place.
    const std::size_t oldRow = static_cast<std::size_t>(upper_.back()) + 1;
    const std::size_t newRow = static_cast<std::size_t>(upperBounds.back()) + 1;
    const std::size_t rows = oldRow == 0 ? 0 : elements_.size() / oldRow;
    std::vector<Value> next(count);
    for (std::size_t r = 0; r < rows; ++r)
      for (std::size_t c = 0; c < oldRow && c < newRow; ++c) next[r * newRow + c] = std::move(elements_[r * oldRow + c]);
    elements_ = std::move(next);
  } else {
    elements_.assign(count, Value());
  }
  upper_ = std::move(upperBounds);
}

}  // namespace quillon::vbscript

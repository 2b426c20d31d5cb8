/*
 * Keeps a message's name and parameter text behind one lock and offers scripts a getter and a
 * setter for each. A script name becomes its index in kMembers plus 200, and the invoke step
 * subtracts 200 again, so the array and the switch must change together. Each call locks for a
 * single field, so a name and parameters read one after the other may straddle a change.
 */
#include "core/actions/custom/context/custom_action_message.h"

#include <array>
#include <utility>

namespace quillon {

namespace {

constexpr DISPID kFirstMember = 200;
// In member-number order; looked up with letter case.
constexpr std::array<std::string_view, 4> kMembers = {"Get_Name", "Set_Name", "Get_Params", "Set_Params"};

}  // namespace

std::string TKWCustomActionMessageImpl::Get_Name() {
  std::lock_guard guard(lock_);
  return name_;
}

void TKWCustomActionMessageImpl::Set_Name(const std::string& value) {
  std::lock_guard guard(lock_);
  name_ = value;
}

std::string TKWCustomActionMessageImpl::Get_Params() {
  std::lock_guard guard(lock_);
  return params_;
}

void TKWCustomActionMessageImpl::Set_Params(const std::string& value) {
  std::lock_guard guard(lock_);
  params_ = value;
}

DISPID TKWCustomActionMessageImpl::GetIDOfName(std::string_view name) {
  for (size_t i = 0; i < kMembers.size(); ++i) {
    if (kMembers[i] == name) return kFirstMember + static_cast<DISPID>(i);
  }
  return DISPID_UNKNOWN;
}

bool TKWCustomActionMessageImpl::InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) {
  const std::string argument = args.empty() ? std::string() : args.front().ToString();
  switch (id - kFirstMember) {
    case 0: result = TVariant(Get_Name()); return true;
    // A setter called without an argument stores empty text.
    case 1: Set_Name(argument); return true;
    case 2: result = TVariant(Get_Params()); return true;
    case 3: Set_Params(argument); return true;
    default: return false;
  }
}

}  // namespace quillon

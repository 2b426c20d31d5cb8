/*
 * Wraps an engine environment block as a script object and records in altered_ whether a changing
 * call was made on it. Scripts reach it by name: GetIDOfName turns a member name into a number,
 * and InvokeMethodOrGet runs the method behind that number. The variables leave as one strings
 * object through PrivateGetEnvironmentVars and come back through SetEnvironment.
 */
#include "core/actions/custom/environment_block.h"

#include <array>

#include "core/base/string_list.h"
#include "core/base/variant.h"

namespace quillon {

namespace {

// Member numbers from 200, in this order; names match exactly.
constexpr std::array<std::string_view, 6> kEnvironmentMembers = {
    "Clear", "LoadCurrentEnvironmentBlock", "AddOrSet", "RemoveVariable", "PrivateGetEnvironmentVars",
    "PrivateGetIsAltered"};
// The position in kEnvironmentMembers decides the case in InvokeMethodOrGet: "RemoveVariable"
// stands at 3, so its number is 203 and case 3 runs it. Names and cases must be reordered
// together.
constexpr DISPID kFirstEnvironmentMember = 200;

// A missing argument counts as an empty string, so AddOrSet called with a name alone passes an
// empty value on to the block.
std::string EnvironmentArg(const std::vector<TVariant>& args, size_t index) {
  return index < args.size() ? args[index].ToString() : std::string();
}

}  // namespace

TCustomEnvironmentBlock::TCustomEnvironmentBlock() : block_(TEnvironmentBlockFactory::Create(TStringList())) {}

// The flag is set before the block acts, so a change that then fails still counts.
void TCustomEnvironmentBlock::Clear() {
  altered_ = true;
  block_->Clear();
}

void TCustomEnvironmentBlock::LoadCurrentEnvironmentBlock() {
  altered_ = true;
  block_->LoadCurrentEnvironmentBlock();
}

void TCustomEnvironmentBlock::AddOrSet(const std::string& name, const std::string& value) {
  altered_ = true;
  block_->AddOrSet(name, value);
}

void TCustomEnvironmentBlock::RemoveVariable(const std::string& name) {
  block_->RemoveVariable(name);
  altered_ = true;
}

// Puts CRLF between entries and none at the end: A=1 and B=2 give "A=1\r\nB=2". The text is a
// copy, so edits to the result reach block_ only through SetEnvironment.
std::shared_ptr<IStringsObject> TCustomEnvironmentBlock::PrivateGetEnvironmentVars() {
  auto strings = NewStringsObject();
  std::string text;
  for (const std::string& entry : block_->GetEnvironmentBlock()) {
    if (!text.empty()) text += "\r\n";
    text += entry;
  }
  strings->SetText(text);
  return strings;
}

// A null list is ignored, and altered_ keeps its value here.
void TCustomEnvironmentBlock::SetEnvironment(const std::shared_ptr<IStringsObject>& values) {
  if (!values) return;
  TStringList lines;
  lines.SetText(values->GetText());
  block_->ApplyValues(lines);
}

DISPID TCustomEnvironmentBlock::GetIDOfName(std::string_view name) {
  for (size_t i = 0; i < kEnvironmentMembers.size(); ++i) {
    if (kEnvironmentMembers[i] == name) return kFirstEnvironmentMember + static_cast<DISPID>(i);
  }
  return DISPID_UNKNOWN;
}

TDispatchMemberKind TCustomEnvironmentBlock::GetMemberKind(DISPID id) {
  const DISPID index = id - kFirstEnvironmentMember;
  return index >= 0 && static_cast<size_t>(index) < kEnvironmentMembers.size() ? TDispatchMemberKind::Method
                                                                                : TDispatchMemberKind::Unknown;
}

bool TCustomEnvironmentBlock::InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) {
  switch (id - kFirstEnvironmentMember) {
    case 0: Clear(); return true;
    case 1: LoadCurrentEnvironmentBlock(); return true;
    case 2: AddOrSet(EnvironmentArg(args, 0), EnvironmentArg(args, 1)); return true;
    case 3: RemoveVariable(EnvironmentArg(args, 0)); return true;
    case 4: result = TVariant::FromDispatch(PrivateGetEnvironmentVars()); return true;
    case 5: result = TVariant(PrivateGetIsAltered()); return true;
    default: return false;
  }
}

}  // namespace quillon

/*
 * Keeps the child's variables as NAME=VALUE entries in one list and copies them into a vector on
 * request. Edits mark the list as changed, and the vector is rebuilt at the next request after
 * that, so repeated requests return the same stored data. The factory loads the inherited entries
 * first and applies the caller's values second, which lets the caller's values win.
 */
#include "core/process/environment_block.h"

#include "core/base/trim.h"
#include "platform/child_process.h"

namespace quillon {

TEnvBlock::TEnvBlock() {
  // On Linux "Path" and "PATH" are two variables.
  variables_.SetCaseSensitive(true);
  variables_.SetNameValueSeparator('=');
}

void TEnvBlock::Clear() {
  variables_.Clear();
  changed_ = true;
}

void TEnvBlock::LoadCurrentEnvironmentBlock() {
  Clear();
  for (std::string& entry : InheritedEnvironment()) {
    if (!IsBlankText(entry)) variables_.Add(std::move(entry));
  }
}

void TEnvBlock::AddOrSet(std::string_view name, std::string_view value) {
  const int index = variables_.IndexOfName(name);
  if (index >= 0) {
    variables_.SetString(index, variables_.Names(index) + "=" + std::string(value));
  } else {
    variables_.Add(std::string(name) + "=" + std::string(value));
  }
  changed_ = true;
}

void TEnvBlock::ApplyValues(const TStringList& values) {
  for (const std::string& line : values) {
    // Only the first "=" separates, so "OPTS=a=b" sets OPTS to "a=b".
    const std::size_t separator = line.find('=');
    if (separator == std::string::npos) continue;
    AddOrSet(std::string_view(line).substr(0, separator), std::string_view(line).substr(separator + 1));
  }
}

void TEnvBlock::RemoveVariable(std::string_view name) {
  const int index = variables_.IndexOfName(name);
  if (index >= 0) variables_.Delete(index);
  changed_ = true;
}

const std::vector<std::string>& TEnvBlock::GetEnvironmentBlock() {
  if (changed_) {
    // The returned reference is to data_ itself, so a later rebuild changes what an earlier caller
    // still holds.
    data_.assign(variables_.begin(), variables_.end());
    changed_ = false;
  }
  return data_;
}

std::string TEnvBlock::GetEnvironmentBlockText() { return variables_.Text(); }

std::shared_ptr<IEnvironmentBlock> TEnvironmentBlockFactory::Create(const TStringList& values) {
  auto block = std::make_shared<TEnvBlock>();
  block->LoadCurrentEnvironmentBlock();
  block->ApplyValues(values);
  return block;
}

}  // namespace quillon

#include "plugins/file/registry/kw_registry.h"

#include <vector>

namespace quillon {

namespace {

std::string InvalidType(const std::string& name) { return "Invalid data type for '" + name + "'"; }

}  // namespace

bool TKWRegistry::OpenKey(const std::string& key, bool canCreate) {
  open_ = store_.KeyExists(Root(), key) || (canCreate && store_.CreateKey(Root(), key));
  path_ = open_ ? key : std::string();
  return open_;
}

bool TKWRegistry::ValueExists(const std::string& name) {
  TRegistryValue value;
  return open_ && store_.ReadValue(Root(), path_, name, value);
}

bool TKWRegistry::HasSubKeys() {
  std::vector<std::string> names;
  return open_ && store_.SubKeyNames(Root(), path_, names) && !names.empty();
}

uint32_t TKWRegistry::ReadDWord(const std::string& name) {
  TRegistryValue value;
  if (!open_ || !store_.ReadValue(Root(), path_, name, value)) {
    throw ERegistryException("Failed to get data for '" + name + "'");
  }
  if (value.Type != REG_DWORD || value.Data.size() != 4) throw ERegistryException(InvalidType(name));
  uint32_t number = 0;
  for (int i = 3; i >= 0; --i) number = (number << 8) | static_cast<unsigned char>(value.Data[std::size_t(i)]);
  return number;
}

std::string TKWRegistry::ReadString(const std::string& name) {
  TRegistryValue value;
  if (!open_ || !store_.ReadValue(Root(), path_, name, value)) return {};
  if (value.Type != REG_SZ && value.Type != REG_EXPAND_SZ) throw ERegistryException(InvalidType(name));
  std::string text = std::move(value.Data);
  // The text ends at its first null, as a reader of the registry sees it.
  if (const std::size_t end = text.find('\0'); end != std::string::npos) text.resize(end);
  return text;
}

void TKWRegistry::Write(const std::string& name, uint32_t type, std::string data) {
  if (!open_ || !store_.WriteValue(Root(), path_, name, TRegistryValue{type, std::move(data)})) {
    throw ERegistryException("Failed to set data for '" + name + "'");
  }
}

void TKWRegistry::WriteDWord(const std::string& name, uint32_t value) {
  std::string data(4, '\0');
  for (std::size_t i = 0; i < 4; ++i) data[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  Write(name, REG_DWORD, std::move(data));
}

void TKWRegistry::WriteString(const std::string& name, const std::string& value) {
  Write(name, REG_SZ, value + '\0');
}

void TKWRegistry::WriteExpandString(const std::string& name, const std::string& value) {
  Write(name, REG_EXPAND_SZ, value + '\0');
}

bool TKWRegistry::DeleteValue(const std::string& name) { return open_ && store_.DeleteValue(Root(), path_, name); }

bool TKWRegistry::DeleteCurrentKeyTree() {
  if (!open_) return false;
  open_ = false;
  return store_.DeleteKey(Root(), path_, true);
}

}  // namespace quillon

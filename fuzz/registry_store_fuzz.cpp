// Feeds arbitrary bytes to the file-backed registry store as the file of the current user's root,
// then reads every key and value through the store, as the registry actions would. A file that
// cannot be read must fail with ERegistryStoreError; one that can must keep everything it holds
// when the store next rewrites it.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/registry_store.h"

namespace {

using namespace quillon;

constexpr TRegistryRoot kRoot = TRegistryRoot::CurrentUser;

// Every key below the path, depth first, as "key" lines and "value" lines with type and bytes.
void Walk(IRegistryStore& store, const std::string& path, std::vector<std::string>& out) {
  out.push_back("key " + path);
  std::vector<std::string> names;
  if (!store.ValueNames(kRoot, path, names)) __builtin_trap();  // the key was just listed
  for (const std::string& name : names) {
    TRegistryValue value;
    if (!store.ReadValue(kRoot, path, name, value)) __builtin_trap();
    out.push_back("value " + name + " " + std::to_string(value.Type) + " " + value.Data);
  }
  if (!store.SubKeyNames(kRoot, path, names)) __builtin_trap();
  for (const std::string& name : names) Walk(store, path.empty() ? name : path + "\\" + name, out);
}

const std::string& Folder() {
  static const std::string folder = [] {
    char name[] = "/tmp/registry_store_fuzz.XXXXXX";
    if (::mkdtemp(name) == nullptr) abort();
    return std::string(name);
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string file = Folder() + "/HKEY_CURRENT_USER.store";
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
  auto store = NewFileRegistryStore(Folder(), Folder() + "/machine");
  std::vector<std::string> before;
  try {
    Walk(*store, "", before);
  } catch (const ERegistryStoreError&) {
    return 0;  // a file the store does not recognise, named in the message
  }
  // A change rewrites the whole file: what was there must read back as it was.
  if (store->KeyExists(kRoot, "FuzzMarker")) return 0;
  const TRegistryValue marker{REG_DWORD, std::string("\x01\x00\x00\x00", 4)};
  if (!store->WriteValue(kRoot, "FuzzMarker", "Mark", marker)) __builtin_trap();
  if (!store->DeleteKey(kRoot, "FuzzMarker", true)) __builtin_trap();
  std::vector<std::string> after;
  Walk(*store, "", after);
  if (after != before) __builtin_trap();
  return 0;
}

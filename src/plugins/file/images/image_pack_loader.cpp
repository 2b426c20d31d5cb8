#include <dlfcn.h>

#include <mutex>
#include <string>

#include "core/base/exception.h"
#include "plugins/file/images/image_errors.h"
#include "plugins/file/images/image_pack.h"

namespace quillon {
namespace {

std::mutex& PackMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& PackFolder() {
  static std::string folder;
  return folder;
}

// The folder of the file that holds this code: the file package, beside which the module is built.
std::string OwnFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&SetImagePackFolder), &info) == 0 || !info.dli_fname) return ".";
  const std::string self = info.dli_fname;
  const std::size_t at = self.find_last_of('/');
  return at == std::string::npos ? "." : self.substr(0, at);
}

}  // namespace

void SetImagePackFolder(const std::string& folder) {
  std::lock_guard lock(PackMutex());
  PackFolder() = folder;
}

IImagePack& ImagePack() {
  std::lock_guard lock(PackMutex());
  static IImagePack* pack = nullptr;
  if (pack) return *pack;
  const std::string folder = PackFolder().empty() ? OwnFolder() : PackFolder();
  const std::string module = folder + "/" + kImagePackModule;
  // The module stays loaded for the life of the process, as the libraries it starts expect.
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) throw EImagePackError("Cannot open the image library " + module + ": " + dlerror());
  auto entry = reinterpret_cast<TQuillonImagePackEntry>(dlsym(handle, kImagePackEntry));
  if (!entry) throw EImagePackError("The image library " + module + " has no entry " + kImagePackEntry);
  pack = entry();
  return *pack;
}

}  // namespace quillon

#include "core/utils/product_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>

#include "platform/make_folders.h"
#include "platform/special_folders.h"

namespace quillon {

namespace {

std::string InFolder(std::string folder, std::string_view name) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  folder += name;
  return folder;
}

std::string UserProductFile(std::string_view name) {
  return InFolder(InFolder(SpecialFolderPath(TSpecialFolder::UserSettings), kProductFolderName), name);
}

// The folder of the running program, with a trailing "/"; empty when it cannot be read.
std::string ProgramFolder() {
  char path[PATH_MAX + 1] = {};
  ssize_t length = ::readlink("/proc/self/exe", path, PATH_MAX);
  if (length <= 0) return {};
  std::string text(path, std::size_t(length));
  return text.substr(0, text.rfind('/') + 1);
}

}  // namespace

std::string GetProductIniFileName() {
  const std::string maker = InFolder(SpecialFolderPath(TSpecialFolder::MachineSettings), kMakerFolderName);
  return InFolder(InFolder(maker, kProductFolderName), "Tessera5.ini");
}

std::string GetProductUserIniFileName() { return UserProductFile("Tessera5.ini"); }

std::string GetKWUserVariablesIniFileName() { return UserProductFile("UserVariables.ini"); }

std::string GetUserPersistentVarFile() { return UserProductFile("PersistentVars.xml"); }

std::string GetDefaultProjectDir() {
  std::string documents = SpecialFolderPath(TSpecialFolder::Documents);
  std::string folder = documents.empty() ? ProgramFolder() + "Projects/" : InFolder(documents, "Tessera Projects/");
  if (folder.empty() || folder.front() != '/') return {};
  return MakeFolders(folder.substr(0, folder.size() - 1)) ? folder : std::string();
}

bool CanOpenFileForWriting(const std::string& fileName) {
  int fd = ::open(fileName.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool IsKilnworksINIWritable() {
  static const bool writable = CanOpenFileForWriting(GetProductIniFileName());
  return writable;
}

}  // namespace quillon

/*
 * Turns sizes, paths and option flags into size texts, image folders and file system masks. The
 * functions keep no state, so a result depends on the arguments alone. CreateISOFileSystems and
 * BurnCDFileSystems make the requested masks, and PlanFileSystems reduces such a mask to what can
 * be written, with a message when UDF is dropped or refused.
 */
#include "plugins/cdburner/image_rules.h"

#include <algorithm>

#include "core/base/names.h"
#include "plugins/cdburner/disc/disc_image.h"

namespace quillon {

namespace {

constexpr int64_t kMB = 1024 * 1024;

bool IsDriveStart(const std::string& path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

}  // namespace

std::string ImageSizeMessage(int64_t size) {
  if (size <= kMB) return "Image Size is : " + std::to_string(size / 1024) + "KB";
  return "Image Size is : " + std::to_string(size / kMB) + "MB";
}

// The limit itself still fits: with 700, a size of 734003200 bytes passes and one more byte gives
// the message, which then shows 700MB twice because the division rounds down.
std::optional<std::string> ImageTooBigMessage(int64_t size, int64_t maxImageSizeMB) {
  if (maxImageSizeMB * kMB >= size) return std::nullopt;
  return "Image Size is too big : " + std::to_string(size / kMB) + "MB - Max set at " +
         std::to_string(maxImageSizeMB) + "MB";
}

// For C:/Work/Docs/a.txt with base c:\work, the folder is C:\Work\Docs\, removing the base leaves
// \Docs\, and the result is \Docs.
std::string FileSetDestination(const std::string& file, const std::string& baseDir) {
  std::string path = file;
  std::replace(path.begin(), path.end(), '/', '\\');
  std::string base = baseDir;
  std::replace(base.begin(), base.end(), '/', '\\');
  const std::size_t slash = path.rfind('\\');
  std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  if (!base.empty()) {
    const std::size_t at = LowerAscii(folder).find(LowerAscii(base));
    if (at != std::string::npos) folder.erase(at, base.size());
  }
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  if (IsDriveStart(folder)) folder.erase(0, folder.size() > 2 && folder[2] == '\\' ? 3 : 2);
  while (!folder.empty() && folder.front() == '\\') folder.erase(0, 1);
  return folder.empty() ? std::string() : "\\" + folder;
}

// UDF takes the place of ISO 9660 here, so udf without joliet asks for UDF alone, which
// PlanFileSystems fails; the mask of BurnCDFileSystems keeps ISO 9660 and so gets only the
// warning.
uint32_t CreateISOFileSystems(bool joliet, bool udf) {
  return (joliet ? disc_file_systems::kJoliet : 0) | (udf ? disc_file_systems::kUDF : disc_file_systems::kISO9660);
}

uint32_t BurnCDFileSystems(bool joliet, bool udf) {
  return disc_file_systems::kISO9660 | (joliet ? disc_file_systems::kJoliet : 0) |
         (udf ? disc_file_systems::kUDF : 0);
}

TFileSystemPlan PlanFileSystems(uint32_t requested) {
  TFileSystemPlan plan;
  const uint32_t others = requested & (disc_file_systems::kISO9660 | disc_file_systems::kJoliet);
  if (requested & disc_file_systems::kUDF) {
    if (!others) {
      plan.Fails = true;
      plan.Tag = TStatusTag::Error;
      plan.Message = "UDF file systems cannot be created on this platform";
      return plan;
    }
    plan.Tag = TStatusTag::Warning;
    plan.Message = "UDF file systems cannot be created on this platform; the image has none";
  }
  // A request that names no file system also ends up with ISO 9660.
  plan.Built = others | disc_file_systems::kISO9660;
  return plan;
}

}  // namespace quillon

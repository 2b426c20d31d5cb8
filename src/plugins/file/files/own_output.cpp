#include "plugins/file/files/own_output.h"

#include <algorithm>

namespace quillon {

void TOwnOutput::SetTarget(const std::string& folder) {
  target_ = folder;
  targetKnown_ = false;
  lastFolder_.clear();
}

void TOwnOutput::Add(const std::string& folder) {
  TFileIdentity identity;
  if (files_.GetIdentity(folder, identity) == 0 && !Known(identity)) folders_.push_back(identity);
  lastFolder_.clear();
}

bool TOwnOutput::Known(const TFileIdentity& identity) {
  if (!targetKnown_ && !target_.empty()) {
    TFileIdentity target;
    if (files_.GetIdentity(target_, target) == 0) {
      targetKnown_ = true;
      if (std::find(folders_.begin(), folders_.end(), target) == folders_.end()) folders_.push_back(target);
    }
  }
  return std::find(folders_.begin(), folders_.end(), identity) != folders_.end();
}

bool TOwnOutput::Holds(const std::string& folder) {
  TFileIdentity identity;
  return files_.GetIdentity(folder, identity) == 0 && Known(identity);
}

bool TOwnOutput::Contains(const std::string& path) {
  const size_t cut = path.rfind('/');
  if (cut == std::string::npos) return false;
  const std::string folder = path.substr(0, cut);
  if (!lastFolder_.empty() && folder == lastFolder_) return lastAnswer_;
  bool inside = false;
  for (std::string above = folder; !inside;) {
    inside = Holds(above.empty() ? "/" : above);
    const size_t up = above.rfind('/');
    if (up == std::string::npos || above.empty()) break;
    above.resize(up);
  }
  lastFolder_ = folder;
  lastAnswer_ = inside;
  return inside;
}

}  // namespace quillon

#include "core/actions/image_manager.h"

#include <array>
#include <utility>

namespace quillon {

std::string_view StatusImageResourceName(TKWImageType image) {
  static constexpr std::array<std::string_view, kStatusImageCount> kNames = {
      "BUILD",       "ACTIONLIST",         "STATUSRUNNING",      "STATUSCOMPLETE",
      "STATUSERROR", "STATUSERRORIGNORED", "STATUSSKIPPED",      "TEXTNODE",
      "BREAKPOINT",  "DISABLEDBREAKPOINT", "CURRENTBREAKPOINT",  "WARNING",
      "ProgramOutput", "OtherMessages",    "ExecuteCondition"};
  const auto index = static_cast<size_t>(image);
  return index < kNames.size() ? kNames[index] : std::string_view{};
}

int TActionImageList::Add(TBitmap image) {
  images_.push_back(std::move(image));
  return Count() - 1;
}

bool TActionImageList::Replace(int index, TBitmap image) {
  if (index < 0 || index >= Count()) return false;
  images_[static_cast<size_t>(index)] = std::move(image);
  return true;
}

const TBitmap& TActionImageList::Image(int index) const {
  static const TBitmap kNone;
  if (index < 0 || index >= Count()) return kNone;
  return images_[static_cast<size_t>(index)];
}

}  // namespace quillon

// The registry's image list, shared by the editors' action trees and the run display: the
// status images first, then one slot per action type that has an icon.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/base/interface.h"
#include "core/base/reflection/enum_info.h"
#include "core/graphics/bitmap.h"

namespace quillon {

class TClassInfo;
class TKWAction;

// The status images in image-list order: a member's ordinal is its image index.
QUILLON_ENUM(TKWImageType, aiBuild, aiActionList, aiStatusRunning, aiStatusCompleted, aiStatusError,
             aiStatusErrorIgnored, aiStatusSkipped, aiTextNode, aiBreakPoint, aiDisabledBreakPoint,
             aiCurrentBreakPoint, aiWarning, aiProgramOutput, aiOtherMessages, aiExecuteCondition)

inline constexpr int kStatusImageCount = aiExecuteCondition + 1;

// The resource a status image is kept under in the engine's own resources.
std::string_view StatusImageResourceName(TKWImageType image);

// A list of 16 by 16 image slots. Pictures are drawn only by an IDE host; elsewhere a slot
// holds an empty bitmap, and what matters is its index.
class TActionImageList {
 public:
  static constexpr int kImageSize = 16;

  int Count() const noexcept { return static_cast<int>(images_.size()); }
  // Answers the index of the new slot.
  int Add(TBitmap image);
  // Overwrites the slot at index; false when index is not a slot.
  bool Replace(int index, TBitmap image);
  // The picture of a slot; an empty bitmap for an index outside the list.
  const TBitmap& Image(int index) const;

 private:
  std::vector<TBitmap> images_;
};

class ICoreActionImageManager : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{6AEE2671-3E05-42D4-B7DE-BD26B0416DD8}";

  // key: an action type ID, or the class name of a type without one. -1 when unknown.
  virtual int GetImageIndexByTypeID(const std::string& key) const = 0;
  virtual int GetImageIndexByClass(const TClassInfo& actionClass) const = 0;
  virtual int GetImageIndexByName(const std::string& key) const = 0;
  // Sets the action's image index from the class that implements it.
  virtual void UpdateActionImage(TKWAction& action) const = 0;
  virtual const TActionImageList& GetImageList() const = 0;
  virtual int GetStatusImageIndex(TKWImageType image) const = 0;
};

}  // namespace quillon

// A medium's last session read by the session reader: its tree, which the image of the next
// session imports so that the new session shows the old files beside the new ones.
#pragma once

#include <cstdint>

#include "plugins/cdburner/disc/disc_image.h"
#include "plugins/cdburner/disc/isofs_library.h"

namespace quillon {

class TBurnSessions final : public IDiscSessions {
 public:
  // Takes over one reference to the image.
  TBurnSessions(IsoImage* image, int64_t nextWritableBlock) : image_(image), next_(nextWritableBlock) {}
  ~TBurnSessions() override { isofs::Library().iso_image_unref(image_); }
  TBurnSessions(const TBurnSessions&) = delete;
  TBurnSessions& operator=(const TBurnSessions&) = delete;

  int64_t NextWritableBlock() override { return next_; }
  IsoImage* Image() const { return image_; }

 private:
  IsoImage* image_;
  int64_t next_;
};

}  // namespace quillon

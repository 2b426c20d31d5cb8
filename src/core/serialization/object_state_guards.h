// Scoped object states for readers and writers: an object reads "writing" while a writer walks
// it, and a reader's object gets its Loaded call and empty states however its reading ends.
#pragma once

#include "core/serialization/serializable.h"

namespace quillon {

// The object reports state while the scope lasts, and no state afterwards, however it ends.
class TObjectStateScope {
 public:
  TObjectStateScope(ISerializable& object, TObjectState state) : object_(object) { object_.SetObjectStates({state}); }
  ~TObjectStateScope() { object_.SetObjectStates({}); }
  TObjectStateScope(const TObjectStateScope&) = delete;
  TObjectStateScope& operator=(const TObjectStateScope&) = delete;

 private:
  ISerializable& object_;
};

class TWritingStates : public TObjectStateScope {
 public:
  explicit TWritingStates(ISerializable& object) : TObjectStateScope(object, osWriting) {}
};

// Finish() runs Loaded and passes on what it raises; leaving without Finish() (an exception
// already on its way) runs Loaded quietly.
class TLoadedGuard {
 public:
  explicit TLoadedGuard(ISerializable& object) : object_(object) {}
  TLoadedGuard(const TLoadedGuard&) = delete;
  TLoadedGuard& operator=(const TLoadedGuard&) = delete;
  ~TLoadedGuard() {
    if (done_) return;
    try {
      object_.Loaded();
    } catch (...) {
      // The exception already leaving is the one to report.
    }
    object_.SetObjectStates({});
  }
  void Finish() {
    done_ = true;
    try {
      object_.Loaded();
    } catch (...) {
      object_.SetObjectStates({});
      throw;
    }
    object_.SetObjectStates({});
  }

 private:
  ISerializable& object_;
  bool done_ = false;
};

}  // namespace quillon

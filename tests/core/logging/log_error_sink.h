// Collects what the engine reports through the global error sink, for as long as it lives.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "core/utils/global_error.h"

namespace quillon::testing {

class TCollectingErrorSink {
 public:
  TCollectingErrorSink() { AssignGlobalErrorReportingProcedure({&Collect, this}); }
  ~TCollectingErrorSink() { RemoveGlobalErrorReportingProcedure({&Collect, this}); }
  TCollectingErrorSink(const TCollectingErrorSink&) = delete;
  TCollectingErrorSink& operator=(const TCollectingErrorSink&) = delete;

  std::vector<std::string> Reports() const {
    std::lock_guard guard(lock_);
    return reports_;
  }

 private:
  static void Collect(void* data, const std::string& text) {
    auto* self = static_cast<TCollectingErrorSink*>(data);
    std::lock_guard guard(self->lock_);
    self->reports_.push_back(text);
  }

  mutable std::mutex lock_;
  std::vector<std::string> reports_;
};

}  // namespace quillon::testing

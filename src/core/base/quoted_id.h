// An identity's text as the run's messages quote it, made again only when the identity has
// changed: a step quotes the same few IDs in each of its messages.
#pragma once

#include "core/base/id_text.h"
#include "core/base/short_text.h"

namespace quillon {

// Not thread-safe: each thread that quotes keeps its own.
class TQuotedID {
 public:
  const TShortText& Of(const TIdText& id) {
    if (!(id == id_)) {
      text_ = id.ShortText();
      id_ = id;
    }
    return text_;
  }

 private:
  TIdText id_;
  TShortText text_;
};

}  // namespace quillon

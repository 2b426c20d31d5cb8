// An action class as the registry knows it before any instance exists: its reflection entry
// and the answers every action class gives about itself (display name, keywords, copyright).
#pragma once

#include <string>

#include "core/base/reflection/class_info.h"

namespace quillon {

struct TKWActionClass {
  const TClassInfo* Info = nullptr;
  std::string (*ActionName)() = nullptr;
  std::string (*ActionKeywords)() = nullptr;
  std::string (*CopyRight)() = nullptr;

  const std::string& ClassName() const { return Info->Name(); }
  explicit operator bool() const noexcept { return Info != nullptr; }
  friend bool operator==(const TKWActionClass& a, const TKWActionClass& b) noexcept { return a.Info == b.Info; }
};

// The class record of action type A. A declares static GetActionName, GetActionKeywords and
// GetCopyRight (the base action gives defaults, so a type declares only what it changes).
template <class A>
TKWActionClass ActionClassOf() {
  return {&A::StaticClass(), &A::GetActionName, &A::GetActionKeywords, &A::GetCopyRight};
}

}  // namespace quillon

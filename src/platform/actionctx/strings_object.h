// A list of text lines that native code shares with scripts and custom actions (excluded
// property names, member-name lists, iteration items); safe to use from several threads.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/dispatch/dispatch.h"

namespace quillon {

class IStringsObject : public virtual IDispatch {
 public:
  static constexpr std::string_view IID = "{744A67B8-42FD-4D8D-B251-078EA288810A}";

  virtual int Count() const = 0;
  // Raises EListError for an index outside 0 to Count() - 1.
  virtual std::string Get(int index) const = 0;
  virtual int Add(std::string text) = 0;
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;
  // The first line equal to text without regard to ASCII case, or -1.
  virtual int IndexOf(std::string_view text) const = 0;
  // The lines joined by line breaks; setting splits the text into lines.
  virtual std::string GetText() const = 0;
  virtual void SetText(std::string_view text) = 0;
};

// Scripts see "Count", "Item"(index) (the default member), "Add"(text), "Delete"(index),
// "Clear", "IndexOf"(text) and "Text" (read and write), names compared without case.
std::shared_ptr<IStringsObject> NewStringsObject();

}  // namespace quillon

// The script object of every string list: a small, script-friendly set of members (lines,
// name-value pairs, texts) in place of the list's own reflected members.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/base/reflection/class_info.h"
#include "core/scripting/dispatch_wrapper.h"

namespace quillon {

class TStringList;
class TStrings;

// Forwards to the list it wraps. A list made by a script lives as long as its script object; a
// native object's list is only reached, and its holder decides its lifetime.
class TStrings_Wrapper : public TObject, public TDispatchWrapper {
  QUILLON_CLASS(TStrings_Wrapper, TObject)

 public:
  // instance must be a TStrings.
  TStrings_Wrapper(const std::shared_ptr<IInterface>& instance, bool ownsObject);

  void Add(const std::string& value);
  void Clear();
  void Delete(int32_t index);
  int32_t IndexOf(const std::string& S);
  int32_t IndexOfName(const std::string& Name);
  void Insert(int32_t Index, const std::string& S);

  std::string GetText() const;
  void SetText(const std::string& value);
  int32_t GetCount() const;
  char GetDelimiter() const;
  void SetDelimiter(char value);
  std::string GetDelimitedText() const;
  void SetDelimitedText(const std::string& value);
  std::string GetCommaText() const;
  void SetCommaText(const std::string& value);
  std::string GetLineBreak() const;
  void SetLineBreak(const std::string& value);
  char GetQuoteChar() const;
  void SetQuoteChar(char value);
  char GetNameValueSeparator() const;
  void SetNameValueSeparator(char value);

 private:
  // Held by the caller for the length of one call.
  std::shared_ptr<TStringList> List() const;

  TStrings* strings_;
};

// Binds TStrings_Wrapper and its indexed properties ("Strings", the default member, "Values",
// "Names", "ValueFromIndex") to every string list, and makes TStringList and TStrings classes
// scripts can construct. Registers once; again only after the registry was cleaned up.
void RegisterWrappers();

}  // namespace quillon

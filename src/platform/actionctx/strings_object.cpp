/*
 * Keeps a list of text lines behind one lock and offers it in two ways: as plain methods for
 * native code and as numbered members for scripts. For scripts, a name is mapped to an id, the id
 * to a member kind, and the Invoke methods then forward to the same native methods. Each native
 * method locks for its own duration, so an index taken from one call can be stale by the next if
 * another thread edits the list.
 */
#include "platform/actionctx/strings_object.h"

#include <mutex>

#include "core/base/names.h"
#include "core/base/string_list.h"
#include "platform/dispatch/dispatch_object.h"

namespace quillon {

namespace {

// Item sits on DISPID_VALUE, which makes it the default member; the others count up from 1, so
// kText is 6.
enum : DISPID { kItem = DISPID_VALUE, kCount = 1, kAdd, kDelete, kClear, kIndexOf, kText };

class TStringsObject final : public IStringsObject, public TDispatchObject {
 public:
  int Count() const override {
    std::lock_guard guard(lock_);
    return lines_.Count();
  }
  std::string Get(int index) const override {
    std::lock_guard guard(lock_);
    return lines_.Strings(index);
  }
  int Add(std::string text) override {
    std::lock_guard guard(lock_);
    return lines_.Add(std::move(text));
  }
  void Delete(int index) override {
    std::lock_guard guard(lock_);
    lines_.Delete(index);
  }
  void Clear() override {
    std::lock_guard guard(lock_);
    lines_.Clear();
  }
  int IndexOf(std::string_view text) const override {
    std::lock_guard guard(lock_);
    return lines_.IndexOf(text);
  }
  std::string GetText() const override {
    std::lock_guard guard(lock_);
    return lines_.Text();
  }
  void SetText(std::string_view text) override {
    std::lock_guard guard(lock_);
    lines_.SetText(text);
  }

 protected:
  DISPID GetIDOfName(std::string_view name) override {
    static const NameMap<DISPID> kMembers = {{"Item", kItem},     {"Count", kCount}, {"Add", kAdd},
                                             {"Delete", kDelete}, {"Clear", kClear}, {"IndexOf", kIndexOf},
                                             {"Text", kText}};
    auto found = kMembers.find(std::string(name));
    return found == kMembers.end() ? DISPID_UNKNOWN : found->second;
  }

  // Count and Text are read as values; the others are called, so a script language that
  // reads a member before calling it never runs Add or Clear without their arguments.
  TDispatchMemberKind GetMemberKind(DISPID id) override {
    if (id == kCount || id == kText) return TDispatchMemberKind::Property;
    return id == DISPID_UNKNOWN ? TDispatchMemberKind::Unknown : TDispatchMemberKind::Method;
  }

  bool InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) override {
    // A missing argument reads as an empty TVariant instead of indexing past the end of args;
    // surplus arguments are ignored.
    auto arg = [&args](std::size_t i) { return i < args.size() ? args[i] : TVariant(); };
    switch (id) {
      case kItem:
        result = TVariant(Get(arg(0).ToInteger()));
        return true;
      case kCount:
        result = TVariant(Count());
        return true;
      case kAdd:
        result = TVariant(Add(arg(0).ToString()));
        return true;
      case kDelete:
        Delete(arg(0).ToInteger());
        return true;
      case kClear:
        Clear();
        return true;
      case kIndexOf:
        result = TVariant(IndexOf(arg(0).ToString()));
        return true;
      case kText:
        result = TVariant(GetText());
        return true;
      default:
        return false;
    }
  }

  bool InvokePropertyPut(DISPID id, const TVariant& value, const std::vector<TVariant>&) override {
    // Text is the sole writable member: a put to Item or Count answers false and leaves the lines
    // as they were.
    if (id != kText) return false;
    SetText(value.ToString());
    return true;
  }

 private:
  // Mutable so that the const readers can lock it. std::mutex is not recursive, so a method
  // holding it must not call another locking method; the Invoke methods therefore take no lock
  // themselves.
  mutable std::mutex lock_;
  TStringList lines_;
};

}  // namespace

std::shared_ptr<IStringsObject> NewStringsObject() { return std::make_shared<TStringsObject>(); }

}  // namespace quillon

/*
 * Lets scripts work with the engine's arguments and command lines through dispatch wrappers. A
 * member name is first turned into a number, letter case ignored, and the invoke methods then
 * switch on that number. The wrappers keep no text of their own: reads and writes go to the shared
 * inner object. Native code takes that same object through Inner(), which is how RunProgram gets
 * the parameters a script has added.
 */
#include "core/actions/custom/context/command_line_objects.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/names.h"
#include "platform/dispatch/dispatch_object.h"

namespace quillon {

namespace {

class TContextArgument final : public actionctx::IArgument, public TDispatchObject {
 public:
  explicit TContextArgument(std::shared_ptr<quillon::IArgument> inner) : inner_(std::move(inner)) {}
  std::shared_ptr<quillon::IArgument> Inner() override { return inner_; }

 protected:
  // Numbers count only within their own class: AsString is 3 here but 2 in the builder.
  enum : DISPID { kName = 1, kValue, kAsString };
  DISPID GetIDOfName(std::string_view name) override {
    if (SameText(name, "Name")) return kName;
    if (SameText(name, "Value")) return kValue;
    if (SameText(name, "AsString")) return kAsString;
    return DISPID_UNKNOWN;
  }
  bool InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>&) override {
    switch (id) {
      case kName: result = TVariant(inner_->GetName()); return true;
      case kValue: result = TVariant(inner_->GetValue()); return true;
      case kAsString: result = TVariant(inner_->GetAsString()); return true;
      default: return false;
    }
  }
  // Only Name and Value can be assigned; a put to AsString returns false, as the text is derived
  // by the inner argument.
  bool InvokePropertyPut(DISPID id, const TVariant& value, const std::vector<TVariant>&) override {
    if (id == kName) {
      inner_->SetName(value.ToString());
    } else if (id == kValue) {
      inner_->SetValue(value.ToString());
    } else {
      return false;
    }
    return true;
  }

 private:
  std::shared_ptr<quillon::IArgument> inner_;
};

class TContextCommandLineBuilder final : public actionctx::ICommandLineBuilder, public TDispatchObject {
 public:
  std::shared_ptr<quillon::ICommandLineBuilder> Inner() override { return inner_; }
  // The inner builder makes the argument, and the caller gets a new wrapper over what it returned.
  std::shared_ptr<actionctx::IArgument> AddArgument(const std::string& name, const std::string& value,
                                                    TQuoted quoted) override {
    return std::make_shared<TContextArgument>(inner_->AddArgument(name, value, quoted));
  }

 protected:
  enum : DISPID { kAddArgument = 1, kAsString, kCount, kClear };
  DISPID GetIDOfName(std::string_view name) override {
    if (SameText(name, "AddArgument")) return kAddArgument;
    if (SameText(name, "AsString")) return kAsString;
    if (SameText(name, "Count")) return kCount;
    if (SameText(name, "Clear")) return kClear;
    return DISPID_UNKNOWN;
  }
  // Sorts the members into calls and values, so a new member needs an entry here as well as in
  // GetIDOfName and the switch.
  TDispatchMemberKind GetMemberKind(DISPID id) override {
    if (id == kAddArgument || id == kClear) return TDispatchMemberKind::Method;
    return id == kAsString || id == kCount ? TDispatchMemberKind::Property : TDispatchMemberKind::Unknown;
  }
  bool InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) override {
    // Missing arguments read as empty text. AddArgument called with just "-v" therefore adds name
    // "-v", an empty value and qtNone.
    auto text = [&](size_t i) { return i < args.size() ? args[i].ToString() : std::string(); };
    switch (id) {
      case kAddArgument: {
        const auto quoted = args.size() > 2 ? static_cast<TQuoted>(args[2].ToInteger()) : TQuoted::qtNone;
        result = TVariant::FromDispatch(AddArgument(text(0), text(1), quoted));
        return true;
      }
      case kAsString: result = TVariant(inner_->GetAsString()); return true;
      case kCount: result = TVariant(inner_->GetCount()); return true;
      // Succeeds without touching the result, since there is nothing to return.
      case kClear: inner_->Clear(); return true;
      default: return false;
    }
  }

 private:
  std::shared_ptr<quillon::ICommandLineBuilder> inner_ = std::make_shared<TCommandLine>();
};

}  // namespace

std::shared_ptr<actionctx::ICommandLineBuilder> NewContextCommandLineBuilder() {
  return std::make_shared<TContextCommandLineBuilder>();
}

std::shared_ptr<actionctx::IArgument> NewContextArgument() {
  // This argument belongs to no builder; setting its name or value changes no command line.
  return std::make_shared<TContextArgument>(std::make_shared<TArgument>("", "", TQuoted::qtNone, false));
}

}  // namespace quillon

/*
 * Presents action event scripts and custom options to automation clients as late-bound objects. A
 * client first turns a member name into a number with GetIDsOfNames, then passes that number to
 * Invoke, which hands it to the wrapper's Get or Put. The shared base class does the name
 * matching, argument order and error codes, while each wrapper supplies its member list and the
 * access to the object it holds. A member's place in that list is its number in the switch
 * statements, so the two must change together. The wrappers keep shared ownership of what they
 * wrap.
 */
#include "core/actions/custom/custom_action_wrappers.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_script_interfaces.h"
#include "core/base/names.h"
#include "core/base/variant.h"
#include "core/options/options_object.h"
#include "core/options/user_options_object.h"
#include "platform/dispatch/dispatch.h"

namespace quillon {

namespace {

// The protocol the three wrappers share; a wrapper answers its members by number.
class TWrapperDispatch : public IDispatch {
 public:
  HRESULT GetTypeInfoCount(unsigned& count) override {
    count = 0;
    return E_NOTIMPL;
  }

  HRESULT GetIDsOfNames(const std::vector<std::string>& names, std::vector<DISPID>& ids) override {
    // All IDs start as unknown, so after an early return the names not yet reached are still
    // marked so.
    ids.assign(names.size(), DISPID_UNKNOWN);
    for (size_t i = 0; i < names.size(); ++i) {
      const std::string lower = LowerAscii(names[i]);
      const auto members = Members();
      DISPID id = DISPID_UNKNOWN;
      for (size_t m = 0; m < members.size(); ++m) {
        // The ID is the position in Members() plus 100: "ParameterValues" is lower-cased, found at
        // position 3 and becomes 103. Entries in Members() must be lower-case to match.
        if (members[m] == lower) id = kFirstMember + static_cast<DISPID>(m);
      }
      if (id == DISPID_UNKNOWN) return DISP_E_UNKNOWNNAME;
      ids[i] = id;
    }
    return S_OK;
  }

  HRESULT Invoke(DISPID id, std::uint16_t flags, const TDispParams& params, TVariant* result,
                 TExcepInfo*) override {
    if (id == DISPID_UNKNOWN) return DISP_E_MEMBERNOTFOUND;
    // Only a pure method call is turned away. Clients that cannot tell a call from an indexed read
    // send the method and property-get flags together, and those go on to Get.
    if (flags == DISPATCH_METHOD) return E_NOTIMPL;
    // Automation order puts the last argument first.
    std::vector<TVariant> args(params.Args.rbegin(), params.Args.rend());
    try {
      if (flags & DISPATCH_PROPERTYGET) {
        TVariant value;
        const HRESULT code = Get(id - kFirstMember, args, value);
        // The caller's result is written only on success, and a caller that wants no value may
        // pass null.
        if (Succeeded(code) && result) *result = std::move(value);
        return code;
      }
      if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) return Put(id - kFirstMember, args);
    } catch (const std::exception&) {
      return E_UNEXPECTED;
    }
    return DISP_E_MEMBERNOTFOUND;
  }

  // A member read with an index is called like a method in languages that tell a call from a
  // property read: it cannot be read without its argument.
  TDispatchMemberKind GetMemberKind(DISPID id) override {
    const DISPID member = id - kFirstMember;
    const auto members = Members();
    // IDs below 100 give a negative member number, so both ends of the range need the check.
    if (member < 0 || member >= static_cast<DISPID>(members.size())) return TDispatchMemberKind::Unknown;
    return Indexed(member) ? TDispatchMemberKind::Method : TDispatchMemberKind::Property;
  }

 protected:
  static constexpr DISPID kFirstMember = 100;
  // An index that is passed but empty or null counts as missing too.
  static bool MissingIndex(const std::vector<TVariant>& args) { return args.empty() || (args[0].IsEmpty() || args[0].IsNull()); }

  virtual std::vector<std::string_view> Members() const = 0;
  virtual bool Indexed(DISPID) const { return false; }
  virtual HRESULT Get(DISPID member, const std::vector<TVariant>& args, TVariant& result) = 0;
  // Wrappers are read-only unless they override this.
  virtual HRESULT Put(DISPID, const std::vector<TVariant>&) { return E_NOTIMPL; }
};

class TKWCustomScriptEventWrapper final : public TWrapperDispatch {
 public:
  explicit TKWCustomScriptEventWrapper(std::shared_ptr<IKWActionScript> script) : script_(std::move(script)) {}

 protected:
  std::vector<std::string_view> Members() const override {
    return {"eventname", "parametercount", "parameternames", "parametervalues"};
  }
  // These two take an argument, an index for member 2 and a name for member 3, so GetMemberKind
  // reports them as methods.
  bool Indexed(DISPID member) const override { return member == 2 || member == 3; }
  HRESULT Get(DISPID member, const std::vector<TVariant>& args, TVariant& result) override {
    auto params = script_->GetParams();
    switch (member) {
      case 0: result = TVariant(script_->GetName()); return S_OK;
      case 1: result = TVariant(params->GetCount()); return S_OK;
      case 2: {
        if (MissingIndex(args)) return E_INVALIDARG;
        auto param = params->GetParam(args[0].ToInteger());
        // When the index finds no parameter, the name reads as an empty string, not as an error.
        result = TVariant(param ? param->GetName() : std::string());
        return S_OK;
      }
      case 3: {
        if (MissingIndex(args)) return E_INVALIDARG;
        auto param = params->GetParamByName(args[0].ToString());
        // An unknown name reads as Null with S_OK, so a script can test for a parameter without
        // raising an error.
        result = param ? param->GetValue() : TVariant::Null();
        return S_OK;
      }
      default: return E_FAIL;
    }
  }
  // The value is the last argument: a put without a parameter name changes nothing.
  HRESULT Put(DISPID member, const std::vector<TVariant>& args) override {
    if (member != 3) return E_FAIL;
    // Two arguments are the minimum, the parameter name and the value.
    if (args.size() < 2 || (args[0].IsEmpty() || args[0].IsNull())) return E_INVALIDARG;
    // A name that matches no parameter is ignored and the put still reports S_OK.
    if (auto param = script_->GetParams()->GetParamByName(args[0].ToString())) param->SetValue(args.back());
    return S_OK;
  }

 private:
  std::shared_ptr<IKWActionScript> script_;
};

class TKWCustomActionEventsWrapper final : public TWrapperDispatch {
 public:
  explicit TKWCustomActionEventsWrapper(std::shared_ptr<IKWCustomActionEvents> events) : events_(std::move(events)) {}

 protected:
  std::vector<std::string_view> Members() const override { return {"actionevents", "actioneventsbyname", "count"}; }
  bool Indexed(DISPID member) const override { return member == 0 || member == 1; }
  HRESULT Get(DISPID member, const std::vector<TVariant>& args, TVariant& result) override {
    // Base events come first in the script list and are hidden from index and count. With 2 base
    // events among 5 scripts, count is 3, index 0 reads script 2 and index 2 reads script 4.
    const int32_t base = events_->GetBaseEventCount();
    switch (member) {
      case 0: {
        if (MissingIndex(args)) return E_INVALIDARG;
        const int32_t index = args[0].ToInteger();
        // The negative test comes before the offset is added; otherwise index -1 with a base of 2
        // would reach base event 1. An index out of range leaves the result empty and still
        // returns S_OK.
        auto script = index >= 0 && index + base < events_->GetScriptCount() ? events_->GetScript(index + base) : nullptr;
        if (script) result = TVariant::FromDispatch(NewCustomScriptEventWrapper(script));
        return S_OK;
      }
      case 1: {
        if (MissingIndex(args)) return E_INVALIDARG;
        // Look-up by name passes the name on as it is, with no base offset applied.
        if (auto script = events_->GetScriptByName(args[0].ToString())) {
          result = TVariant::FromDispatch(NewCustomScriptEventWrapper(script));
        }
        return S_OK;
      }
      case 2: result = TVariant(events_->GetScriptCount() - base); return S_OK;
      default: return E_FAIL;
    }
  }

 private:
  std::shared_ptr<IKWCustomActionEvents> events_;
};

class TKWCustomOptionsObjectWrapper final : public TWrapperDispatch {
 public:
  // The cast must read the member options_, since the parameter has been moved from by then. That
  // works because options_ is declared before baseOptions_ and so is initialised first.
  explicit TKWCustomOptionsObjectWrapper(std::shared_ptr<IKWCustomOptionsObject> options)
      : options_(std::move(options)), baseOptions_(std::dynamic_pointer_cast<IKWOptionsObject>(options_)) {}

  // No type library describes the object here.
  HRESULT GetTypeInfoCount(unsigned& count) override {
    count = 1;
    return S_OK;
  }

 protected:
  std::vector<std::string_view> Members() const override { return {"category", "name", "properties"}; }
  HRESULT Get(DISPID member, const std::vector<TVariant>&, TVariant& result) override {
    switch (member) {
      // An options object that lacks the IKWOptionsObject interface gives an empty category and
      // name instead of failing.
      case 0: result = TVariant(baseOptions_ ? baseOptions_->GetOptionsCategory() : std::string()); return S_OK;
      case 1: result = TVariant(baseOptions_ ? baseOptions_->GetOptionsName() : std::string()); return S_OK;
      // The property store is itself a dispatch object and is handed out directly, so the client
      // works on the live store.
      case 2: result = TVariant::FromDispatch(options_->GetPropertyStore()); return S_OK;
      default: return E_FAIL;
    }
  }

 private:
  std::shared_ptr<IKWCustomOptionsObject> options_;
  std::shared_ptr<IKWOptionsObject> baseOptions_;
};

}  // namespace

std::shared_ptr<IDispatch> NewCustomActionEventsWrapper(std::shared_ptr<IKWCustomActionEvents> events) {
  return std::make_shared<TKWCustomActionEventsWrapper>(std::move(events));
}

std::shared_ptr<IDispatch> NewCustomScriptEventWrapper(std::shared_ptr<IKWActionScript> script) {
  return std::make_shared<TKWCustomScriptEventWrapper>(std::move(script));
}

std::shared_ptr<IDispatch> NewCustomOptionsObjectWrapper(std::shared_ptr<IKWCustomOptionsObject> options) {
  return std::make_shared<TKWCustomOptionsObjectWrapper>(std::move(options));
}

}  // namespace quillon

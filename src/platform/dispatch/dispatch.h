// The engine's own automation layer: objects that scripts and custom code reach by member
// name, through dispatch numbers, with TVariant arguments and results.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error_info.h"
#include "core/base/exception.h"
#include "core/base/interface.h"
#include "core/base/variant.h"

namespace quillon {

using DISPID = std::int32_t;
inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr DISPID DISPID_VALUE = 0;
// A collection answers a get of this number with its items as an array, which For Each and
// the script languages' enumerators walk.
inline constexpr DISPID DISPID_NEWENUM = -4;

inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005u);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006u);
inline constexpr HRESULT DISP_E_NONAMEDARGS = static_cast<HRESULT>(0x80020007u);
inline constexpr HRESULT DISP_E_EXCEPTION = static_cast<HRESULT>(0x80020009u);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000Eu);

inline constexpr bool Succeeded(HRESULT code) noexcept { return code >= 0; }

// Invoke flags; a get may be combined with a method call, a put with a put by reference.
inline constexpr std::uint16_t DISPATCH_METHOD = 1;
inline constexpr std::uint16_t DISPATCH_PROPERTYGET = 2;
inline constexpr std::uint16_t DISPATCH_PROPERTYPUT = 4;
inline constexpr std::uint16_t DISPATCH_PROPERTYPUTREF = 8;

// The arguments of one call, in automation order: the last argument first. The first
// NamedArgs.size() entries of Args are the named ones.
struct TDispParams {
  std::vector<TVariant> Args;
  std::vector<DISPID> NamedArgs;
};

// What a member that failed tells its caller.
struct TExcepInfo {
  std::uint16_t wCode = 0;
  std::string bstrSource;
  std::string bstrDescription;
  std::uint32_t dwHelpContext = 0;
};

// What a member number stands for, so that hosts of languages that tell a property read from
// a call (obj.Count against obj.Add(1)) can choose.
enum class TDispatchMemberKind : std::uint8_t { Unknown, Method, Property };

class IDispatch : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{00020400-0000-0000-C000-000000000046}";

  virtual HRESULT GetTypeInfoCount(unsigned& count) = 0;
  // One id per name; a name the object does not know ends the lookup.
  virtual HRESULT GetIDsOfNames(const std::vector<std::string>& names, std::vector<DISPID>& ids) = 0;
  virtual HRESULT Invoke(DISPID id, std::uint16_t flags, const TDispParams& params, TVariant* result,
                         TExcepInfo* excepInfo) = 0;
  // Unknown unless the object says otherwise.
  virtual TDispatchMemberKind GetMemberKind(DISPID id) {
    (void)id;
    return TDispatchMemberKind::Unknown;
  }
};

// A failed automation call seen from native code: the result code and, for a member that
// raised, the error's description and class name.
class EOleException : public Exception {
 public:
  EOleException(std::string message, HRESULT code, std::string source)
      : Exception(std::move(message)), code_(code), source_(std::move(source)) {}
  std::string_view ClassName() const noexcept override { return "EOleException"; }
  HRESULT ErrorCode() const noexcept { return code_; }
  const std::string& Source() const noexcept { return source_; }

 private:
  HRESULT code_;
  std::string source_;
};

// A member's failure under one of the script languages' error numbers (53 "File not found",
// 457, ...): the number, not the engine's generic one, reaches the script.
class EDispatchError : public Exception {
 public:
  EDispatchError(std::uint16_t number, std::string message) : Exception(std::move(message)), number_(number) {}
  std::string_view ClassName() const noexcept override { return "EDispatchError"; }
  std::uint16_t Number() const noexcept { return number_; }

 private:
  std::uint16_t number_;
};

// Late-bound calls from native code, arguments in source order. Each raises EOleException
// when the object refuses the name or the call.
DISPID DispatchIdOfName(IDispatch& object, std::string_view name);  // DISPID_UNKNOWN when unknown
TVariant DispatchCall(IDispatch& object, std::string_view name, std::vector<TVariant> args = {});
TVariant DispatchGet(IDispatch& object, std::string_view name, std::vector<TVariant> args = {});
void DispatchPut(IDispatch& object, std::string_view name, TVariant value, std::vector<TVariant> index = {});
// The plain text of a result code, as the caller's error message names it.
std::string DispatchResultText(HRESULT code);

}  // namespace quillon

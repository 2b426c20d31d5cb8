// The contract between the engine and the managed wrapper factory that lets managed code use
// native objects: read-only descriptions of native classes, and the factory itself. Both sides
// keep these identities. Every operation answers a status and hands its value out by
// reference; Booleans are -1 (true) and 0 (false); a class handle is a 32-bit number that
// names a native class (0 for a type that is not a class).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/error_info.h"
#include "core/base/interface.h"
#include "core/base/variant.h"
#include "platform/clr/class_handle.h"

namespace quillon {

using VARIANT_BOOL = int16_t;
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

class IReadOnlyCollection : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{3725D07C-93A1-4DED-9D76-F680D6625DFB}";
  virtual HRESULT Get_Count(int32_t& count) = 0;
  // The item's interface, as a dispatch value.
  virtual HRESULT GetItem(int32_t index, TVariant& item) = 0;
};

class INativeParameterInfo : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{1C5408DE-E2BD-4845-80EA-9FBFC6E8AA33}";
  virtual HRESULT Get_TypeName(std::string& value) = 0;
  virtual HRESULT Get_InParam(VARIANT_BOOL& value) = 0;
  virtual HRESULT Get_OutParam(VARIANT_BOOL& value) = 0;
  virtual HRESULT Get_ClassAddr(TClassHandle& value) = 0;
};

class INativeMethodInfo : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{43AEA3C2-CA63-4F27-8D76-72E72BEF3847}";
  virtual HRESULT Get_Name(std::string& value) = 0;
  virtual HRESULT Get_ResultTypeName(std::string& value) = 0;
  virtual HRESULT Get_Parameters(std::shared_ptr<IReadOnlyCollection>& value) = 0;
  virtual HRESULT Get_ResultClassAddr(TClassHandle& value) = 0;
};

class INativePropertyInfo : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{ACB31F67-3A39-4DBE-929F-0CCC0459508B}";
  virtual HRESULT Get_Name(std::string& value) = 0;
  virtual HRESULT Get_TypeName(std::string& value) = 0;
  virtual HRESULT Get_CanGet(VARIANT_BOOL& value) = 0;
  virtual HRESULT Get_CanSet(VARIANT_BOOL& value) = 0;
  virtual HRESULT Get_ClassAddr(TClassHandle& value) = 0;
};

class INativeClassInfo : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{FD9F7AC4-F3B8-4D83-907B-1E22D34ED870}";
  virtual HRESULT Get_Methods(std::shared_ptr<IReadOnlyCollection>& value) = 0;
  virtual HRESULT Get_Properties(std::shared_ptr<IReadOnlyCollection>& value) = 0;
  virtual HRESULT Get_ClassName(std::string& value) = 0;
};

// What the managed factory asks back for the class of an object it wraps.
class INativeClassInfoFactory : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{97F9E5B7-F88D-4598-A68D-39297D70A8C9}";
  virtual HRESULT GetNativeClassInfo(TClassHandle classHandle, std::shared_ptr<INativeClassInfo>& value) = 0;
};

// Implemented by the managed assembly: it wraps a native object's dispatch interface.
class IWrapperFactory : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{9B91F8C2-82FF-42FC-86E8-DBC3E75C0052}";
  virtual HRESULT CreateWrapper(const std::shared_ptr<IInterface>& dispatch, TClassHandle classHandle,
                                TVariant& wrapper) = 0;
  virtual HRESULT SetClassInfoFactory(const std::shared_ptr<INativeClassInfoFactory>& factory) = 0;
};

}  // namespace quillon

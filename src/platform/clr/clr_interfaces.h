// The hosted managed runtime as the engine calls it: the runtime host, application domains and
// their setup, evidence, assemblies, types and managed exceptions. Every operation answers a
// status (negative on failure, with the thread's error information describing it) and hands
// its value out through a reference, as the runtime's own interfaces do.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error_info.h"
#include "core/base/interface.h"
#include "core/base/variant.h"

namespace quillon {

class _Assembly;
class _Type;

// The setup a new application domain is made with.
class IAppDomainSetup : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{27FFF232-A7A8-40DD-8D4A-734AD59FCD41}";
  virtual HRESULT get_ApplicationBase(std::string& value) = 0;
  virtual HRESULT put_ApplicationBase(const std::string& value) = 0;
};

// The security evidence a domain may be made with; the engine passes it on unread.
class _Evidence : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{A505EDBC-380E-3B23-9E1A-0974D4EF02EF}";
};

class _AppDomain : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{05F696DC-2B29-3663-AD8B-C4389CF2A713}";
  // Loads an assembly by its display name ("Name" or "Name, Version=..., ...").
  virtual HRESULT Load_2(const std::string& assemblyString, std::shared_ptr<_Assembly>& assembly) = 0;
  // Adds a folder, relative to the application base, to the domain's assembly search path.
  virtual HRESULT AppendPrivatePath(const std::string& path) = 0;
};

class _Assembly : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{0F16F0D1-5C27-4A9D-9B6E-3A0C6E64E2B1}";
  virtual HRESULT get_FullName(std::string& value) = 0;
  // A new instance of the named type, made with its parameterless constructor; empty when the
  // assembly has no such type.
  virtual HRESULT CreateInstance(const std::string& typeName, TVariant& instance) = 0;
  virtual HRESULT CreateInstance_2(const std::string& typeName, bool ignoreCase, TVariant& instance) = 0;
  virtual HRESULT GetType_2(const std::string& name, std::shared_ptr<_Type>& type) = 0;
};

// Binding flags of late-bound member calls.
enum TBindingFlags : uint32_t {
  BindingFlags_Instance = 0x4,
  BindingFlags_Static = 0x8,
  BindingFlags_Public = 0x10,
  BindingFlags_InvokeMethod = 0x100,
  BindingFlags_GetProperty = 0x1000,
  BindingFlags_SetProperty = 0x2000,
};

class _Type : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{6E4C1F5A-2C47-4C1E-8F0A-91D3B6A4E7C2}";
  virtual HRESULT get_FullName(std::string& value) = 0;
  // Calls a member of target (empty for a static member) by name with the arguments.
  virtual HRESULT InvokeMember_3(const std::string& name, uint32_t invokeAttr, const TVariant& target,
                                 const std::vector<TVariant>& args, TVariant& result) = 0;
};

// A managed exception, as the failing call leaves it in the thread's error information.
class _Exception : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{B36B5C63-42EF-38BC-A07E-0B34C98F164A}";
  virtual HRESULT get_Message(std::string& value) = 0;
  virtual HRESULT get_StackTrace(std::string& value) = 0;
  virtual HRESULT get_Source(std::string& value) = 0;
  virtual HRESULT ToString(std::string& value) = 0;
  // Empty when the exception has none.
  virtual HRESULT get_InnerException(std::shared_ptr<_Exception>& value) = 0;
};

// The runtime host the binding hands out: it starts and stops the runtime and makes domains.
class ICorRuntimeHost : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{CB2F6722-AB3A-11D2-9C40-00C04FA30A3E}";
  virtual HRESULT Start() = 0;
  virtual HRESULT Stop() = 0;
  virtual HRESULT GetDefaultDomain(std::shared_ptr<IInterface>& domain) = 0;
  virtual HRESULT CreateDomainSetup(std::shared_ptr<IInterface>& setup) = 0;
  virtual HRESULT CreateEvidence(std::shared_ptr<IInterface>& evidence) = 0;
  virtual HRESULT CreateDomainEx(const std::string& friendlyName, const std::shared_ptr<IInterface>& setup,
                                 const std::shared_ptr<IInterface>& evidence, std::shared_ptr<IInterface>& domain) = 0;
  virtual HRESULT UnloadDomain(const std::shared_ptr<IInterface>& domain) = 0;
};

// The class of the runtime host object the binding is asked for.
inline constexpr std::string_view CLSID_CorRuntimeHost = "{CB2F6723-AB3A-11D2-9C40-00C04FA30A3E}";

}  // namespace quillon

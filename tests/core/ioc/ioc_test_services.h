// Interfaces that the container tests share with the test plug-in, so that both sides of a
// dlopen boundary resolve and query the same types.
#pragma once

#include <memory>
#include <string_view>

#include "core/base/interface.h"

namespace quillon::ioc_test {

class IPluginProbe : public IInterface {
 public:
  static constexpr std::string_view IID = "{28D3CE2D-EAEB-4D8A-8848-3B3C4A41679E}";
  virtual int Serial() const = 0;
};

class IPluginExtra : public IInterface {
 public:
  static constexpr std::string_view IID = "{F5B1C3F3-7352-40AD-A4A1-0E1BDA23073D}";
};

class IPluginUnrelated : public IInterface {
 public:
  static constexpr std::string_view IID = "{525656AF-D962-4CC2-97E1-5AA1964D16AC}";
};

// What the plug-in exports, looked up with dlsym.
using ResolveProbeFunc = void (*)(std::shared_ptr<IInterface>* result, const char* name);
using SupportsFunc = bool (*)(const IInterface* object);

}  // namespace quillon::ioc_test

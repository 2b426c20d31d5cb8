// The process-wide map between the names that project files use and the classes that read
// them: serialization names and aliases, former class names, enumeration value aliases and
// property type conversions.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/base/encoding_type.h"
#include "core/base/exception.h"
#include "core/base/reflection/class_info.h"
#include "core/serialization/serializable.h"

namespace quillon {

class TEnumTypeInfo;
class TPropertyInfo;

// A reader met a class name that no class is registered under.
class ESerializableClassNotFound : public Exception {
 public:
  ESerializableClassNotFound(std::string classTypeName, std::string message)
      : Exception(std::move(message)), classTypeName_(std::move(classTypeName)) {}
  std::string_view ClassName() const noexcept override { return "ESerializableClassNotFound"; }
  const std::string& ClassTypeName() const noexcept { return classTypeName_; }

 private:
  std::string classTypeName_;
};

// Decides whether a reader raises for an unknown class name (sets raiseException).
using TClassNotFoundProc = std::function<void(const std::string& className, bool& raiseException)>;
using TTypeConversionFunc = std::function<std::string(const std::string&)>;

// The sorted property list of one class, as every writer walks it.
struct TRttiCacheItem {
  const TClassInfo* rType = nullptr;
  std::vector<const TPropertyInfo*> props;  // sorted by name, letters folded
  std::string typeName;                     // the serialization name it was first asked for
};

class TSerializationRegistry {
 public:
  struct TSerializationInfo {
    const TClassInfo* ClassType = nullptr;
    std::string ID;
  };

  TSerializationRegistry() = delete;

  // Registers C under serializeName, or its SerializeAs attribute, or its class name.
  template <class C>
  static void RegisterClass(std::string_view serializeName = {}) {
    RegisterClassInfo(C::StaticClass(), serializeName, std::is_base_of_v<ISerializeAs, C>);
  }
  template <class... C>
  static void RegisterClasses() {
    (RegisterClass<C>(), ...);
  }
  // The non-template form: implementsSerializeAs tells whether instances name themselves.
  static void RegisterClassInfo(const TClassInfo& cls, std::string_view serializeName, bool implementsSerializeAs);

  static void RegisterClassAlias(const TClassInfo& cls, std::string_view oldClassName);
  static void RegisterProxy(const TClassInfo& proxyClass, std::string_view serializeName, std::string_view id);
  static void RegisterEnumValueAlias(const TEnumTypeInfo& enumType, std::string_view oldName,
                                     std::string_view newName);
  static void RegisterTypeConversion(std::string_view oldTypeName, std::string_view newTypeName,
                                     TTypeConversionFunc conversion);

  // A name no class is registered under first has the packages whose loading was put off
  // loaded (deferred_packages.h), then is looked up again.
  static const TClassInfo* FindClass(std::string_view serializeName, std::string* id = nullptr);
  static const TClassInfo* FindClassByClassName(std::string_view className);
  static std::string FindSerializeName(const TClassInfo& cls);
  static std::string GetClassAlias(std::string_view oldClassName);
  static std::string GetEnumValueAlias(const TEnumTypeInfo& enumType, std::string_view oldName);
  static TTypeConversionFunc GetTypeConvertor(std::string_view oldTypeName, std::string_view newTypeName);
};

// The name an object is written under: its own choice (ISerializeAs) or its class's.
std::string GetSerializeName(TObject& object);
// The cached, sorted property list of the object's class.
const TRttiCacheItem& GetObjectTypeInfo(TObject& object);

// The encoding name XML documents declare ("UTF-16" until a host changes it).
std::string GetFileEncoding();
void SetFileEncoding(std::string encoding);
// UTF8 only when the setting is exactly "UTF-8", otherwise UTF16 (little endian).
TEncodingType GetDefaultFileEncoding();

TClassNotFoundProc GetClassNotFoundProc();
void SetClassNotFoundProc(TClassNotFoundProc proc);

}  // namespace quillon

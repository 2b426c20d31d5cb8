// The process-wide tables behind script objects: which members of each class scripts see,
// the methods registered by name, wrapper classes, indexed properties, constructible classes,
// constants, global objects and global wrapper classes. All under one reader-writer lock,
// since constants also arrive while scripts run.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/scripting/member_data.h"

namespace quillon {

class TClassInfo;

// May change the visibility sets (bits of VisibilityBit) for methods and for properties.
using TMemberListFilter = std::function<void(uint8_t& methodVisibilities, uint8_t& propertyVisibilities)>;

// Makes the script object of an instance of a class that has its own wrapper class.
using TDispatchWrapperClass =
    std::function<std::shared_ptr<IDispatch>(const std::shared_ptr<IInterface>& instance, bool ownsObject)>;

// The filters the registry hands out wrappers and registers classes with.
TMemberListFilter PublicMethodsPublishedPropertiesFilter();
TMemberListFilter PublicMethodsAndPropertiesFilter();
TMemberListFilter PublicAndPublishedMethodsFilter();
TMemberListFilter PublishedPropertiesOnlyFilter();

class TDispatchWrapperData {
 public:
  TDispatchWrapperData() = delete;

  // Builds the class's exposed-member list once; the first filter decides it for good.
  static void RegisterClassInCache(const TClassInfo& cls, const TMemberListFilter& filter);
  // The class's numbered members, completed with its registered methods and indexed
  // properties; shared by every wrapper of the class.
  static std::shared_ptr<const TDispTable> GetMemberListForClass(const TClassInfo& cls,
                                                                 const TMemberListFilter& filter = {});
  // The constructors and class methods of a class registered for construction; none else.
  static std::shared_ptr<const TDispTable> GetClassMemberList(const TClassInfo& cls);
  // Every cached published property of the class whose name list lacks it.
  static void GetPropertiesForClass(const TClassInfo& cls, std::vector<const TPropertyInfo*>& properties);

  // Registration by name: the first registration of a script name wins. Raises "No RTTI for
  // class " and "No RTTI for method : ".
  static void RegisterMember(const TClassInfo& cls, const std::string& methodName, const std::string& alias,
                             TMemberType type);
  // A script function given as a callable; an empty one raises "No RTTI for method : ".
  static void RegisterScriptCallable(const TClassInfo& cls, const std::string& methodName, const std::string& alias,
                                     TScriptMethod method);
  static void RegisterIndexedPropertyAccessor(const TClassInfo& cls, const std::string& name,
                                              TIndexedPropertyAccessorClass accessorClass);
  static void RegisterWrapper(const TClassInfo& cls, TDispatchWrapperClass wrapperClass);
  // The wrapper class of the class or its nearest ancestor; none when no ancestor has one.
  static TDispatchWrapperClass GetWrapperClass(const TClassInfo& cls);
  static void RegisterClass(const TClassInfo& cls, const TMemberListFilter& filter);

  static void RegisterConstant(const std::string& name, const TVariant& value);
  static std::vector<std::pair<std::string, TVariant>> Constants();
  // Changes whenever the constants change, so a snapshot of them knows when it is stale.
  static uint64_t ConstantsGeneration();
  // Every class registered for construction (RegisterClass), in no particular order.
  static std::vector<const TClassInfo*> RegisteredClasses();
  static void RegisterGlobalObject(const std::string& name, const std::shared_ptr<IDispatch>& object);
  static std::vector<std::pair<std::string, std::shared_ptr<IDispatch>>> GlobalObjects();
  static void RegisterGlobalWrapper(const TClassInfo& cls);
  static std::vector<const TClassInfo*> GlobalWrappers();

  // Empties every table. Wrappers made before keep their own share of the member data.
  static void Cleanup();
};

// The script name of a member: the first alias attribute's, else its own name.
std::string GetMemberAlias(const std::string& name, const TAttributeList& attributes);
bool GetMemberHidden(const TAttributeList& attributes);

}  // namespace quillon

// What every object stored in a project file has in common: identity, place in its tree,
// children, and the hooks that readers and writers call around it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/interface.h"
#include "core/base/reflection/enum_info.h"
#include "core/base/reflection/set.h"

namespace quillon {

class TObject;
class ISerializable;

QUILLON_ENUM(TObjectState, osReading, osWriting, osDestroying)
using TObjectStates = TSet<TObjectState>;

using TSerializeChildProc = std::function<void(const std::shared_ptr<ISerializable>&)>;

class ISerializable : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{8BEAA198-A97D-45BB-8E3C-FE8B2DB00BDB}";

  // Hands each child to be stored to proc, in the order they are written.
  virtual void GetChildren(const TSerializeChildProc& proc) = 0;
  // Receives each child a reader has read; the parent files it by its interfaces.
  virtual void AddChildObject(const std::shared_ptr<ISerializable>& child) = 0;
  // The object that carries the published properties (itself, or what a proxy stands for).
  virtual TObject* GetImplementation() = 0;
  virtual std::shared_ptr<ISerializable> GetRootObject() const = 0;
  virtual void SetRootObject(const std::shared_ptr<ISerializable>& root) = 0;
  virtual std::string GetObjectID() const = 0;
  virtual void SetObjectID(const std::string& id) = 0;
  virtual void SetObjectStates(TObjectStates states) = 0;
  virtual TObjectStates GetObjectStates() const = 0;
  virtual void Loaded() = 0;
  virtual void ResetID() = 0;
  virtual void RestoreID() = 0;
  virtual void ResetAllIDs() = 0;
  // The current name of a property that files may still carry under an old one.
  virtual std::string GetRenamedProperty(const std::string& name) const = 0;
};

// An object that decides the name it is written under, per instance.
class ISerializeAs : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{CF8342D8-6E07-4495-BBF3-9E86A8CEFB2A}";
  virtual std::string GetSerializeAs() const = 0;
};

QUILLON_ENUM(TCustomPropType, ptString, ptInteger, ptBoolean, ptDouble, ptDateTime, ptStrings)

// Implemented by every writer: takes properties that an object's class does not declare.
class ICustomPropertyWriter : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{00131901-0EC2-4EAE-A5D7-5353A5033DC0}";
  virtual void WriteProperty(const std::string& name, TCustomPropType kind, const std::string& value) = 0;
};

// An object that keeps properties in a store of its own.
class ICustomPropertyObject : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{A5988986-651E-4ABB-95BB-90F5E1BBC3DA}";
  virtual void UpdateProperty(const std::string& name, const std::string& value) = 0;
  virtual bool HasProperty(const std::string& name) const = 0;
  virtual void WriteProperties(ICustomPropertyWriter& writer) = 0;
};

}  // namespace quillon

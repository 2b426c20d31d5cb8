// Base class of every object a project file holds: it keeps the object's ID, its states while
// being read or written and a weak link to the root of its tree.
#pragma once

#include <memory>
#include <string>

#include "core/base/id_text.h"
#include "core/base/reflection/class_info.h"
#include "core/base/weak_referenced_object.h"
#include "core/serialization/serializable.h"

namespace quillon {

class TSerializableObject : public TWeakReferencedObject, public TObject, public virtual ISerializable {
  QUILLON_CLASS(TSerializableObject, TObject)

 public:
  // A new object with a fresh ID and no states.
  TSerializableObject();

  // Creates an object of a registered class the way readers do: the parameterless
  // construction, then ReadingCreated. Empty when the class cannot be made or is not
  // serializable.
  static std::shared_ptr<TSerializableObject> CreateForReading(const TClassInfo& cls,
                                                               const std::shared_ptr<ISerializable>& parent,
                                                               const std::string& originalClass);

  void GetChildren(const TSerializeChildProc& proc) override;
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;
  TObject* GetImplementation() override { return this; }
  std::shared_ptr<ISerializable> GetRootObject() const override { return root_.lock(); }
  void SetRootObject(const std::shared_ptr<ISerializable>& root) override { root_ = root; }
  std::string GetObjectID() const override { return id_.Text(); }
  void SetObjectID(const std::string& id) override { id_.Assign(id); }
  void SetObjectStates(TObjectStates states) override { states_ = states; }
  TObjectStates GetObjectStates() const override { return states_; }
  void Loaded() override {}
  void ResetID() override;
  void RestoreID() override;
  void ResetAllIDs() override;
  std::string GetRenamedProperty(const std::string& name) const override { return name; }

  // The class name the reader found in the file (it may be a former name).
  const std::string& OriginalClass() const noexcept;
  // The ID as kept, for subclasses that keep a copy of it.
  const TIdText& ObjectIDText() const noexcept { return id_; }

 protected:
  // What the reading constructor adds to the plain one; subclasses that need their parent at
  // creation override it and call the base.
  virtual void ReadingCreated(const std::shared_ptr<ISerializable>& parent, const std::string& originalClass);

 private:
  std::weak_ptr<ISerializable> root_;
  TIdText id_;
  // Nearly always empty, and every object of a project has one: a block only when set.
  std::unique_ptr<std::string> originalClass_;
  TObjectStates states_;
};

}  // namespace quillon

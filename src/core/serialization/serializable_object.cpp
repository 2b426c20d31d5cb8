#include "core/serialization/serializable_object.h"

#include "core/base/class_answer.h"
#include "core/base/reflection/class_builder.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TSerializableObject) {
  // Public, not published: classes that store their ID publish a property of their own.
  c.Property("ID", &TSerializableObject::GetObjectID, &TSerializableObject::SetObjectID).Public();
}

TSerializableObject::TSerializableObject() : id_(TIdText::NewGuid()) {}

const std::string& TSerializableObject::OriginalClass() const noexcept {
  static const std::string empty;
  return originalClass_ ? *originalClass_ : empty;
}

std::shared_ptr<TSerializableObject> TSerializableObject::CreateForReading(
    const TClassInfo& cls, const std::shared_ptr<ISerializable>& parent, const std::string& originalClass) {
  // A reader makes an object of a handful of classes thousands of times.
  auto object = ClassCast<TSerializableObject>(cls.Create());
  if (object) object->ReadingCreated(parent, originalClass);
  return object;
}

void TSerializableObject::ReadingCreated(const std::shared_ptr<ISerializable>&, const std::string& originalClass) {
  if (originalClass.empty()) {
    originalClass_.reset();
  } else {
    originalClass_ = std::make_unique<std::string>(originalClass);
  }
}

void TSerializableObject::GetChildren(const TSerializeChildProc&) {}

void TSerializableObject::AddChildObject(const std::shared_ptr<ISerializable>&) {}

void TSerializableObject::ResetID() {
  id_ = TIdText::NewGuid();
  GetChildren([](const std::shared_ptr<ISerializable>& child) { child->ResetID(); });
}

void TSerializableObject::RestoreID() {
  GetChildren([](const std::shared_ptr<ISerializable>& child) { child->RestoreID(); });
}

void TSerializableObject::ResetAllIDs() {
  id_ = TIdText::NewGuid();
  GetChildren([](const std::shared_ptr<ISerializable>& child) { child->ResetAllIDs(); });
}

}  // namespace quillon

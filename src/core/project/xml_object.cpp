/*
 * Publishes the name as a scriptable property through private NameValue, and returns the object's
 * own shared pointer cast to its interface.
 */
#include "core/project/xml_object.h"

#include "core/base/reflection/class_builder.h"
#include "core/xml/xml_document.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWXMLObject) {
  c.Property("Name", &TKWXMLObject::NameValue, &TKWXMLObject::SetName);
}

std::shared_ptr<IKWXMLObject> TKWXMLObject::GetObject() {
  return std::dynamic_pointer_cast<IKWXMLObject>(shared_from_this());
}

}  // namespace quillon

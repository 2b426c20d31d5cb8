#include "core/serialization/qlxml_copy.h"

#include <exception>

#include "core/base/exception.h"
#include "core/base/reflection/class_info.h"
#include "core/serialization/qlxml_reader.h"
#include "core/serialization/qlxml_writer.h"

namespace quillon {

std::shared_ptr<ISerializable> CopyQLXMLObject(const std::shared_ptr<ISerializable>& source,
                                               const std::shared_ptr<ISerializable>& root) {
  if (!source) throw EArgumentException("CopyQLXMLObject needs an object to copy");
  TQLXMLWriter writer;
  if (!writer.WriteRootObject(source)) std::rethrow_exception(writer.LastFailure());
  // The reader takes the writer's document as it stands: the text in between would only be
  // made and parsed again, which costs more than writing and reading together.
  TQLXMLReader reader;
  if (!reader.LoadFromXMLDoc(writer.GetXMLDocument()))
    throw Exception("Cannot copy an object of class " + std::string(source->GetImplementation()->ClassName()) +
                    ": " + reader.GetErrorString());
  std::shared_ptr<ISerializable> copy;
  reader.ReadRootObject(nullptr, root, copy);
  if (!copy)
    throw Exception("Cannot copy an object of class " + std::string(source->GetImplementation()->ClassName()) +
                    ": the class is not registered for reading");
  return copy;
}

}  // namespace quillon

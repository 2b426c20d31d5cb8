// Reads compact XML back into serializable objects: each "Object" element is created from its
// class name through the serialization registry, filled from its properties and handed to its
// parent.
#pragma once

#include <memory>
#include <string>

#include "core/serialization/qlxml_interfaces.h"
#include "core/serialization/serializable.h"

namespace quillon {

class ICustomPropertyObject;
class TObject;

class TQLXMLReader : public IQLXMLReader {
 public:
  TQLXMLReader() = default;
  // Reads the objects below parentElement of an existing document; raises when it has none.
  TQLXMLReader(std::shared_ptr<TXmlDocument> document, TXmlNode parentElement);

  std::string GetFileName() const override { return fileName_; }
  std::shared_ptr<TXmlDocument> GetXMLDocument() const override { return document_; }
  TXmlNode GetCurrentElement() const override { return current_; }

  std::string GetErrorString() const override { return errorString_; }
  void ReadRootObject(const std::shared_ptr<ISerializable>& object, const std::shared_ptr<ISerializable>& root,
                      std::shared_ptr<ISerializable>& result) override;
  void ReadObject(const std::shared_ptr<ISerializable>& object, const std::shared_ptr<ISerializable>& root,
                  std::shared_ptr<ISerializable>& result) override;
  bool LoadFile(const std::string& fileName) override;
  bool LoadFromStream(TStream& stream) override;
  bool LoadFromXMLString(std::string_view text) override;
  bool LoadFromXMLDoc(const std::shared_ptr<TXmlDocument>& document) override;

 private:
  // Reads element into object (given, or made from the element's class); empty when the
  // element is no object element or its class is unknown and may be skipped.
  std::shared_ptr<ISerializable> ReadElement(TXmlNode element, const std::shared_ptr<ISerializable>& object,
                                             const std::shared_ptr<ISerializable>& root);
  void ReadData(const std::shared_ptr<ISerializable>& object, const std::shared_ptr<ISerializable>& root);
  void ReadDataInner(const std::shared_ptr<ISerializable>& object, const std::shared_ptr<ISerializable>& root);
  void ReadProperty(ISerializable& serializable, TObject& object, TXmlNode element);
  void ReadChildObject(const std::shared_ptr<ISerializable>& parent, const std::shared_ptr<ISerializable>& root);
  bool Loaded(const std::shared_ptr<TXmlDocument>& document, bool ok);

  std::string fileName_;
  std::shared_ptr<TXmlDocument> document_;
  TXmlNode current_;
  TXmlNode startElement_;  // the first element to read (below the document element, or a parent's child)
  std::string errorString_;
  std::shared_ptr<ISerializable> rootObject_;
};

// Hands the custom property that a "CustomProperty" element holds (name and type in its
// attributes, the value in its first child) to the object's UpdateProperty.
void ReadQLXMLCustomProperty(ICustomPropertyObject& object, TXmlNode element);

}  // namespace quillon

// Reads a tree of serializable objects from an XML document written by TXMLWriter: each
// element becomes a property, a custom property or a child object made through the registry.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/project/formats/dropped_value.h"
#include "core/project/formats/ignored_property.h"
#include "core/project/formats/read_object.h"
#include "core/project/formats/xml_filer.h"
#include "core/serialization/serializable.h"

namespace quillon {

class IKWProject;
class TPropertyInfo;
class TStream;

class IXMLReader : public virtual IXMLFiler {
 public:
  static constexpr std::string_view IID = "{22F6E364-9BD2-4399-862F-6D2FE420FC43}";
  virtual std::string GetErrorString() const = 0;
  // The object of the document, or none; root is the tree's root (the object itself when none).
  virtual std::shared_ptr<ISerializable> Deserialize(const std::shared_ptr<ISerializable>& root) = 0;
  // Each answers false for malformed XML, with the reason, line and position in GetErrorString.
  virtual bool LoadFile(const std::string& fileName) = 0;
  virtual bool LoadFromStream(TStream& stream) = 0;
  virtual bool LoadFromXMLString(const std::string& text) = 0;
  virtual bool LoadFromXMLDoc(std::shared_ptr<TXmlDocument> document) = 0;
};

// The tree's root must be a project: its crypto algorithm deciphers the secrets. Nesting is
// bounded by the XML library's own depth limit.
class TXMLReader : public TXMLFiler, public IXMLReader {
 public:
  TXMLReader() = default;
  // Reads the object element that is parentElement's first child of an existing document;
  // raises when the parent has no child.
  TXMLReader(std::shared_ptr<TXmlDocument> document, TXmlNode parentElement);

  std::string GetErrorString() const override { return errorString_; }
  std::shared_ptr<ISerializable> Deserialize(const std::shared_ptr<ISerializable>& root) override;
  bool LoadFile(const std::string& fileName) override;
  bool LoadFromStream(TStream& stream) override;
  bool LoadFromXMLString(const std::string& text) override;
  bool LoadFromXMLDoc(std::shared_ptr<TXmlDocument> document) override;

  // Told of each element the reader drops because no property of its object bears its name.
  void SetOnIgnoredProperty(TIgnoredPropertyProc value) { onIgnoredProperty_ = std::move(value); }
  // Told of each object below the root once it is read, with its element's line.
  void SetOnObjectRead(TObjectReadProc value) { onObjectRead_ = std::move(value); }
  // Told of each value dropped because its property cannot take it; without one, the
  // process's listener (SetDroppedValueListener) is told.
  void SetOnDroppedValue(TDroppedValueProc value) { onDroppedValue_ = std::move(value); }

  // One custom property kept in the attribute form of compact XML, handed to UpdateProperty.
  static void DoReadCustomProp(TXmlNode element, ICustomPropertyObject& object);

 private:
  bool Load(const std::function<bool(TXmlDocument&)>& load);
  void ReadObject(const std::shared_ptr<ISerializable>& object, const std::shared_ptr<ISerializable>& root);
  void ReadProperty(ISerializable& object, const TPropertyInfo& property, TXmlNode element);

  std::string errorString_;
  std::shared_ptr<IKWProject> project_;
  TXmlNode startElement_;  // set by the parent-element constructor
  TIgnoredPropertyProc onIgnoredProperty_;
  TObjectReadProc onObjectRead_;
  TDroppedValueProc onDroppedValue_;
  // Set for the length of a Deserialize.
  TDroppedValueProc droppedListener_;
};

// A new tree with the same property values and IDs, made by writing the source and reading it
// back under root. Raises when the source cannot be written.
std::shared_ptr<ISerializable> CopyXMLObject(ISerializable& source, const std::shared_ptr<ISerializable>& root);

}  // namespace quillon

// The compact XML filers as callers reach them: every object an "Object" element naming its
// class, every property a "Property" element naming itself and its type.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/base/interface.h"
#include "core/xml/xml_document.h"

namespace quillon {

class ISerializable;
class TStream;

class IQLXMLFiler : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{9B255038-6A32-47CB-871F-058DD4545DD8}";
  virtual std::string GetFileName() const = 0;
  virtual std::shared_ptr<TXmlDocument> GetXMLDocument() const = 0;
  virtual TXmlNode GetCurrentElement() const = 0;
};

class IQLXMLReader : public virtual IQLXMLFiler {
 public:
  static constexpr std::string_view IID = "{87A0E285-06E8-459C-B193-84ADA502C6EE}";
  virtual std::string GetErrorString() const = 0;
  // Reads the document's first object into object (when its class matches) or into a new one
  // of the class it names; result stays empty when neither is possible.
  virtual void ReadRootObject(const std::shared_ptr<ISerializable>& object, const std::shared_ptr<ISerializable>& root,
                              std::shared_ptr<ISerializable>& result) = 0;
  // Reads the object after the one read last.
  virtual void ReadObject(const std::shared_ptr<ISerializable>& object, const std::shared_ptr<ISerializable>& root,
                          std::shared_ptr<ISerializable>& result) = 0;
  // Loading never raises: a failure answers false and leaves its reason in GetErrorString.
  virtual bool LoadFile(const std::string& fileName) = 0;
  virtual bool LoadFromStream(TStream& stream) = 0;
  // The text is UTF-8 whatever encoding its declaration names.
  virtual bool LoadFromXMLString(std::string_view text) = 0;
  virtual bool LoadFromXMLDoc(const std::shared_ptr<TXmlDocument>& document) = 0;
};

class IQLXMLWriter : public virtual IQLXMLFiler {
 public:
  static constexpr std::string_view IID = "{B1B17C32-6ECA-4F94-B5CE-03A22916E497}";
  virtual bool GetPrettyFormat() const = 0;
  virtual void SetPrettyFormat(bool value) = 0;
  // Appends the object and its subtree below the current element; failures raise.
  virtual void WriteObject(const std::shared_ptr<ISerializable>& object) = 0;
  // A new document holding the object; false when object is empty or writing failed.
  virtual bool WriteRootObject(const std::shared_ptr<ISerializable>& object) = 0;
  virtual void SetFileName(const std::string& fileName) = 0;
  // False on any failure; the file is replaced only by a complete document.
  virtual bool SaveFile(const std::string& fileName) = 0;
  virtual bool SaveToStream(TStream& stream) = 0;
  // The document as UTF-8 text (its declaration names the configured file encoding); empty
  // on failure.
  virtual std::string SaveAsXMLString() = 0;
};

}  // namespace quillon

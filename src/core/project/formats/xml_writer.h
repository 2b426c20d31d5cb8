// Writes a tree of serializable objects as an XML document: one element per object named by
// its serialization name, holding one element per stored property, then its children.
#pragma once

#include <memory>
#include <string>

#include "core/base/encoding_type.h"
#include "core/project/formats/xml_filer.h"
#include "core/serialization/serializable.h"
#include "core/utils/crypto_utils.h"

namespace quillon {

class IKWProject;
class TStream;

class IXMLWriter : public virtual IXMLFiler {
 public:
  static constexpr std::string_view IID = "{F895D311-1D91-49BB-84E0-085CCB74E39F}";
  virtual bool GetPrettyFormat() const = 0;
  virtual void SetPrettyFormat(bool value) = 0;
  virtual void WriteObject(ISerializable& object) = 0;
  virtual bool WriteRootObject(ISerializable* object) = 0;
  virtual bool WriteProject(const std::shared_ptr<IKWProject>& project) = 0;
  virtual void SetFileName(const std::string& fileName) = 0;
  virtual bool WriteToFile(const std::string& fileName, TEncodingType encoding) = 0;
  virtual bool WriteToStream(TStream& stream, TEncodingType encoding) = 0;
  virtual std::string SaveAsXMLString() = 0;
};

// Values are escaped once before they go into the document (the XML library escapes text
// nodes again on output); texts with blanks or line breaks, scripts and string lists go into
// CDATA sections. The document declares the process-wide FileEncoding and is saved in it.
class TXMLWriter : public TXMLFiler, public IXMLWriter, public ICustomPropertyWriter {
 public:
  TXMLWriter() = default;
  // Writes objects under parentElement of an existing document.
  TXMLWriter(std::shared_ptr<TXmlDocument> document, TXmlNode parentElement) {
    document_ = std::move(document);
    currentElement_ = parentElement;
  }

  bool GetPrettyFormat() const override { return prettyFormat_; }
  void SetPrettyFormat(bool value) override { prettyFormat_ = value; }
  // Under the current element; raises "No SerializeName for <class>".
  void WriteObject(ISerializable& object) override;
  // A new document holding the object; false for none or when writing it raised.
  bool WriteRootObject(ISerializable* object) override;
  // The project's crypto algorithm enciphers its secrets.
  bool WriteProject(const std::shared_ptr<IKWProject>& project) override;
  void SetFileName(const std::string& fileName) override { fileName_ = fileName; }
  // Replaces the file once the document is written beside it; false on any failure.
  bool WriteToFile(const std::string& fileName, TEncodingType encoding) override;
  // The encoding argument is not used: the document is saved as it declares.
  bool WriteToStream(TStream& stream, TEncodingType encoding) override;
  // UTF-8; empty when there is no document.
  std::string SaveAsXMLString() override;
  void WriteProperty(const std::string& name, TCustomPropType kind, const std::string& value) override;

  void SetCryptoAlgorithm(TCryptoAlgorithm algorithm) { algorithm_ = algorithm; }
  // Why the last WriteRootObject answered false.
  const std::string& LastError() const { return lastError_; }

 private:
  void AppendValue(const std::string& name, const std::string& value, bool cData);
  std::string Bytes();

  bool prettyFormat_ = false;
  TCryptoAlgorithm algorithm_ = TCryptoAlgorithm::Blowfish;
  std::string lastError_;
};

}  // namespace quillon

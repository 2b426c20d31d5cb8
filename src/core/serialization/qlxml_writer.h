// Writes serializable objects as compact XML: one "Object" element per object with its
// properties in alphabetical order, its custom properties, then its children.
#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "core/serialization/qlxml_interfaces.h"
#include "core/serialization/serializable.h"
#include "core/utils/crypto_utils.h"

namespace quillon {

class TObject;
class TPropertyInfo;

class TQLXMLWriter : public IQLXMLWriter, public ICustomPropertyWriter {
 public:
  // writeDefaults is kept for callers that pass it; it changes nothing in the output.
  explicit TQLXMLWriter(bool writeDefaults = false);
  // Writes into an existing document, below parentElement.
  TQLXMLWriter(std::shared_ptr<TXmlDocument> document, TXmlNode parentElement);

  std::string GetFileName() const override { return fileName_; }
  std::shared_ptr<TXmlDocument> GetXMLDocument() const override { return document_; }
  TXmlNode GetCurrentElement() const override { return current_; }

  bool GetPrettyFormat() const override { return prettyFormat_; }
  void SetPrettyFormat(bool value) override { prettyFormat_ = value; }
  void WriteObject(const std::shared_ptr<ISerializable>& object) override;
  bool WriteRootObject(const std::shared_ptr<ISerializable>& object) override;
  void SetFileName(const std::string& fileName) override { fileName_ = fileName; }
  bool SaveFile(const std::string& fileName) override;
  bool SaveToStream(TStream& stream) override;
  std::string SaveAsXMLString() override;

  void WriteProperty(const std::string& name, TCustomPropType kind, const std::string& value) override;
  // The name-and-value form other writers offer; this format has no place for it.
  [[noreturn]] void WriteProperty(const std::string& name, const std::string& value);

  // Files keep secrets enciphered: with an algorithm set, properties marked for encryption are
  // written enciphered with it under an "Encrypted" attribute naming it. Without one (in-memory
  // copies), they are written as they are.
  void SetSecretsAlgorithm(std::optional<TCryptoAlgorithm> algorithm) { secretsAlgorithm_ = algorithm; }

  // What made the last WriteRootObject answer false.
  std::exception_ptr LastFailure() const { return lastFailure_; }

 private:
  void WriteDataInner(TObject& object);
  void WritePropertyValue(TObject& object, const TPropertyInfo& property);
  TXmlNode AddPropertyElement(const char* elementName, const std::string& name, const std::string& type,
                              const char* multiValue);
  // The whole document in its declared file encoding.
  std::string DocumentBytes();

  std::string fileName_;
  std::shared_ptr<TXmlDocument> document_;
  TXmlNode current_;
  bool prettyFormat_ = false;
  std::optional<TCryptoAlgorithm> secretsAlgorithm_;
  std::exception_ptr lastFailure_;
};

}  // namespace quillon

#include "core/project/formats/xml_writer.h"

#include <climits>

#include "core/base/exception.h"
#include "core/base/names.h"
#include "core/base/reflection/class_info.h"
#include "core/base/stream.h"
#include "core/contracts/project_interface.h"
#include "core/project/formats/property_text.h"
#include "core/serialization/object_state_guards.h"
#include "core/serialization/serialization_registry.h"
#include "core/xml/xml_helpers.h"
#include "core/xml/xml_library.h"
#include "core/xml/xml_text.h"
#include "platform/atomic_file.h"

namespace quillon {
namespace {

// An ordinal property without a declared default is written unless it holds this value.
constexpr int64_t kUndeclaredDefault = INT_MIN;

bool HoldsWhiteSpace(const std::string& value) { return value.find_first_of(" \t\r\n") != std::string::npos; }

}  // namespace

void TXMLWriter::AppendValue(const std::string& name, const std::string& value, bool cData) {
  TXmlNode element = document_->CreateElement(name);
  currentElement_.AppendChild(element);
  const std::string escaped = EscapeForXML(value, true, false);
  element.AppendChild(cData ? document_->CreateCDATASection(escaped) : document_->CreateTextNode(escaped));
}

void TXMLWriter::WriteObject(ISerializable& object) {
  TWritingStates states(object);
  if (!document_ || !currentElement_) return;
  TObject& implementation = *object.GetImplementation();
  const std::string name = GetSerializeName(implementation);
  if (name.empty()) throw Exception("No SerializeName for " + std::string(implementation.ClassName()));
  TXmlNode parent = currentElement_;
  TXmlNode element = document_->CreateElement(name);
  parent.AppendChild(element);
  currentElement_ = element;
  try {
    using Form = TStoredValue::Form;
    for (const TPropertyInfo* property : GetObjectTypeInfo(implementation).props) {
      auto value = StoredPropertyValue(implementation, *property, algorithm_, kUndeclaredDefault);
      if (!value) continue;
      const bool cData = value->form == Form::Script || value->form == Form::Strings ||
                         (value->form == Form::Text && HoldsWhiteSpace(value->text));
      AppendValue(LowerAscii(property->Name()), value->text, cData);
    }
    if (auto* custom = dynamic_cast<ICustomPropertyObject*>(&object)) custom->WriteProperties(*this);
    object.GetChildren([this](const std::shared_ptr<ISerializable>& child) { WriteObject(*child); });
  } catch (...) {
    currentElement_ = parent;
    throw;
  }
  currentElement_ = parent;
}

void TXMLWriter::WriteProperty(const std::string& name, TCustomPropType kind, const std::string& value) {
  if (kind == ptString && value.empty()) return;
  // Only a line feed before the last character asks for a CDATA section here.
  const std::size_t feed = value.find('\n');
  const bool cData = feed != std::string::npos && feed + 1 < value.size();
  AppendValue("as." + LowerAscii(name), value, cData);
}

bool TXMLWriter::WriteRootObject(ISerializable* object) {
  lastError_.clear();
  if (object == nullptr) return false;
  try {
    document_ = std::make_shared<TXmlDocument>();
    TXmlNode root = document_->CreateElement(kXMLProjectRootElement);
    document_->SetDocumentElement(root);
    currentElement_ = root;
    WriteObject(*object);
    return true;
  } catch (const std::exception& e) {
    lastError_ = e.what();
    return false;
  }
}

bool TXMLWriter::WriteProject(const std::shared_ptr<IKWProject>& project) {
  if (!project) return false;
  algorithm_ = project->GetCryptoAlgorithm();
  return WriteRootObject(dynamic_cast<ISerializable*>(project.get()));
}

std::string TXMLWriter::Bytes() {
  if (prettyFormat_) {
    int depth = 0;
    PrettyFormatXML(document_->DocumentElement(), 2, depth);
  }
  const std::string encoding = GetFileEncoding();
  std::string bytes = xml_library::SaveDocument(document_->Raw(), encoding, false);
  const std::string mark = ByteOrderMark(encoding);
  if (bytes.compare(0, mark.size(), mark) != 0) bytes.insert(0, mark);
  return bytes;
}

bool TXMLWriter::WriteToStream(TStream& stream, TEncodingType) {
  if (!document_) return false;
  try {
    const std::string bytes = Bytes();
    stream.WriteBuffer(bytes.data(), bytes.size());
    return true;
  } catch (const std::exception& e) {
    lastError_ = e.what();
    return false;
  }
}

bool TXMLWriter::WriteToFile(const std::string& fileName, TEncodingType) {
  if (!document_) return false;
  try {
    WriteFileAtomically(fileName, Bytes(), 0666, TLinkAtPath::Follow);
    return true;
  } catch (const std::exception& e) {
    lastError_ = e.what();
    return false;
  }
}

std::string TXMLWriter::SaveAsXMLString() {
  if (!document_) return {};
  try {
    if (prettyFormat_) {
      int depth = 0;
      PrettyFormatXML(document_->DocumentElement(), 2, depth);
    }
    return xml_library::SaveDocument(document_->Raw(), "UTF-8", false);
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace quillon

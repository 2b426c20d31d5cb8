#include "core/serialization/qlxml_writer.h"

#include "core/base/exception.h"
#include "core/base/guid.h"
#include "core/base/names.h"
#include "core/base/reflection/class_info.h"
#include "core/base/stream.h"
#include "core/base/string_list.h"
#include "core/serialization/object_state_guards.h"
#include "core/serialization/qlxml_format.h"
#include "core/serialization/rtti.h"
#include "core/serialization/serialization_registry.h"
#include "core/utils/encodings.h"
#include "core/xml/xml_helpers.h"
#include "core/xml/xml_text.h"
#include "platform/atomic_file.h"

namespace quillon {

using namespace qlxml;

namespace {

std::string Escaped(std::string_view text) { return EscapeForXML(text, true, false); }

}  // namespace

TQLXMLWriter::TQLXMLWriter(bool /*writeDefaults*/) {}

TQLXMLWriter::TQLXMLWriter(std::shared_ptr<TXmlDocument> document, TXmlNode parentElement)
    : document_(std::move(document)), current_(parentElement) {}

bool TQLXMLWriter::WriteRootObject(const std::shared_ptr<ISerializable>& object) {
  lastFailure_ = nullptr;
  if (!object) return false;
  document_ = std::make_shared<TXmlDocument>();
  TXmlNode root = document_->CreateElement(kRootElement);
  document_->SetDocumentElement(root);
  current_ = root;
  try {
    WriteObject(object);
    return true;
  } catch (...) {
    // The caller learns only that writing failed; the document keeps what was built.
    lastFailure_ = std::current_exception();
    return false;
  }
}

void TQLXMLWriter::WriteObject(const std::shared_ptr<ISerializable>& object) {
  if (!document_ || !current_ || !object) return;
  TObjectStateScope writing(*object, osWriting);
  TObject* implementation = object->GetImplementation();
  if (!implementation) throw Exception("No implementation to write for object " + object->GetObjectID());
  if (object->GetObjectID().empty()) object->SetObjectID(NewGuidString());

  TXmlNode element = document_->CreateElement(kObjectElement);
  element.SetAttribute(kClassAttribute, implementation->ClassName());
  element.SetAttribute(kIDAttribute, object->GetObjectID());
  TXmlNode parent = current_;
  parent.AppendChild(element);
  current_ = element;
  try {
    WriteDataInner(*implementation);
    if (auto custom = dynamic_cast<ICustomPropertyObject*>(implementation)) custom->WriteProperties(*this);
    object->GetChildren([this](const std::shared_ptr<ISerializable>& child) { WriteObject(child); });
  } catch (...) {
    current_ = parent;
    throw;
  }
  current_ = parent;
}

void TQLXMLWriter::WriteDataInner(TObject& object) {
  for (const TPropertyInfo* property : GetObjectTypeInfo(object).props) {
    if (!property->IsPublished() || !property->IsReadable() || !property->IsWritable()) continue;
    if (property->Kind() == TTypeKind::tkMethod) continue;
    if (!property->SerializeIfForced()) {
      if (!property->IsStored(object)) continue;
      if (IsOrdinalKind(property->Kind()) && property->Default() && property->GetOrd(object) == *property->Default())
        continue;
    }
    WritePropertyValue(object, *property);
  }
}

void TQLXMLWriter::WritePropertyValue(TObject& object, const TPropertyInfo& property) {
  const TTypeKind kind = property.Kind();
  if (IsTextKind(kind)) {
    std::string text = property.GetStr(object);
    if (text.empty()) return;
    const char* marked = nullptr;
    if (property.SerializeEncrypted() && secretsAlgorithm_) {
      text = EncryptSecret(*secretsAlgorithm_, *property.SerializeEncrypted(), text);
      marked = EnumInfo<TCryptoAlgorithm>().Members()[static_cast<int>(*secretsAlgorithm_)].c_str();
    }
    const bool cdata = NeedsCData(text);
    TXmlNode element = AddPropertyElement(kPropertyElement, property.Name(), property.TypeName(), cdata ? "1" : "0");
    if (marked) element.SetAttribute(kEncryptedAttribute, marked);
    element.AppendChild(cdata ? document_->CreateCDATASection(Escaped(text)) : document_->CreateTextNode(Escaped(text)));
    return;
  }
  if (kind == TTypeKind::tkClass) {
    if (property.TypeName() != "TStrings") return;
    TStringList* list = property.GetStrings(object);
    const std::string text = list ? list->Text() : std::string();
    if (text.empty()) return;
    // Escaped like every other CDATA value (the reader unescapes it), so a list holding "]]>"
    // or entity text reads back as it was.
    AddPropertyElement(kPropertyElement, property.Name(), property.TypeName(), nullptr)
        .AppendChild(document_->CreateCDATASection(Escaped(text)));
    return;
  }
  if (kind == TTypeKind::tkInterface || kind == TTypeKind::tkUnknown) return;
  std::string text = GetPropAsString(object, &property);
  if (IsBoolType(property.EnumType())) text = LowerAscii(text);
  AddPropertyElement(kPropertyElement, property.Name(), property.TypeName(), nullptr)
      .AppendChild(document_->CreateTextNode(Escaped(text)));
}

TXmlNode TQLXMLWriter::AddPropertyElement(const char* elementName, const std::string& name, const std::string& type,
                                          const char* multiValue) {
  TXmlNode element = document_->CreateElement(elementName);
  if (multiValue) element.SetAttribute(kMultiValueAttribute, multiValue);
  element.SetAttribute(kNameAttribute, name);
  element.SetAttribute(kTypeAttribute, type);
  current_.AppendChild(element);
  return element;
}

void TQLXMLWriter::WriteProperty(const std::string& name, TCustomPropType kind, const std::string& value) {
  if (!document_ || !current_) return;
  const std::string type = EnumInfo<TCustomPropType>().NameOf(kind);
  const bool textual = kind == ptString || kind == ptStrings;
  if (!textual) {
    AddPropertyElement(kCustomPropertyElement, name, type, nullptr).AppendChild(document_->CreateTextNode(Escaped(value)));
    return;
  }
  const bool cdata = NeedsCData(value);
  AddPropertyElement(kCustomPropertyElement, name, type, cdata ? "1" : "0")
      .AppendChild(cdata ? document_->CreateCDATASection(Escaped(value)) : document_->CreateTextNode(Escaped(value)));
}

void TQLXMLWriter::WriteProperty(const std::string& /*name*/, const std::string& /*value*/) {
  throw ENotSupportedException("not supported");
}

std::string TQLXMLWriter::SaveAsXMLString() {
  try {
    if (!document_ || !document_->DocumentElement()) return {};
    if (prettyFormat_) {
      int depth = 0;
      PrettyFormatXML(document_->DocumentElement(), 2, depth);
    }
    return "<?xml version=\"1.0\" encoding=\"" + GetFileEncoding() + "\"?>\r\n" + document_->DocumentElement().Xml();
  } catch (const std::exception&) {
    return {};
  }
}

std::string TQLXMLWriter::DocumentBytes() {
  const std::string text = SaveAsXMLString();
  if (text.empty()) throw EXMLError("There is no document to save");
  // The declaration names the configured encoding; UTF-8 is written as it is, anything else
  // as UTF-16 with its byte-order mark, which every XML reader recognises.
  if (SameText(GetFileEncoding(), "UTF-8")) return text;
  const TEncoding& utf16 = TEncoding::Utf16();
  std::string bytes(utf16.Preamble());
  utf16.Encode(text, bytes);
  return bytes;
}

bool TQLXMLWriter::SaveFile(const std::string& fileName) {
  try {
    WriteFileAtomically(fileName, DocumentBytes());
    fileName_ = fileName;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TQLXMLWriter::SaveToStream(TStream& stream) {
  try {
    const std::string bytes = DocumentBytes();
    stream.WriteBuffer(bytes.data(), bytes.size());
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace quillon

#include "core/serialization/qlxml_reader.h"

#include <initializer_list>

#include "core/base/exception.h"
#include "core/base/names.h"
#include "core/base/reflection/class_info.h"
#include "core/base/stream.h"
#include "core/serialization/object_state_guards.h"
#include "core/serialization/qlxml_format.h"
#include "core/serialization/rtti.h"
#include "core/serialization/serializable_object.h"
#include "core/serialization/serialization_registry.h"
#include "core/utils/file_reader.h"
#include "core/xml/xml_text.h"

namespace quillon {

using namespace qlxml;

namespace {

bool IsElementNamed(TXmlNode node, std::string_view name) {
  return node && node.NodeType() == TXmlNodeType::Element && node.NodeName() == name;
}

bool IsBlankText(TXmlNode node) {
  if (node.NodeType() != TXmlNodeType::Text) return false;
  for (char c : node.Text()) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return true;
}

// The node that carries an element's value: its first child, passing over the indentation a
// pretty-formatted document puts before a CDATA section.
TXmlNode ValueNode(TXmlNode element) {
  TXmlNode first = element.FirstChild();
  if (first && IsBlankText(first) && first.NextSibling() && first.NextSibling().NodeType() == TXmlNodeType::CData)
    return first.NextSibling();
  return first;
}

bool IsCData(TXmlNode node) { return node && node.NodeType() == TXmlNodeType::CData; }

// A CDATA section's line breaks as a parser hands them over (CR LF and a lone CR become LF), so
// a document a writer has just built reads the same as its text would. Text nodes need nothing:
// their carriage returns are written as references, which a parser keeps.
std::string ParsedCDataText(std::string text) {
  std::size_t out = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      text[out++] = text[i];
      continue;
    }
    text[out++] = '\n';
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  text.resize(out);
  return text;
}

std::string NodeValue(TXmlNode node) {
  if (!node) return {};
  const TXmlNodeType type = node.NodeType();
  if (type == TXmlNodeType::CData) return ParsedCDataText(node.Text());
  return type == TXmlNodeType::Text ? node.Text() : std::string();
}

bool InFamily(std::string_view upper, std::initializer_list<std::string_view> family) {
  for (std::string_view member : family) {
    if (upper == member) return true;
  }
  return false;
}

// Whether a value stored under one type name can be set on a property of another as it is.
bool TypesFit(const std::string& stored, const std::string& current) {
  if (stored == current) return true;
  const std::string a = UpperAscii(stored), b = UpperAscii(current);
  if (a == b) return true;
  for (auto family : {std::initializer_list<std::string_view>{"STRING", "UNICODESTRING", "ANSISTRING", "WIDESTRING",
                                                               "UTF8STRING", "SHORTSTRING", "TSTRINGS", "TVARIABLENAME",
                                                               "TSCRIPTPROPERTY"},
                      std::initializer_list<std::string_view>{"BOOLEAN", "WORDBOOL"},
                      std::initializer_list<std::string_view>{"INTEGER", "CARDINAL", "INT64"}}) {
    if (InFamily(a, family) && InFamily(b, family)) return true;
  }
  return (a == "INTEGER" && b == "TBUILDVARIABLETYPE") || (a == "TBUILDVARIABLETYPE" && b == "INTEGER");
}

// Asks the host whether an unknown class stops the reading.
void ClassNotFound(const std::string& className) {
  TClassNotFoundProc proc = GetClassNotFoundProc();
  if (!proc) return;
  bool raise = false;
  proc(className, raise);
  if (raise) throw ESerializableClassNotFound(className, "class : " + className + " not registered");
}

// A new object of the class an element names, made as readers make objects; empty when the
// class is unknown (after asking the host) or not serializable.
std::shared_ptr<ISerializable> CreateNamed(const std::string& className, const std::shared_ptr<ISerializable>& parent) {
  const TClassInfo* cls = TSerializationRegistry::FindClassByClassName(className);
  std::shared_ptr<ISerializable> made;
  if (cls) made = TSerializableObject::CreateForReading(*cls, parent, className);
  if (!made) ClassNotFound(className);
  return made;
}

}  // namespace

TQLXMLReader::TQLXMLReader(std::shared_ptr<TXmlDocument> document, TXmlNode parentElement)
    : document_(std::move(document)) {
  if (!parentElement || !parentElement.FirstChild())
    throw Exception("TQLXMLReader.Create - AParentElement has zero child nodes!");
  startElement_ = parentElement.FirstChild();
}

bool TQLXMLReader::Loaded(const std::shared_ptr<TXmlDocument>& document, bool ok) {
  if (!ok) {
    const TXmlParseError& error = document->ParseError();
    errorString_ = error.reason + "\nLine : " + std::to_string(error.line) + "\nChar : " + std::to_string(error.linePos);
    return false;
  }
  document_ = document;
  startElement_ = document_->DocumentElement() ? document_->DocumentElement().FirstChild() : TXmlNode();
  current_ = TXmlNode();
  rootObject_.reset();
  return true;
}

bool TQLXMLReader::LoadFile(const std::string& fileName) {
  errorString_.clear();
  fileName_ = fileName;
  try {
    auto document = std::make_shared<TXmlDocument>();
    return Loaded(document, document->Load(fileName));
  } catch (const std::exception& e) {
    errorString_ = e.what();
    return false;
  }
}

bool TQLXMLReader::LoadFromStream(TStream& stream) {
  errorString_.clear();
  try {
    stream.SetPosition(0);
    const std::string bytes = ReadRestOfStream(stream);
    auto document = std::make_shared<TXmlDocument>();
    return Loaded(document, document->LoadXML(bytes));
  } catch (const std::exception& e) {
    errorString_ = e.what();
    return false;
  }
}

bool TQLXMLReader::LoadFromXMLString(std::string_view text) {
  errorString_.clear();
  try {
    auto document = std::make_shared<TXmlDocument>();
    return Loaded(document, document->LoadUTF8(text));
  } catch (const std::exception& e) {
    errorString_ = e.what();
    return false;
  }
}

bool TQLXMLReader::LoadFromXMLDoc(const std::shared_ptr<TXmlDocument>& document) {
  errorString_.clear();
  if (!document) return false;
  return Loaded(document, true);
}

void TQLXMLReader::ReadRootObject(const std::shared_ptr<ISerializable>& object,
                                  const std::shared_ptr<ISerializable>& root, std::shared_ptr<ISerializable>& result) {
  result.reset();
  if (!document_ || !startElement_) return;
  current_ = startElement_;
  result = ReadElement(current_, object, root);
  rootObject_ = result;
}

void TQLXMLReader::ReadObject(const std::shared_ptr<ISerializable>& object, const std::shared_ptr<ISerializable>& root,
                              std::shared_ptr<ISerializable>& result) {
  result.reset();
  if (!rootObject_) {
    ReadRootObject(object, nullptr, result);
    return;
  }
  if (!current_) return;
  current_ = current_.NextSibling();
  if (!IsElementNamed(current_, kObjectElement)) return;
  result = ReadElement(current_, object, root);
}

std::shared_ptr<ISerializable> TQLXMLReader::ReadElement(TXmlNode element, const std::shared_ptr<ISerializable>& object,
                                                         const std::shared_ptr<ISerializable>& root) {
  const std::string className = element.GetAttribute(kClassAttribute);
  std::shared_ptr<ISerializable> target = object;
  if (target) {
    TObject* implementation = target->GetImplementation();
    if (!IsElementNamed(element, kObjectElement) || !implementation || implementation->ClassName() != className) {
      if (IsElementNamed(element, kObjectElement)) ClassNotFound(className);
      return nullptr;
    }
  } else {
    target = CreateNamed(className, nullptr);
    if (!target || !IsElementNamed(element, kObjectElement)) return nullptr;
  }
  target->SetRootObject(root);
  ReadData(target, root ? root : target);
  return target;
}

void TQLXMLReader::ReadData(const std::shared_ptr<ISerializable>& object, const std::shared_ptr<ISerializable>& root) {
  TObjectStateScope reading(*object, osReading);
  ReadDataInner(object, root);
  if (current_.HasAttribute(kIDAttribute)) object->SetObjectID(current_.GetAttribute(kIDAttribute));
  object->Loaded();
}

void TQLXMLReader::ReadDataInner(const std::shared_ptr<ISerializable>& object,
                                 const std::shared_ptr<ISerializable>& root) {
  TObject* implementation = object->GetImplementation();
  const TXmlNode element = current_;
  for (TXmlNode child = element.FirstChild(); child; child = child.NextSibling()) {
    if (child.NodeType() != TXmlNodeType::Element) continue;
    const std::string name = child.NodeName();
    if (name == kObjectElement) {
      current_ = child;
      ReadChildObject(object, root);
      current_ = element;
    } else if (name == kCustomPropertyElement) {
      if (auto custom = dynamic_cast<ICustomPropertyObject*>(implementation)) ReadQLXMLCustomProperty(*custom, child);
    } else if (name == kPropertyElement && implementation) {
      ReadProperty(*object, *implementation, child);
    }
  }
}

void TQLXMLReader::ReadProperty(ISerializable& serializable, TObject& object, TXmlNode element) {
  const std::string name = serializable.GetRenamedProperty(element.GetAttribute(kNameAttribute));
  const TPropertyInfo* property = object.ClassType().FindProperty(name);
  if (!property || !property->IsPublished() || !property->IsWritable()) return;

  std::string type = element.GetAttribute(kTypeAttribute);
  TTypeConversionFunc conversion;
  if (!TypesFit(type, property->TypeName())) {
    conversion = TSerializationRegistry::GetTypeConvertor(type, property->TypeName());
    if (!conversion) return;
    type = property->TypeName();
  }

  const TXmlNode valueNode = ValueNode(element);
  std::string value;
  if (SameText(type, "String") && element.GetAttribute(kMultiValueAttribute) == "1") {
    value = IsCData(valueNode) ? UnEscapeForXML(NodeValue(valueNode)) : std::string();
  } else if (SameText(type, "TStrings")) {
    if (!IsCData(valueNode)) return;
    value = UnEscapeForXML(NodeValue(valueNode));
  } else {
    value = UnEscapeForXML(NodeValue(valueNode));
  }
  if (conversion) value = conversion(value);
  if (property->Kind() == TTypeKind::tkEnumeration && property->EnumType())
    value = TSerializationRegistry::GetEnumValueAlias(*property->EnumType(), value);

  if (element.HasAttribute(kEncryptedAttribute) && !value.empty()) {
    const auto algorithm = AlgorithmNamed(element.GetAttribute(kEncryptedAttribute));
    if (!algorithm)
      throw EConvertError("Property " + property->Name() + " is enciphered with an unknown algorithm \"" +
                          element.GetAttribute(kEncryptedAttribute) + "\"");
    value = DecryptSecret(*algorithm, property->SerializeEncrypted().value_or(std::string()), value);
  }
  SetPropAsString(object, property, value);
}

void ReadQLXMLCustomProperty(ICustomPropertyObject& object, TXmlNode element) {
  const std::string type = element.GetAttribute(kTypeAttribute);
  const TXmlNode valueNode = ValueNode(element);
  std::string value;
  const bool textual = type == "ptString" || type == "ptStrings";
  if (textual && element.GetAttribute(kMultiValueAttribute) == "1") {
    value = IsCData(valueNode) ? UnEscapeForXML(NodeValue(valueNode)) : std::string();
  } else {
    value = UnEscapeForXML(NodeValue(valueNode));
  }
  object.UpdateProperty(element.GetAttribute(kNameAttribute), value);
}

void TQLXMLReader::ReadChildObject(const std::shared_ptr<ISerializable>& parent,
                                   const std::shared_ptr<ISerializable>& root) {
  if (!IsElementNamed(current_, kObjectElement)) return;
  std::shared_ptr<ISerializable> child = CreateNamed(current_.GetAttribute(kClassAttribute), parent);
  if (!child) return;  // the element and everything inside it are skipped
  child->SetRootObject(root);
  ReadData(child, root);
  parent->AddChildObject(child);
}

}  // namespace quillon

#include "core/project/formats/dsl_writer.h"

#include "core/base/exception.h"
#include "core/base/names.h"
#include "core/base/reflection/class_info.h"
#include "core/base/stream.h"
#include "core/contracts/project_interface.h"
#include "core/project/formats/dsl_escape.h"
#include "core/project/formats/dsl_types.h"
#include "core/project/formats/property_text.h"
#include "core/serialization/object_state_guards.h"
#include "core/serialization/serialization_registry.h"
#include "core/utils/encodings.h"
#include "core/utils/line_split.h"
#include "platform/atomic_file.h"

namespace quillon {
namespace {

bool NeedsQuotes(std::string_view escaped) {
  return escaped.find_first_of(" \t\r\n") != std::string_view::npos ||
         GetKeyword(escaped, true) != TDSLTokenKind::tkText;
}

// White space and control characters go at both ends.
std::string_view TrimScript(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

std::string TDSLWriter::WriteToString(const std::shared_ptr<IKWProject>& project) {
  auto root = std::dynamic_pointer_cast<ISerializable>(project);
  if (!root) throw EArgumentException("The project cannot be written: it is not serializable");
  algorithm_ = project->GetCryptoAlgorithm();
  out_.clear();
  indent_ = 0;
  try {
    WriteObject(*root, true);
  } catch (...) {
    out_.clear();
    indent_ = 0;
    throw;
  }
  std::string text;
  text.swap(out_);
  return text;
}

std::string TDSLWriter::WriteToBytes(const std::shared_ptr<IKWProject>& project, TEncodingType encoding) {
  const std::string text = WriteToString(project);
  const TEncoding& target = TEncoding::FromType(encoding);
  std::string bytes(target.Preamble());
  bytes.reserve(bytes.size() + text.size() * (encoding == UTF16 || encoding == UFT16BE ? 2 : 1));
  target.Encode(text, bytes);
  return bytes;
}

void TDSLWriter::WriteToStream(const std::shared_ptr<IKWProject>& project, TStream& stream, TEncodingType encoding) {
  const std::string bytes = WriteToBytes(project, encoding);
  stream.WriteBuffer(bytes.data(), bytes.size());
}

void TDSLWriter::WriteToFile(const std::shared_ptr<IKWProject>& project, const std::string& fileName,
                             TEncodingType encoding) {
  // Straight from the encoded text: a project of many actions is several megabytes, and every
  // extra copy of it shows in the save time.
  WriteFileAtomically(fileName, WriteToBytes(project, encoding), 0666, TLinkAtPath::Follow);
}

void TDSLWriter::Indent(int width) { out_.append(std::size_t(width > 0 ? width : 0), ' '); }

void TDSLWriter::WriteLine(std::string_view text) {
  Indent(indent_);
  out_ += text;
  out_ += "\r\n";
}

void TDSLWriter::WriteObject(ISerializable& object, bool isRoot) {
  TWritingStates states(object);
  TObject& implementation = *object.GetImplementation();
  const std::string name = GetSerializeName(implementation);
  if (name.empty()) throw Exception("No serializationType for " + std::string(implementation.ClassName()));
  const int indent = indent_;
  try {
    WriteLine(name);
    WriteLine("begin");
    indent_ += 2;
    WriteObjectProperties(object, implementation);
    object.GetChildren([this](const std::shared_ptr<ISerializable>& child) { WriteObject(*child, false); });
    indent_ = indent;
    if (isRoot) {
      out_ += "end";
    } else {
      WriteLine("end");
    }
  } catch (const std::exception& e) {
    indent_ = indent;
    throw Exception(name + ": " + e.what());
  }
}

void TDSLWriter::WriteObjectProperties(ISerializable& object, TObject& implementation) {
  for (const TPropertyInfo* property : GetObjectTypeInfo(implementation).props) {
    auto value = StoredPropertyValue(implementation, *property, algorithm_, std::nullopt);
    if (!value) continue;
    WriteMember(LowerAscii(property->Name()), value->text, value->form == TStoredValue::Form::Script);
  }
  if (auto* custom = dynamic_cast<ICustomPropertyObject*>(&object)) custom->WriteProperties(*this);
}

void TDSLWriter::WriteProperty(const std::string& name, TCustomPropType kind, const std::string& value) {
  if (kind == TCustomPropType::ptString && value.empty()) return;
  WriteMember("as." + LowerAscii(name), value, false);
}

void TDSLWriter::WriteMember(const std::string& name, const std::string& value, bool isScript) {
  if (value.empty()) return;
  // Readers end the text at a NUL: everything after it would silently vanish.
  if (value.find('\0') != std::string::npos)
    throw Exception("The value of " + name + " holds a NUL character, which a project file cannot store");
  if (isScript) {
    WriteScript(name, value);
    return;
  }
  const std::string escaped = EscapeString(value);
  if (!NeedsQuotes(escaped)) {
    Indent(indent_);
    out_ += name;
    out_ += " = ";
    out_ += escaped;
    out_ += "\r\n";
    return;
  }
  Indent(indent_);
  out_ += name;
  out_ += " = ";
  if (escaped.find_first_of("\r\n") == std::string::npos) {
    out_ += '"';
    out_ += escaped;
    out_ += "\"\r\n";
    return;
  }
  // Continuation lines put their opening quote under the first line's.
  const int pad = indent_ + int(name.size()) + 3;
  bool first = true;
  SplitStr(escaped, [&](std::string_view line, bool isLast) {
    if (!first) Indent(pad);
    first = false;
    out_ += '"';
    out_ += line;
    out_ += isLast ? "\"\r\n" : "\" +\r\n";
  });
}

void TDSLWriter::WriteScript(const std::string& name, const std::string& value) {
  WriteLine(name + " >");
  WriteLine("beginscript");
  indent_ += 2;
  SplitStr(TrimScript(value), [this](std::string_view line) { WriteLine(line); });
  indent_ -= 2;
  WriteLine("endscript");
}

std::shared_ptr<IDSLWriter> TDSLWriterFactory::CreateWriter() { return std::make_shared<TDSLWriter>(); }

}  // namespace quillon

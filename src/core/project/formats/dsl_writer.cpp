#include "core/project/formats/dsl_writer.h"

#include "core/actions/action_interfaces.h"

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

// Why the reader would not give the name back as it was written; empty when it would.
std::string NameFault(std::string_view name) {
  if (name.empty()) return "it is empty";
  if (name.find_first_of(std::string_view(" \t\r\n\0", 5)) != std::string_view::npos)
    return "it holds a blank, a tab or a line break";
  if (name.find_first_of("\"=+>") == 0) return "it starts with a character the format reads on its own";
  if (GetKeyword(name, false) != TDSLTokenKind::tkText) return "it is a keyword of the format";
  return {};
}

void CheckName(std::string_view name) {
  const std::string fault = NameFault(name);
  if (!fault.empty()) throw Exception("The name \"" + std::string(name) + "\" cannot be stored in a project file: " + fault);
}

// The reader ends a script block at the first word "endscript" in it, in any case; "=", "+"
// and ">" at the start of a word stand on their own, so they do not hide it. 0 when no line
// holds one, else the line's number from 1.
int EndScriptLine(std::string_view script) {
  int number = 0;
  int found = 0;
  SplitStr(script, [&](std::string_view line) {
    ++number;
    if (found != 0) return;
    std::size_t at = 0;
    while (at < line.size()) {
      at = line.find_first_not_of(" \t", at);
      if (at == std::string_view::npos) break;
      std::size_t end = line.find_first_of(" \t", at);
      if (end == std::string_view::npos) end = line.size();
      std::string_view word = line.substr(at, end - at);
      while (!word.empty() && (word.front() == '=' || word.front() == '+' || word.front() == '>'))
        word.remove_prefix(1);
      if (GetKeyword(word, false) == TDSLTokenKind::tkEndScript) {
        found = number;
        return;
      }
      at = end;
    }
  });
  return found;
}

// Actions are many and share a header: failures name the one at fault by its title.
std::string ObjectLabel(ISerializable& object, const std::string& name) {
  auto* action = dynamic_cast<IKWAction*>(&object);
  if (action == nullptr || action->GetParent() == nullptr) return name;  // a list's root is no step
  try {
    return name + " [" + action->GetDescription() + "]";
  } catch (const std::exception&) {
    return name;
  }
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
    CheckName(name);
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
    throw Exception(ObjectLabel(object, name) + ": " + e.what());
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
  CheckName(name);
  if (isScript) {
    if (const int line = EndScriptLine(value))
      throw Exception("The script \"" + name + "\" holds the word endscript on its line " + std::to_string(line) +
                      ", which would end the script block: a project file cannot store it");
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

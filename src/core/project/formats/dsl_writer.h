// Writes a project in the text format: per object a header line with its serialization name,
// "begin", its members indented by two, its children, and "end".
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/base/encoding_type.h"
#include "core/base/interface.h"
#include "core/serialization/serializable.h"
#include "core/utils/crypto_utils.h"

namespace quillon {

class IKWProject;
class TStream;

class IDSLWriter : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{C21EC4B2-AF97-4A06-89B3-BF9C1F1C6B71}";
  // Replaces the file only once the whole text is built and written beside it.
  virtual void WriteToFile(const std::shared_ptr<IKWProject>& project, const std::string& fileName,
                           TEncodingType encoding) = 0;
  // The encoding's byte-order mark, then the project's text in that encoding.
  virtual void WriteToStream(const std::shared_ptr<IKWProject>& project, TStream& stream, TEncodingType encoding) = 0;
};

// The text is built in memory and converted once, so a failure writes nothing. Failures name
// the path of serialization names down to the object at fault ("project: target: ...").
class TDSLWriter : public IDSLWriter, public ICustomPropertyWriter {
 public:
  void WriteToFile(const std::shared_ptr<IKWProject>& project, const std::string& fileName,
                   TEncodingType encoding) override;
  void WriteToStream(const std::shared_ptr<IKWProject>& project, TStream& stream, TEncodingType encoding) override;
  // A custom member "as.<name>"; nothing for an empty text.
  void WriteProperty(const std::string& name, TCustomPropType kind, const std::string& value) override;

  // The project's text, UTF-8, without a byte-order mark.
  std::string WriteToString(const std::shared_ptr<IKWProject>& project);
  // The encoding's byte-order mark and the project's text in that encoding.
  std::string WriteToBytes(const std::shared_ptr<IKWProject>& project, TEncodingType encoding);

 private:
  void WriteObject(ISerializable& object, bool isRoot);
  void WriteObjectProperties(ISerializable& object, TObject& implementation);
  void WriteMember(const std::string& name, const std::string& value, bool isScript);
  void WriteScript(const std::string& name, const std::string& value);
  void WriteLine(std::string_view text);
  void Indent(int width);

  std::string out_;
  int indent_ = 0;
  TCryptoAlgorithm algorithm_ = TCryptoAlgorithm::Blowfish;
};

struct TDSLWriterFactory {
  static std::shared_ptr<IDSLWriter> CreateWriter();
};

}  // namespace quillon

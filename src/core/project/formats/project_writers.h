// The project writers the writer factory hands out: the text format, the XML format and the
// zip container around the text format.
#pragma once

#include <memory>
#include <string>

#include "core/project/formats/project_writer.h"

namespace quillon {

// Failures while the text is built raise; the file is replaced only once it is complete.
class TDSLProjectWriter : public IProjectWriter {
 public:
  bool WriteToFile(const std::shared_ptr<IKWProject>& project, const std::string& fileName,
                   TEncodingType encoding) override;
  // The pretty-format flag means nothing to the text format.
  bool WriteToStream(const std::shared_ptr<IKWProject>& project, TStream& stream, bool prettyFormat,
                     TEncodingType encoding) override;
};

// Writes pretty-formatted XML under the file name with its extension replaced by ".tqx5".
// False, with nothing written, when the project cannot be written or saved.
class TXMLProjectWriter : public IProjectWriter {
 public:
  bool WriteToFile(const std::shared_ptr<IKWProject>& project, const std::string& fileName,
                   TEncodingType encoding) override;
  bool WriteToStream(const std::shared_ptr<IKWProject>& project, TStream& stream, bool prettyFormat,
                     TEncodingType encoding) override;
};

// Packs the inner writer's output into an archive, protected when the project has an edit
// password. A stream gets the inner format unpacked.
class TCompressedProjectWriter : public IProjectWriter {
 public:
  explicit TCompressedProjectWriter(std::shared_ptr<IProjectWriter> inner) : inner_(std::move(inner)) {}
  bool WriteToFile(const std::shared_ptr<IKWProject>& project, const std::string& fileName,
                   TEncodingType encoding) override;
  bool WriteToStream(const std::shared_ptr<IKWProject>& project, TStream& stream, bool prettyFormat,
                     TEncodingType encoding) override {
    return inner_->WriteToStream(project, stream, prettyFormat, encoding);
  }

 private:
  std::shared_ptr<IProjectWriter> inner_;
};

// The file name with its extension (if any) replaced.
std::string ChangeProjectFileExtension(const std::string& fileName, std::string_view extension);

}  // namespace quillon

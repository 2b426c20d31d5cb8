// The project readers the reader factory hands out: the text format, the XML format, the zip
// container around another reader, and the compact XML of versions 1 to 4.
#pragma once

#include <memory>
#include <string>

#include "core/project/formats/project_reader.h"

namespace quillon {

// Answers whether its version is older than the current one.
class TVersionedProjectReader : public IProjectReader {
 public:
  explicit TVersionedProjectReader(TProjectFileVersion version) : version_(version) {}
  bool GetIsModified() const override;
  TProjectFileVersion GetProjectVersion() const override { return version_; }
  // Opens the file and reads it with LoadFromStream.
  std::shared_ptr<IKWProject> LoadFromFile(const std::string& fileName) override;

 private:
  TProjectFileVersion version_;
};

class TDSLProjectReader : public TVersionedProjectReader {
 public:
  using TVersionedProjectReader::TVersionedProjectReader;
  std::shared_ptr<IKWProject> LoadFromStream(TStream& stream) override;
};

// Malformed XML raises with the parser's reason, line and position.
class TXMLProjectReader : public TVersionedProjectReader {
 public:
  using TVersionedProjectReader::TVersionedProjectReader;
  std::shared_ptr<IKWProject> LoadFromStream(TStream& stream) override;
};

// Projects of versions 1 to 4 count as modified; reading them is not built yet, so a load
// raises a clear error.
class TQLXMLProjectReader : public TVersionedProjectReader {
 public:
  using TVersionedProjectReader::TVersionedProjectReader;
  bool GetIsModified() const override { return true; }
  std::shared_ptr<IKWProject> LoadFromFile(const std::string& fileName) override;
  std::shared_ptr<IKWProject> LoadFromStream(TStream& stream) override;
};

// Unpacks the entry of the inner reader's version (or the archive's first entry) and hands it
// to the inner reader.
class TZipProjectReader : public IProjectReader {
 public:
  explicit TZipProjectReader(std::shared_ptr<IProjectReader> inner) : inner_(std::move(inner)) {}
  bool GetIsModified() const override { return inner_->GetIsModified(); }
  TProjectFileVersion GetProjectVersion() const override { return inner_->GetProjectVersion(); }
  std::shared_ptr<IKWProject> LoadFromFile(const std::string& fileName) override;
  std::shared_ptr<IKWProject> LoadFromStream(TStream& stream) override;

 private:
  std::shared_ptr<IProjectReader> inner_;
};

}  // namespace quillon

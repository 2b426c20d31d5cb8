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

// Projects of versions 1 to 4, in compact XML: the document is brought to the current
// vocabulary, read, and its action lists upgraded. What it reads counts as modified.
class TQLXMLProjectReader : public TVersionedProjectReader {
 public:
  using TVersionedProjectReader::TVersionedProjectReader;
  bool GetIsModified() const override { return true; }
  // A version other than 1 to 4 raises "Cannot load TQ5 project using TQLXMLProjectReader".
  std::shared_ptr<IKWProject> LoadFromStream(TStream& stream) override;
  // See project_upgrade.h.
  static std::shared_ptr<IKWProject> UpgradeTo8(const std::shared_ptr<IKWProject>& project);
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

// A YAML document: its root node, the writer options it carries, its "%YAML" version and
// its "%TAG" directives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "libs/yaml/model.h"

namespace quillon::yaml {

// A fixed major and minor number; nothing changes them after construction, so one directive can be
// shared between documents.
class TYAMLVersionDirective final : public IYAMLVersionDirective {
 public:
  TYAMLVersionDirective(int major, int minor) : major_(major), minor_(minor) {}
  static std::shared_ptr<IYAMLVersionDirective> YAML_1_1() { return std::make_shared<TYAMLVersionDirective>(1, 1); }
  static std::shared_ptr<IYAMLVersionDirective> YAML_1_2() { return std::make_shared<TYAMLVersionDirective>(1, 2); }

  int GetMajor() const override { return major_; }
  int GetMinor() const override { return minor_; }
  std::string ToString() const override { return std::to_string(major_) + "." + std::to_string(minor_); }
  // Tests both directives and not just the other one, so two objects of this class get the same
  // answer whichever side asks.
  bool IsCompatible(const std::shared_ptr<IYAMLVersionDirective>& other) const override;

 private:
  int major_;
  int minor_;
};

class TYAMLTagDirective final : public IYAMLTagDirective {
 public:
  TYAMLTagDirective(std::string handle, std::string prefix) : handle_(std::move(handle)), prefix_(std::move(prefix)) {}

  const std::string& GetHandle() const override { return handle_; }
  const std::string& GetPrefix() const override { return prefix_; }
  // Gives handle and prefix in the form the emitter puts after "%TAG ".
  std::string ToString() const override { return handle_ + " " + prefix_; }

 private:
  std::string handle_;
  std::string prefix_;
};

// Holds the root and what is needed to write it. Type questions and casts are passed on to root_,
// while writing hands out a shared pointer to the document itself, so it must be created through
// std::make_shared or another shared_ptr.
class TYAMLDocument final : public IYAMLDocument, public std::enable_shared_from_this<TYAMLDocument> {
 public:
  // A document whose root is a new empty parentless sequence, version 1.2.
  TYAMLDocument();
  // Fresh default emit options; version 1.2 when none is given; the directives are copied.
  TYAMLDocument(std::shared_ptr<IYAMLValue> root, const std::vector<std::shared_ptr<IYAMLTagDirective>>& tagDirectives,
                std::shared_ptr<IYAMLVersionDirective> version);

  std::shared_ptr<IYAMLVersionDirective> GetVersion() const override { return version_; }
  // The const applies to the document only: the caller gets the document's own options object and
  // can change it.
  std::shared_ptr<IYAMLEmitOptions> GetOptions() const override { return options_; }
  std::shared_ptr<IYAMLValue> GetRoot() const override { return root_; }
  bool GetIsMapping() const override { return root_->IsMapping(); }
  bool GetIsSequence() const override { return root_->IsSequence(); }
  bool GetIsSet() const override { return root_->IsSet(); }
  bool GetIsScalar() const override { return root_->IsScalar(); }
  bool GetIsNull() const override { return root_->IsNull(); }
  // Returns the document's own list, so callers can add directives; the emitter writes only those
  // from the third entry on.
  std::vector<std::shared_ptr<IYAMLTagDirective>>& GetTagDirectives() override { return tagDirectives_; }
  std::shared_ptr<IYAMLMapping> AsMapping() const override { return root_->AsMapping(); }
  std::shared_ptr<IYAMLSequence> AsSequence() const override { return root_->AsSequence(); }
  std::shared_ptr<IYAMLSet> AsSet() const override { return root_->AsSet(); }
  void WriteToFile(const std::string& fileName) override;
  std::string ToYAMLString() override;
  std::shared_ptr<IYAMLSequence> Query(std::string_view path) override;
  bool QuerySingle(std::string_view path, std::shared_ptr<IYAMLValue>& value) override;

 private:
  // No method replaces it after construction, and the getters above rely on it being non-null.
  std::shared_ptr<IYAMLValue> root_;
  // Created anew in both constructors, so no two documents start with a common options object.
  std::shared_ptr<IYAMLEmitOptions> options_;
  std::shared_ptr<IYAMLVersionDirective> version_;
  std::vector<std::shared_ptr<IYAMLTagDirective>> tagDirectives_;
};

}  // namespace quillon::yaml

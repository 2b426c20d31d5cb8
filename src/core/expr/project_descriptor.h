// The project in expressions (reached as TQ): its name, and the folder part of that name.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/expr/base_descriptor.h"

namespace quillon {

class IKWProject;

class IProjectDescriptor : public virtual IDescriptor {
 public:
  static constexpr std::string_view IID = "{A0961EF4-05C9-43CC-8519-3DA8D6CFBC12}";
  virtual std::shared_ptr<IKWProject> GetProject() const = 0;
};

// Type "project"; its value is the project's name, read anew on every request. Members Name
// and Path (the name up to its last separator or drive colon, empty without one).
class TProjectDescriptor : public TBaseDescriptor, public virtual IProjectDescriptor {
 public:
  explicit TProjectDescriptor(std::shared_ptr<IKWProject> project) : project_(std::move(project)) {}

  std::shared_ptr<IKWProject> GetProject() const override { return project_; }
  std::string GetObjectTypeName() const override { return "project"; }
  std::vector<std::string> GetMemberNames() const override { return {"Name", "Path"}; }
  TValue GetValue() const override;
  bool TryGetMember(std::string_view name, IDescriptorPtr& descriptor) override;
  std::string_view ClassName() const override { return "TProjectDescriptor"; }

 private:
  std::string Name() const;

  std::shared_ptr<IKWProject> project_;
};

}  // namespace quillon

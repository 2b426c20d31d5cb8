// A file set in expressions, reached by its name: its count, the list as text and single file
// names, with quoting and separators as arguments or, in older texts, written into the name
// (AllFiles:quote=single:sep=comma, File2:quote=double).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/expr/base_descriptor.h"

namespace quillon {

class IKWFileSet;

class IFileSetDescriptor : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{C661DB3C-FD54-41E2-B1D8-56E3BC5586A8}";
  virtual std::shared_ptr<IKWFileSet> GetFileSet() const = 0;
};

// Type "fileset"; its value is every listed name followed by CR LF. The file set is read on
// every request, so a refresh after the root was built shows. Members in any case: Count,
// IsEmpty, AllFiles(quote, separator), File(index, quote); then any name that contains
// "allfiles", then any that contains "file" (an index after its first four characters).
class TFileSetDescriptor : public TBaseDescriptor, public virtual IFileSetDescriptor {
 public:
  explicit TFileSetDescriptor(std::shared_ptr<IKWFileSet> fileSet) : fileSet_(std::move(fileSet)) {}

  std::shared_ptr<IKWFileSet> GetFileSet() const override { return fileSet_; }
  std::string GetObjectTypeName() const override { return "fileset"; }
  std::vector<std::string> GetMemberNames() const override { return {"Count", "IsEmpty", "AllFiles", "File"}; }
  TValue GetValue() const override;
  bool TryGetMember(std::string_view name, IDescriptorPtr& descriptor) override;
  std::string_view ClassName() const override { return "TFileSetDescriptor"; }

 private:
  std::shared_ptr<IKWFileSet> fileSet_;
};

}  // namespace quillon

// Include and exclude patterns of a file set and the named list that holds them; both are
// stored in the project as children of their file set.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/serialization/serializable_object.h"
#include "core/variables/filesets/fileset_part_interfaces.h"

namespace quillon {

class TKWFileSetPattern : public TSerializableObject, public IKWFileSetPattern {
  QUILLON_CLASS(TKWFileSetPattern, TSerializableObject)

 public:
  bool GetRecurse() override { return recurse_; }
  void SetRecurse(bool value) override { recurse_ = value; }
  std::string GetItem() override { return item_; }
  void SetItem(const std::string& value) override { item_ = value; }
  std::string GetComment() override { return comment_; }
  void SetComment(const std::string& value) override { comment_ = value; }
  std::string GetExpandedItem() override { return expandedItem_; }
  std::shared_ptr<IInterface> GetDispatch() override;
  bool Prepare(const std::shared_ptr<IKWActionInternal>& action, bool isInclude) override;
  bool GetDirectoriesOnly() override { return attributes_ == TIncludedAttributes::DirectoriesOnly; }
  // The older form: false means files only.
  void SetDirectoriesOnly(bool value) override;
  TIncludedAttributes GetIncludedAttributes() override { return attributes_; }
  void SetIncludedAttributes(TIncludedAttributes value) override { attributes_ = value; }

 private:
  std::string item_;
  std::string comment_;
  bool recurse_ = false;
  TIncludedAttributes attributes_ = TIncludedAttributes::FilesAndDirectories;
  std::string expandedItem_;
};

class TKWFileSetPatternList : public TSerializableObject, public IKWFileSetPatternList {
  QUILLON_CLASS(TKWFileSetPatternList, TSerializableObject)

 public:
  int GetCount() override { return static_cast<int>(list_.size()); }
  std::shared_ptr<IKWFileSetPattern> GetFileSetPattern(int index) override;
  void Clear() override { list_.clear(); }
  std::shared_ptr<IKWFileSetPattern> AddFileSetPattern() override;
  std::string GetName() override { return name_; }
  void SetName(const std::string& name) override { name_ = name; }
  std::shared_ptr<IInterface> GetDispatch() override;

  // Script methods: Delete does nothing outside the list; IndexOf answers -1 for an object
  // that is not one of the list's patterns.
  void Delete(int index);
  int IndexOf(const std::shared_ptr<IInterface>& pattern) const;

  void GetChildren(const TSerializeChildProc& proc) override;
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;

 private:
  std::vector<std::shared_ptr<IKWFileSetPattern>> list_;
  std::string name_;
};

// Binds the pattern interfaces in the container and registers the classes for reading.
void RegisterFileSetPatternTypes();

}  // namespace quillon

// The trigger-file list of a run in expressions (reached as KWTriggerFiles): its count, the
// file it was read from, and one entry at a time through File(index).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/expr/base_descriptor.h"
#include "core/expr/function_descriptor.h"

namespace quillon {

class IKWTriggerFiles;
class IKWTriggerFileInfo;
class ITextDescriptor;

class ITriggerFilesDescriptor : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{2AF4764F-679B-430D-9CB0-9928F5D7DE29}";
};

class ITriggerFileInfoDescriptor : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{27DC2373-1492-446D-B4E2-F0B6068B4E31}";
};

// Type "TriggerFiles"; its value is the name of the trigger file the list was read from. Count
// and FileName in any case; any other name that begins with "File", case as written (Files,
// File), is a call that selects one entry.
class TTriggerFilesDescriptor : public TBaseDescriptor, public virtual ITriggerFilesDescriptor {
 public:
  explicit TTriggerFilesDescriptor(std::shared_ptr<IKWTriggerFiles> triggerFiles)
      : triggerFiles_(std::move(triggerFiles)) {}

  std::string GetObjectTypeName() const override { return "TriggerFiles"; }
  std::vector<std::string> GetMemberNames() const override { return {"Count", "FileName", "File"}; }
  TValue GetValue() const override;
  bool TryGetMember(std::string_view name, IDescriptorPtr& descriptor) override;
  std::string_view ClassName() const override { return "TTriggerFilesDescriptor"; }

 private:
  std::shared_ptr<IKWTriggerFiles> triggerFiles_;
};

// One entry, chosen by the call's one argument. The engine looks a member up before it sets
// the arguments, so the four members are kept and filled in place when the entry is chosen.
class TTriggerFileInfoDescriptor : public TBaseDescriptor,
                                   public virtual IFunctionDescriptor,
                                   public virtual ITriggerFileInfoDescriptor {
 public:
  explicit TTriggerFileInfoDescriptor(std::shared_ptr<IKWTriggerFiles> triggerFiles);

  // Selects the entry at the index (0 when the argument is not a whole number). An index out
  // of range raises, except on an empty list, which leaves the members as they are.
  void SetParameters(std::vector<std::string> params) override;
  std::string GetObjectTypeName() const override { return {}; }
  std::vector<std::string> GetMemberNames() const override { return {"FileName", "UserName", "Action", "Comment"}; }
  // The chosen entry's file name; empty text before a choice.
  TValue GetValue() const override;
  bool TryGetMember(std::string_view name, IDescriptorPtr& descriptor) override;
  std::string_view ClassName() const override { return "TTriggerFileInfoDescriptor"; }

 private:
  std::shared_ptr<IKWTriggerFiles> triggerFiles_;
  std::vector<std::string> params_;
  std::shared_ptr<IKWTriggerFileInfo> info_;
  std::shared_ptr<ITextDescriptor> fileName_;
  std::shared_ptr<ITextDescriptor> userName_;
  std::shared_ptr<ITextDescriptor> action_;
  std::shared_ptr<ITextDescriptor> comment_;
};

}  // namespace quillon

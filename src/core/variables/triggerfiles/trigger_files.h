// The files whose change started a run, as a continuous-integration server hands them over:
// one process-wide list that scripts, the expression language and the trigger-file iterator
// read. The host fills it before the run; during the run it is only read.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/interface.h"
#include "core/scripting/interfaced_dispatch_wrapper.h"

namespace quillon {

class IMeridianContext;

// One changed file; its texts are fixed at creation.
class IKWTriggerFileInfo : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{88324592-295C-4BE6-A0A1-135CFED8CDDF}";
  virtual std::string GetFileName() const = 0;
  virtual std::string GetVersion() const = 0;
  virtual std::string GetUserName() const = 0;
  virtual std::string GetComment() const = 0;
  virtual std::string GetAction() const = 0;
  // "file|action|user|comment"; the version is left out.
  virtual std::string ToString() const = 0;
  // The entry as a FileModificationItem element on one line, without an XML declaration.
  virtual std::string ToXMLString() const = 0;
};

class IKWTriggerFiles : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{FE4FDE2F-1D60-4175-A6A4-DDF4ED3B71F2}";
  virtual int32_t GetCount() const = 0;
  // Replaces the entries with those of a trigger file. False, leaving everything as it was,
  // when the file does not exist; false with no entries when it is not well-formed XML.
  virtual bool LoadFromFile(const std::string& fileName) = 0;
  // Replaces the entries with the files of the CI server's build, change set by change set.
  // False, leaving everything as it was, when there is no context, no build or no change set.
  virtual bool LoadFromMeridianContext(const std::shared_ptr<IMeridianContext>& context) = 0;
  // None for an index outside 0 .. count - 1.
  virtual std::shared_ptr<IKWTriggerFileInfo> GetItem(int32_t index) const = 0;
  virtual void Add(std::string fileName, std::string version, std::string userName, std::string action,
                   std::string comment) = 0;
  // Every entry's ToString followed by CR LF.
  virtual std::string ToString() const = 0;
  // The trigger file last loaded.
  virtual std::string GetFileName() const = 0;
  virtual std::string GetTriggerName() const = 0;
};

// Scripts read it by the names ToString, FileName, Version, UserName, Comment and Action.
class TKWTriggerFileInfo : public TKWInterfacedDispatchWrapper, public virtual IKWTriggerFileInfo {
 public:
  TKWTriggerFileInfo(std::string fileName, std::string version, std::string userName, std::string action,
                     std::string comment);
  std::string GetFileName() const override { return fileName_; }
  std::string GetVersion() const override { return version_; }
  std::string GetUserName() const override { return userName_; }
  std::string GetComment() const override { return comment_; }
  std::string GetAction() const override { return action_; }
  std::string ToString() const override;
  std::string ToXMLString() const override;

 protected:
  DISPID GetIDOfName(std::string_view name) override;
  bool InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) override;

 private:
  std::string fileName_;
  std::string version_;
  std::string userName_;
  std::string action_;
  std::string comment_;
};

// Entries are kept in the order they were added or read. A lock keeps a script's Add on one
// thread from tearing a read on another. Scripts read it by the names Item(index), Count,
// ToString, FileName and TriggerName.
class TKWTriggerFiles : public TKWInterfacedDispatchWrapper, public virtual IKWTriggerFiles {
 public:
  int32_t GetCount() const override;
  bool LoadFromFile(const std::string& fileName) override;
  bool LoadFromMeridianContext(const std::shared_ptr<IMeridianContext>& context) override;
  std::shared_ptr<IKWTriggerFileInfo> GetItem(int32_t index) const override;
  void Add(std::string fileName, std::string version, std::string userName, std::string action,
           std::string comment) override;
  std::string ToString() const override;
  std::string GetFileName() const override;
  std::string GetTriggerName() const override;

 protected:
  DISPID GetIDOfName(std::string_view name) override;
  bool InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) override;

 private:
  mutable std::mutex lock_;
  std::vector<std::shared_ptr<IKWTriggerFileInfo>> items_;
  std::string fileName_;
  std::string triggerName_;
};

// A text one thread may set while another reads it.
class TSharedText {
 public:
  std::string Get() const {
    std::lock_guard guard(lock_);
    return text_;
  }
  void Set(std::string text) {
    std::lock_guard guard(lock_);
    text_ = std::move(text);
  }

 private:
  mutable std::mutex lock_;
  std::string text_;
};

// The trigger file a host names for its run. The engine never sets it; it goes with the library.
extern TSharedText FTriggerFileName;

// The process-wide list, created empty on first use.
std::shared_ptr<IKWTriggerFiles> TriggerFiles();
// Releases the process-wide list; the next TriggerFiles starts a new, empty one.
void ShutDownTriggerFiles();

}  // namespace quillon

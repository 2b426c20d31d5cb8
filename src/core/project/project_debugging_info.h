// The breakpoints of one project and their side file beside the project file (".tqpbrk"),
// which is read and written under the side file's cross-process lock.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/base/interface.h"

namespace quillon {

class IActionBreakPointList;

class IProjectDebuggingInfo : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{1D063C9D-8898-4C7F-B1D6-0EA8252B1106}";
  // Nothing happens without a side-file name. A failure raises Exception naming the file.
  virtual void Save() = 0;
  // Nothing happens without a side-file name or file; the list keeps its content when the
  // file does not parse (Exception naming the file and the reason).
  virtual void Load() = 0;
  // The side file becomes the project file's name with ".tqpbrk"; empty for an empty name.
  virtual void SetProjectFilename(const std::string& projectFileName) = 0;
  virtual bool GetModified() = 0;
  // Replaces the breakpoints by those of list (shared) and marks the object modified.
  virtual void SetBreakpoints(const IActionBreakPointList& list) = 0;
  // The same list every time; changes made through it do not mark the object modified.
  virtual std::shared_ptr<IActionBreakPointList> GetBreakpoints() = 0;
};

class TProjectDebuggingInfo : public IProjectDebuggingInfo {
 public:
  explicit TProjectDebuggingInfo(const std::string& projectFileName);

  void Save() override;
  void Load() override;
  void SetProjectFilename(const std::string& projectFileName) override;
  bool GetModified() override { return FModified; }
  void SetBreakpoints(const IActionBreakPointList& list) override;
  std::shared_ptr<IActionBreakPointList> GetBreakpoints() override { return FBreakPoints; }

  const std::string& FileName() const { return FFilename; }

 private:
  std::string FFilename;
  bool FModified = false;
  std::shared_ptr<IActionBreakPointList> FBreakPoints;
};

}  // namespace quillon

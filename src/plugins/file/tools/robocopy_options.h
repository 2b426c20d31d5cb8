// Where robocopy lives: a machine-wide option, "Location" of section "Robocopy", registered
// under "Archivers"/"Robocopy". The robocopy actions read it through RobocopyOptions and
// expand it with their variables.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/options/options_object.h"

namespace quillon {

class IKWRobocopyOptions : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{7C40189B-9CB1-43D6-BC52-723886485158}";
  virtual TKWOptionsObject* GetImplementation() = 0;
  // As stored: it may hold variable references.
  virtual std::string GetRobocopyPath() = 0;
  // Marks the options modified only when the text changes (compared exactly).
  virtual void SetRobocopyPath(const std::string& path) = 0;
};

class TKWRobocopyOptions : public TKWOptionsObject, public IKWRobocopyOptions {
  QUILLON_OPTIONS_CLASS(TKWRobocopyOptions, "Robocopy", "Archivers")
  QUILLON_CLASS(TKWRobocopyOptions, TKWOptionsObject)

 public:
  std::string GetOptionKey() override { return "Robocopy"; }
  // Without a stored location, the system folder's robocopy.exe when it is there.
  void LoadOptions(IKWOptionsReader& reader) override;
  void SaveOptions(IKWOptionsWriter& writer) override;
  TKWOptionsObject* GetImplementation() override { return this; }
  std::string GetRobocopyPath() override { return path_; }
  void SetRobocopyPath(const std::string& path) override;

  // The system folder's robocopy.exe, or empty when it is not there.
  static std::string TryToFindRobocopyPath();

 private:
  std::string path_;
};

// Registers the option class with the options service, icon "ROBOCOPYICON".
void RegisterRobocopyOptions(bool isIDE);
// The registered object; none while nothing is registered.
std::shared_ptr<IKWRobocopyOptions> RobocopyOptions();

}  // namespace quillon

// The wizard service: how wizards talk to the IDE (define variables, find and insert actions,
// mark the project modified). The IDE host installs it; without it every call does nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/interface.h"

namespace quillon {

class TClassInfo;

// What wizard classes implement; the engine itself only names it.
class IWizard : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{6C2E1B5A-8F3D-4A77-9E21-4B0D9C7A5E13}";
};

class IWizardService : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{E4A9D2C7-1B6F-4C38-A5E0-7F3B2D91C864}";
  virtual void DefineProjectVariable(const std::string& name, const std::string& groupName,
                                     const std::string& defaultValue) = 0;
  virtual const TClassInfo* GetActionClass(const std::string& actionName) = 0;
  virtual std::vector<std::shared_ptr<IInterface>> GetActionsOfType(const TClassInfo& actionClass) = 0;
  // Answers how many were inserted.
  virtual int32_t InsertActionsInCurrentList(const std::vector<std::shared_ptr<IInterface>>& actions,
                                             int32_t actionCount) = 0;
  virtual void MarkSelectedProjectAsModified() = 0;
  // The menu text and the two further texts and flag are the IDE's to interpret.
  virtual void RegisterWizardClass(const TClassInfo& wizardClass, const std::string& menuText,
                                   const std::string& text2, const std::string& text3, bool flag) = 0;
};

// Installed by the IDE host; an empty pointer releases it (when the library unloads).
void SetWizardService(std::shared_ptr<IWizardService> service);

// Forwards to the installed service; without one: nothing, the root object class, no actions,
// 0 inserted.
struct TCoreWizardService {
  static void DefineProjectVariable(const std::string& name, const std::string& groupName,
                                    const std::string& defaultValue);
  static const TClassInfo& GetActionClass(const std::string& actionName);
  static std::vector<std::shared_ptr<IInterface>> GetActionsOfType(const TClassInfo& actionClass);
  static int32_t InsertActionsInCurrentList(const std::vector<std::shared_ptr<IInterface>>& actions,
                                            int32_t actionCount);
  static void MarkSelectedProjectAsModified();
  static void RegisterWizardClass(const TClassInfo& wizardClass, const std::string& menuText,
                                  const std::string& text2, const std::string& text3, bool flag);
};

}  // namespace quillon

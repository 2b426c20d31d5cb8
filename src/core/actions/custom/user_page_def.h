// A property page of a package: the stored form layout, the scripts bound to its controls and
// the three scripts that move values between an action's properties and the form. Pages of an
// action, shared pages, option pages and an action's proxy of a shared page answer alike.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/actions/custom/user_script_def.h"

namespace quillon {

class TStringList;

class IKWUserActionControlEventDef : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{8B07FE4A-0F0B-4C6C-BFE2-ADCBA69EE2D4}";
  virtual std::string GetControlName() = 0;
  virtual std::string GetName() = 0;
  virtual void SetControlName(const std::string& value) = 0;
  virtual void SetName(const std::string& value) = 0;
  // The event's own list of parameter names, not a copy.
  virtual TStringList& GetParameters() = 0;
  virtual std::string GetScript() = 0;
  // A changed text is no longer known to be valid.
  virtual void SetScript(const std::string& value) = 0;
  // The procedure frame of the language's engine class; empty without one.
  virtual std::string GetScriptDefHeader(const std::string& language, const std::string& controlName) = 0;
  virtual std::string GetScriptDefFooter(const std::string& language) = 0;
  virtual void SaveToXML(TXmlDocument& document, TXmlNode* parent) = 0;
  virtual void LoadFromXML(TXmlNode& element) = 0;
  // Syntax-checks the script once, reported under control name + event name; scripts in
  // "PowerShell" are not checked.
  virtual void Validate(TStringList& messages, const std::string& language) = 0;
};

class IKWUserActionPropertyPageDef : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{D2280747-1958-4127-A028-7FC0729A146E}";
  virtual std::string GetName() = 0;
  virtual void SetName(const std::string& value) = 0;
  virtual void SaveToXML(TXmlDocument& document, TXmlNode* parent) = 0;
  virtual std::string GetXML() = 0;
  virtual void LoadFromXML(TXmlNode& element) = 0;
  // The page alone as a new document; none for a proxy.
  virtual std::shared_ptr<TXmlDocument> GetXMLDocument() = 0;
  // parameters: comma text of the event's parameter names.
  virtual std::shared_ptr<IKWUserActionControlEventDef> AddControlEvent(const std::string& controlName,
                                                                        const std::string& eventName,
                                                                        const std::string& parameters) = 0;
  virtual std::shared_ptr<IKWUserScriptDef> GetReadDataScript() = 0;
  virtual std::shared_ptr<IKWUserScriptDef> GetWriteDataScript() = 0;
  virtual std::shared_ptr<IKWUserScriptDef> GetValidateScript() = 0;
  virtual int32_t GetControlEventCount() = 0;
  virtual void RemoveControlEvent(const std::shared_ptr<IKWUserActionControlEventDef>& controlEvent) = 0;
  // The index must lie inside an existing list.
  virtual void DeleteControlEvent(int32_t index) = 0;
  virtual std::shared_ptr<IKWUserActionControlEventDef> GetControlEvent(int32_t index) = 0;
  virtual std::shared_ptr<IKWUserActionControlEventDef> FindControlEvent(std::string_view eventName) = 0;
  // Lines old=new, applied in order to the control names, compared exactly.
  virtual void RenameControls(const TStringList& lines) = 0;
  virtual bool GetIsSharedPageProxy() = 0;
  // The "controls" element of a document that GetXMLDocument made.
  virtual TXmlNode GetControlsNode(TXmlDocument& document) = 0;
  virtual void SetControlsXMLSource(const std::string& value) = 0;
};

// A page with a script language of its own: option pages and a package's shared pages.
class IKWUserPropPageWithScriptDef : public virtual IKWUserActionPropertyPageDef {
 public:
  static constexpr std::string_view IID = "{40240200-2E00-41D8-8A38-636BD68B95D7}";
  virtual std::string GetScriptLanguage() = 0;
  virtual void SetScriptLanguage(const std::string& value) = 0;
};

// Marks a shared page as read from a package file.
class IKWUserSharedPropertyPage : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{F58C6D65-E430-47F6-8693-4CCD7FD9024A}";
};

// Marks an action's stand-in, by name, for a shared page of its package.
class IKWUserActionPropertyPageProxyDef : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{B4AA967D-892E-4C37-9744-77ED35076AA1}";
};

}  // namespace quillon

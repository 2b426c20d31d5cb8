// The property pages of a package: an action's own page, a page with a script language of its
// own (option pages, shared pages made in memory), a shared page read from a file, and an
// action's proxy that names a shared page until it is resolved.
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/actions/custom/definition_list.h"
#include "core/actions/custom/user_page_def.h"

namespace quillon {

class TKWUserActionPropertyPageDef : public virtual IKWUserActionPropertyPageDef {
 public:
  using TControlEvent = std::shared_ptr<IKWUserActionControlEventDef>;

  // Its scripts take the action, the page and the properties.
  TKWUserActionPropertyPageDef();

  std::string GetName() override { return name_; }
  void SetName(const std::string& value) override { name_ = value; }
  // A controls text that is not a well-formed "controls" element raises, naming the page.
  void SaveToXML(TXmlDocument& document, TXmlNode* parent) override;
  std::string GetXML() override;
  // A page without a well-formed "controls" child raises, naming the page.
  void LoadFromXML(TXmlNode& element) override;
  std::shared_ptr<TXmlDocument> GetXMLDocument() override;
  TControlEvent AddControlEvent(const std::string& controlName, const std::string& eventName,
                                const std::string& parameters) override;
  std::shared_ptr<IKWUserScriptDef> GetReadDataScript() override { return readDataScript_; }
  std::shared_ptr<IKWUserScriptDef> GetWriteDataScript() override { return writeDataScript_; }
  std::shared_ptr<IKWUserScriptDef> GetValidateScript() override { return validateScript_; }
  int32_t GetControlEventCount() override { return controlEvents_ ? controlEvents_->Count() : 0; }
  void RemoveControlEvent(const TControlEvent& controlEvent) override;
  void DeleteControlEvent(int32_t index) override;
  TControlEvent GetControlEvent(int32_t index) override;
  TControlEvent FindControlEvent(std::string_view eventName) override;
  void RenameControls(const TStringList& lines) override;
  bool GetIsSharedPageProxy() override { return false; }
  TXmlNode GetControlsNode(TXmlDocument& document) override;
  void SetControlsXMLSource(const std::string& value) override { controlsXMLSource_ = value; }

  const std::string& GetControlsXMLSource() const { return controlsXMLSource_; }

 protected:
  explicit TKWUserActionPropertyPageDef(std::initializer_list<std::string_view> scriptParams);
  virtual void WritePageAttributes(TXmlNode&) {}
  virtual void ReadPageAttributes(TXmlNode&) {}
  // Each page script gets the parameter at the end of its list.
  void AppendScriptParam(const std::string& name);

 private:
  void WriteControls(TXmlDocument& document, TXmlNode& element);

  std::string name_;
  std::optional<TDefinitionList<IKWUserActionControlEventDef>> controlEvents_;
  std::shared_ptr<IKWUserScriptDef> readDataScript_;
  std::shared_ptr<IKWUserScriptDef> writeDataScript_;
  std::shared_ptr<IKWUserScriptDef> validateScript_;
  std::string controlsXMLSource_ = "<controls/>";
};

class TKWUserActionPropertyPageWithScriptDef : public TKWUserActionPropertyPageDef,
                                               public virtual IKWUserPropPageWithScriptDef {
 public:
  // Its scripts take the page and the properties.
  TKWUserActionPropertyPageWithScriptDef();
  std::string GetScriptLanguage() override { return scriptLanguage_; }
  void SetScriptLanguage(const std::string& value) override { scriptLanguage_ = value; }

 protected:
  void WritePageAttributes(TXmlNode& element) override;
  void ReadPageAttributes(TXmlNode& element) override;

 private:
  std::string scriptLanguage_ = "JavaScript";
};

class TKWUserSharedPropertyPage final : public TKWUserActionPropertyPageWithScriptDef,
                                        public IKWUserSharedPropertyPage {
 public:
  // Its scripts take the page, the properties and the action that shows it.
  TKWUserSharedPropertyPage();
};

// Answers every page operation with nothing, so code that meets an unresolved proxy sees an
// empty page.
class TKWUserActionPropertyPageProxyDef final : public virtual IKWUserPropPageWithScriptDef,
                                                public IKWUserActionPropertyPageProxyDef {
 public:
  std::string GetName() override { return name_; }
  void SetName(const std::string& value) override { name_ = value; }
  void SaveToXML(TXmlDocument& document, TXmlNode* parent) override;
  std::string GetXML() override;
  void LoadFromXML(TXmlNode& element) override;
  std::shared_ptr<TXmlDocument> GetXMLDocument() override { return nullptr; }
  std::shared_ptr<IKWUserActionControlEventDef> AddControlEvent(const std::string&, const std::string&,
                                                                const std::string&) override {
    return nullptr;
  }
  std::shared_ptr<IKWUserScriptDef> GetReadDataScript() override { return nullptr; }
  std::shared_ptr<IKWUserScriptDef> GetWriteDataScript() override { return nullptr; }
  std::shared_ptr<IKWUserScriptDef> GetValidateScript() override { return nullptr; }
  int32_t GetControlEventCount() override { return 0; }
  void RemoveControlEvent(const std::shared_ptr<IKWUserActionControlEventDef>&) override {}
  void DeleteControlEvent(int32_t) override {}
  std::shared_ptr<IKWUserActionControlEventDef> GetControlEvent(int32_t) override { return nullptr; }
  std::shared_ptr<IKWUserActionControlEventDef> FindControlEvent(std::string_view) override { return nullptr; }
  void RenameControls(const TStringList&) override {}
  bool GetIsSharedPageProxy() override { return true; }
  TXmlNode GetControlsNode(TXmlDocument& document) override;
  void SetControlsXMLSource(const std::string&) override {}
  std::string GetScriptLanguage() override { return "VBScript"; }
  void SetScriptLanguage(const std::string&) override {}

 private:
  std::string name_;
};

}  // namespace quillon

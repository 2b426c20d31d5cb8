// An XML object: a project object that holds a loaded document under a name, so the actions
// and scripts of a project share one parsed document. Only the name is stored in files.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/serialization/project_object.h"
#include "core/serialization/serializable_object.h"

namespace quillon {

class TXmlDocument;

inline constexpr std::string_view kXMLObjectCategory = "XMLObject";

class IKWXMLObject : public virtual IProjectObject {
 public:
  static constexpr std::string_view IID = "{CFD23B90-9139-46FF-A472-95736F51C2D0}";
  // The class's type name; every class names itself.
  virtual std::string TypeName() = 0;
  virtual std::string GetCategory() = 0;
  virtual std::string GetName() = 0;
  virtual void SetName(const std::string& name) = 0;
  virtual std::shared_ptr<IKWXMLObject> GetObject() = 0;
  // None until a document is set.
  virtual std::shared_ptr<TXmlDocument> GetXMLObject() = 0;
  virtual void SetXMLObject(std::shared_ptr<TXmlDocument> document) = 0;
  virtual std::string GetSourceFile() = 0;
  virtual void SetSourceFile(const std::string& fileName) = 0;
};

// Serialization name "xmldoc"; the document and its source file exist at run time only.
class TKWXMLObject : public TSerializableObject, public IKWXMLObject {
  QUILLON_CLASS(TKWXMLObject, TSerializableObject)

 public:
  static std::string GetTypeName() { return "BaseXMLObject"; }

  std::string Get_Category() override { return std::string(kXMLObjectCategory); }
  std::string Get_Name() override { return FName; }
  void Set_Name(const std::string& name) override { FName = name; }
  void Reset() override {}

  std::string TypeName() override { return GetTypeName(); }
  std::string GetCategory() override { return Get_Category(); }
  std::string GetName() override { return FName; }
  void SetName(const std::string& name) override { FName = name; }
  std::shared_ptr<IKWXMLObject> GetObject() override;
  std::shared_ptr<TXmlDocument> GetXMLObject() override { return FXMLObject; }
  void SetXMLObject(std::shared_ptr<TXmlDocument> document) override { FXMLObject = std::move(document); }
  std::string GetSourceFile() override { return FSourceFile; }
  void SetSourceFile(const std::string& fileName) override { FSourceFile = fileName; }

 private:
  std::string NameValue() const { return FName; }

  std::string FName;
  std::shared_ptr<TXmlDocument> FXMLObject;
  std::string FSourceFile;
};

}  // namespace quillon

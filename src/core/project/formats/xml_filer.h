// What the XML reader and writer of object trees share: the document they work on, the element
// they stand at and a file name.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/base/interface.h"
#include "core/xml/xml_document.h"

namespace quillon {

class IXMLFiler : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{1E3B0F1B-1D6D-4334-B668-E1245638CD3F}";
  virtual std::string GetFileName() const = 0;
  virtual std::shared_ptr<TXmlDocument> GetXMLDocument() const = 0;
  virtual TXmlNode GetCurrentElement() const = 0;
};

class TXMLFiler : public virtual IXMLFiler {
 public:
  std::string GetFileName() const override { return fileName_; }
  std::shared_ptr<TXmlDocument> GetXMLDocument() const override { return document_; }
  TXmlNode GetCurrentElement() const override { return currentElement_; }

 protected:
  std::string fileName_;
  std::shared_ptr<TXmlDocument> document_;
  TXmlNode currentElement_;
};

// The element name every project document's root carries (compared without regard to case).
inline constexpr std::string_view kXMLProjectRootElement = "tessera";

}  // namespace quillon

// A page of the IDE's options dialog that edits one option object, and the kind of such a page
// that packages register: the host makes the pages, the page moves values in and out.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/interface.h"

namespace quillon {

class IKWOptionsObject;
class TObject;

class IKWOptionPage : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{4E0D7C52-9A31-4F6B-8E2D-6C15B0A9F3E7}";

  // The tab caption.
  virtual std::string GetPageName() const = 0;
  // Called once after the page is made, with the dialog that owns it.
  virtual void InitPage(TObject* owner) = 0;
  virtual void OnPageActivate() = 0;
  // Fills the page from the option object.
  virtual void ReadOptions(IKWOptionsObject& option) = 0;
  // Stores the page's values into the option object.
  virtual void WriteOptions(IKWOptionsObject& option) = 0;
};

// A kind of option page: its class name and how to make a page of it.
struct TKWOptionPageClass {
  std::string ClassName;
  std::function<std::shared_ptr<IKWOptionPage>()> Create;
};

// The kind of page of a class that implements IKWOptionPage and is made without arguments.
template <typename Page>
TKWOptionPageClass OptionPageClassOf(std::string className) {
  return {std::move(className), [] { return std::shared_ptr<IKWOptionPage>(std::make_shared<Page>()); }};
}

}  // namespace quillon

// The "Find String" page of Text Find / Replace: the source (file, variable or file set),
// the search text and how it matches. The other two pages of the action ask it, through
// IKWTextFindFrame, what it has chosen.
#pragma once

#include <memory>
#include <string_view>

#include "core/base/interface.h"
#include "forms/pages/page_model.h"

namespace quillon {

class IPropertyPageOwner;

class IKWTextFindFrame : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{47E98163-BC67-46CE-AD5C-6DE18ED0AB2D}";

  // The regular-expression box is checked.
  virtual bool RegExpEnabled() const = 0;
  // The wildcard box is enabled and checked.
  virtual bool WildCardsEnabled() const = 0;
  virtual bool UsingFileSet() const = 0;
  virtual bool UsingVariable() const = 0;
};

class TTextFindFrame : public TPageModel, public IKWTextFindFrame {
 public:
  TTextFindFrame();

  bool RegExpEnabled() const override { return Control("chkRegExpr").Checked; }
  bool WildCardsEnabled() const override {
    return Control("chkWildcards").Enabled && Control("chkWildcards").Checked;
  }
  bool UsingFileSet() const override { return Control("rbFileSet").Checked; }
  bool UsingVariable() const override { return Control("rbVariable").Checked; }

  // Ticking "Whole lines only" clears "Whole words only".
  void WholeLinesClicked();
  void BrowseSourceFile();
};

// The find page among the pages of owner; none when there is no such page.
std::shared_ptr<IKWTextFindFrame> FindTextFindFrame(const std::weak_ptr<IPropertyPageOwner>& owner);

}  // namespace quillon

// The "Replace" and "Behaviour" pages of Text Find / Replace. Both follow what the find page
// has chosen (its source, regular expressions, wildcards), asked again each time they are shown.
#pragma once

#include <memory>

#include "forms/pages/page_model.h"

namespace quillon {

class IPropertyPageOwner;

// A page that asks its sibling find page; the editor names the owner when it makes the pages.
class TTextFindSiblingPage : public TPageModel {
 public:
  using TPageModel::TPageModel;

  void SetOwner(const std::shared_ptr<IPropertyPageOwner>& owner) { owner_ = owner; }

 protected:
  bool FindUsesVariable() const;
  bool FindUsesFileSet() const;
  bool FindUsesRegExp() const;
  bool FindUsesWildCards() const;

 private:
  std::weak_ptr<IPropertyPageOwner> owner_;
};

// Whether and where replaced text goes, the replacement and its substitution.
class TTextFindReplaceFrame : public TTextFindSiblingPage {
 public:
  TTextFindReplaceFrame();

  void UpdateActions() override;
  void BrowseDestinationFile();
};

// What the number of matches does, and how a file set's matches are counted.
class TTextFindBehaviourFrame : public TTextFindSiblingPage {
 public:
  TTextFindBehaviourFrame();

  void UpdateActions() override;
};

}  // namespace quillon

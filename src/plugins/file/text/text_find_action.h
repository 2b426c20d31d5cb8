// Text Find / Replace: searches the text of a file, a variable or every file of a file set for
// a literal text, a wildcard pattern or a regular expression; counts the matches, runs event
// scripts per match, and may replace them and write the result back, to a file or to a
// variable.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/actions/base_action.h"
#include "core/base/reflection/enum_info.h"
#include "plugins/file/text/text_edits.h"

namespace quillon {

class TEncoding;
class TRegExReplacement;
class TRegExSpans;
class TRegExSubject;

QUILLON_ENUM(TTextFindBehaviour, tfDontFail, tfFailOnLess, tfFailOnMore, tfPutIntoVar)
QUILLON_ENUM(TKWReplaceMode, trNone, trOriginalFile, trDestinationFile, trDestinationVariable)
QUILLON_ENUM(TMatchType, mtAll, mtFirstOnly, mtLastOnly)

// The action's own failures, logged with their message alone.
QUILLON_DECLARE_EXCEPTION(EFindReplaceException, Exception);

class TKWTextFindAction : public TKWAction {
  QUILLON_ACTION(TKWTextFindAction, TKWAction)

 public:
  static constexpr const char* kOnFindTextScript = "OnFindText";
  static constexpr const char* kOnMatchGroupScript = "OnMatchGroup";

  static std::string GetActionName() { return "Text Find / Replace"; }
  static std::string GetActionKeywords() { return "String Regex"; }

  std::string GetFormattedDescription() override;
  void AddActionScripts() override;
  void InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\TextFind.html"; }
  int32_t GetHelpTopicID() override { return 5180; }

 protected:
  bool Execute() override;

 private:
  // A text as read, with how its file was encoded (none for a variable).
  struct TSource {
    std::string Text;
    const TEncoding* Encoding = nullptr;
    bool HasBOM = false;
  };

  // ---- Configuration and sources (text_find_action.cpp).
  bool ConfigurationError();
  bool FindReplace();  // the run, its failures logged
  void SingleFindReplace();
  void FileSetFindReplace();
  TSource ReadSource(const std::string& file) const;
  std::string SourceFileName();
  void WriteReplacementString(const TSource& source);
  void WriteFile(const std::string& file, const TSource& source) const;
  void CheckActionResult();
  void SendMatchCount(int32_t count);

  // ---- The search (text_find_search.cpp).
  // Fills the output buffer when replacing; true when a replacement was made.
  bool SearchInsideSourceString(const std::string& text);
  void RunMatchLoop(TRegExSubject& subject, bool found, TRegExSpans& current, bool& replaced);
  void ActOnMatch(TRegExSubject& subject, const TRegExSpans& match, bool& replaced);
  std::string GetExpressionToMatch();
  std::string GetReplacementString();

  bool useVariable_ = false;
  std::string variable_;
  std::string sourcePath_;
  std::string searchString_;
  bool matchRegExpr_ = false;
  bool caseSensitive_ = true;
  bool wholeWords_ = false;
  TTextFindBehaviour textFindBehaviour_ = tfDontFail;
  int32_t failMatchCount_ = 1;
  int32_t failOnMoreMatchCount_ = 1;
  std::string putCountIntoVar_;
  bool matchWildcards_ = false;
  TKWReplaceMode replacementMode_ = trNone;
  std::string destinationFile_;
  std::string destinationVariable_;
  bool wholeLinesOnly_ = false;
  bool substitute_ = false;
  bool expandVarsWhenReplacing_ = true;
  std::string replacementText_;
  bool useFileSet_ = false;
  std::string fileSetName_;
  bool fileSetCountAllMatches_ = false;
  TMatchType matchType_ = mtAll;
  bool writeBOM_ = false;

  // Run state.
  int32_t counter_ = 0;
  // The text searched last (the source's own bytes unless they needed repair) and what the
  // replacements make of it, written out from there.
  std::shared_ptr<TRegExSubject> subject_;
  TTextEdits edits_;
  std::string replaceText_;  // what OnFindText's ReplaceText held last
  // The replacement template of the current search, and its substitution parsed once.
  std::string replacement_;
  bool replacementReady_ = false;
  std::shared_ptr<TRegExReplacement> substitution_;
};

}  // namespace quillon

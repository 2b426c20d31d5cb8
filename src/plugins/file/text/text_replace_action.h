// Text Replace (Deprecated): the older line-based replace, kept so that projects that use it
// still load and run. It searches a text file line by line (or as a whole with a regular
// expression), optionally expands the variables in the whole file first, and lets two event
// scripts decide about every hit. Lines stream from the file's text to its replacement.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/actions/base_action.h"

namespace quillon {

class TEncoding;
class TLineRewrite;
class TTextEdits;

class TCustomTextReplaceAction : public TKWAction {
  QUILLON_ACTION(TCustomTextReplaceAction, TKWAction)

 public:
  static constexpr const char* kOnFindTextScript = "OnFindText";
  static constexpr const char* kOnProcessLineScript = "OnProcessLine";

  static std::string GetActionName() { return "Text Replace (Deprecated)"; }
  static std::string GetCopyRight() { return TKWAction::GetCopyRight() + "\r\nLine-based text replacement"; }

  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) override;
  void AddActionScripts() override;
  void InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\TextReplace.html"; }
  int32_t GetHelpTopicID() override { return 1290; }

 protected:
  bool Execute() override;

 private:
  // The file's text and how it was stored, so that a rewrite keeps its form.
  struct TSource {
    std::string Text;
    const TEncoding* Encoding = nullptr;
    bool HasBOM = false;
    std::string LineBreak = "\n";  // the file's first
    bool FinalBreak = false;
  };

  // The counts of one run and whether the scripts let it finish.
  struct TTally {
    int32_t Hits = 0;
    int32_t Replacements = 0;
    bool ScriptFailed = false;
  };

  // Where the search text is in a line by the case and whole-word rules (text_replace_lines.cpp).
  class THitFinder;

  static TSource LoadSource(const std::string& file);
  // The lines of text joined by the file's line break, none after the last.
  static std::string JoinLines(std::string_view text, const TSource& source);
  bool BudgetLeft(const TTally& tally) const { return doRepeat_ <= 0 || tally.Replacements < doRepeat_; }
  // Ends the search with an exception once a stop was asked for: nothing is written then.
  void CheckStop() const;

  // ---- Line mode (text_replace_lines.cpp).
  void ReplaceInLines(TLineRewrite& lines, const std::string& search, const std::string& replacement, TTally& tally,
                      const std::function<void(std::string_view)>& sink);
  // The line after its hits (the first at hit) were handled; false in tally when a script failed.
  std::string ReplaceInLine(std::string_view line, std::size_t hit, THitFinder& finder, const std::string& search,
                            const std::string& replacement, TTally& tally);
  bool RunProcessLineScript(std::string& line, TTally& tally);

  // ---- Regular-expression mode.
  // Fills edits for text, which a search turns valid UTF-8 where it was not.
  void ReplaceMatches(TTextEdits& edits, std::string& text, const std::string& pattern,
                      const std::string& replacement, TTally& tally);
  // Runs OnFindText for one hit; false when the script failed. replace and doReplace in and out.
  bool RunFindTextScript(int32_t count, const std::string& found, std::string& replace, bool& doReplace);

  std::string filename_;
  std::string searchText_;
  std::string replaceText_;
  int32_t doRepeat_ = 0;
  bool doReplaceText_ = false;
  bool doReplaceVariables_ = false;
  bool caseSensitive_ = true;
  std::string newFileName_;
  bool wholeWordsOnly_ = false;
  bool matchRegularExpression_ = false;
  bool failOnFewReplacements_ = false;
  int32_t failMinimumCount_ = 1;
  bool writeBOM_ = true;
};

class TTextReplaceAction : public TCustomTextReplaceAction {
  QUILLON_ACTION(TTextReplaceAction, TCustomTextReplaceAction)
};

}  // namespace quillon

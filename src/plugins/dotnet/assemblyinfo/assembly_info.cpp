/*
 * Rewrites assembly attribute lines held in lines_, which either a file or a caller's list fills.
 * SetLanguage must come first, because it picks the patterns, quote and brackets that the later
 * steps use. Lines that parse as attributes are then matched against the pending entries, shown to
 * the callback and, if the value changed, rebuilt. A match uses up its entry, so what is still
 * pending after that pass is what the text lacks, and it goes into a marked region. Read mode
 * makes the same pass but saves nothing.
 */
#include "plugins/dotnet/assemblyinfo/assembly_info.h"

#include <algorithm>
#include <cassert>

#include "core/base/exception.h"
#include "core/base/names.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/base/trim.h"
#include "core/utils/file_name_text.h"
#include "core/utils/perl_regex.h"
#include "plugins/dotnet/assemblyinfo/assembly_info_file.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TQuillonAssemblyInfo) {
  c.Method("AddEntry", &TQuillonAssemblyInfo::ScriptAddEntry);
  c.Method("RemoveEntry", &TQuillonAssemblyInfo::ScriptRemoveEntry);
}

namespace {

// For [assembly: AssemblyTitle("A (b)")] the groups are begin "[assembly: ", attr "AssemblyTitle",
// val "A (b)" with its quotes, and end "]". The val group is greedy and runs to the last closing
// parenthesis, which keeps parentheses inside the value intact.
constexpr const char* kAttributePattern =
    R"re((?<begin>[\[|\<]*\s*[a|A]ssembly\s*\:\s*)(?<attr>[\w|\.]+)\s*\(\s*(?<val>.*)\s*\)(?<end>\s*[\]|\>|]*;?))re";
constexpr const char* kJSharpAttributePattern =
    R"re((?<begin>/\*\*\s*@assembly\s*)(?<attr>[\w|\.]+)\s*\(\s*(?<val>.*)\s*\)(?<end>\s*\*/))re";
constexpr const char* kVBCommentPattern = R"re((?<![":])'.*(?!")$)re";
// The lookbehind keeps a // that directly follows a colon, as in a web address, or a double quote
// from being taken for a comment.
constexpr const char* kCommentPattern = R"re((?<![":])//.*(?!")$)re";

constexpr const char* kTitle = "Assembly Information Added By Kilnworks";
const std::string kCppOpen = std::string("// ") + kTitle;
// The closing "\r\n" stays inside a single list element. When the lines are joined it becomes a
// break of the file's own style, leaving a blank line between the region and what follows it.
const std::string kCppClose = std::string("// End ") + kTitle + "\r\n";

struct TLanguageRow {
  const char* extension;
  TQuillonAssemblyInfoLanguage language;
};
// Extensions are in lower case because SetLanguage lowers the file's extension before comparing.
// One that is not listed leaves the language at alOther.
constexpr TLanguageRow kLanguages[] = {
    {".pas", alPascal}, {".dpr", alPascal}, {".dpk", alPascal}, {".cs", alCSharp},  {".vb", alVB},
    {".cpp", alCPP},    {".jsl", alJSharp}, {".java", alJSharp}, {".fs", alFSharp},
};

std::string GroupText(const std::string& subject, const TRegExSpans& spans, int group) {
  if (group < 0 || group >= spans.Count() || !spans[group].IsSet()) return {};
  return subject.substr(spans[group].start, spans[group].Length());
}

}  // namespace

// Captures what stands before "attribute", so ProcessEntry can look up a long attribute name under
// its short form.
TQuillonAssemblyInfo::TQuillonAssemblyInfo()
    : attributeSuffix_(std::make_unique<TPerlRegEx>("(.*)attribute", RegExOptions{RegExOption::IgnoreCase})) {}

TQuillonAssemblyInfo::~TQuillonAssemblyInfo() = default;

// shared_from_this works only while a shared_ptr owns the object and throws otherwise, so
// instances should come from NewAssemblyInfoUpdater.
std::shared_ptr<IInterface> TQuillonAssemblyInfo::GetImplementation() {
  return std::static_pointer_cast<IQuillonAssemblyInfoUpdater>(shared_from_this());
}

std::vector<std::string> TQuillonAssemblyInfo::PendingEntries() const {
  std::vector<std::string> lines;
  for (const TEntry& entry : newEntries_) lines.push_back(entry.name + "=" + entry.value);
  return lines;
}

// Gives the first match, so of several entries under one name the oldest is used first; -1 means
// none.
int TQuillonAssemblyInfo::FindEntry(const std::string& name) const {
  for (std::size_t i = 0; i < newEntries_.size(); ++i) {
    if (SameText(newEntries_[i].name, name)) return static_cast<int>(i);
  }
  return -1;
}

// "1" and then "2" under one name leave a single entry holding "2". An empty value after that adds
// a second entry, and a later "3" overwrites the first of the two.
void TQuillonAssemblyInfo::AddEntry(const std::string& name, const std::string& value, bool isQuoted) {
  // An empty value always queues another entry, so two lines of one name can take one each.
  const int found = value.empty() ? -1 : FindEntry(name);
  if (found >= 0) {
    newEntries_[found].value = value;
    newEntries_[found].quoted = isQuoted;
  } else {
    newEntries_.push_back({name, value, isQuoted});
  }
}

// Takes out the first entry of that name only; further ones queued with empty values stay. An
// unknown name is ignored.
void TQuillonAssemblyInfo::RemoveEntry(const std::string& name) {
  const int found = FindEntry(name);
  if (found >= 0) newEntries_.erase(newEntries_.begin() + found);
}

void TQuillonAssemblyInfo::Message(const std::string& text) {
  if (callBack_) callBack_->AssemblyInfoProcessMessage(text);
}

void TQuillonAssemblyInfo::SetLanguage(const std::string& fileName) {
  fileExt_ = LowerAscii(ExtractFileExt(fileName));
  // These are set again for each file, so that the brackets or quote of a previous file in another
  // language do not carry over.
  quoteChar_ = "\"";
  firstChar_ = "[";
  lastChar_ = "]";
  assembly_ = "assembly: ";
  isCurrentLineQuoted_ = true;
  isCurrentLineVerbatim_ = false;
  language_ = alOther;
  for (const TLanguageRow& row : kLanguages) {
    if (fileExt_ == row.extension) language_ = row.language;
  }
  switch (language_) {
    case alPascal:
      quoteChar_ = "'";
      openComment_ = "{$REGION 'Program/Assembly Information Added By Kilnworks'}";
      closeComment_ = "{$ENDREGION}\r\n";
      // -1 means that no insertion point has been found yet. Only Pascal code paths read the
      // field, so the other languages need no reset.
      insertLine_ = -1;
      break;
    case alCSharp:
      openComment_ = std::string("#region ") + kTitle;
      closeComment_ = "#endregion\r\n";
      break;
    case alVB:
      firstChar_ = "<";
      lastChar_ = ">";
      openComment_ = std::string("#region \"") + kTitle + "\"";
      closeComment_ = "#end region\r\n";
      break;
    case alCPP:
      // C++/CLI ends an assembly attribute with a semicolon, so a new line reads
      // [assembly:AssemblyTitle("x")]; in full.
      assembly_ = "assembly:";
      lastChar_ = "];";
      openComment_ = kCppOpen;
      closeComment_ = kCppClose;
      break;
    case alJSharp:
      firstChar_ = "/** ";
      assembly_ = "@assembly ";
      lastChar_ = " */";
      openComment_ = kCppOpen;
      closeComment_ = kCppClose;
      break;
    case alFSharp:
      firstChar_ = "[<";
      lastChar_ = ">]";
      openComment_ = kCppOpen;
      closeComment_ = kCppClose;
      break;
    default:
      // Files of other extensions are marked as C++ files are.
      openComment_ = kCppOpen;
      closeComment_ = kCppClose;
      break;
  }
  // A run over many files of one language compiles the patterns for its first file only.
  const RegExOptions options{RegExOption::IgnoreCase};
  const char* attributePattern = language_ == alJSharp ? kJSharpAttributePattern : kAttributePattern;
  const char* commentPattern = language_ == alVB ? kVBCommentPattern : kCommentPattern;
  // This compares addresses, not text. That is enough because both pointers come from the pattern
  // constants above, whose addresses do not change.
  if (!regEx_ || regExPattern_ != attributePattern) {
    regEx_ = std::make_unique<TPerlRegEx>(attributePattern, options);
    regExPattern_ = attributePattern;
  }
  if (!commentRegEx_ || commentPattern_ != commentPattern) {
    commentRegEx_ = std::make_unique<TPerlRegEx>(commentPattern, options);
    commentPattern_ = commentPattern;
  }
}

bool TQuillonAssemblyInfo::GetNameValue(const std::string& line, std::string& name, std::string& value,
                                        std::string& begin, std::string& end) {
  if (language_ == alNil || !regEx_) throw Exception("Must Call SetLangauge First!");
  TRegExSpans spans;
  std::string part = line;
  // The comment is cut off before matching, so an attribute that is commented out leaves an empty
  // part and is not found.
  if (!line.empty() && commentRegEx_->Search(line, 0, spans)) part = line.substr(0, spans[0].start);
  if (part.empty() || !regEx_->Search(part, 0, spans)) return false;
  name = TrimControlAndBlanks(GroupText(part, spans, regEx_->GroupNumber("attr")));
  value = TrimControlAndBlanks(GroupText(part, spans, regEx_->GroupNumber("val")));
  // Unlike name and value, begin and end are not trimmed, so BuildLine can put the line's own
  // brackets and spacing back.
  begin = GroupText(part, spans, regEx_->GroupNumber("begin"));
  end = GroupText(part, spans, regEx_->GroupNumber("end"));
  return true;
}

// The name is taken by value: shortening it here affects the lookup and what the callback sees,
// while the caller rebuilds the line with the name as the source spells it.
bool TQuillonAssemblyInfo::ProcessEntry(std::string name, std::string& value) {
  const std::string oldValue = value;
  int found = FindEntry(name);
  if (found < 0) {
    TRegExSpans spans;
    // Tried only when the full name has no entry, so AssemblyTitleAttribute in the source also
    // finds an entry for AssemblyTitle.
    if (attributeSuffix_->Search(name, 0, spans)) {
      name = GroupText(name, spans, 1);
      found = FindEntry(name);
    }
  }
  if (found >= 0) {
    bool quoted = false;
    if (oldValue.empty()) {
      quoted = false;
    } else if (oldValue.compare(0, quoteChar_.size(), quoteChar_) == 0) {
      quoted = true;
    } else if (language_ == alCSharp) {
      // A C# value such as @"C:\x" starts with @ rather than a quote. Remembering this lets
      // BuildLine put the @ back, so backslashes in the new value are not read as escapes.
      isCurrentLineVerbatim_ = oldValue.compare(0, 1 + quoteChar_.size(), "@" + quoteChar_) == 0;
      quoted = isCurrentLineVerbatim_;
    }
    value = newEntries_[found].value;
    // Quotes stay if the old value had them, whatever the entry asks for: "1.0" with an unquoted
    // entry 2.0 becomes "2.0", while a bare true with an unquoted entry false becomes a bare
    // false.
    isCurrentLineQuoted_ = quoted || newEntries_[found].quoted;
    // Using the entry up keeps it from being appended later as missing, and leaves a second line
    // of the same name to the next entry.
    newEntries_.erase(newEntries_.begin() + found);
  }
  // The callback runs after the replacement, so it sees the new value and has the last word on it.
  if (callBack_) callBack_->AssemblyInfoProcessEntry(fileName_, name, value);
  return value != oldValue;
}

std::string TQuillonAssemblyInfo::BuildLine(const std::string& name, const std::string& value, bool quoted,
                                            bool verbatim, const std::string& messagePrefix, const std::string& begin,
                                            const std::string& end) {
  // An empty begin marks a new attribute, built from the language's own parts; otherwise the
  // existing line's opening is used again.
  std::string line = begin.empty() ? firstChar_ + assembly_ + name + "(" : begin + name + "(";
  std::string text = value;
  if (quoted) {
    // Without this case an empty text would come out as a single quote: the first check below
    // would add one, and the second would take it for the closing quote.
    if (text.empty()) {
      text = quoteChar_ + quoteChar_;
    } else {
      // Each end is checked by itself, so a value that already carries its quotes does not get
      // them twice.
      if (text.compare(0, quoteChar_.size(), quoteChar_) != 0) text = quoteChar_ + text;
      if (!text.ends_with(quoteChar_)) text += quoteChar_;
    }
    if (verbatim) text = "@" + text;
  }
  line += text + ")" + (end.empty() ? lastChar_ : end);
  Message(messagePrefix + line);
  return line;
}

// Finds where new Pascal lines go: before the first attribute of a .dpr or .dpk, before "end." in
// a .dpk without attributes, or before the implementation section of a .pas. Callers stop asking
// once insertLine_ is set, so the first line that qualifies wins.
void TQuillonAssemblyInfo::CheckForInsertionLine(int index) {
  const std::string& line = lines_[index];
  if (line.empty() || line.front() == '{') return;
  bool qualifies = false;
  if (fileExt_ == ".dpr" || fileExt_ == ".dpk") {
    qualifies = TrimControlAndBlanks(line).starts_with('[');
    if (fileExt_ == ".dpk" && LowerAscii(line) == "end.") qualifies = true;
  } else if (fileExt_ == ".pas") {
    qualifies = LowerAscii(line).find("implementation") != std::string::npos;
  }
  if (qualifies) insertLine_ = index;
}

bool TQuillonAssemblyInfo::InternalProcessFile() {
  bool changed = false;
  for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
    std::string name, value, begin, end;
    if (GetNameValue(lines_[i], name, value, begin, end)) {
      if (ProcessEntry(name, value)) {
        lines_[i] = BuildLine(name, value, isCurrentLineQuoted_, isCurrentLineVerbatim_, "Setting Attribute : ",
                              begin, end);
        changed = true;
      }
      // In a .dpr or .dpk the attribute line itself can be the insertion point. A .pas one is not
      // tested, since the word "implementation" inside its value would qualify.
      if (language_ == alPascal && fileExt_ != ".pas" && insertLine_ == -1) CheckForInsertionLine(i);
    } else if (language_ == alPascal && insertLine_ == -1) {
      CheckForInsertionLine(i);
    }
  }
  return changed;
}

void TQuillonAssemblyInfo::InsertOrAppend(const std::string& line) {
  if (language_ == alPascal && insertLine_ >= 0 && insertLine_ <= static_cast<int>(lines_.size())) {
    lines_.insert(lines_.begin() + insertLine_, line);
    // Moving on keeps the lines in order: with insertLine_ at 5, the opening mark lands at 5, the
    // first entry at 6 and the next at 7.
    ++insertLine_;
  } else {
    lines_.push_back(line);
  }
}

bool TQuillonAssemblyInfo::InternalAddNewEntries() {
  // Leaves before the opening mark is written, so a text that lacks nothing gets no empty region.
  if (newEntries_.empty()) return false;
  Message("Processing new Attributes...");
  InsertOrAppend(openComment_);
  for (const TEntry& entry : newEntries_) {
    InsertOrAppend(BuildLine(entry.name, entry.value, entry.quoted, false, "Adding Entry : ", "", ""));
  }
  // Cleared so that the same attributes are not added again to the next text.
  newEntries_.clear();
  InsertOrAppend(closeComment_);
  return true;
}

bool TQuillonAssemblyInfo::TestFile(TStringList& lines, const std::string& fileName, bool updateOnly) {
  lines_.assign(lines.begin(), lines.end());
  SetLanguage(fileName);
  bool changed = !lines_.empty() && InternalProcessFile();
  // The call stands on the left of the || so that it runs even when a line has already changed.
  if (!updateOnly) changed = InternalAddNewEntries() || changed;
  lines.Clear();
  for (const std::string& line : lines_) lines.Add(line);
  return changed;
}

bool TQuillonAssemblyInfo::TestLine(const std::string& line, const std::string& fileName, bool updateOnly) {
  TStringList lines;
  lines.SetText(line);
  return TestFile(lines, fileName, updateOnly);
}

bool TQuillonAssemblyInfo::ProcessFile(const std::string& fileName, bool backupFile, bool readOnly,
                                       bool updateOnly) {
  if (!callBack_) throw Exception("No Callback assigned");
  Message("Processing AssemblyInfo File : " + fileName);
  fileName_ = fileName;
  if (!AssemblyInfoFileExists(fileName)) {
    Message("File : " + fileName + "- does not exist!");
    return false;
  }
  if (!readOnly && AssemblyInfoFileIsReadOnly(fileName)) {
    Message("File : " + fileName + "- is read only!");
    return false;
  }
  if (!readOnly && backupFile) {
    const std::string backup = fileName + ".bak";
    Message("Backing up AssemblyInfo File : " + fileName + " to :" + backup);
    BackUpAssemblyInfoFile(fileName, backup);
  }
  callBack_->OnProcessFile(fileName_, *this);
  TAssemblyInfoText text = LoadAssemblyInfoFile(fileName_);
  lines_ = std::move(text.lines);
  // Has to come before the lines are processed: it chooses the patterns for this file and forgets
  // the insertion point of the last one.
  SetLanguage(fileName_);
  bool changed = !lines_.empty() && InternalProcessFile();
  if (!readOnly && !updateOnly) changed = InternalAddNewEntries() || changed;
  // Read mode never writes: the file is only inspected, whatever a pending entry matched.
  if (changed && !readOnly) {
    // The lines go back into the object that was loaded, because it also carries the encoding,
    // byte order mark and line break to save with.
    text.lines = std::move(lines_);
    SaveAssemblyInfoFile(fileName_, text);
    lines_ = std::move(text.lines);
  }
  // True means the file was processed, not that it changed.
  return true;
}

std::shared_ptr<IQuillonAssemblyInfoUpdater> NewAssemblyInfoUpdater() { return std::make_shared<TQuillonAssemblyInfo>(); }

}  // namespace quillon

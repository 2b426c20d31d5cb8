/*
 * Answers member names of a fileset with descriptors: its size, its joined list of names, or a
 * single name. Two forms exist side by side. AllFiles and File by their exact names give function
 * descriptors, whose arguments are checked when the function runs and raise when wrong. Longer
 * names such as "File2:quote=single" carry index and options in the name itself, are worked out at
 * once into a text, and fall back silently or report no member. Both forms read the same fileset,
 * whose own output settings fill in some of what is left out.
 */
#include "core/expr/fileset_descriptor.h"

#include <array>
#include <optional>
#include <utility>

#include "core/base/convert.h"
#include "core/base/exception.h"
#include "core/base/format.h"
#include "core/base/names.h"
#include "core/expr/boolean_descriptor.h"
#include "core/expr/function_descriptor.h"
#include "core/expr/number_descriptors.h"
#include "core/expr/text_descriptor.h"
#include "core/variables/filesets/fileset_interfaces.h"

namespace quillon {
namespace {

// Quote and separator names are lower case and compare exactly.
std::optional<TFileSetQuoteType> QuoteByName(std::string_view name) {
  if (name == "double") return qtDouble;
  if (name == "single") return qtSingle;
  if (name == "none") return qtNone;
  return std::nullopt;
}

// An unknown name gives spNone without an error, while QuoteByName returns empty so that its
// callers can choose between raising and falling back.
TFileSetSepType SeparatorByName(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, TFileSetSepType>, 8> kNames = {{
      {"crlf", spCRLF},
      {"cr", spCR},
      {"lf", spLF},
      {"comma", spComma},
      {"space", spSpace},
      {"tab", spTab},
      {"colon", spColon},
      {"semicolon", spSemiColon},
  }};
  for (const auto& [text, separator] : kNames)
    if (name == text) return separator;
  return spNone;
}

std::string Quoted(const std::string& text, TFileSetQuoteType quote) {
  const std::string_view mark = FileSetQuoteText(quote);
  return std::string(mark) + text + std::string(mark);
}

// part must be given in lower case, since only name is lowered before the search.
bool ContainsText(std::string_view name, std::string_view part) {
  return LowerAscii(name).find(part) != std::string::npos;
}

// Options of the older form: "key=value" pairs after the first colon of a member name.
struct TNameOptions {
  bool present = false;  // a colon follows the leading part
  TFileSetQuoteType quote = qtNone;
  TFileSetSepType separator = spNone;
};

// For "AllFiles:quote=double:sep=comma" the loop sees "quote=double", then "sep=comma" as the last
// pair, and returns qtDouble and spComma. Unknown keys are ignored.
TNameOptions ReadNameOptions(std::string_view name) {
  TNameOptions options;
  const std::size_t colon = name.find(':');
  if (colon == std::string_view::npos) return options;
  options.present = true;
  std::string_view rest = name.substr(colon + 1);
  while (true) {
    const std::size_t end = rest.find(':');
    const bool last = end == std::string_view::npos;
    const std::string_view pair = rest.substr(0, end);
    const std::size_t equals = pair.find('=');
    // A pair without a value is skipped when it ends the name, and counts as invalid before.
    if (equals != std::string_view::npos && !(last && equals + 1 == pair.size())) {
      const std::string_view key = pair.substr(0, equals);
      const std::string_view value = pair.substr(equals + 1);
      // A later pair overrides an earlier one, even with an unknown value: "quote=double:quote=x"
      // ends as qtNone.
      if (key == "quote") options.quote = QuoteByName(value).value_or(qtNone);
      if (key == "sep") options.separator = SeparatorByName(value);
    }
    if (last) break;
    rest = rest.substr(end + 1);
  }
  return options;
}

// source must support IFileSetDescriptor, as the result is used unchecked; TryGetMember passes
// Self() for this reason.
std::shared_ptr<IKWFileSet> FileSetOf(const IDescriptorPtr& source) {
  return Supports<IFileSetDescriptor>(source)->GetFileSet();
}

TValue AllFiles(const IDescriptorPtr& source, const std::vector<std::string>& params) {
  if (params.size() > 2)
    throw Exception(Format(
        "No known definition of AllFiles takes [%d] argument(s). AllFiles function is defined as "
        "AllFiles(quoteChr : TFileSetQuoteType = None; sepType: TFileSetSepType = None).",
        {static_cast<int64_t>(params.size())}));
  const auto fileSet = FileSetOf(source);
  // Arguments replace the fileset's own settings from the left: one argument changes the quote and
  // keeps the separator, so choosing a separator means naming a quote too.
  TFileSetQuoteType quote = fileSet->GetOutputQuoting();
  TFileSetSepType separator = fileSet->GetOutputSeparator();
  if (!params.empty()) {
    const auto named = QuoteByName(params[0]);
    if (!named)
      throw Exception(Format(
          "Invalid FileSet quote type. AllFiles accepts 'double, single, or none', the requested quote type [%s] "
          "is invalid.",
          {params[0]}));
    quote = *named;
  }
  if (params.size() == 2) separator = SeparatorByName(params[1]);
  return TValue(fileSet->GetFileListAsString(quote, separator));
}

TValue OneFile(const IDescriptorPtr& source, const std::vector<std::string>& params) {
  if (params.empty() || params.size() > 2)
    throw Exception(Format(
        "No known definition of File takes [%d] argument(s). File function is defined as "
        "File(fileIndex : integer; quoteChr : TFileSetQuoteType = None).",
        {static_cast<int64_t>(params.size())}));
  const auto fileSet = FileSetOf(source);
  const int count = fileSet->GetCount();
  const int index = StrToIntDef(params[0], -1);
  // -1 also stands for text that is not a number, so "abc" and "-1" both raise. With 3 files, "3"
  // raises and "2" is the last valid index.
  if (index == -1 || index >= count)
    throw Exception(Format(
        "Invalid FileSet index. The fileset contains [%d] items, the requested index [%s] is invalid.",
        {static_cast<int64_t>(count), params[0]}));
  // Without a second argument the name comes out bare; the fileset's own quoting applies only to
  // the "File2" form in TryGetMember.
  TFileSetQuoteType quote = qtNone;
  if (params.size() == 2) {
    const auto named = QuoteByName(params[1]);
    if (!named)
      throw Exception(Format(
          "Invalid FileSet quote type. Files accepts 'double, single, or none', the requested quote type [%s] is "
          "invalid.",
          {params[1]}));
    quote = *named;
  }
  // Reached by indexes below -1, such as "-2", which give an empty text once the quote name has
  // been checked.
  if (index < 0) return TValue(std::string());
  return TValue(Quoted(fileSet->GetFileName(index), quote));
}

}  // namespace

// Every name is followed by a line break, the last one included: files a and b give "a\r\nb\r\n",
// and an empty fileset gives the empty text. Output quoting and separator play no part.
TValue TFileSetDescriptor::GetValue() const {
  std::string text;
  const int count = fileSet_->GetCount();
  for (int i = 0; i < count; ++i) {
    text += fileSet_->GetFileName(i);
    text += "\r\n";
  }
  return TValue(std::move(text));
}

bool TFileSetDescriptor::TryGetMember(std::string_view name, IDescriptorPtr& descriptor) {
  descriptor.reset();
  // The order of the tests matters: exact names come before the searches, and "allfiles" before
  // "file", which it contains.
  if (SameText(name, "Count")) {
    descriptor = std::make_shared<TIntegerDescriptor>(fileSet_->GetCount());
  } else if (SameText(name, "IsEmpty")) {
    descriptor = std::make_shared<TBooleanDescriptor>(fileSet_->GetCount() == 0);
  } else if (SameText(name, "AllFiles")) {
    descriptor = std::make_shared<TFunctionDescriptor>(Self(), "string", AllFiles);
  } else if (SameText(name, "File")) {
    descriptor = std::make_shared<TFunctionDescriptor>(Self(), "string", OneFile);
  } else if (ContainsText(name, "allfiles")) {
    const TNameOptions options = ReadNameOptions(name);
    // One colon switches off both of the fileset's settings: "AllFiles:sep=comma" is joined
    // without quotes whatever its output quoting is.
    const TFileSetQuoteType quote = options.present ? options.quote : fileSet_->GetOutputQuoting();
    const TFileSetSepType separator = options.present ? options.separator : fileSet_->GetOutputSeparator();
    descriptor = std::make_shared<TTextDescriptor>(fileSet_->GetFileListAsString(quote, separator));
  } else if (ContainsText(name, "file")) {
    const TNameOptions options = ReadNameOptions(name);
    // The index is what stands between the first four characters and the colon:
    // "File2:quote=single" leaves "2:quote=single", then "2". A name like "FileName" leaves
    // "Name", which becomes -1 and is reported as no member.
    const std::string_view afterPrefix = name.size() > 4 ? name.substr(4) : std::string_view();
    const int index = StrToIntDef(afterPrefix.substr(0, afterPrefix.find(':')), -1);
    // Negative indexes name no file, like those past the end.
    if (index < 0 || index >= fileSet_->GetCount()) return false;
    const TFileSetQuoteType quote = options.present ? options.quote : fileSet_->GetOutputQuoting();
    descriptor = std::make_shared<TTextDescriptor>(Quoted(fileSet_->GetFileName(index), quote));
  }
  return descriptor != nullptr;
}

}  // namespace quillon

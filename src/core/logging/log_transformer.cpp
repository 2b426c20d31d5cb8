/*
 * Turns an exported XML log into an HTML page, or finds that the page can be written without a
 * transformation. Transform checks its input, loads the XML and runs the sheet over it, reporting
 * failures as exceptions. BuiltInPage answers a page description only when the chosen sheet
 * matches a shipped one byte for byte and its parameters raise no doubt; otherwise it answers
 * nothing and Transform is the way to go. Both pick the sheet and build the parameters through the
 * same helpers, so they judge the same arguments alike.
 */
#include "core/logging/log_transformer.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/base/names.h"
#include "core/base/string_list.h"
#include "core/logging/log_options.h"
#include "core/options/option_string_expand.h"
#include "core/utils/path_utils.h"
#include "core/xml/xml_document.h"
#include "core/xml/xml_transform.h"

namespace quillon {
namespace {

constexpr const char* kFlatSheet = "ConvertLogToHTML.xsl";
constexpr const char* kTreeSheet = "ConvertLogToHTMLTree.xsl";

std::string InStyleSheetFolder(const char* name) { return TPathUtils::GetAppDataPath() + "Stylesheets/" + name; }

// The two sheets shipped in the program's Stylesheets folder, known by their bytes (their size and
// FNV-1a hash): the page writer writes what exactly these make, so a sheet edited in place, or
// missing, is left to the transformation. A change to a shipped sheet changes the page writer and
// these figures with it; the page writer's table test fails until both agree with the sheet.
struct TShippedSheet {
  TLogHtmlPage::TLayout Layout;
  std::uintmax_t Size;
  uint64_t Hash;
};
constexpr TShippedSheet kShippedSheets[] = {
    {TLogHtmlPage::TLayout::Flat, 6849, 0x1574d35d6355dfdbULL},
    {TLogHtmlPage::TLayout::Tree, 7206, 0xab6138f22af9e8a6ULL},
};

// The 64-bit product wraps around, which the hash relies on. The cast to unsigned char keeps bytes
// from 0x80 up from being sign-extended, which would flip the upper bits of the hash where char is
// signed.
uint64_t Fnv1a(const std::string& bytes) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

// A directory or a path that cannot be queried answers false; the error code overload keeps the
// filesystem from throwing its own exception type here.
bool TransformInputExists(const std::string& fileName) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(fileName, ignored);
}

// The user's parameters (expanded), then the options' flags and the theme, as the sheet gets them.
TXsltParameters SheetParameters(const std::shared_ptr<IStringExpand>& expander, const TStringList& extraParameters,
                                TKWLogExportOptions options, TLogExportHtmlTheme theme) {
  TXsltParameters parameters;
  for (const std::string& line : extraParameters) {
    const auto equals = line.find('=');
    // Only the first "=" separates: "Title=a=b" gives the name "Title" and the value "a=b". A line
    // without "=" is a name with an empty value.
    std::string name = line.substr(0, equals);
    std::string value = equals == std::string::npos ? std::string() : line.substr(equals + 1);
    if (expander) {
      name = expander->ExpandString(name, true);
      value = expander->ExpandString(value, true);
    }
    // Tested after expansion, so a name that expands to nothing is dropped along with its value.
    if (!name.empty()) parameters.emplace_back(std::move(name), std::move(value));
  }
  const std::pair<const char*, TKWLogExportOption> flags[] = {
      {"ErrorsOnly", eoErrorActionsOnly},
      {"IncludeOutput", eoIncludeActionOutput},
      {"IncludeActionRunTime", eoIncludeActionRunTime},
      {"IncludeActionStartTime", eoIncludeActionStartTime},
      {"IncludeActionEndTime", eoIncludeActionEndTime},
      {"IncludeActionType", eoIncludeActionType},
      {"IncludeHeading", eoIncludeHeading},
      {"IncludeSummary", eoIncludeSummary},
      {"LineNumbers", eoIncludeLineNumbers},
      {"IncludeSearch", eoIncludeSearch},
  };
  // Each flag is passed even when off, as "0". A user parameter of the same name is not replaced:
  // both stay in the list, the user's first.
  for (const auto& [name, option] : flags) parameters.emplace_back(name, options.Contains(option) ? "1" : "0");
  if (theme != TLogExportHtmlTheme::Unset) {
    parameters.emplace_back("Theme", theme == TLogExportHtmlTheme::Dark ? "Dark" : "Light");
  }
  return parameters;
}

}  // namespace

std::string TKWLogTransformer::StyleSheetOf(TLogExportHTMLStyle style) {
  switch (style) {
    case TLogExportHTMLStyle::Flat: return InStyleSheetFolder(kFlatSheet);
    case TLogExportHTMLStyle::Tree: return InStyleSheetFolder(kTreeSheet);
    case TLogExportHTMLStyle::Custom: break;
  }
  // Reached for Custom only. Without logging options the flat sheet serves; an empty template
  // means the tree sheet, and any other text is returned unchanged as the sheet's file name.
  const auto options = LogOptions();
  const std::string sheet = options ? options->GetDefaultHTMLExportTemplate() : std::string(kFlatSheet);
  if (SameText(sheet, kFlatSheet)) return InStyleSheetFolder(kFlatSheet);
  if (sheet.empty()) return InStyleSheetFolder(kTreeSheet);
  return sheet;
}

bool TKWLogTransformer::Transform(const std::shared_ptr<IStringExpand>& expander, const std::string& outputFileName,
                                  const std::string& styleSheetFileName, const TStringList& extraParameters,
                                  TKWLogExportOptions options, TLogExportHtmlTheme theme, TLogExportHTMLStyle style,
                                  TExportFormat exportFormat, const std::string& xmlFileName) {
  if (exportFormat == efXML) throw ExportIOException("XML is no longer transformed!");
  if (exportFormat == efText) throw ExportIOException("Text is no longer transformed!");
  if (exportFormat != efHTML) {
    throw ExportIOException("Invalid Export format in TKWLogTransformer.Transform : " +
                            std::to_string(int(exportFormat)));
  }
  // A sheet named by the caller wins over the style.
  const std::string sheet = styleSheetFileName.empty() ? StyleSheetOf(style) : styleSheetFileName;
  // Without a stop check set, this answers false and the export runs through.
  auto stopped = [this] { return FStopRequested && FStopRequested(); };
  if (stopped()) throw EExportStopped("The export was stopped");

  if (!TransformInputExists(xmlFileName)) throw ExportIOException("XML file not found: " + xmlFileName);
  TXmlDocument document;
  if (!document.Load(xmlFileName)) {
    throw ExportIOException("Failed to load XML file  : " + document.ParseError().reason + "\r\n File : " +
                            xmlFileName);
  }
  if (!TransformInputExists(sheet)) throw ExportIOException("Stylesheet not found: " + sheet);

  const TXsltParameters parameters = SheetParameters(expander, extraParameters, options, theme);
  std::string errorText;
  bool written = false;
  try {
    written = TransformXMLtoHTML(outputFileName, sheet, document, errorText, parameters, stopped);
  } catch (const std::exception& error) {
    // Kept as text instead of thrown on at once, so that the stop check below comes first.
    errorText = error.what();
  }
  // A stop takes precedence over an error: an export that was stopped while the transformation
  // failed is reported as stopped, not as a failed output file.
  if (stopped()) throw EExportStopped("The export was stopped");
  if (!errorText.empty()) throw ExportIOException("Error creating output file : " + errorText);
  return written;
}

std::optional<TLogHtmlPage::TLayout> TKWLogTransformer::ShippedSheetLayout(const std::string& fileName) {
  std::error_code error;
  // The error code form makes a missing file answer nothing instead of throwing.
  const std::uintmax_t size = std::filesystem::file_size(fileName, error);
  // Only a file of a shipped sheet's size is read.
  const auto sized = [&](const TShippedSheet& shipped) { return shipped.Size == size; };
  if (error || std::none_of(std::begin(kShippedSheets), std::end(kShippedSheets), sized)) return std::nullopt;
  std::ifstream in(fileName, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const uint64_t hash = Fnv1a(bytes);
  for (const TShippedSheet& shipped : kShippedSheets) {
    // The size is compared again with the bytes really read, since the file may have changed or
    // failed to open after its size was taken.
    if (shipped.Size == bytes.size() && shipped.Hash == hash) return shipped.Layout;
  }
  return std::nullopt;
}

std::optional<TLogHtmlPage> TKWLogTransformer::BuiltInPage(const std::shared_ptr<IStringExpand>& expander,
                                                         const std::string& styleSheetFileName,
                                                         const TStringList& extraParameters,
                                                         TKWLogExportOptions options, TLogExportHtmlTheme theme,
                                                         TLogExportHTMLStyle style) {
  const std::string sheet = styleSheetFileName.empty() ? StyleSheetOf(style) : styleSheetFileName;
  const std::optional<TLogHtmlPage::TLayout> layout = ShippedSheetLayout(sheet);
  if (!layout) return std::nullopt;
  TLogHtmlPage page;
  page.Layout = *layout;
  const TXsltParameters parameters = SheetParameters(expander, extraParameters, options, theme);
  // Compares each name with those before it. As the options' flags follow the user's lines, a user
  // parameter "LineNumbers" is found twice and sends the export to Transform.
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const std::string& name = parameters[i].first;
    if (name.find(':') != std::string::npos) return std::nullopt;
    for (std::size_t j = 0; j < i; ++j) {
      if (parameters[j].first == name) return std::nullopt;
    }
    // Also takes a user's own "Theme" line when the theme is Unset; with a theme set, that line
    // would be a duplicate and has already ended the search. Only the exact text "Dark" selects
    // the dark page.
    if (name == "Theme") page.Dark = parameters[i].second == "Dark";
  }
  return page;
}

std::shared_ptr<IKWLogTransformer> CreateLogTransformer(const std::shared_ptr<IKWApplicationInstance>& applicationInstance) {
  return std::make_shared<TKWLogTransformer>(applicationInstance);
}

}  // namespace quillon

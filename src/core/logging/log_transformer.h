// The HTML step of a log export: an exported XML log through an XSL style sheet (one of the two
// beside the program, or the user's own) with the export options as string parameters.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/logging/log_interfaces.h"

namespace quillon {

class TKWLogTransformer : public IKWLogTransformer {
 public:
  explicit TKWLogTransformer(const std::shared_ptr<IKWApplicationInstance>& applicationInstance)
      : FApplicationInstance(applicationInstance) {}

  // Raises ExportIOException when the XML or the style sheet is missing or unreadable, or the
  // transformation fails, and EExportStopped when the stop check answers true before the XML is
  // read or once the transformation is done (nothing is written then).
  bool Transform(const std::shared_ptr<IStringExpand>& expander, const std::string& outputFileName,
                 const std::string& styleSheetFileName, const TStringList& extraParameters,
                 TKWLogExportOptions options, TLogExportHtmlTheme theme, TLogExportHTMLStyle style,
                 TExportFormat exportFormat, const std::string& xmlFileName) override;

  // The style sheet a style stands for: {app}Stylesheets/ConvertLogToHTML.xsl (Flat),
  // .../ConvertLogToHTMLTree.xsl (Tree), or the logging options' default template (Custom).
  static std::string StyleSheetOf(TLogExportHTMLStyle style);

  // The page an export writes straight from the log in place of Transform with the same
  // arguments: when the sheet they name is one of the two shipped beside the program, byte for
  // byte, and the sheet's parameters would reach it (a name given twice, or with an unknown
  // prefix, fails the transformation: that is left to Transform to report).
  static std::optional<TLogHtmlPage> BuiltInPage(const std::shared_ptr<IStringExpand>& expander,
                                                 const std::string& styleSheetFileName,
                                                 const TStringList& extraParameters, TKWLogExportOptions options,
                                                 TLogExportHtmlTheme theme, TLogExportHTMLStyle style);
  // The layout of the shipped sheet whose bytes the file holds; nothing for any other file.
  static std::optional<TLogHtmlPage::TLayout> ShippedSheetLayout(const std::string& fileName);

  void SetStopCheck(std::function<bool()> stopRequested) { FStopRequested = std::move(stopRequested); }

 private:
  std::weak_ptr<IKWApplicationInstance> FApplicationInstance;
  std::function<bool()> FStopRequested;
};

std::shared_ptr<IKWLogTransformer> CreateLogTransformer(const std::shared_ptr<IKWApplicationInstance>& applicationInstance);

}  // namespace quillon

// The HTML step of a log export: an exported XML log through an XSL style sheet (one of the two
// beside the program, or the user's own) with the export options as string parameters.
#pragma once

#include <memory>
#include <string>

#include "core/logging/log_interfaces.h"

namespace quillon {

class TKWLogTransformer : public IKWLogTransformer {
 public:
  explicit TKWLogTransformer(const std::shared_ptr<IKWApplicationInstance>& applicationInstance)
      : FApplicationInstance(applicationInstance) {}

  // Raises ExportIOException when the XML or the style sheet is missing or unreadable, or the
  // transformation fails.
  bool Transform(const std::shared_ptr<IStringExpand>& expander, const std::string& outputFileName,
                 const std::string& styleSheetFileName, const TStringList& extraParameters,
                 TKWLogExportOptions options, TLogExportHtmlTheme theme, TLogExportHTMLStyle style,
                 TExportFormat exportFormat, const std::string& xmlFileName) override;

  // The style sheet a style stands for: {app}Stylesheets/ConvertLogToHTML.xsl (Flat),
  // .../ConvertLogToHTMLTree.xsl (Tree), or the logging options' default template (Custom).
  static std::string StyleSheetOf(TLogExportHTMLStyle style);

 private:
  std::weak_ptr<IKWApplicationInstance> FApplicationInstance;
};

std::shared_ptr<IKWLogTransformer> CreateLogTransformer(const std::shared_ptr<IKWApplicationInstance>& applicationInstance);

}  // namespace quillon

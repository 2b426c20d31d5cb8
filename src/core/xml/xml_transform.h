// Turning an XML document into a file (an HTML page, usually) through an XSLT 1.0 style sheet.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace quillon {

class TXmlDocument;

// Writes the transformation of document by the style sheet to outputFile and answers whether
// the file exists afterwards. Every failure answers false with its reason in errorText and
// leaves an existing output file as it was. The style sheet may not write files or reach the
// network; it may read local documents. Parameters reach the style sheet as string values,
// never evaluated as expressions. The stop, when given, is asked before the transformation and
// after it: once it answers true nothing is written and the answer is false.
using TXsltParameters = std::vector<std::pair<std::string, std::string>>;
bool TransformXMLtoHTML(const std::string& outputFile, const std::string& styleSheetFile, TXmlDocument& document,
                        std::string& errorText, const TXsltParameters& parameters = {},
                        const std::function<bool()>& stopRequested = {});

}  // namespace quillon

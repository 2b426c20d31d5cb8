#include "core/project/formats/dsl_reader.h"

#include "core/base/exception.h"
#include "core/base/stream.h"
#include "core/project/formats/dsl_parser.h"

namespace quillon {

std::shared_ptr<IKWProject> TDSLReader::LoadFromStream(TStream& stream) {
  TTextReader reader = TTextReader::FromStream(stream);
  TDSLParser parser;
  const TDSLParseResult result = parser.Parse(reader);
  if (result.GetHasErrors()) {
    std::string message = "Error parsing project. Errors Reported: ";
    int number = 0;
    for (const auto& error : result.GetErrors()) {
      const TTextPosition& start = error.GetTextPositionRange().StartPosition();
      message += "Error " + std::to_string(++number) + " [" + std::to_string(start.Line()) + "],[" +
                 std::to_string(start.Character()) + "] " + error.GetErrorDescription() + "\r\n";
    }
    throw Exception(std::move(message));
  }
  auto node = std::dynamic_pointer_cast<TProjectASTNode>(result.GetAST());
  return node ? node->GetProject() : nullptr;
}

std::shared_ptr<IKWProject> TDSLReader::LoadFromFile(const std::string& fileName) {
  TFileStream stream(fileName, fmOpenRead);
  return LoadFromStream(stream);
}

std::shared_ptr<IDSLReader> TDSLReaderFactory::CreateReader() { return std::make_shared<TDSLReader>(); }

}  // namespace quillon

/*
 * Builds empty documents and option objects and runs the loads from text, streams and files. A
 * load first settles its options: the caller's object, or the shared defaults when none is given,
 * with JSON mode switched on for files whose name ends in .json. The source then becomes an input
 * reader, which Load feeds through a lexer and a parser to get either the first document or all of
 * them.
 */
#include "libs/yaml/yaml.h"

#include <type_traits>

#include "core/base/names.h"
#include "libs/yaml/document.h"
#include "libs/yaml/input_reader.h"
#include "libs/yaml/lexer.h"
#include "libs/yaml/mapping.h"
#include "libs/yaml/options.h"
#include "libs/yaml/parser.h"
#include "libs/yaml/sequence.h"

namespace quillon::yaml {

namespace {

// The root comes in without a parent, and the document starts with an empty list of tag
// directives.
std::shared_ptr<IYAMLDocument> DocumentOf(std::shared_ptr<IYAMLValue> root) {
  return std::make_shared<TYAMLDocument>(std::move(root), std::vector<std::shared_ptr<IYAMLTagDirective>>{}, nullptr);
}

std::shared_ptr<IYAMLParserOptions> OrDefault(std::shared_ptr<IYAMLParserOptions> options) {
  return options ? std::move(options) : TYAML::DefaultParserOptions();
}

std::shared_ptr<IYAMLParserOptions> ForFile(const std::string& fileName, std::shared_ptr<IYAMLParserOptions> options) {
  // The length test comes first because the subtraction would wrap around for a shorter name.
  // "data.JSON" has 9 characters, so the text from position 4 is compared and matches in any case.
  const bool json = fileName.size() >= 5 && SameText(std::string_view(fileName).substr(fileName.size() - 5), ".json");
  if (!json) return OrDefault(std::move(options));
  if (!options) {
    const auto defaults = TYAML::DefaultParserOptions();
    // Setting JSON mode on the shared defaults would carry it into later loads without options. A
    // new object is switched instead, with the duplicate-key behaviour taken over from the
    // defaults.
    options = TYAML::CreateParserOptions();
    options->SetDuplicateKeyBehavior(defaults->GetDuplicateKeyBehavior());
  }
  // A caller's own object is changed in place and stays in JSON mode after the load.
  options->SetJSONMode(true);
  return options;
}

// One lexer and one parser per load, freed on success and on failure alike.
template <class Result>
Result Load(const std::shared_ptr<TInputReader>& reader, const std::shared_ptr<IYAMLParserOptions>& options) {
  TYAMLLexer lexer(reader, options);
  TYAMLParser parser(lexer, options);
  // The two parser calls return different types, so the choice is made at compile time and only
  // the matching call is compiled for each Result.
  if constexpr (std::is_same_v<Result, TYAML::TDocuments>) {
    return parser.ParseAll();
  } else {
    return parser.Parse();
  }
}

}  // namespace

std::shared_ptr<IYAMLDocument> TYAML::CreateMapping() { return DocumentOf(TYAMLMapping::Create(nullptr)); }
std::shared_ptr<IYAMLDocument> TYAML::CreateSequence() { return DocumentOf(TYAMLSequence::Create(nullptr)); }
std::shared_ptr<IYAMLDocument> TYAML::CreateSet() { return DocumentOf(TYAMLSet::Create(nullptr)); }

std::shared_ptr<IYAMLParserOptions> TYAML::CreateParserOptions() { return std::make_shared<TYAMLParserOptions>(); }
std::shared_ptr<IYAMLEmitOptions> TYAML::CreateWriterOptions() { return std::make_shared<TYAMLEmitOptions>(); }

std::shared_ptr<IYAMLParserOptions> TYAML::DefaultParserOptions() {
  // Created on the first call and handed out as the same object from then on, so a setting changed
  // on it reaches later loads that pass no options.
  static const std::shared_ptr<IYAMLParserOptions> defaults = std::make_shared<TYAMLParserOptions>();
  return defaults;
}

std::shared_ptr<IYAMLEmitOptions> TYAML::DefaultWriterOptions() {
  static const std::shared_ptr<IYAMLEmitOptions> defaults = std::make_shared<TYAMLEmitOptions>();
  return defaults;
}

std::shared_ptr<IYAMLDocument> TYAML::LoadFromString(std::string_view text, std::shared_ptr<IYAMLParserOptions> options) {
  return Load<std::shared_ptr<IYAMLDocument>>(TInputReaderFactory::CreateFromString(std::string(text)),
                                              OrDefault(std::move(options)));
}

std::shared_ptr<IYAMLDocument> TYAML::LoadFromFile(const std::string& fileName,
                                                   std::shared_ptr<IYAMLParserOptions> options) {
  options = ForFile(fileName, std::move(options));
  return Load<std::shared_ptr<IYAMLDocument>>(TInputReaderFactory::CreateFromFile(fileName), options);
}

std::shared_ptr<IYAMLDocument> TYAML::LoadFromStream(std::istream& stream, std::shared_ptr<IYAMLParserOptions> options) {
  return Load<std::shared_ptr<IYAMLDocument>>(TInputReaderFactory::CreateFromStream(stream),
                                              OrDefault(std::move(options)));
}

TYAML::TDocuments TYAML::LoadAllFromString(std::string_view text, std::shared_ptr<IYAMLParserOptions> options) {
  return Load<TDocuments>(TInputReaderFactory::CreateFromString(std::string(text)), OrDefault(std::move(options)));
}

TYAML::TDocuments TYAML::LoadAllFromFile(const std::string& fileName, std::shared_ptr<IYAMLParserOptions> options) {
  options = ForFile(fileName, std::move(options));
  return Load<TDocuments>(TInputReaderFactory::CreateFromFile(fileName), options);
}

TYAML::TDocuments TYAML::LoadAllFromStream(std::istream& stream, std::shared_ptr<IYAMLParserOptions> options) {
  return Load<TDocuments>(TInputReaderFactory::CreateFromStream(stream), OrDefault(std::move(options)));
}

}  // namespace quillon::yaml

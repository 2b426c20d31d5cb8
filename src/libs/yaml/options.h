// The option objects of the library: how the parser reads (duplicate keys, strict JSON) and
// how the writers lay out YAML and JSON. Setters keep values in their allowed ranges.
#pragma once

#include <memory>

#include "libs/yaml/model.h"

namespace quillon::yaml {

// Keeps the writers' layout settings as plain fields, each with a default, so a fresh object is
// usable without any setter call. Setters act on their own field alone and report no error; the
// two numeric ones raise values that are too small. Clone gives a separate object that can be
// altered without touching the first. TYAMLParserOptions below does the same job for the parser,
// but stores its values exactly as given.
class TYAMLEmitOptions final : public IYAMLEmitOptions {
 public:
  // Has to be spelled out, because declaring the copy constructor below suppresses the implicit
  // default one.
  TYAMLEmitOptions() = default;
  // Clone relies on this copy; being defaulted, it also picks up fields added later.
  TYAMLEmitOptions(const TYAMLEmitOptions&) = default;

  TYAMLOutputFormat GetFormat() const override { return format_; }
  void SetFormat(TYAMLOutputFormat value) override { format_ = value; }
  int GetIndentSize() const override { return indentSize_; }
  // There is no upper limit: -3 is stored as 1, while 40 stays 40.
  void SetIndentSize(int value) override { indentSize_ = value <= 0 ? 1 : value; }
  bool GetQuoteStrings() const override { return quoteStrings_; }
  void SetQuoteStrings(bool value) override { quoteStrings_ = value; }
  bool GetEmitDocumentMarkers() const override { return emitDocumentMarkers_; }
  void SetEmitDocumentMarkers(bool value) override { emitDocumentMarkers_ = value; }
  int GetMaxLineLength() const override { return maxLineLength_; }
  // Zero does not switch the limit off: 0 and 79 both become 80, while 120 is kept.
  void SetMaxLineLength(int value) override { maxLineLength_ = value < 80 ? 80 : value; }
  TYAMLTextEncoding GetEncoding() const override { return encoding_; }
  void SetEncoding(TYAMLTextEncoding value) override { encoding_ = value; }
  bool GetWriteBOM() const override { return writeBOM_; }
  void SetWriteBOM(bool value) override { writeBOM_ = value; }
  bool GetEmitTags() const override { return emitTags_; }
  void SetEmitTags(bool value) override { emitTags_ = value; }
  bool GetEmitExplicitNull() const override { return emitExplicitNull_; }
  void SetEmitExplicitNull(bool value) override { emitExplicitNull_ = value; }
  bool GetEmitTagDirectives() const override { return emitTagDirectives_; }
  void SetEmitTagDirectives(bool value) override { emitTagDirectives_ = value; }
  bool GetEmitYAMLDirective() const override { return emitYAMLDirective_; }
  void SetEmitYAMLDirective(bool value) override { emitYAMLDirective_ = value; }
  bool GetPrettyPrint() const override { return prettyPrint_; }
  void SetPrettyPrint(bool value) override { prettyPrint_ = value; }
  TYAMLBlockScalarStyle GetBlockScalarStyle() const override { return blockScalarStyle_; }
  void SetBlockScalarStyle(TYAMLBlockScalarStyle value) override { blockScalarStyle_ = value; }
  TYAMLBlockChompingIndicator GetBlockChompingIndicator() const override { return blockChompingIndicator_; }
  void SetBlockChompingIndicator(TYAMLBlockChompingIndicator value) override { blockChompingIndicator_ = value; }
  std::shared_ptr<IYAMLEmitOptions> Clone() const override { return std::make_shared<TYAMLEmitOptions>(*this); }

 private:
  TYAMLTextEncoding encoding_ = TYAMLTextEncoding::UTF8;
  TYAMLOutputFormat format_ = TYAMLOutputFormat::yofBlock;
  // Initializers bypass the setters, so a new default here must itself be at least 1, and the one
  // for maxLineLength_ at least 80.
  int indentSize_ = 2;
  bool quoteStrings_ = false;
  bool emitDocumentMarkers_ = false;
  int maxLineLength_ = 80;
  // Independent of encoding_: choosing a UTF-16 encoding does not turn this on, so callers wanting
  // a byte order mark must set both.
  bool writeBOM_ = false;
  bool emitTags_ = true;
  bool emitExplicitNull_ = false;
  // Separate from emitTags_, which starts out true, so by default tags are requested without their
  // directives.
  bool emitTagDirectives_ = false;
  bool emitYAMLDirective_ = false;
  bool prettyPrint_ = true;
  TYAMLBlockScalarStyle blockScalarStyle_ = TYAMLBlockScalarStyle::bssNone;
  // Kept whatever the block scalar style is, so the two can be set in either order.
  TYAMLBlockChompingIndicator blockChompingIndicator_ = TYAMLBlockChompingIndicator::bciClip;
};

class TYAMLParserOptions final : public IYAMLParserOptions {
 public:
  TYAMLDuplicateKeyBehavior GetDuplicateKeyBehavior() const override { return duplicateKeyBehavior_; }
  void SetDuplicateKeyBehavior(TYAMLDuplicateKeyBehavior value) override { duplicateKeyBehavior_ = value; }
  bool GetJSONMode() const override { return jsonMode_; }
  void SetJSONMode(bool value) override { jsonMode_ = value; }

 private:
  // Rejecting duplicate keys has to be requested with dkError; turning on JSON mode does not
  // change this field.
  TYAMLDuplicateKeyBehavior duplicateKeyBehavior_ = TYAMLDuplicateKeyBehavior::dkOverwrite;
  bool jsonMode_ = false;
};

}  // namespace quillon::yaml

// Turns a document or a single node into YAML text under a copy of the emit options, for a
// string, a stream or a file. One emitter serves several writes, one thread at a time.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>

#include "libs/yaml/model.h"

namespace quillon::yaml {

class TYAMLWriter;
struct TWrittenTreeSize;

class TYAMLWriterImpl {
 public:
  // Nesting deeper than this raises EYAMLException instead of exhausting the stack (trees
  // built in code may even hold themselves).
  static constexpr int kMaxNestingDepth = 1024;

  // The options are copied: later changes by the caller do not reach this emitter.
  explicit TYAMLWriterImpl(const std::shared_ptr<IYAMLEmitOptions>& options);

  std::string WriteToString(const std::shared_ptr<IYAMLValue>& value);
  std::string WriteToString(const std::shared_ptr<IYAMLDocument>& document);
  // The stream stays the caller's; what was written is flushed also when the write fails.
  void WriteToStream(const std::shared_ptr<IYAMLValue>& value, std::ostream& stream);
  void WriteToStream(const std::shared_ptr<IYAMLDocument>& document, std::ostream& stream);
  // Replaces the file only when the whole text was produced.
  void WriteToFile(const std::shared_ptr<IYAMLValue>& value, const std::string& fileName);
  void WriteToFile(const std::shared_ptr<IYAMLDocument>& document, const std::string& fileName);

 private:
  using TNode = std::shared_ptr<IYAMLValue>;
  class TInstall;
  class TDeeper;

  // The caller has checked the root's alias expansion.
  void WriteDocument(const std::shared_ptr<IYAMLDocument>& document);
  std::size_t ExpectedSize(const TWrittenTreeSize& size) const;
  void WriteValue(const TNode& node);
  void WriteMapping(const TNode& node);
  void WriteSequence(const TNode& node);
  void WriteSet(const TNode& node);
  void WriteMappingInSequence(const TNode& node);
  void WriteCommentLines(const TNode& node);
  void WriteFlowLine(std::string_view prefix, const TNode& node);
  void WriteBlockLines(std::string_view text, int levels);
  void EmitLine();

  void SetLevel(int level);
  void AppendScalar(const TNode& node);
  void AppendKey(std::string_view key);
  void AppendComment(const TNode& node);
  void AppendTag(const TNode& node);
  void AppendFlowText(const TNode& node, int depth);
  void AppendBlockIndicator();
  bool UseFlow(const TNode& node) const;
  bool IsBlockScalar(const TNode& node) const;
  // Levels between a "- key:" line and what follows it, so the content lies right of the key.
  int MappingInSequenceLevels() const;

  int indentLevel_ = 0;
  int depth_ = 0;
  std::string currentIndent_;
  std::shared_ptr<IYAMLEmitOptions> options_;
  TYAMLWriter* writer_ = nullptr;
  std::string line_;
};

}  // namespace quillon::yaml

// Path queries over a document tree in the JSONPath manner: "$", child names, wildcards,
// recursive descent, indexes, index lists, slices and filters. Malformed paths raise
// EYAMLPathError; matches are the tree's own nodes, in visiting order.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "libs/yaml/model.h"

namespace quillon::yaml {

class TYAMLPathProcessor {
 public:
  enum class TOperatorType { ChildName, ChildIndex, RecursiveDescent, Wildcard, IndexList, Slice, Filter };
  // Aliases let one node appear at many places, so a small document can stand for a huge
  // tree; a query (with the nested queries of its filters) visits at most this many nodes.
  static constexpr std::size_t kMaxVisitedNodes = 4'000'000;

  // Parses the path; errors raise EYAMLPathError.
  explicit TYAMLPathProcessor(std::string_view expression);
  ~TYAMLPathProcessor();
  TYAMLPathProcessor(const TYAMLPathProcessor&) = delete;
  TYAMLPathProcessor& operator=(const TYAMLPathProcessor&) = delete;

  // Every match, in a new sequence whose parent is the root.
  std::shared_ptr<IYAMLSequence> Query(const std::shared_ptr<IYAMLValue>& root);
  // The first match; false and a new null node when nothing matches.
  bool QuerySingle(const std::shared_ptr<IYAMLValue>& root, std::shared_ptr<IYAMLValue>& match);

  // Parse and run in one step; an empty expression matches nothing.
  static std::shared_ptr<IYAMLSequence> Query(const std::shared_ptr<IYAMLValue>& root, std::string_view expression);
  static bool QuerySingle(const std::shared_ptr<IYAMLValue>& root, std::string_view expression,
                          std::shared_ptr<IYAMLValue>& match);

  // The first match for a filter's nested path, counting visits into the outer run's count.
  bool FirstMatchWithin(const std::shared_ptr<IYAMLValue>& root, std::size_t& visited,
                        std::shared_ptr<IYAMLValue>& match) const;

  struct TOperator;
  struct TRun;

 private:

  void Parse(std::string_view expression);
  void ParseDotOperator(std::string_view text, std::size_t& pos);
  void ParseBracketOperator(std::string_view text, std::size_t& pos);
  TOperator& AddOperator(TOperatorType type);
  // Runs the query; with `single` it stops at the first match.
  void InternalMatch(const std::shared_ptr<IYAMLValue>& root, bool single, TRun& run) const;

  std::vector<std::unique_ptr<TOperator>> operators_;
};

}  // namespace quillon::yaml

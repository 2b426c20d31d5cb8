// Writers expand aliases: a node reached through several aliases is written once per path, so
// a small document of nested aliases can stand for billions of nodes. This check runs before a
// write and refuses such a document with a clear error instead of exhausting memory; what it
// counts on the way also tells the writers how much text to make room for.
#pragma once

#include <cstddef>
#include <memory>

#include "libs/yaml/model.h"

namespace quillon::yaml {

// Nodes a write may add through aliases beyond the nodes the tree really holds.
inline constexpr std::size_t kMaxAliasExpandedNodes = 1000000;

// What a write of a tree goes through, counting every path aliases open: the nodes, the bytes
// of their keys and scalar texts, and the sum of their nesting depths.
struct TWrittenTreeSize {
  std::size_t Nodes = 0;
  std::size_t TextBytes = 0;
  std::size_t DepthSum = 0;

  // A guess at the written text's length, when each node adds perNode bytes of punctuation
  // and line ends and each level of nesting indentBytes of indentation; never beyond a size
  // worth reserving at once.
  std::size_t EstimateBytes(std::size_t perNode, std::size_t indentBytes) const;
};

// Raises EYAMLException when writing the tree would expand more than the budget. Linear in
// the tree's distinct nodes; a tree that holds itself is left to the writers' depth limit.
TWrittenTreeSize CheckAliasExpansion(const std::shared_ptr<IYAMLValue>& root,
                                     std::size_t budget = kMaxAliasExpandedNodes);

}  // namespace quillon::yaml

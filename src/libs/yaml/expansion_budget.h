// Writers expand aliases: a node reached through several aliases is written once per path, so
// a small document of nested aliases can stand for billions of nodes. This check runs before a
// write and refuses such a document with a clear error instead of exhausting memory.
#pragma once

#include <cstddef>
#include <memory>

#include "libs/yaml/model.h"

namespace quillon::yaml {

// Nodes a write may add through aliases beyond the nodes the tree really holds.
inline constexpr std::size_t kMaxAliasExpandedNodes = 1000000;

// Raises EYAMLException when writing the tree would expand more than the budget. Linear in
// the tree's distinct nodes; a tree that holds itself is left to the writers' depth limit.
void CheckAliasExpansion(const std::shared_ptr<IYAMLValue>& root,
                         std::size_t budget = kMaxAliasExpandedNodes);

}  // namespace quillon::yaml

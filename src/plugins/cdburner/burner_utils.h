// Small helpers of the disc package: an alias to its burner string, the texts that fill the
// pages' alias and selection lists, and the "\"-separated image path helpers.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

class IKWCDOptions;
class TFileSelectionList;
class TStringList;

// The burner string of the alias in the registered options, or one of the two error texts,
// which hold no burner and so fail the burner format check. An alias compares without case.
std::string AliasToBurner(const std::string& alias);
std::string AliasToBurner(IKWCDOptions* options, const std::string& alias);

// Empties the items and adds every alias in order.
void PopulateCmbWithBurnerAliases(IKWCDOptions& options, TStringList& items);
// Empties the items and adds one line per selection: its identity text, " -> ", its destination.
void DisplayFileSelections(TStringList& items, const TFileSelectionList& selections);

// The text before the first "\", the path keeping what follows it; a path without one moves
// whole into the result and is emptied.
std::string ExtractFirstPath(std::string& path);
// At the last "\" the parent receives the text before it and the path keeps the text after it;
// without one the path stays and the parent is empty.
void ExtractParentPath(std::string& path, std::string& parent);
// The path from the end of the parent onward, the parent found with a trailing "\" added; the
// path unchanged when it does not hold the parent.
std::string RemoveParentDirectory(std::string_view parent, const std::string& path);

}  // namespace quillon

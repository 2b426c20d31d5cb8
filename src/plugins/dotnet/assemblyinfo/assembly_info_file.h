// An AssemblyInfo file as lines, with what its rewrite must keep: its encoding, byte-order mark
// and line break. A text ending in a line break has an empty last line, so lines joined with
// the break give the text back.
#pragma once

#include <string>
#include <vector>

namespace quillon {

class TEncoding;

struct TAssemblyInfoText {
  std::vector<std::string> lines;
  std::string lineBreak = "\r\n";
  const TEncoding* encoding = nullptr;
  bool hasBOM = false;
};

bool AssemblyInfoFileExists(const std::string& fileName);
// Whether the owner may not write it.
bool AssemblyInfoFileIsReadOnly(const std::string& fileName);
// Replaces an existing backup with a copy of the file; a failed copy is not reported.
void BackUpAssemblyInfoFile(const std::string& fileName, const std::string& backup);

// Raises EStreamError when the file cannot be read.
TAssemblyInfoText LoadAssemblyInfoFile(const std::string& fileName);
TAssemblyInfoText SplitAssemblyInfoText(const std::string& text);
// The lines joined with the file's break; a break inside a line (a closing marker's) becomes
// the file's break too.
std::string JoinAssemblyInfoText(const TAssemblyInfoText& text);
// Writes beside the file and renames over it, in the file's encoding and with its mark.
void SaveAssemblyInfoFile(const std::string& fileName, const TAssemblyInfoText& text);

}  // namespace quillon

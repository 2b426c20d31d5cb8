// The steps the two checksum actions share: the file, its checksum into the log and a
// variable, then the optional comparisons with a second file and with a given checksum.
#pragma once

#include <functional>
#include <string>

namespace quillon {

class IFileSystem;
class TKWAction;

struct TChecksumSettings {
  std::string FileName;
  std::string Variable;
  bool FailIfDiffToFile = false;
  std::string CompareToFile;
  bool FailIfDiffToSum = false;
  std::string CompareToSum;
};

// What sets the twins apart in their messages and comparison.
struct TChecksumWords {
  const char* Title;          // "CRC32": "CRC32 for <file> is ..."
  const char* Short;          // "CRC": "CRC don't match", "File 2 CRC: "
  const char* MatchesPrefix;  // "CRC matches: " / "MD5 matches "
  bool IgnoreCase;
};

// Computes the checksum text of a file; secondFile tells which file it is for the messages.
// False after the reason is logged.
using TChecksumCompute = std::function<bool(const std::string& file, bool secondFile, std::string& sum)>;

bool RunChecksumSteps(TKWAction& action, IFileSystem& fileSystem, const TChecksumSettings& settings,
                      const TChecksumWords& words, const TChecksumCompute& compute);

// The description's bracket: the file, or its name part followed by the comparisons made.
std::string ChecksumDescription(const std::string& actionName, const TChecksumSettings& settings,
                                const char* sumTitle);

}  // namespace quillon

// Finds the unit files a script names on its used-unit lines ("'USEUNIT lib.vbs" in
// VBScript, "//USEUNIT lib.js" otherwise), so the host can append them to the script.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class TUseUnitParser {
 public:
  TUseUnitParser(std::vector<std::string> lines, std::string_view language);

  // "'USEUNIT " for VBScript, "//USEUNIT " otherwise.
  std::string GetUseUnitString() const;
  // "'" for VBScript (any letter case), "//" otherwise.
  static std::string GetComment(std::string_view language);
  // One file name per line that starts, in its first column, with the used-unit text: a
  // quoted name up to its closing quote (or the line's end), else the leading run of
  // letters, digits, ".", ":", "\\" and "_".
  void GetUsedUnits(std::vector<std::string>& units) const;

 private:
  std::vector<std::string> lines_;
  std::string language_;
};

}  // namespace quillon

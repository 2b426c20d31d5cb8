// Warns on a stream of each value the engine's read of the project drops, for as long as it
// lives: a number, Boolean or enumeration member the property cannot take would otherwise make
// the run do something other than what the file says, in silence.
#pragma once

#include <ostream>
#include <set>
#include <string>

namespace quillon {

class TDroppedValueWarnings {
 public:
  // Names projectFile as the place of each value.
  TDroppedValueWarnings(const std::string& projectFile, std::ostream& err);
  ~TDroppedValueWarnings();
  TDroppedValueWarnings(const TDroppedValueWarnings&) = delete;
  TDroppedValueWarnings& operator=(const TDroppedValueWarnings&) = delete;

 private:
  std::string projectFile_;
  std::ostream& err_;
  // Each place once, however often the file is read.
  std::set<std::pair<int, int>> warned_;
};

}  // namespace quillon

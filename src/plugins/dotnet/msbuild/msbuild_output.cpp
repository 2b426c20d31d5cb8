/*
 * Sorts build output line by line into log messages, groups and two counters. ProcessLine acts on
 * the tag at the head of a structured line, while CheckForErrorsAndWarnings only looks for the
 * totals in plain text. Start must come before each run's first line. Groups go to the sink
 * without their depth being tracked, so their balance rests on the order of the tags.
 */
#include "plugins/dotnet/msbuild/msbuild_output.h"

#include <charconv>

#include "core/base/trim.h"

namespace quillon {

namespace {

// The text before the character in front of the marker, as a number; 0 when it is none.
int SummaryCount(std::string_view line, std::string_view marker) {
  // No marker gives -1, which callers can tell from a real count of 0.
  const std::size_t at = line.find(marker);
  if (at == std::string_view::npos) return -1;
  // In "    3 Warning(s)" the marker is at 6, so the first five characters are taken and trimmed
  // to "3". A marker at the very start leaves empty text, which counts as 0.
  const std::string text = TrimControlAndBlanks(line.substr(0, at == 0 ? 0 : at - 1));
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

}  // namespace

void TKWMSBuildStructuredOutputHelper::Start(const std::string& expandedBuildFile, bool structuredOutput) {
  warningCount_ = 0;
  errorCount_ = 0;
  structuredOutput_ = structuredOutput;
  buildFile_ = expandedBuildFile;
}

void TKWMSBuildStructuredOutputHelper::ProcessLine(std::string_view line) {
  // Lines not shaped like "|NN|" are logged unchanged, so text without a tag is not lost.
  if (line.size() < 4 || line[0] != '|' || line[3] != '|') {
    sink_.LogLine(std::string(line), TStatusTag::Information);
    return;
  }
  const char high = line[1];
  const char low = line[2];
  const bool digits = high >= '0' && high <= '9' && low >= '0' && low <= '9';
  // "|11|text" gives 1 * 10 + 1 = 11. Anything but two digits gives 0 and is reported below as
  // unknown.
  const int tag = digits ? (high - '0') * 10 + (low - '0') : 0;
  const std::string text(line.substr(4));
  if (tag == 0 || tag > 24) {
    sink_.LogLine("WARNING : This message was marked with unknown logging tag " + std::string(line.substr(1, 2)),
                  TStatusTag::Warning);
    sink_.LogLine(text, TStatusTag::Warning);
    return;
  }
  switch (tag) {
    case 10:
    case 22:
    case 23:
    case 24: sink_.LogLine(text, TStatusTag::Information); break;
    case 11:
      sink_.LogLine(text, TStatusTag::Warning);
      ++warningCount_;
      break;
    case 12:
      sink_.LogLine(text, TStatusTag::Error);
      ++errorCount_;
      break;
    case 13:
    case 14:
    case 15: sink_.OpenGroup(text); break;
    case 16: sink_.CloseGroup(TStatusTag::Success); break;
    case 17: sink_.CloseGroup(TStatusTag::Error); break;
    case 18:
    case 21:
      // The text is written before the group closes so that it lands inside it.
      sink_.LogLine(text, TStatusTag::Information);
      sink_.CloseGroup(TStatusTag::Error);
      break;
    case 19:
    case 20:
      if (!text.empty()) sink_.LogLine(text, TStatusTag::Information);
      sink_.CloseGroup(TStatusTag::Success);
      break;
    default: break;  // 1 to 9: the logger's own bookkeeping
  }
}

// Counts are added, not assigned, so several summaries in one run sum up.
void TKWMSBuildStructuredOutputHelper::CheckForErrorsAndWarnings(std::string_view line) {
  if (const int warnings = SummaryCount(line, "Warning(s)"); warnings >= 0) warningCount_ += warnings;
  if (const int errors = SummaryCount(line, "Error(s)"); errors >= 0) errorCount_ += errors;
}

std::string TKWMSBuildStructuredOutputHelper::GetLoggerAssembly(TMSBuildVersion version) {
  switch (version) {
    case v2:
    case v3: return "Kilnworks.MSBuild.Logging.v2.0.dll";
    case v35: return "Kilnworks.MSBuild.Logging.v3.5.dll";
    case vUnknown: return {};
    // Versions from v4 on share one logger assembly.
    default: return "Kilnworks.MSBuild.Logging.v4.0.dll";
  }
}

}  // namespace quillon

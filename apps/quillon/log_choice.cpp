#include "quillon/log_choice.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "core/base/names.h"
#include "core/stepping/return_codes.h"

namespace quillon {

namespace {

// The first bytes of every SQLite database; an empty file becomes one when opened.
constexpr std::string_view kDatabaseHeader{"SQLite format 3\0", 16};

bool HoldsNoDatabase(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string head(kDatabaseHeader.size(), '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  const auto read = static_cast<std::size_t>(in.gcount());
  if (read == 0) return false;
  return read < kDatabaseHeader.size() || head != kDatabaseHeader;
}

}  // namespace

int PrepareChosenLog(const std::string& fileName, std::ostream& err) {
  const std::filesystem::path file(fileName);
  if (!SameText(file.extension().string(), ".log5")) {
    err << "Not a run log: " << fileName << " (a run log's name ends in .log5)\n";
    return rcExpectedLogFile;
  }
  std::error_code error;
  const auto status = std::filesystem::status(file, error);
  if (std::filesystem::exists(status)) {
    // Whatever else the file holds stays as it is: the log's own recovery would move it aside.
    if (!std::filesystem::is_regular_file(status) || HoldsNoDatabase(file)) {
      err << "Not a run log: " << fileName << " holds something else\n";
      return rcExpectedLogFile;
    }
    return rcOK;
  }
  const std::filesystem::path folder = file.parent_path();
  if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
    std::filesystem::create_directories(folder, error);
    if (error) {
      err << "Unable to make the log's folder " << folder.string() << ": " << error.message() << '\n';
      return rcLogFileProblem;
    }
  }
  return rcOK;
}

}  // namespace quillon

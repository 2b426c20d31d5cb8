// The image actions over images the tests make with the image tools (gm, exiftool): the file
// package's project, property setting by stored name, and the tools' readings of the results.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "plugins/file/file_action_fixture.h"
#include "plugins/file/images/image_pack.h"
#include "plugins/file/stored_property.h"
#include "test_paths.h"

namespace quillon::imagetest {
namespace {

// The command's standard output, without its trailing line break.
inline std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    ::pclose(pipe);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

inline std::string Quoted(const std::string& path) { return "'" + path + "'"; }

class ImageActionTest : public filetest::FileActionTest {
 protected:
  void SetUp() override {
    FileActionTest::SetUp();
    // The module is built beside the runner, not beside the test program.
    SetImagePackFolder(std::filesystem::path(testing::RunnerProgram()).parent_path().string());
  }

  // A gradient image of the size, in the format the name's extension says.
  std::string MakeImage(const std::string& name, const std::string& size = "64x48") {
    const std::string file = folder_ / name;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    Shell("gm convert -size " + size + " gradient:red-blue " + Quoted(file));
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
    return file;
  }
  static void SetOrientation(const std::string& file, int orientation) {
    Shell("exiftool -q -n -overwrite_original -Orientation=" + std::to_string(orientation) + " " + Quoted(file));
  }
  static std::string Orientation(const std::string& file) {
    return Shell("exiftool -n -s3 -Orientation " + Quoted(file));
  }
  static std::string Size(const std::string& file) {
    return Shell("gm identify -format '%wx%h' " + Quoted(file) + " 2>/dev/null");
  }
  static std::string Format(const std::string& file) {
    return Shell("gm identify -format '%m' " + Quoted(file) + " 2>/dev/null");
  }
  // The mean squared error between two images' pixels; 0 when equal, -1 when not compared.
  static double Difference(const std::string& a, const std::string& b) {
    const std::string out = Shell("gm compare -metric mse " + Quoted(a) + " " + Quoted(b) + " 2>&1");
    const std::size_t at = out.find("Total:");
    if (at == std::string::npos) return -1;
    return std::strtod(out.c_str() + at + 6, nullptr);
  }

  static void Set(TObject& action, const std::string& name, const std::string& value) {
    filetest::SetStoredProperty(action, name, value);
  }

  bool Logged(const std::string& line) const {
    for (const std::string& message : context_->Messages()) {
      if (message == line) return true;
    }
    return false;
  }
};

}  // namespace
}  // namespace quillon::imagetest

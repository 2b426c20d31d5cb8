// A fake nant.exe for the NAnt tests: a console program compiled with mcs, carrying the file
// version of the NAnt it stands for, that records its arguments and folder beside itself as the
// shared fake tool does.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace quillon::testing {

inline constexpr const char* kFakeNAntSource = R"(using System;
using System.IO;
using System.Reflection;
using System.Text;
[assembly: AssemblyFileVersion("@VERSION@")]
class FakeNAnt {
  static int Main(string[] args) {
    string me = Assembly.GetExecutingAssembly().Location;
    StringBuilder text = new StringBuilder();
    foreach (string arg in args) { text.Append(arg); text.Append('\0'); }
    File.WriteAllText(me + ".argv", text.ToString());
    File.WriteAllText(me + ".cwd", Environment.CurrentDirectory + "\n");
    return 0;
  }
}
)";

// The fake of that file version ("0.86.0.0"), built once per version for the whole program;
// empty when mcs or mono is missing. Copy it before running it: it records beside itself.
inline std::string BuildFakeNAnt(const std::string& version) {
  static const std::string root = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillon-fake-nant-XXXXXX").string();
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
  }();
  if (root.empty() || std::system("command -v mcs >/dev/null 2>&1 && command -v mono >/dev/null 2>&1") != 0) return {};
  const std::string folder = root + "/" + version;
  const std::string exe = folder + "/nant.exe";
  if (std::filesystem::exists(exe)) return exe;
  std::filesystem::create_directories(folder);
  std::string source = kFakeNAntSource;
  source.replace(source.find("@VERSION@"), 9, version);
  std::ofstream(folder + "/nant.cs") << source;
  const std::string command = "mcs -nologo -out:'" + exe + "' '" + folder + "/nant.cs' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0 ? exe : std::string();
}

}  // namespace quillon::testing

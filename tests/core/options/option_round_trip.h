// Round trips of an option class through its settings file: a section as stored is loaded into
// a new object, which saves it into an empty file, so the file shows the keys the class writes,
// in its order, with the values it read (or the defaults of the keys that were missing).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/options/options_fixture.h"

namespace quillon::testing {

struct OptionRoundTripCase {
  const char* name;
  std::string (*savedAfterLoading)(std::string_view stored);
  const char* stored;  // "Key=Value\r\n" lines of the class's section, or empty for no file
  const char* saved;   // the lines the object writes after loading them
};

class OptionRoundTripTest : public OptionsFixture, public ::testing::WithParamInterface<OptionRoundTripCase> {
 public:
  template <class T>
  static std::string SavedAfterLoading(std::string_view storedLines);
};

template <class T>
std::string OptionRoundTripTest::SavedAfterLoading(std::string_view storedLines) {
  T object;
  const bool user = object.GetOptionType() == ktUser;
  const std::string file = user ? GetProductUserIniFileName() : GetProductIniFileName();
  const std::string header = "[" + object.GetOptionKey() + "]\r\n";
  ShutDownOptionsStore();
  std::filesystem::remove(file);
  if (!storedLines.empty()) {
    const std::string text = std::string(kBom) + header + std::string(storedLines);
    user ? WriteUserFile(text) : WriteMachineFile(text);
  }
  {
    auto reader = NewOptionsReader(object.GetOptionType());
    reader->SetKey(object.GetOptionKey(), false);
    object.LoadOptions(*reader);
  }
  ShutDownOptionsStore();
  std::filesystem::remove(file);
  {
    auto writer = NewOptionsWriter(object.GetOptionType());
    writer->SetKey(object.GetOptionKey(), false);
    object.SaveOptions(*writer);
    writer->Commit();
  }
  ShutDownOptionsStore();
  std::string saved = TempFolder::Read(file);
  const std::string prefix = std::string(kBom) + header;
  if (saved.starts_with(prefix)) saved.erase(0, prefix.size());
  if (saved.ends_with("\r\n\r\n")) saved.resize(saved.size() - 2);
  return saved;
}

inline std::string RoundTripName(const ::testing::TestParamInfo<OptionRoundTripCase>& info) {
  return info.param.name;
}

}  // namespace quillon::testing

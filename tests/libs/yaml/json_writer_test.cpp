// Exact bytes of the JSON writer, and its output checked by Python's own JSON reader: valid
// JSON, equal to what Python reads from the input.
#include "libs/yaml/json_writer.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "libs/yaml/exceptions.h"
#include "libs/yaml/yaml.h"

extern char** environ;

namespace quillon::yaml {
namespace {

std::shared_ptr<IYAMLValue> LoadJson(std::string_view text) { return TYAML::LoadFromString(text)->GetRoot(); }

std::string Json(const std::shared_ptr<IYAMLValue>& value, bool pretty, int indent = 2) {
  auto options = TYAML::CreateWriterOptions();
  options->SetPrettyPrint(pretty);
  options->SetIndentSize(indent);
  return TJSONWriterImpl(options).WriteToString(value);
}

TEST(JsonWriter, CompactAndPrettyLayouts) {
  auto root = LoadJson("a: 1\nb: [x, true]\n");
  EXPECT_EQ(Json(root, false), "{\"a\":1,\"b\":[\"x\",true]}");
  EXPECT_EQ(Json(root, true),
            "{\r\n  \"a\": 1,\r\n  \"b\": [\r\n    \"x\",\r\n    true\r\n  ]\r\n}");
  EXPECT_EQ(Json(root, true, 4), "{\r\n    \"a\": 1,\r\n    \"b\": [\r\n        \"x\",\r\n        true\r\n    ]\r\n}");
  for (bool pretty : {false, true}) {
    EXPECT_EQ(Json(LoadJson("{}"), pretty), "{}");
    EXPECT_EQ(Json(LoadJson("[]"), pretty), "[]");
    EXPECT_EQ(Json(LoadJson("k: {}"), pretty), pretty ? "{\r\n  \"k\": {}\r\n}" : "{\"k\":{}}");
  }
}

TEST(JsonWriter, ScalarsByKind) {
  const std::pair<const char*, const char*> cases[] = {
      {"~", "null"},
      {"0x10", "16"},
      {"yes", "true"},
      {"1.5", "1.5"},
      {"2.0", "2.0"},
      {"1e300", "1E300"},
      {"0.1", "0.1"},
      {"2024-01-15", "\"2024-01-15\""},
      {"\"q\\\"t\\tb\\x01\"", "\"q\\\"t\\tb\\u0001\""},
      {"'back\\slash'", "\"back\\\\slash\""},
      {"\"\\u00e9\\U0001F600\"", "\"\xC3\xA9\xF0\x9F\x98\x80\""},
  };
  for (const auto& [yaml, json] : cases) EXPECT_EQ(Json(LoadJson(yaml), false), json) << yaml;
  auto set = TYAML::CreateSet();
  set->AsSet()->AddValue("a");
  set->AsSet()->AddValue("b");
  EXPECT_EQ(Json(set->GetRoot(), false), "[\"a\",\"b\"]");
  auto options = TYAML::CreateWriterOptions();
  options->SetEmitExplicitNull(false);
  EXPECT_EQ(TJSONWriterImpl(options).WriteToString(LoadJson("a:")), "{\r\n  \"a\": null\r\n}");
}

TEST(JsonWriter, NonFiniteFloatsAreRefusedNotWrittenAsInvalidJson) {
  for (const char* text : {".nan", ".inf", "-.inf"}) {
    try {
      Json(LoadJson(std::string("v: ") + text), false);
      ADD_FAILURE() << text << " was written";
    } catch (const EYAMLException& e) {
      EXPECT_NE(e.Message().find("cannot be written as JSON"), std::string::npos) << e.Message();
    }
  }
}

TEST(JsonWriter, StreamsCarryEncodingAndByteOrderMarkButNoLineBreakAtTheEnd) {
  auto document = TYAML::LoadFromString("[1]");
  document->GetOptions()->SetPrettyPrint(false);
  std::ostringstream utf8;
  document->GetOptions()->SetWriteBOM(true);
  TYAML::WriteToJSONStream(document, utf8);
  EXPECT_EQ(utf8.str(), "\xEF\xBB\xBF[1]");
  document->GetOptions()->SetEncoding(TYAMLTextEncoding::UTF16LE);
  document->GetOptions()->SetWriteBOM(false);
  std::ostringstream utf16;
  TYAML::WriteToJSONStream(document, utf16);
  EXPECT_EQ(utf16.str(), std::string("[\0" "1\0" "]\0", 6));
}

// Runs python3 with the given arguments (no shell); its exit code, or -1 when it cannot start.
int RunPython(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::vector<std::string> all = {"python3"};
  all.insert(all.end(), args.begin(), args.end());
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, "python3", nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Random JSON texts over hostile strings and numbers, written by a small generator here.
std::string RandomJson(std::mt19937& random, int depth) {
  static const char* const kStrings[] = {
      "\"\"", "\"True\"", "\"a: b\"", "\"- x\"", "\"\\u2028\\u2029\\u0085\"", "\"\\ud83d\\ude00\"", "\"tab\\there\"",
      "\"q\\\"uote\"", "\"back\\\\slash\"", "\"\\u0000\\u001f\"", "\"\xC3\xA9\xE2\x82\xAC\"", "\"\\/\"",
      "\"line\\r\\nbreak\"", "\"null\"", "\"1e5\""};
  static const char* const kNumbers[] = {"0", "-1", "123456789012", "1.5", "-0.0", "1e-7", "2.5E+300",
                                         "0.30000000000000004", "9007199254740993", "-9223372036854775808"};
  switch (depth > 0 ? random() % 7 : random() % 5) {
    case 0: return kStrings[random() % std::size(kStrings)];
    case 1: return kNumbers[random() % std::size(kNumbers)];
    case 2: return random() % 2 ? "true" : "false";
    case 3: return "null";
    case 4: return kStrings[random() % std::size(kStrings)];
    case 5: {
      std::string out = "[";
      const int n = static_cast<int>(random() % 4);
      for (int i = 0; i < n; ++i) out += (i ? ", " : "") + RandomJson(random, depth - 1);
      return out + "]";
    }
    default: {
      std::string out = "{";
      const int n = static_cast<int>(random() % 4);
      for (int i = 0; i < n; ++i)
        out += (i ? ", " : "") + std::string(kStrings[random() % std::size(kStrings)]) + ": " + RandomJson(random, depth - 1);
      return out + "}";
    }
  }
}

TEST(JsonWriter, OutputIsValidJsonEqualToPythonsReadingOfTheInput) {
  const auto folder = std::filesystem::temp_directory_path() / ("json_writer_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::vector<std::string> inputs = {
      "{\"a\": 1, \"b\": [\"x\", true, null, 1.25, {\"c\": {}}], \"d\": []}",
      "[\"\\u00e9\\u20ac\", \"\\ud83d\\ude00\", \"\\u2028\", \"a\\u0000b\"]",
      "{\"dup\": 1, \"dup\": 2, \"keys \\\"quoted\\\"\": \"\\\\\"}",
      "[1e400, -1e400]",
      "\"just a string\"",
      "-0.0",
  };
  inputs.pop_back();
  inputs.erase(inputs.begin() + 3);  // Python reads 1e400 as infinity; the reader refuses it
  std::mt19937 random(7);
  for (int i = 0; i < 200; ++i) inputs.push_back(RandomJson(random, 4));
  auto jsonOptions = TYAML::CreateParserOptions();
  jsonOptions->SetJSONMode(true);
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const std::string input = (folder / ("in" + std::to_string(i) + ".json")).string();
    std::ofstream(input, std::ios::binary) << inputs[i];
    auto document = TYAML::LoadFromString(inputs[i], jsonOptions);
    document->GetOptions()->SetPrettyPrint(i % 2 == 0);
    TYAML::WriteToJSONFile(document, (folder / ("out" + std::to_string(i) + ".json")).string());
  }
  const std::string script = (folder / "check.py").string();
  std::ofstream(script) << R"(import json, json.tool, sys
folder, count = sys.argv[1], int(sys.argv[2])
def strict(text):
    return json.loads(text, parse_constant=lambda name: (_ for _ in ()).throw(ValueError(name)))
for i in range(count):
    with open(f"{folder}/in{i}.json", encoding="utf-8") as f: expected = json.loads(f.read())
    with open(f"{folder}/out{i}.json", encoding="utf-8") as f: actual = strict(f.read())
    if expected != actual:
        print("differs:", i, expected, actual); sys.exit(1)
# json.tool once over every output, joined into one array.
outputs = []
for i in range(count):
    with open(f"{folder}/out{i}.json", encoding="utf-8") as f: outputs.append(f.read())
with open(f"{folder}/all.json", "w", encoding="utf-8") as f: f.write("[" + ",".join(outputs) + "]")
sys.argv = ["json.tool", f"{folder}/all.json", f"{folder}/tool.json"]
json.tool.main()
)";
  const int result = RunPython({script, folder.string(), std::to_string(inputs.size())});
  std::filesystem::remove_all(folder);
  if (result == -1) GTEST_SKIP() << "python3 is not available";
  EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace quillon::yaml

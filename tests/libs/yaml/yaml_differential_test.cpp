// Compares the loader with Python: PyYAML (a YAML 1.1 reader) on generated block documents
// written in the subset both read alike, and the json module on valid and invalid JSON.
#include <gtest/gtest.h>

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "libs/yaml/yaml.h"
#include "core/utils/temp_folder.h"

namespace quillon::yaml {
namespace {

namespace fs = std::filesystem;

// The canonical text both sides print: kinds and values, strings as escaped UTF-8 bytes.
constexpr const char* kPythonCanon = R"PY(
import sys, os, json, math, datetime
mode, folder = sys.argv[1], sys.argv[2]
if mode == 'yaml':
    import yaml
def esc(s):
    out = []
    for b in s.encode('utf-8'):
        c = chr(b)
        out.append(c if 32 <= b < 127 and c not in '\\"' else '\\x%02x' % b)
    return '"' + ''.join(out) + '"'
def canon(v):
    if v is None: return 'null'
    if isinstance(v, bool): return 'bool:' + ('true' if v else 'false')
    if isinstance(v, int): return 'int:%d' % v
    if isinstance(v, float): return 'float:' + ('nan' if math.isnan(v) else '%.17g' % v)
    if isinstance(v, str): return 'str:' + esc(v)
    if isinstance(v, (datetime.date, datetime.datetime)): return 'ts:' + v.isoformat()
    if isinstance(v, list): return '[' + ','.join(canon(x) for x in v) + ']'
    if isinstance(v, dict): return '{' + ','.join(esc(str(k)) + '=' + canon(x) for k, x in v.items()) + '}'
    return 'unknown:' + type(v).__name__
for name in sorted(os.listdir(folder)):
    with open(os.path.join(folder, name), encoding='utf-8') as f:
        text = f.read()
    try:
        value = yaml.safe_load(text) if mode == 'yaml' else json.loads(text)
        print(name + '\t' + canon(value))
    except Exception:
        print(name + '\tERROR')
)PY";

// Has to give the same bytes as esc() in the Python script: printable ASCII stays, while
// backslash, quotation mark and the rest become \x and two lowercase hex digits, so é (C3 A9)
// prints as \xc3\xa9. The loop variable is unsigned because a negative char would index outside
// kHex.
std::string Escape(const std::string& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (unsigned char b : text) {
    if (b >= 32 && b < 127 && b != '\\' && b != '"') {
      out += static_cast<char>(b);
    } else {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out + "\"";
}

// Walks the tree recursively and spells it as canon() does in the Python script, so a change to
// either side needs the same change in the other. Sets print like sequences, and a kind without a
// case, such as an alias, prints as unknown.
std::string Canon(const std::shared_ptr<IYAMLValue>& node) {
  switch (node->GetValueType()) {
    case TYAMLValueType::vtNull: return "null";
    case TYAMLValueType::vtBoolean: return node->AsBoolean() ? "bool:true" : "bool:false";
    // Compares by value, not spelling: 0x1F gives int:31 on both sides and -0 gives int:0.
    case TYAMLValueType::vtInteger: return "int:" + std::to_string(node->AsInteger());
    case TYAMLValueType::vtFloat: {
      const double v = node->AsFloat();
      // NaN gets a fixed word, as in the script, since its printed sign could differ.
      if (std::isnan(v)) return "float:nan";
      char buffer[64];
      // With a precision given, to_chars writes what printf's %.17g would in the C locale, which
      // is what the script prints: 0.1 becomes 0.10000000000000001. Seventeen digits tell any two
      // doubles apart, and the longest result is far below 64 characters.
      const auto end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 17).ptr;
      return "float:" + std::string(buffer, end);
    }
    case TYAMLValueType::vtString: return "str:" + Escape(node->AsString());
    // Raw text equals Python's isoformat() just for plain dates such as 2024-01-15. A scalar with
    // a time of day would need converting here before the generator could use it.
    case TYAMLValueType::vtTimestamp: return "ts:" + node->GetRawValue();
    case TYAMLValueType::vtSequence:
    case TYAMLValueType::vtSet: {
      auto seq = std::dynamic_pointer_cast<IYAMLSequence>(node);
      std::string out = "[";
      for (int i = 0; i < seq->GetCount(); ++i) out += (i ? "," : "") + Canon(seq->GetItem(i));
      return out + "]";
    }
    case TYAMLValueType::vtMapping: {
      auto map = node->AsMapping();
      std::string out = "{";
      // Keys are printed in index order and Python's dict keeps insertion order, so a change of
      // key order fails the comparison too.
      for (int i = 0; i < map->GetCount(); ++i)
        out += (i ? "," : "") + Escape(map->GetKey(i)) + "=" + Canon(map->GetValue(map->GetKey(i)));
      return out + "}";
    }
    default: return "unknown";
  }
}

// Holds one temporary folder per test: inputs go into corpus, while canon.py and python.txt stay
// beside it, because the script reads whatever it finds in the folder it is given. AddFile comes
// first, then one RunPython call covers all the files.
class DifferentialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = temp_.Dir();
    fs::create_directory(dir_ / "corpus");
    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // before Python starts.
    std::ofstream(dir_ / "canon.py") << kPythonCanon;
  }

  // Skips the test when python3 (or the module the mode needs) is missing.
  bool PythonHas(const std::string& module) {
    // A failed import and a shell that finds no python3 both end in a nonzero status, so one check
    // covers both.
    const std::string command = "python3 -c 'import " + module + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }

  // Keeps the text in memory under the same name, so results can be matched and failures can show
  // their input. Names must hold no tab or line break, which separate fields and records in
  // Python's output, and binary mode leaves line ends untouched.
  void AddFile(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / "corpus" / name, std::ios::binary) << text;
    texts_[name] = text;
  }

  // Python's canonical text of every corpus file.
  std::map<std::string, std::string> RunPython(const std::string& mode) {
    const std::string out = (dir_ / "python.txt").string();
    const std::string command = "python3 '" + (dir_ / "canon.py").string() + "' " + mode + " '" +
                                (dir_ / "corpus").string() + "' > '" + out + "'";
    // Does not stop the test when the script fails. The result then lacks entries, and the
    // callers' size check ends the test before at() could throw.
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::map<std::string, std::string> result;
    std::ifstream in(out);
    std::string line;
    // One line holds one file's result, cut at the first tab. Tabs and line breaks inside values
    // cannot disturb this, as esc() has turned them into \x09 and \x0a.
    while (std::getline(in, line)) {
      const std::size_t tab = line.find('\t');
      if (tab != std::string::npos) result[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return result;
  }

  quillon::testing::TempFolder temp_;
  fs::path dir_;
  std::map<std::string, std::string> texts_;
};

// Block documents in the part of the language both readers agree on.
class BlockDocumentGenerator {
 public:
  // The seed fixes the whole run of documents for a given build, so a failing document comes back
  // on the next run. Adding a draw anywhere shifts everything generated after it.
  explicit BlockDocumentGenerator(unsigned seed) : random_(seed) {}

  // Yields a sequence in about 15 of 100 documents and a mapping otherwise. Both builders write at
  // least one entry, so the root is never empty.
  std::string Document() {
    keyCounter_ = 0;
    std::string out;
    if (Chance(10)) out += "# generated document\n";
    if (Chance(15)) return out + Sequence(0, 0);
    return out + Mapping(0, 0);
  }

 private:
  bool Chance(int percent) { return static_cast<int>(random_() % 100) < percent; }
  template <std::size_t N>
  const char* Pick(const char* const (&items)[N]) {
    return items[random_() % N];
  }

  std::string Scalar() {
    // An entry belongs here just when both readers give it the same kind and value. Exponents
    // carry a point and a sign because PyYAML reads a bare 1e5 as text, not as a float.
    static const char* const kScalars[] = {
        "0", "7", "42", "-17", "+5", "1000000", "1_000", "0x1F", "0b101", "-0",
        "1.5", "-2.25", "3.0", "0.001", "1.5e+3", "-1.0e-2", "6.02e+23", ".inf", "-.inf", "+.inf", ".nan", ".NaN",
        "true", "True", "false", "False", "yes", "Yes", "YES", "no", "No", "NO", "on", "On", "ON", "off", "Off", "OFF",
        "~", "null", "Null", "2024-01-15", "1999-12-31",
        "hello", "hello world", "with-dash", "under_score", "CamelCase", "a.b.c", "caf\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC",
        "x1", "v2.0", "path/to/file", "$HOME", "it's", "semi;colon", "question?", "x = y", "tilde~",
        "'single ''quoted'' text'", "\"double \\\"quoted\\\" \\t tab\"", "\"unicode \\u00e9 \\U0001F600\"",
        "'#not a comment'", "\"a: b, c\"", "'123'", "\"true\"", "''", "\"\"", "'- not a dash'"};
    return Pick(kScalars);
  }

  std::string FlowScalar() {
    // Plain texts here hold no comma or bracket, which would end them inside a flow collection.
    // The quoted 'q, r' checks that a comma within quotes does not split the item.
    static const char* const kScalars[] = {"1", "-3", "2.5", "true", "no", "~", "null", "word", "two words",
                                           "'q, r'", "\"s\"", "2024-01-15", ".inf"};
    return Pick(kScalars);
  }

  std::string Key() {
    static const char* const kKeys[] = {"name", "value", "items", "server", "port", "enabled", "path", "list",
                                        "options", "id", "title", "level", "k", "data", "caf\xC3\xA9"};
    // The running number makes keys distinct within a document, as in name_0 and name_1. A
    // repeated key would collapse in Python's dict and compare the readers' duplicate handling
    // instead.
    return std::string(Pick(kKeys)) + "_" + std::to_string(keyCounter_++);
  }

  // The space before # matters: in 7# note the mark would belong to the plain scalar.
  std::string Comment() { return Chance(15) ? " # note" : ""; }

  std::string Flow() {
    std::string out;
    // Zero is a possible count, so [] and {} are generated as well.
    const int n = static_cast<int>(random_() % 4);
    if (Chance(50)) {
      out = "[";
      for (int i = 0; i < n; ++i) out += (i ? ", " : "") + FlowScalar();
      return out + "]";
    }
    out = "{";
    for (int i = 0; i < n; ++i) out += (i ? ", " : "") + Key() + ": " + FlowScalar();
    return out + "}";
  }

  // A mapping whose lines start at `indent`. When it follows "- ", its first line must be a
  // key, so comment and blank lines come only before later keys.
  std::string Mapping(int indent, int depth, bool afterDash = false) {
    std::string out;
    // At least one key is needed, since a parent's "key:" with nothing below it would read as null
    // instead of a mapping.
    const int n = 1 + static_cast<int>(random_() % 4);
    const std::string pad(static_cast<std::size_t>(indent), ' ');
    for (int i = 0; i < n; ++i) {
      if (!(afterDash && i == 0)) {
        // The comment stands either at the mapping's indent or at column 1, and in neither place
        // may it end the mapping.
        if (Chance(8)) out += (Chance(50) ? pad : std::string()) + "# comment line\n";
        if (Chance(5)) out += "\n";
      }
      const std::string key = Key();
      // Of ten draws, 0 to 5 give a scalar, 6 a flow collection, 7 and 8 a mapping and 9 a
      // sequence. From depth 3 on just scalars come, which ends the recursion between Mapping and
      // Sequence.
      const int kind = depth >= 3 ? 0 : static_cast<int>(random_() % 10);
      if (kind <= 5) {
        // An empty string stands for a key without a value, which reads as null. The scalar '' is
        // two characters long here, so it does not count as empty.
        const std::string value = Chance(6) ? std::string() : Scalar();
        out += pad + key + ":" + (value.empty() ? "" : " " + value) + Comment() + "\n";
      } else if (kind == 6) {
        out += pad + key + ": " + Flow() + Comment() + "\n";
      } else if (kind <= 8) {
        out += pad + key + ":" + Comment() + "\n" + Mapping(indent + 2, depth + 1);
      } else {
        out += pad + key + ":\n" + Sequence(indent + 2, depth + 1);
      }
    }
    return out;
  }

  std::string Sequence(int indent, int depth) {
    std::string out;
    const int n = 1 + static_cast<int>(random_() % 4);
    const std::string pad(static_cast<std::size_t>(indent), ' ');
    for (int i = 0; i < n; ++i) {
      const int kind = depth >= 3 ? 0 : static_cast<int>(random_() % 8);
      if (kind <= 4) {
        out += pad + "- " + Scalar() + Comment() + "\n";
      } else if (kind == 5) {
        out += pad + "- " + Flow() + "\n";
      } else if (kind == 6) {
        // "- " then the mapping's first key on the same line, the others below it.
        std::string inner = Mapping(indent + 2, depth + 1, true);
        // The dash and its space take the place of the two extra indent columns. With indent 2,
        // inner starts with four spaces; substr(4) drops them and pad + "- " fills the same four
        // columns, so the later keys still line up with the first.
        out += pad + "- " + inner.substr(static_cast<std::size_t>(indent) + 2);
      } else {
        std::string inner = Sequence(indent + 2, depth + 1);
        // Gives lines such as "- - 7". No afterDash flag is needed, because Sequence starts with
        // an item and writes no comment or blank lines of its own.
        out += pad + "- " + inner.substr(static_cast<std::size_t>(indent) + 2);
      }
    }
    return out;
  }

  std::mt19937 random_;
  int keyCounter_ = 0;
};

TEST_F(DifferentialTest, BlockDocumentsReadLikePyYAML) {
  if (!PythonHas("yaml")) GTEST_SKIP() << "python3 with the yaml module is not installed";
  BlockDocumentGenerator generator(31337);
  for (int i = 0; i < 400; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "doc%03d.yaml", i);
    AddFile(name, generator.Document());
  }
  const auto python = RunPython("yaml");
  // Every file must have an answer before the loop looks them up by name.
  ASSERT_EQ(python.size(), texts_.size());
  int compared = 0;
  for (const auto& [name, text] : texts_) {
    const std::string& theirs = python.at(name);
    // A refusal by PyYAML means the generator left the shared subset, so the test stops here
    // instead of blaming the loader.
    ASSERT_NE(theirs, "ERROR") << "PyYAML refused " << name << ":\n" << text;
    std::string ours;
    try {
      ours = Canon(TYAML::LoadFromString(text)->GetRoot());
    } catch (const std::exception& e) {
      // No canonical text starts with "ERROR ", so the comparison below fails, shows the message
      // and lets the loop go on.
      ours = std::string("ERROR ") + e.what();
    }
    EXPECT_EQ(ours, theirs) << name << ":\n" << text;
    ++compared;
  }
  EXPECT_EQ(compared, 400);
}

// JSON texts: each is valid and must read as Python's json module reads it.
std::vector<std::string> ValidJson() {
  std::vector<std::string> texts = {
      "{}", "[]", "0", "-0", "12", "-3.25", "1e10", "2.5E-3", "1E+2", "true", "false", "null", "\"text\"",
      "{\"a\": 1, \"b\": [true, false, null], \"c\": {\"d\": \"e\"}}",
      "[\"esc \\\" \\\\ \\/ \\b \\f \\n \\r \\t\"]",
      "[\"\\u00e9\\u20ac\\ud83d\\ude00\", \"raw \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"]",
      "{\n  \"name\": \"x\",\n  \"list\": [\n    1,\n    2\n  ],\n  \"nested\": {\n    \"deep\": []\n  }\n}\n",
      "{\n\t\"tabbed\": [\n\t\t1,\n\t\t{\"k\": \"v\"}\n\t]\n}",
      "[\n  1\n  ,\n  2\n]",
      "{\"a\": \"# not a comment\", \"b\": \"x: y\", \"c\": \"[1, 2]\", \"d\": \"---\"}",
      "[123456789012345, -9007199254740993, 0.1, 100.0, 1.7976931348623157e308]",
      "{\"\": \"empty key\", \"k\": \"\"}",
      "[[[[[[[[[[1]]]]]]]]]]",
      "  [1, 2]  \n\n",
  };
  // Generated documents: nested objects and arrays, compact and indented.
  std::mt19937 random(4242);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  static const char* const kLeaves[] = {"0", "1", "-7", "3.5", "-0.125", "6.5e3", "1E-7", "true", "false", "null",
                                        "\"s\"", "\"with space\"", "\"q\\\"uote\"", "\"tab\\t\"", "\"\\u0041\"",
                                        "\"caf\xC3\xA9\"", "\"2024-01-15\"", "\"yes\"", "\"0x10\""};
  // A std::function, because the lambda calls itself by name. Kinds 0 and 1 give a leaf, 2 an
  // object and 3 an array, and from depth 4 on there are leaves alone.
  std::function<std::string(int, int, bool)> value = [&](int depth, int indent, bool pretty) -> std::string {
    const int kind = depth >= 4 ? 0 : pick(4);
    if (kind <= 1) return kLeaves[pick(static_cast<int>(std::size(kLeaves)))];
    const bool object = kind == 2;
    const int n = pick(4);
    if (n == 0) return object ? "{}" : "[]";
    // pad holds the line break and the members' indent, or nothing in compact form. Two members at
    // indent 0 give {"key0":1,"key1":true} compactly; the indented form puts both on lines of
    // their own, two spaces in, with the closing brace back at column 1.
    const std::string pad = pretty ? "\n" + std::string(static_cast<std::size_t>(indent + 2), ' ') : "";
    std::string out = object ? "{" : "[";
    for (int i = 0; i < n; ++i) {
      out += (i ? "," : "") + pad;
      if (object) out += "\"key" + std::to_string(i) + "\":" + (pretty ? " " : "");
      out += value(depth + 1, indent + 2, pretty);
    }
    out += pretty ? "\n" + std::string(static_cast<std::size_t>(indent), ' ') : "";
    return out + (object ? "}" : "]");
  };
  for (int i = 0; i < 150; ++i) texts.push_back(value(0, 0, i % 2 == 0));
  return texts;
}

// Each must raise in JSON mode (and Python's json refuses each too).
const char* const kInvalidJson[] = {
    "[1, 2,]",         "[,1]",           "[1,,2]",          "{\"a\": 1,}",      "{'a': 1}",
    "{a: 1}",          "[01]",           "[0x10]",          "[.5]",             "[1e]",
    "[True]",          "{\"a\": yes}",   "[\"\\x41\"]",     "[\"\\U0001F600\"]", "[\"line\nbreak\"]",
    "{\"a\" 1}",       "{\"a\": [1, 2}", "[1, 2",           "{\"a\": 1",        "\"unterminated",
    "[1] [2]",         "{\"a\":1} x",    "[\"\\q\"]",       "{\"a\": 1}}",      "]",
    "{\"a\":}",        "[\"a\" \"b\"]",  "{\"a\": 1 \"b\": 2}", "[1]\n[2]",      "[\"a\\\nb\"]",
    "[-01]",           "{\"a\": off}",   "[~]",
};

TEST_F(DifferentialTest, JsonReadsLikePythonsJsonModule) {
  if (!PythonHas("json")) GTEST_SKIP() << "python3 is not installed";
  const auto valid = ValidJson();
  // Starting at 1000 keeps the numbers four digits long, so names sort in table order. The prefix
  // decides which check a file gets below, and "invalid" does not start with "valid".
  for (std::size_t i = 0; i < valid.size(); ++i) AddFile("valid" + std::to_string(1000 + i) + ".json", valid[i]);
  for (std::size_t i = 0; i < std::size(kInvalidJson); ++i)
    AddFile("invalid" + std::to_string(1000 + i) + ".json", kInvalidJson[i]);
  const auto python = RunPython("json");
  ASSERT_EQ(python.size(), texts_.size());
  for (const auto& [name, text] : texts_) {
    const std::string& theirs = python.at(name);
    // Loading a ".json" file reads it in JSON mode.
    const std::string path = (dir_ / "corpus" / name).string();
    if (name.starts_with("valid")) {
      ASSERT_NE(theirs, "ERROR") << "json refused " << name << ": " << text;
      std::string ours;
      try {
        ours = Canon(TYAML::LoadFromFile(path)->GetRoot());
      } catch (const std::exception& e) {
        ours = std::string("ERROR ") + e.what();
      }
      EXPECT_EQ(ours, theirs) << name << ": " << text;
    } else {
      // Checks the table itself: an entry that Python accepts does not belong in it. The next line
      // then wants a parse error from the loader, and another exception type fails.
      EXPECT_EQ(theirs, "ERROR") << "json accepted " << name << ": " << text;
      EXPECT_THROW(TYAML::LoadFromFile(path), EYAMLParseException) << name << ": " << text;
    }
  }
}

}  // namespace
}  // namespace quillon::yaml

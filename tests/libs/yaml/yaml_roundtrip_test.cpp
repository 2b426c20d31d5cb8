// Written documents read back as the same documents: random trees over texts that look like
// other kinds, structure or markers, under every layout the emitter offers.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/base/names.h"
#include "libs/yaml/mapping.h"
#include "libs/yaml/value.h"
#include "libs/yaml/yaml.h"

namespace quillon::yaml {
namespace {

// The static list is built on the first call and shared afterwards. Both the random trees and the
// test that goes through the texts one by one draw on it, so a new entry is covered in values,
// keys and roots under all layouts.
const std::vector<std::string>& HostileTexts() {
  // Some literals are split, as in "a\x01" "b", because a hex escape takes in all hex digits that
  // follow and would swallow the b.
  static const std::vector<std::string> texts = {
      "True", "no", "NO", "Yes", "on", "Off", "null", "Null", "NULL", "~", "- a", "-", "--", "---", "...", "2024-01-15",
      "2024-01-15 10:30:00", ".inf", "-.inf", ".NaN", " x", "x ", "a: b", "a:b", "#x", "a #b", "\tx", "a\tb", "x\t",
      "line1\nline2", "line1\r\nline2", "trail\n", "trail\r\n", "two\n\n", "two\r\n\r\n", "\n", "a\r\n\r\nb\r\n", "a\xE2\x80\xA8" "b", "a\xE2\x80\xA9" "b",
      "a\xC2\x85" "b", "\xC2\xA0x", "'", "\"", "it's", "\\", "", "0x1F", "0o17", "0b101", "1_000", "+1", "-1", "12",
      "1.5", "1e5", ".5", "$1F", "?", "? x", ":", "[a]", "{a: 1}", "&a", "*a", "!a", "!!str", "|", ">", "%x", "@x",
      "`x", "a  b", "=", "<<", "$()", "a,b", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "plain words", "/path/to",
      "a\x01" "b", "\x7F", "key:", "a - b", "x\r", "\xEF\xBB\xBF" "bom"};
  return texts;
}

// Multi-byte characters are whole pieces, so any joining of them remains valid UTF-8. Structure
// arises at the joints: "-" followed by " " looks like a list item, "a" followed by ": " like a
// key.
const std::vector<std::string>& Alphabet() {
  static const std::vector<std::string> pieces = {
      "a", "Z", "1", "-", " ", "  ", ":", ": ", "#", " #", "'", "\"", "\\", "\t", "\n", "\r\n", "\xC2\x85",
      "\xE2\x80\xA8", "\xE2\x80\xA9", "\xC3\xA9", "\xF0\x9F\x98\x80", ".", "?", "!", "&", "*", "[", "]", "{", "}", ",",
      "%", "@", "`", "|", ">", "~", "$", "(", ")", "<", "^", "_", "/", "=", "0", "e", "true", "null", "---"};
  return pieces;
}

// Grows a random document through the public add calls. The seed fixes the tree for a given build,
// so the seed in a failure message is enough to get the same tree again.
class TTreeBuilder {
 public:
  explicit TTreeBuilder(unsigned seed) : random_(seed) {}

  std::string Text() {
    // Chance(2) means one in two, so half the texts come from the hostile list. The others join
    // one to six pieces; the empty text can come from the list alone.
    if (Chance(2)) return HostileTexts()[Pick(HostileTexts().size())];
    std::string text;
    const int pieces = 1 + static_cast<int>(Pick(6));
    for (int i = 0; i < pieces; ++i) text += Alphabet()[Pick(Alphabet().size())];
    return text;
  }

  double Float() {
    // The cases cover whole values that must remain floats (-1000 to 999), a wide range of binary
    // exponents, negative zero (-0.1 times 0), values up to about 1e302, endless fractions from
    // dividing by 7, and subnormal multiples of the smallest double.
    switch (Pick(6)) {
      case 0: return static_cast<double>(static_cast<int>(Pick(2000)) - 1000);
      case 1: return std::ldexp(static_cast<double>(random_()) / 4294967296.0, static_cast<int>(Pick(200)) - 100);
      case 2: return -0.1 * static_cast<double>(Pick(100));
      case 3: return 1e300 * static_cast<double>(Pick(100));
      case 4: return static_cast<double>(Pick(100000)) / 7.0;
      default: return 5e-324 * static_cast<double>(1 + Pick(1000));
    }
  }

  void AddTo(const std::shared_ptr<IYAMLSequence>& sequence, int depth) {
    // Numbers 6 to 8 add collections and can be drawn just while depth is above zero, so at depth
    // 0 every member is a scalar.
    switch (Pick(depth > 0 ? 9 : 6)) {
      case 0: sequence->AddValue(std::string_view(Text())); break;
      // Shifts the generator's 0 to 4294967295 down to the signed 32-bit range, -2147483648 to
      // 2147483647.
      case 1: sequence->AddValue(static_cast<std::int64_t>(random_()) - std::int64_t{2147483648}); break;
      case 2: sequence->AddValue(Float()); break;
      case 3: sequence->AddValue(Chance(2)); break;
      case 4: sequence->AddValue(TYAMLValue::Create(sequence, {}, std::string(), TYAMLValueType::vtNull)); break;
      case 5: sequence->AddValue(std::string_view(Text())); break;
      case 6: Fill(sequence->AddMapping(), depth - 1); break;
      case 7: Fill(sequence->AddSequence(), depth - 1); break;
      default: FillSet(sequence->AddSet()); break;
    }
  }

  void AddTo(const std::shared_ptr<IYAMLMapping>& mapping, int depth) {
    // Drawn from the same texts as the values, so a key may be empty, hold line breaks or repeat
    // one already in this mapping.
    const std::string key = Text();
    switch (Pick(depth > 0 ? 9 : 6)) {
      case 0: mapping->AddOrSetValue(key, std::string_view(Text())); break;
      // The factor 4096 takes values up to nearly 2 to the power 44, past 32 bits but well within
      // std::int64_t.
      case 1: mapping->AddOrSetValue(key, static_cast<std::int64_t>(random_()) * std::int64_t{4096}); break;
      case 2: mapping->AddOrSetValue(key, Float()); break;
      case 3: mapping->AddOrSetValue(key, Chance(2)); break;
      case 4:
        std::dynamic_pointer_cast<TYAMLMapping>(mapping)->AddOrSetValue(
            key, TYAMLValue::Create(mapping, {}, std::string(), TYAMLValueType::vtNull));
        break;
      case 5: mapping->AddOrSetValue(key, std::string_view(Text())); break;
      case 6: Fill(mapping->AddOrSetMapping(key), depth - 1); break;
      case 7: Fill(mapping->AddOrSetSequence(key), depth - 1); break;
      default: FillSet(mapping->AddOrSetSet(key)); break;
    }
  }

  // Overloading picks the AddTo for the collection's type, and AddTo calls back here with depth -
  // 1 until no collections can be drawn. A count of zero leaves an empty collection, which has to
  // survive the trip too.
  template <class Collection>
  void Fill(const std::shared_ptr<Collection>& collection, int depth) {
    const int count = static_cast<int>(Pick(5));
    for (int i = 0; i < count; ++i) AddTo(collection, depth);
  }

  void FillSet(const std::shared_ptr<IYAMLSet>& set) {
    const int count = static_cast<int>(Pick(4));
    NameSet seen;
    for (int i = 0; i < count; ++i) {
      const std::string text = Text();
      // A text already seen is dropped without a new draw, so the set may end up with fewer
      // members than count.
      if (!seen.insert(text).second) continue;
      set->AddValue(std::string_view(text));
    }
  }

  // One chance in n, not a percentage. n must be at least 1, as Pick divides by it.
  bool Chance(int n) { return Pick(static_cast<std::size_t>(n)) == 0; }
  std::size_t Pick(std::size_t n) { return static_cast<std::size_t>(random_() % n); }

 private:
  std::mt19937 random_;
};

// Makes control characters visible in failure messages: x followed by a carriage return shows as
// "x\x0D". Bytes from 128 up pass through, so UTF-8 text stays readable.
std::string QuoteCase(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c < 32 || c == 127 || c == '"' || c == '\\') {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Kinds and texts (numbers by value), or the first difference as a message.
std::string Compare(const std::shared_ptr<IYAMLValue>& expected, const std::shared_ptr<IYAMLValue>& actual,
                    const std::string& where) {
  // Comes first because the code below reads both nodes through the accessors and casts of the
  // expected kind.
  if (expected->GetValueType() != actual->GetValueType()) {
    return where + ": kind " + std::to_string(static_cast<int>(expected->GetValueType())) + " became " +
           std::to_string(static_cast<int>(actual->GetValueType())) + " (text '" + expected->GetRawValue() +
           "' became '" + actual->GetRawValue() + "')";
  }
  switch (expected->GetValueType()) {
    case TYAMLValueType::vtInteger:
      if (expected->AsInteger() != actual->AsInteger()) return where + ": integer changed";
      return {};
    case TYAMLValueType::vtFloat: {
      const double a = expected->AsFloat();
      const double b = actual->AsFloat();
      // Two NaNs count as equal although == denies it, and the sign is compared separately because
      // -0.0 == 0.0 holds.
      if (!(a == b || (std::isnan(a) && std::isnan(b))) || std::signbit(a) != std::signbit(b))
        return where + ": float " + expected->GetRawValue() + " became " + actual->GetRawValue();
      return {};
    }
    case TYAMLValueType::vtBoolean:
      if (expected->AsBoolean() != actual->AsBoolean()) return where + ": boolean changed";
      return {};
    case TYAMLValueType::vtString:
      if (expected->AsString() != actual->AsString())
        return where + ": text '" + expected->AsString() + "' became '" + actual->AsString() + "'";
      return {};
    case TYAMLValueType::vtSequence:
    case TYAMLValueType::vtSet: {
      auto a = std::dynamic_pointer_cast<IYAMLSequence>(expected);
      auto b = std::dynamic_pointer_cast<IYAMLSequence>(actual);
      if (a->GetCount() != b->GetCount()) return where + ": member count changed";
      for (int i = 0; i < a->GetCount(); ++i) {
        // The path grows with the recursion, as in $[2].name, and the first difference ends the
        // whole walk. Members are paired by position, so a set that comes back in another order
        // counts as changed.
        std::string difference = Compare(a->GetItem(i), b->GetItem(i), where + "[" + std::to_string(i) + "]");
        if (!difference.empty()) return difference;
      }
      return {};
    }
    case TYAMLValueType::vtMapping: {
      auto a = expected->AsMapping();
      auto b = actual->AsMapping();
      if (a->GetCount() != b->GetCount()) return where + ": key count changed";
      for (int i = 0; i < a->GetCount(); ++i) {
        // Requires the same key order, and so ensures that the lookup by a's key in b below finds
        // an entry.
        if (a->GetKey(i) != b->GetKey(i)) return where + ": key '" + a->GetKey(i) + "' became '" + b->GetKey(i) + "'";
        std::string difference = Compare(a->GetValue(a->GetKey(i)), b->GetValue(a->GetKey(i)), where + "." + a->GetKey(i));
        if (!difference.empty()) return difference;
      }
      return {};
    }
    // For nulls the kind alone counts, so a null written as ~ may come back with other raw text.
    default: return {};
  }
}

// Names a layout and the change it makes to the options of a document. Plain function pointers do
// here because the lambdas in the table capture nothing.
struct TLayout {
  const char* name;
  void (*apply)(IYAMLEmitOptions&);
};

const TLayout kLayouts[] = {
    {"block", [](IYAMLEmitOptions&) {}},
    {"quoted", [](IYAMLEmitOptions& o) { o.SetQuoteStrings(true); }},
    {"flow", [](IYAMLEmitOptions& o) { o.SetFormat(TYAMLOutputFormat::yofFlow); }},
    {"mixed", [](IYAMLEmitOptions& o) { o.SetFormat(TYAMLOutputFormat::yofMixed); }},
    {"indent4", [](IYAMLEmitOptions& o) { o.SetIndentSize(4); }},
    {"indent1", [](IYAMLEmitOptions& o) { o.SetIndentSize(1); }},
    {"explicit-null", [](IYAMLEmitOptions& o) { o.SetEmitExplicitNull(true); }},
    {"literal-clip", [](IYAMLEmitOptions& o) { o.SetBlockScalarStyle(TYAMLBlockScalarStyle::bssLiteral); }},
    {"literal-keep",
     [](IYAMLEmitOptions& o) {
       // Keep holds on to all line breaks at the end of a block scalar.
       o.SetBlockScalarStyle(TYAMLBlockScalarStyle::bssLiteral);
       o.SetBlockChompingIndicator(TYAMLBlockChompingIndicator::bciKeep);
     }},
    {"literal-strip",
     [](IYAMLEmitOptions& o) {
       // Strip drops the final line breaks of a block scalar, yet texts such as "two\n\n" must
       // still come back whole under this layout.
       o.SetBlockScalarStyle(TYAMLBlockScalarStyle::bssLiteral);
       o.SetBlockChompingIndicator(TYAMLBlockChompingIndicator::bciStrip);
     }},
    {"folded", [](IYAMLEmitOptions& o) { o.SetBlockScalarStyle(TYAMLBlockScalarStyle::bssFolded); }},
    {"markers",
     [](IYAMLEmitOptions& o) {
       o.SetEmitDocumentMarkers(true);
       o.SetEmitYAMLDirective(true);
     }},
};

class YamlRoundTrip : public ::testing::TestWithParam<TLayout> {};

TEST_P(YamlRoundTrip, RandomTreesReadBackWithTheirKindsAndTexts) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    TTreeBuilder builder(seed);
    std::shared_ptr<IYAMLDocument> document;
    // Shares the 300 seeds equally: 100 mappings, 100 sequences and 100 sets. The set roots hold
    // texts alone, while the others nest up to three levels below the root.
    switch (seed % 3) {
      case 0: document = TYAML::CreateMapping(); builder.Fill(document->AsMapping(), 3); break;
      case 1: document = TYAML::CreateSequence(); builder.Fill(document->AsSequence(), 3); break;
      default: document = TYAML::CreateSet(); builder.FillSet(document->AsSet()); break;
    }
    // The layout goes into the document's own options, which have to be set before the write
    // below.
    GetParam().apply(*document->GetOptions());
    const std::string text = TYAML::WriteToString(document);
    std::shared_ptr<IYAMLDocument> back;
    try {
      back = TYAML::LoadFromString(text);
    } catch (const Exception& e) {
      ADD_FAILURE() << "seed " << seed << ": " << e.Message() << "\n" << text;
      // There is no tree to compare after a failed load, so the loop moves on to the next seed.
      continue;
    }
    const std::string difference = Compare(document->GetRoot(), back->GetRoot(), "$");
    EXPECT_EQ(difference, "") << "seed " << seed << "\n" << text;
  }
}

TEST_P(YamlRoundTrip, EveryHostileTextReadsBackAsValueKeyAndRoot) {
  for (const std::string& text : HostileTexts()) {
    auto document = TYAML::CreateMapping();
    GetParam().apply(*document->GetOptions());
    // The text becomes key and value at the top, then an item of a list, then key and value of a
    // mapping inside that list, as the rules for plain text differ between these places. "list" is
    // not among the hostile texts, so the two keys do not collide.
    document->AsMapping()->AddOrSetValue(text, std::string_view(text));
    auto list = document->AsMapping()->AddOrSetSequence("list");
    list->AddValue(std::string_view(text));
    list->AddMapping()->AddOrSetValue(text, std::string_view(text));
    const std::string written = TYAML::WriteToString(document);
    std::shared_ptr<IYAMLDocument> back;
    try {
      back = TYAML::LoadFromString(written);
    } catch (const Exception& e) {
      ADD_FAILURE() << QuoteCase(text) << ": " << e.Message() << "\n" << written;
      continue;
    }
    EXPECT_EQ(Compare(document->GetRoot(), back->GetRoot(), "$"), "") << written;

    auto root = TYAML::CreateSequence();
    GetParam().apply(*root->GetOptions());
    // The sequence is there to make a scalar node and supply options; just the node is written, so
    // the text forms a whole document.
    const std::string scalar = TYAML::WriteToString(root->AsSequence()->AddValue(std::string_view(text)),
                                                    root->GetOptions());
    try {
      auto value = TYAML::LoadFromString(scalar)->GetRoot();
      // Kind matters as much as text: 12 must return as a string, not an integer, and the empty
      // text must not return as null.
      EXPECT_TRUE(value->IsString() && value->AsString() == text) << QuoteCase(text) << " as root: " << scalar;
    } catch (const Exception& e) {
      ADD_FAILURE() << QuoteCase(text) << " as root: " << e.Message() << "\n" << scalar;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, YamlRoundTrip, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<TLayout>& info) {
                           std::string name = info.param.name;
                           // GoogleTest allows letters, digits and underscores in these names, so
                           // literal-keep becomes literal_keep.
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace quillon::yaml

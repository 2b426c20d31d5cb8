// Exact bytes of the YAML emitter: layout of every collection form, scalar styles and quoting,
// block scalars, markers and directives, encodings and byte-order marks.
#include "libs/yaml/emitter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "libs/yaml/exceptions.h"
#include "libs/yaml/options.h"
#include "libs/yaml/yaml.h"

namespace quillon::yaml {
namespace {

// Makes writer options with their defaults and lets apply change them. Since apply is a plain
// function pointer, only lambdas without captures can be passed.
std::shared_ptr<IYAMLEmitOptions> Options(void (*apply)(IYAMLEmitOptions&) = nullptr) {
  auto options = TYAML::CreateWriterOptions();
  if (apply) apply(*options);
  return options;
}

// Uses the given options instead of those a document carries, so a bare root node can be written
// too.
std::string Write(const std::shared_ptr<IYAMLValue>& value, const std::shared_ptr<IYAMLEmitOptions>& options) {
  return TYAMLWriterImpl(options).WriteToString(value);
}

std::string Write(const std::shared_ptr<IYAMLValue>& value) { return Write(value, Options()); }

// Hands back the root alone; the caller keeps no handle on the document it came from.
std::shared_ptr<IYAMLValue> Load(std::string_view text) { return TYAML::LoadFromString(text)->GetRoot(); }

TEST(YamlEmitter, MappingOfScalarsEndsEveryLineWithCrLf) {
  auto document = TYAML::CreateMapping();
  // The explicit integer type makes this a number, which is written without quotes, unlike the
  // string "1" would be.
  document->AsMapping()->AddOrSetValue("a", std::int32_t{1});
  document->AsMapping()->AddOrSetValue("b", "x");
  EXPECT_EQ(TYAML::WriteToString(document), "a: 1\r\nb: x\r\n");
}

// A text and the exact form in which it must appear, both as a value and as a key.
struct TScalarCase {
  const char* text;
  const char* written;
};

// Text stays plain when it can be read back as the same string. Single quotes guard text that
// looks like another scalar or like syntax: 12 would load as a number and no as a boolean. Double
// quotes are used where an escape is needed, as for a tab, a line break or a backslash.
TEST(YamlEmitter, StringsAreQuotedWhenTheyWouldReadBackAsSomethingElse) {
  // Some literals are split after a hex escape because such an escape takes in every hex digit
  // that follows: \x85 and a directly following b would merge into one escape.
  const TScalarCase cases[] = {
      {"plain words", "plain words"}, {"true", "'true'"},         {"True", "'True'"},
      {"", "''"},                     {"12", "'12'"},             {"1.5", "'1.5'"},
      {" x", "' x'"},                 {"x ", "'x '"},             {"a: b", "'a: b'"},
      {"it's", "'it''s'"},            {"#x", "'#x'"},             {"- a", "'- a'"},
      {"---", "'---'"},               {"2024-01-15", "'2024-01-15'"}, {".inf", "'.inf'"},
      {"no", "'no'"},                 {"~", "'~'"},               {"0x1F", "'0x1F'"},
      {"$1F", "'$1F'"},               {"a\tb", "\"a\\tb\""},      {"back\\slash", "\"back\\\\slash\""},
      {"line\nbreak", "\"line\\nbreak\""},
      {"\x00\x07\x08\x09\x0A\x0B\x0C\x0D\x1B\"\x01\x7F", "\"\\0\\a\\b\\t\\n\\v\\f\\r\\e\\\"\\x01\\x7F\""},
      {"a\xC2\x85" "b\xC2\xA0" "c\xE2\x80\xA8" "d\xE2\x80\xA9" "e", "\"a\\Nb\\_c\\Ld\\Pe\""},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
  };
  // The empty text also begins with a NUL byte, but its written form opens with a single quote.
  // Testing for a double quote therefore picks out the control-character case alone.
  for (const auto& c : cases) {
    auto document = TYAML::CreateMapping();
    // The one text that starts with NUL needs its length.
    const std::string text = c.text[0] == '\0' && c.written[0] == '"'
                                 ? std::string("\x00\x07\x08\x09\x0A\x0B\x0C\x0D\x1B\"\x01\x7F", 12)
                                 : std::string(c.text);
    document->AsMapping()->AddOrSetValue("k", std::string_view(text));
    EXPECT_EQ(TYAML::WriteToString(document), std::string("k: ") + c.written + "\r\n") << c.written;
    auto key = TYAML::CreateMapping();
    key->AsMapping()->AddOrSetValue(text, std::int32_t{1});
    EXPECT_EQ(TYAML::WriteToString(key), std::string(c.written) + ": 1\r\n") << c.written;
  }
}

// Keys count as strings here, while the number 3 stays bare so that it still reads back as a
// number.
TEST(YamlEmitter, QuoteStringsQuotesEveryStringAndKey) {
  auto document = TYAML::CreateMapping();
  document->AsMapping()->AddOrSetValue("name", "x");
  document->AsMapping()->AddOrSetValue("n", std::int32_t{3});
  document->GetOptions()->SetQuoteStrings(true);
  EXPECT_EQ(TYAML::WriteToString(document), "'name': 'x'\r\n'n': 3\r\n");
}

// The source spelling is not kept: 0x1F comes out as 31 and yes as true. The float 2.0 keeps its
// fraction so that it does not turn into an integer, and 0.30000000000000004 keeps all the digits
// that set it apart from 0.3.
TEST(YamlEmitter, ScalarKindsUseTheirCanonicalText) {
  const std::pair<const char*, const char*> cases[] = {
      {"v: 0x1F", "v: 31\r\n"},          {"v: yes", "v: true\r\n"},           {"v: 1.5", "v: 1.5\r\n"},
      {"v: 0.1", "v: 0.1\r\n"},          {"v: 1e20", "v: 1E20\r\n"},          {"v: 2.0", "v: 2.0\r\n"},
      {"v: -2.5e-7", "v: -2.5E-7\r\n"},  {"v: .nan", "v: .nan\r\n"},          {"v: -.inf", "v: -.inf\r\n"},
      {"v: 0.30000000000000004", "v: 0.30000000000000004\r\n"},
      {"v: 2024-01-15", "v: 2024-01-15\r\n"},
      {"v:", "v: \r\n"},
  };
  for (const auto& [input, written] : cases) EXPECT_EQ(Write(Load(input)), written) << input;
  // By default a null leaves nothing after the colon and its blank; this option spells it out.
  EXPECT_EQ(Write(Load("v:"), Options([](IYAMLEmitOptions& o) { o.SetEmitExplicitNull(true); })), "v: null\r\n");
}

// Each level indents by two blanks. A mapping in a list starts right after the dash, but a nested
// list leaves the dash alone on its line and begins below it. Empty collections under a key also
// go on the next line, and so does an empty list inside a list, whereas an empty mapping stays
// beside its dash.
TEST(YamlEmitter, BlockLayoutOfNestedCollections) {
  auto root = Load(
      "list:\n  - 1\n  - [a, b]\n  - {x: 1, y: {z: 2}}\n  - {}\n  - []\n"
      "map:\n  inner: {k: v}\n  empty: {}\n  none: []\n");
  EXPECT_EQ(Write(root),
            "list:\r\n"
            "  - 1\r\n"
            "  -\r\n"
            "    - a\r\n"
            "    - b\r\n"
            "  - x: 1\r\n"
            "    y:\r\n"
            "      z: 2\r\n"
            "  - {}\r\n"
            "  -\r\n"
            "    []\r\n"
            "map:\r\n"
            "  inner:\r\n"
            "    k: v\r\n"
            "  empty:\r\n"
            "    {}\r\n"
            "  none:\r\n"
            "    []\r\n");
}

// The key b must line up with a, which stands two columns in because of the dash. Content nested
// under a therefore starts at column four, counted from zero.
TEST(YamlEmitter, MappingInSequenceWritesNestedKeysTwoLevelsDeeper) {
  auto root = Load("- a:\n    x: 1\n  b: 2\n  c: [1, 2]\n");
  EXPECT_EQ(Write(root), "- a:\r\n    x: 1\r\n  b: 2\r\n  c:\r\n    - 1\r\n    - 2\r\n");
  // The small mapping gets a line of its own below its key, while the small list stays beside its
  // key.
  EXPECT_EQ(Write(root, Options([](IYAMLEmitOptions& o) { o.SetFormat(TYAMLOutputFormat::yofMixed); })),
            "- a:\r\n    {x: 1}\r\n  b: 2\r\n  c: [1, 2]\r\n");
  // With one blank per level the content still lies right of the key after "- ".
  EXPECT_EQ(Write(root, Options([](IYAMLEmitOptions& o) { o.SetIndentSize(1); })),
            "- a:\r\n   x: 1\r\n  b: 2\r\n  c:\r\n   - 1\r\n   - 2\r\n");
}

// The cases mark the limits: a list of five scalars is written in flow form and one of six is not;
// a mapping may have three pairs but not four. A list that holds a collection is written as a
// block even when it is tiny. Inside a flow list a null is spelled out, although the explicit-null
// option is off.
TEST(YamlEmitter, MixedFormatUsesFlowOnlyForSmallCollectionsOfScalars) {
  const auto mixed = Options([](IYAMLEmitOptions& o) { o.SetFormat(TYAMLOutputFormat::yofMixed); });
  const std::pair<const char*, const char*> cases[] = {
      {"[1, 2, 3, 4, 5]", "[1, 2, 3, 4, 5]\r\n"},
      {"[1, 2, 3, 4, 5, 6]", "- 1\r\n- 2\r\n- 3\r\n- 4\r\n- 5\r\n- 6\r\n"},
      {"{a: 1, b: 2, c: 3}", "{a: 1, b: 2, c: 3}\r\n"},
      {"{a: 1, b: 2, c: 3, d: 4}", "a: 1\r\nb: 2\r\nc: 3\r\nd: 4\r\n"},
      {"[{a: 1}]", "- a: 1\r\n"},
      {"k: [x, ~, 'y z']", "k: [x, null, y z]\r\n"},
      {"k: []", "k: []\r\n"},
  };
  for (const auto& [input, written] : cases) EXPECT_EQ(Write(Load(input), mixed), written) << input;
  auto set = TYAML::CreateSet();
  for (const char* member : {"a", "b", "c"}) set->AsSet()->AddValue(member);
  // The tag keeps a flow set a set when it is read back.
  EXPECT_EQ(Write(set->GetRoot(), mixed), "!!set [a, b, c]\r\n");
}

// Neither size nor nesting matters in this format, and only the end of the document gets a line
// break.
TEST(YamlEmitter, FlowFormatWritesEveryCollectionOnOneLine) {
  auto root = Load("a: [1, {b: [], c: {}}]\nd: x\n");
  EXPECT_EQ(Write(root, Options([](IYAMLEmitOptions& o) { o.SetFormat(TYAMLOutputFormat::yofFlow); })),
            "{a: [1, {b: [], c: {}}], d: x}\r\n");
}

// Members of a block set are written as keys with a question mark and no value. The tag of a block
// collection is followed by a blank before the line break, and the comparison includes that blank.
TEST(YamlEmitter, SetsAndTagsInBlockMappings) {
  auto document = TYAML::CreateMapping();
  auto set = document->AsMapping()->AddOrSetSet("s", "!!set");
  set->AddValue("a");
  set->AddValue("b");
  document->AsMapping()->AddOrSetValue("n", "12", "!!str");
  EXPECT_EQ(TYAML::WriteToString(document), "s: !!set \r\n  ? a\r\n  ? b\r\nn: !!str '12'\r\n");
  // Without tags the question marks still show a set, and the quotes still keep 12 a string.
  document->GetOptions()->SetEmitTags(false);
  EXPECT_EQ(TYAML::WriteToString(document), "s:\r\n  ? a\r\n  ? b\r\nn: '12'\r\n");
  // The second member is written as null. Reading the result back must give two members again, so
  // neither is lost on the way.
  auto withNull = TYAML::LoadFromString("? a\n? \x04\n");
  const std::string written = TYAML::WriteToString(withNull);
  EXPECT_EQ(written, "? a\r\n? null\r\n");
  EXPECT_EQ(TYAML::LoadFromString(written)->GetRoot()->GetCount(), 2);
}

// A comment on a collection gets its own line at the indent of the content, and a comment on a
// scalar follows it on the same line. The line break inside the second comment becomes a blank,
// since otherwise the word after it would be read as content.
TEST(YamlEmitter, CommentsOfCollectionsAndNodes) {
  auto document = TYAML::CreateMapping();
  auto mapping = document->AsMapping();
  auto inner = mapping->AddOrSetMapping("inner");
  inner->AddComment("about inner");
  inner->AddOrSetValue("x", std::int32_t{1})->SetComment("one\nline");
  EXPECT_EQ(TYAML::WriteToString(document), "inner:\r\n  # about inner\r\n  x: 1 # one line\r\n");
}

// One text with the block settings asked for and the bytes expected, which may be a quoted form
// when the block form would not fit.
struct TBlockCase {
  TYAMLBlockScalarStyle style;
  TYAMLBlockChompingIndicator chomping;
  const char* text;
  const char* written;
};

// The style is a request, not an order: a block scalar is used only if loading it gives back the
// very same text.
TEST(YamlEmitter, BlockScalarsOnlyWhereTheyReadBackTheSame) {
  using S = TYAMLBlockScalarStyle;
  using C = TYAMLBlockChompingIndicator;
  // Clip ends the loaded text with one line break, so a text without a final break would gain one.
  // Bare line feeds would come back as CRLF pairs, folding would join l1 and l2 into one line, and
  // a leading blank would be taken for indentation.
  const TBlockCase cases[] = {
      {S::bssLiteral, C::bciKeep, "l1\r\nl2\r\n", "t: |+\r\n  l1\r\n  l2\r\n"},
      {S::bssLiteral, C::bciClip, "l1\r\n\r\nl2\r\n", "t: |\r\n  l1\r\n  \r\n  l2\r\n"},
      {S::bssLiteral, C::bciStrip, "l1\r\nl2", "t: |-\r\n  l1\r\n  l2\r\n"},
      {S::bssFolded, C::bciClip, "one line\r\n", "t: >\r\n  one line\r\n"},
      // Texts that would come back different stay quoted.
      {S::bssLiteral, C::bciClip, "l1\r\nl2", "t: \"l1\\r\\nl2\"\r\n"},
      {S::bssLiteral, C::bciKeep, "l1\nl2\n", "t: \"l1\\nl2\\n\"\r\n"},
      {S::bssFolded, C::bciClip, "l1\r\nl2\r\n", "t: \"l1\\r\\nl2\\r\\n\"\r\n"},
      {S::bssLiteral, C::bciClip, " lead\r\n", "t: \" lead\\r\\n\"\r\n"},
      {S::bssNone, C::bciClip, "l1\r\nl2\r\n", "t: \"l1\\r\\nl2\\r\\n\"\r\n"},
  };
  for (const auto& c : cases) {
    auto document = TYAML::CreateMapping();
    document->AsMapping()->AddOrSetValue("t", c.text);
    document->GetOptions()->SetBlockScalarStyle(c.style);
    document->GetOptions()->SetBlockChompingIndicator(c.chomping);
    const std::string written = TYAML::WriteToString(document);
    EXPECT_EQ(written, c.written);
    // The round trip is checked for the quoted cases as well, so falling back to quotes must not
    // change the text either.
    EXPECT_EQ(TYAML::LoadFromString(written)->AsMapping()->GetObjectString("t"), c.text) << written;
  }
  // Block text is indented from its parent: two blanks below a dash, four below a key that itself
  // follows a dash.
  auto list = TYAML::CreateSequence();
  list->AsSequence()->AddValue("a\r\nb\r\n");
  list->AsSequence()->AddMapping()->AddOrSetValue("k", "c\r\nd\r\n");
  list->GetOptions()->SetBlockScalarStyle(S::bssLiteral);
  EXPECT_EQ(TYAML::WriteToString(list), "- |\r\n  a\r\n  b\r\n- k: |\r\n    c\r\n    d\r\n");
}

// The tag directive comes from the loaded text and is written only on request. Each option is
// switched off before the next is tried, so every output shows one effect. A directive brings the
// opening marker with it even when markers are off, because YAML needs that marker to end the
// directives.
TEST(YamlEmitter, DocumentMarkersAndDirectives) {
  auto document = TYAML::LoadFromString("%TAG !e! tag:example.com,2024:\n---\na: 1\n");
  document->GetOptions()->SetEmitDocumentMarkers(true);
  EXPECT_EQ(TYAML::WriteToString(document), "---\r\na: 1\r\n...\r\n");
  document->GetOptions()->SetEmitDocumentMarkers(false);
  document->GetOptions()->SetEmitYAMLDirective(true);
  EXPECT_EQ(TYAML::WriteToString(document), "%YAML 1.2\r\n---\r\na: 1\r\n");
  document->GetOptions()->SetEmitYAMLDirective(false);
  document->GetOptions()->SetEmitTagDirectives(true);
  EXPECT_EQ(TYAML::WriteToString(document), "%TAG !e! tag:example.com,2024:\r\n---\r\na: 1\r\n");
}

TEST(YamlEmitter, StreamsCarryTheEncodingAndAnOptionalByteOrderMark) {
  auto document = TYAML::CreateMapping();
  document->AsMapping()->AddOrSetValue("k", "\xC3\xA9");
  struct TCase {
    TYAMLTextEncoding encoding;
    bool bom;
    std::string bytes;
  };
  // The UTF-16 texts contain NUL bytes, so their lengths are given: six characters make 12 bytes,
  // and the byte-order mark adds two.
  const TCase cases[] = {
      {TYAMLTextEncoding::UTF8, false, "k: \xC3\xA9\r\n"},
      {TYAMLTextEncoding::UTF8, true, "\xEF\xBB\xBFk: \xC3\xA9\r\n"},
      {TYAMLTextEncoding::UTF16LE, true, std::string("\xFF\xFEk\0:\0 \0\xE9\0\r\0\n\0", 14)},
      {TYAMLTextEncoding::UTF16BE, false, std::string("\0k\0:\0 \0\xE9\0\r\0\n", 12)},
  };
  for (const auto& c : cases) {
    document->GetOptions()->SetEncoding(c.encoding);
    document->GetOptions()->SetWriteBOM(c.bom);
    std::ostringstream stream;
    TYAML::WriteToStream(document, stream);
    EXPECT_EQ(stream.str(), c.bytes);
  }
}

TEST(YamlEmitter, FileAndStreamGiveTheSameBytesAndAFailedWriteKeepsTheFile) {
  // The process id in the name keeps test runs that happen at the same time out of each other's
  // files.
  const auto folder = std::filesystem::temp_directory_path() / ("yaml_emitter_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "out.yaml").string();
  auto document = TYAML::LoadFromString("%TAG !e! tag:e.com:\n---\na: [1, 2]\nb: {c: x}\n");
  // These options are shared with the document, so the changes below apply to both writes.
  auto options = document->GetOptions();
  options->SetEmitDocumentMarkers(true);
  options->SetEmitYAMLDirective(true);
  options->SetEmitTagDirectives(true);
  options->SetWriteBOM(true);
  TYAML::WriteToFile(document, path);
  std::ostringstream stream;
  TYAML::WriteToStream(document, stream);
  // Binary mode prevents any translation of line ends, which would hide a difference in the bytes.
  std::ifstream file(path, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, stream.str());

  // A tree that holds itself stops the write; the old file stays whole.
  auto bad = TYAML::CreateSequence();
  auto inner = bad->AsSequence()->AddSequence();
  inner->AddValue(std::static_pointer_cast<IYAMLValue>(bad->AsSequence()));
  EXPECT_THROW(TYAML::WriteToFile(bad, path), EYAMLException);
  // The loop of shared pointers would otherwise keep these nodes alive for good.
  inner->Clear();
  std::ifstream again(path, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), bytes);
  std::filesystem::remove_all(folder);
}

// The 20,000 lines add up to 268,890 bytes. Comparing the string with the stream, and then loading
// the text, would reveal a piece lost or repeated between blocks.
TEST(YamlEmitter, TextsLargerThanOneBlockComeOutWhole) {
  auto document = TYAML::CreateSequence();
  for (int i = 0; i < 20000; ++i) document->AsSequence()->AddValue("item-" + std::to_string(i));
  const std::string text = TYAML::WriteToString(document);
  std::ostringstream stream;
  TYAML::WriteToStream(document, stream);
  EXPECT_EQ(text, stream.str());
  auto back = TYAML::LoadFromString(text)->AsSequence();
  // A fatal check, so that a list that came back short ends the test before its last index is
  // used.
  ASSERT_EQ(back->GetCount(), 20000);
  EXPECT_EQ(back->GetString(19999), "item-19999");
}

// The writer is built before quoting is switched on, and its output stays unquoted. The second
// write must match the first, so nothing such as indentation may carry over from one call to the
// next.
TEST(YamlEmitter, OptionsAreCopiedAtCreationAndTheEmitterIsReusable) {
  auto options = Options();
  TYAMLWriterImpl writer(options);
  options->SetQuoteStrings(true);
  auto root = Load("a: [x, {b: y}]");
  const std::string first = writer.WriteToString(root);
  EXPECT_EQ(first, "a:\r\n  - x\r\n  - b: y\r\n");
  EXPECT_EQ(writer.WriteToString(root), first);
}

// The outer list holds the inner one, which holds the outer one again. Both the YAML and the JSON
// writer must end with an exception rather than follow the loop.
TEST(YamlEmitter, TreesThatHoldThemselvesAreRefused) {
  auto document = TYAML::CreateSequence();
  auto inner = document->AsSequence()->AddSequence();
  inner->AddValue(std::static_pointer_cast<IYAMLValue>(document->AsSequence()));
  EXPECT_THROW(TYAML::WriteToString(document), EYAMLException);
  EXPECT_THROW(TYAML::WriteToJSONString(document), EYAMLException);
  // Breaks the ownership loop so that the nodes can be freed.
  inner->Clear();
}

}  // namespace
}  // namespace quillon::yaml

/*
 * Builds YAML sequences, sets, mappings and documents in code, without parsing text, and checks
 * their access rules. Collections are created with a null parent; the values their Add calls build
 * get the collection as parent, while nodes passed in are stored as they are. Values are read back
 * through typed getters or as raw text. The main contrasts are between reading that leaves a
 * collection unchanged and reading that adds a default, and between copying a node and sharing it.
 * The last tests cover document defaults and options.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/base/exception.h"
#include "libs/yaml/document.h"
#include "libs/yaml/exceptions.h"
#include "libs/yaml/mapping.h"
#include "libs/yaml/options.h"
#include "libs/yaml/sequence.h"

namespace quillon::yaml {
namespace {

// Returns the message of a thrown Exception, or a fixed text when nothing is thrown, so that a
// missing error fails the comparison instead of passing unnoticed.
template <class F>
std::string ErrorOf(F&& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(YAMLSequence, OutOfRangeAccess) {
  auto seq = TYAMLSequence::Create(nullptr);
  // Reading a node beyond the end returns a null value whose parent is the sequence, but adds
  // nothing. The typed getter below throws for the same index instead.
  auto item = seq->GetItem(5);
  EXPECT_TRUE(item->IsNull());
  EXPECT_EQ(item->GetParent(), seq);
  EXPECT_EQ(seq->GetCount(), 0);
  try {
    seq->GetInt(5);
    FAIL();
  } catch (const EArgumentOutOfRangeException& e) {
    EXPECT_STREQ(e.what(), "Index > 0");
  }
  seq->AddValue(1);
  seq->AddValue(2);
  seq->AddValue(3);
  EXPECT_EQ(ErrorOf([&] { seq->SetString(-1, "x"); }), "Index > 3");
  EXPECT_EQ(ErrorOf([&] { seq->GetValue("k"); }), "Cannot access Values on sequence type. Use Nodes[index] instead.");
  EXPECT_EQ(ErrorOf([&] { seq->AddValue(std::shared_ptr<IYAMLValue>()); }), "cannot add nil to sequence");
}

TEST(YAMLSequence, TypedGettersSettersAndBuilders) {
  auto seq = TYAMLSequence::Create(nullptr);
  EXPECT_TRUE(seq->AddValue(true)->IsBoolean());
  EXPECT_EQ(seq->AddValue(std::int32_t{-7})->GetRawValue(), "-7");
  EXPECT_EQ(seq->AddValue(std::uint64_t{18446744073709551615u})->GetRawValue(), "18446744073709551615");
  EXPECT_EQ(seq->AddValue(1.25)->GetRawValue(), "1.25");
  // The float is widened to double before formatting, so 15 significant digits show its rounding
  // error rather than "1.1".
  EXPECT_EQ(seq->AddValue(1.1f)->GetRawValue(), "1.10000002384186");
  // Currency is a whole number of ten-thousandths: 123450 / 10000 = 12.345.
  EXPECT_EQ(seq->AddCurrencyValue(123450)->GetRawValue(), "12.345");
  EXPECT_TRUE(seq->AddValue("text")->IsString());
  // The explicit tag makes the text "12" an integer; plain "text" above becomes a string.
  EXPECT_EQ(seq->AddValue("12", "!!int")->GetValueType(), TYAMLValueType::vtInteger);
  auto nested = seq->AddSequence();
  auto map = seq->AddMapping("!tagged");
  EXPECT_EQ(map->GetTag(), "!tagged");
  EXPECT_EQ(seq->GetCount(), 10);

  EXPECT_TRUE(seq->GetBool(0));
  EXPECT_EQ(seq->GetInt(1), -7);
  EXPECT_EQ(seq->GetULong(2), 18446744073709551615u);
  // The stored number has all 64 bits set, which reads as -1 when taken as signed.
  EXPECT_EQ(seq->GetLong(2), -1);
  EXPECT_EQ(seq->GetFloat(3), 1.25);
  EXPECT_EQ(seq->GetCurrency(5), 123450);
  EXPECT_EQ(seq->GetString(6), "text");
  EXPECT_EQ(seq->GetArray(8), nested);
  EXPECT_EQ(seq->GetObj(9), map);
  EXPECT_EQ(ErrorOf([&] { seq->GetBool(6); }), "Value is not a boolean");

  // The boolean at index 0 is replaced by a new integer node, which gets the sequence as its
  // parent.
  seq->SetInt(0, 42);
  EXPECT_TRUE(seq->GetItem(0)->IsInteger());
  EXPECT_EQ(seq->GetItem(0)->GetParent(), seq);
  seq->SetBool(1, false);
  EXPECT_EQ(seq->GetItem(1)->GetRawValue(), "false");
  seq->SetFloat(2, 0.5);
  EXPECT_EQ(seq->GetItem(2)->GetRawValue(), "0.5");
  // The whole part counts days from 1899-12-30 and the fraction is the time of day: 0.4375 * 24 =
  // 10.5 hours.
  seq->SetUtcDateTime(3, 45306.4375);  // 2024-01-15 10:30
  EXPECT_EQ(seq->GetItem(3)->GetRawValue(), "2024-01-15T10:30:00Z");
  auto other = TYAMLMapping::Create(nullptr);
  seq->SetObject(4, other);
  EXPECT_EQ(seq->GetItem(4), other);
  EXPECT_EQ(other->GetParent(), nullptr);  // stored as it is
  EXPECT_EQ(seq->GetNodes(4), other);

  seq->AddComment("about");
  EXPECT_TRUE(seq->GetHasComments());
  // Clear removes the comments together with the items.
  seq->Clear();
  EXPECT_EQ(seq->GetCount(), 0);
  EXPECT_FALSE(seq->GetHasComments());
}

TEST(YAMLSet, RefusesDuplicateTextsIgnoringCase) {
  auto set = TYAMLSet::Create(nullptr);
  auto a = set->AddValue("a");
  auto upper = set->AddValue("A");
  EXPECT_EQ(set->GetCount(), 1);
  EXPECT_EQ(upper->GetRawValue(), "A");  // built and returned even though not added
  set->AddValue(std::shared_ptr<IYAMLValue>());  // ignored
  // An empty mapping has empty text, which is not yet in the set, so it is added; the count below
  // is therefore "a" plus this one.
  set->AddMapping();
  set->AddSequence();  // a second empty text
  EXPECT_EQ(set->GetCount(), 2);
  EXPECT_TRUE(set->IsSet());
  // A set does not pass as a sequence, although it can still be used as a collection.
  EXPECT_THROW(set->AsSequence(), EYAMLException);
  EXPECT_EQ(set->AsSet(), set);
  EXPECT_NE(set->AsCollection(), nullptr);
  set->Clear();
  // "a" is accepted again only if Clear also forgot the texts used to detect duplicates.
  set->AddValue("a");
  EXPECT_EQ(set->GetCount(), 1);
}

TEST(YAMLMapping, KeepsFirstInsertionOrder) {
  auto map = TYAMLMapping::Create(nullptr);
  map->AddOrSetValue("a", 1);
  map->AddOrSetValue("b", 2);
  map->AddOrSetValue("c", 3);
  // Replacing a value keeps the key's place, here index 1, and may change its type from integer to
  // string.
  map->AddOrSetValue("b", "two");
  ASSERT_EQ(map->GetCount(), 3);
  EXPECT_EQ(map->GetKey(0), "a");
  EXPECT_EQ(map->GetKey(1), "b");
  EXPECT_EQ(map->GetKey(2), "c");
  EXPECT_EQ(map->GetValue("b")->AsString(), "two");
  EXPECT_FALSE(map->ContainsKey("B"));  // keys are exact

  // Past the size where the look-up index takes over, order and replacement still hold.
  for (int i = 0; i < 100; ++i) map->AddOrSetValue("k" + std::to_string(i), i);
  map->AddOrSetValue("k7", 700);
  EXPECT_EQ(map->GetCount(), 103);
  // Three keys came first, so "k7" sits at 3 + 7 = 10, and setting it again did not move it.
  EXPECT_EQ(map->GetKey(10), "k7");
  EXPECT_EQ(map->GetObjectInt("k7"), 700);
  EXPECT_TRUE(map->Contains("k99"));
  map->Clear();
  EXPECT_EQ(map->GetCount(), 0);
  // The index has to be emptied along with the entries, or a look-up would still find old keys.
  EXPECT_FALSE(map->Contains("a"));
  map->AddOrSetValue("a", 1);
  EXPECT_TRUE(map->Contains("a"));
}

TEST(YAMLMapping, MissingKeys) {
  auto map = TYAMLMapping::Create(nullptr);
  // GetValue does not add the key. It returns a null value with the mapping as parent, while
  // TryGetValue below gives one without a parent.
  auto missing = map->GetValue("x");
  EXPECT_TRUE(missing->IsNull());
  EXPECT_EQ(missing->GetParent(), map);
  EXPECT_FALSE(map->Contains("x"));
  std::shared_ptr<IYAMLValue> out;
  EXPECT_FALSE(map->TryGetValue("x", out));
  EXPECT_TRUE(out->IsNull());
  EXPECT_EQ(out->GetParent(), nullptr);

  // Typed getters add the missing key with a default of their own kind.
  EXPECT_EQ(map->GetObjectInt("n"), 0);
  EXPECT_TRUE(map->GetValue("n")->IsInteger());
  EXPECT_EQ(map->GetObjectString("s"), "");
  EXPECT_FALSE(map->GetObjectBool("b"));
  EXPECT_EQ(map->GetObjectFloat("f"), 0.0);
  EXPECT_EQ(map->GetObjectCurrency("c"), 0);
  // The date default is the day number of the year 100, far before day 0, not zero.
  EXPECT_EQ(map->GetObjectUtcDateTime("d"), -657434.0);
  EXPECT_EQ(map->GetValue("d")->GetRawValue(), "0100-01-01T00:00:00Z");
  EXPECT_EQ(map->GetArray("seq")->GetCount(), 0);
  EXPECT_TRUE(map->GetObj("obj")->IsMapping());
  // n, s, b, f, c, d, seq and obj were added by their getters; "x" was only looked up and is not
  // counted.
  EXPECT_EQ(map->GetCount(), 8);
  // The default is only for a missing key: "n" now holds an integer and is not converted.
  EXPECT_EQ(ErrorOf([&] { map->GetObjectBool("n"); }), "Value is not a boolean");
  EXPECT_EQ(ErrorOf([&] { map->GetNodes(0); }), "Cannot access Nodes on mapping type. Use Values[\"key\"] instead.");
}

TEST(YAMLMapping, SettersAndTaggedBuilders) {
  auto map = TYAMLMapping::Create(nullptr);
  map->SetObjectLong("l", -5);
  map->SetObjectULong("u", 7);
  map->SetObjectCurrency("c", 15000);
  map->SetObjectFloat("f", 2.5);
  map->SetObjectBool("b", true);
  map->SetObjectString("s", "x");
  EXPECT_EQ(map->GetObjectLong("l"), -5);
  EXPECT_EQ(map->GetObjectULong("u"), 7u);
  EXPECT_EQ(map->GetValue("c")->GetRawValue(), "1.5");
  // Reading a float as currency scales it: 2.5 * 10000 = 25000.
  EXPECT_EQ(map->GetObjectCurrency("f"), 25000);
  EXPECT_TRUE(map->GetObjectBool("b"));
  // A date-time without a tag of its own is marked as a timestamp.
  auto when = map->AddOrSetDateTimeValue("t", 45306.4375, true);
  EXPECT_EQ(when->GetTag(), "!!timestamp");
  EXPECT_EQ(map->GetObjectUtcDateTime("t"), 45306.4375);
  EXPECT_EQ(map->AddOrSetValue("i", "5", "!!int")->GetValueType(), TYAMLValueType::vtInteger);
  EXPECT_EQ(map->AddOrSetValue("tagged", "v", TYAMLTagInfoFactory::CreateLocalTag("x"))->GetTag(), "!x");
  auto set = map->AddOrSetSet("set");
  EXPECT_EQ(set->GetParent(), map);
  auto seq = TYAMLSequence::Create(nullptr);
  map->SetArray("seq", seq);
  // The mapping holds the very sequence it was given, not a copy.
  EXPECT_EQ(map->GetArray("seq"), seq);
}

TEST(YAMLMapping, MergeCopiesScalarsAndSharesTheRest) {
  auto source = TYAMLMapping::Create(nullptr);
  source->AddOrSetValue("flag", "true", "!!bool");
  source->AddOrSetValue("hex", "0x10", "!!int");
  source->AddOrSetValue("x", 1);
  auto shared = source->AddOrSetSequence("list");
  source->AddOrSetValue("when", "2024-01-15", "!!timestamp");
  auto target = TYAMLMapping::Create(nullptr);
  target->AddOrSetValue("x", 9);
  // Four of the five source keys are added. "x" already exists, so it keeps its 9 and is not
  // counted.
  EXPECT_EQ(target->MergeMapping(source), 4);
  // A copied scalar is rebuilt from its typed value, so its text may change: "true" becomes "True"
  // and "0x10" becomes "16". The tag is kept.
  EXPECT_EQ(target->GetValue("flag")->GetRawValue(), "True");
  EXPECT_EQ(target->GetValue("flag")->GetTag(), "!!bool");
  EXPECT_EQ(target->GetValue("hex")->GetRawValue(), "16");
  EXPECT_EQ(target->GetObjectInt("x"), 9);
  EXPECT_EQ(target->GetValue("list"), shared);
  // The timestamp is not copied like the other scalars: both mappings hold the same node, so a
  // change made through one is seen in the other.
  EXPECT_EQ(target->GetValue("when"), source->GetValue("when"));
  EXPECT_EQ(target->GetKey(0), "x");
  EXPECT_EQ(target->MergeMapping(nullptr), 0);
}

TEST(YAMLCollections, ScalarTagsDoNotTurnCollectionsIntoScalars) {
  // The tag is stored as given, but the node's kind comes from how it was created.
  auto seq = TYAMLSequence::Create(nullptr, "!!str");
  EXPECT_TRUE(seq->IsSequence());
  EXPECT_EQ(seq->GetTag(), "!!str");
}

TEST(YAMLDocument, DefaultsAndRoot) {
  TYAMLDocument empty;
  // A document made without a root still has one, an empty-argument default that is a sequence.
  EXPECT_TRUE(empty.GetIsSequence());
  EXPECT_EQ(empty.GetVersion()->ToString(), "1.2");
  EXPECT_TRUE(empty.GetTagDirectives().empty());
  EXPECT_EQ(empty.GetOptions()->GetIndentSize(), 2);

  auto root = TYAMLMapping::Create(nullptr);
  std::vector<std::shared_ptr<IYAMLTagDirective>> directives{std::make_shared<TYAMLTagDirective>("!e!", "tag:e,2000:")};
  TYAMLDocument doc(root, directives, TYAMLVersionDirective::YAML_1_1());
  EXPECT_TRUE(doc.GetIsMapping());
  EXPECT_EQ(doc.AsMapping(), root);
  // Asking for the wrong kind of root throws instead of returning null.
  EXPECT_THROW(doc.AsSequence(), EYAMLException);
  EXPECT_EQ(doc.GetVersion()->ToString(), "1.1");
  ASSERT_EQ(doc.GetTagDirectives().size(), 1u);
  EXPECT_EQ(doc.GetTagDirectives()[0]->ToString(), "!e! tag:e,2000:");
  EXPECT_EQ(doc.GetTagDirectives()[0]->GetHandle(), "!e!");
  EXPECT_EQ(doc.GetTagDirectives()[0]->GetPrefix(), "tag:e,2000:");

  // In these cases the major numbers must agree and the minor may not exceed the other's: 1.1 fits
  // 1.2, but 1.3 does not, nor does 2.1 fit 1.1.
  EXPECT_TRUE(TYAMLVersionDirective(1, 1).IsCompatible(TYAMLVersionDirective::YAML_1_2()));
  EXPECT_FALSE(TYAMLVersionDirective(1, 3).IsCompatible(TYAMLVersionDirective::YAML_1_2()));
  EXPECT_FALSE(TYAMLVersionDirective(2, 1).IsCompatible(TYAMLVersionDirective::YAML_1_1()));
}

TEST(YAMLOptions, SettersKeepRangesAndCloneCopies) {
  TYAMLEmitOptions options;
  // Values below the minimum are raised to it without an error: an indent of 0 becomes 1, and a
  // line length of 40 becomes 80.
  options.SetIndentSize(0);
  EXPECT_EQ(options.GetIndentSize(), 1);
  options.SetMaxLineLength(40);
  EXPECT_EQ(options.GetMaxLineLength(), 80);
  options.SetMaxLineLength(120);
  options.SetFormat(TYAMLOutputFormat::yofMixed);
  options.SetEncoding(TYAMLTextEncoding::UTF16LE);
  options.SetBlockChompingIndicator(TYAMLBlockChompingIndicator::bciKeep);
  // The clone must carry over every option set above; an option added to the class needs copying
  // too, or it would fall back to its default here.
  auto copy = options.Clone();
  EXPECT_EQ(copy->GetMaxLineLength(), 120);
  EXPECT_EQ(copy->GetFormat(), TYAMLOutputFormat::yofMixed);
  EXPECT_EQ(copy->GetEncoding(), TYAMLTextEncoding::UTF16LE);
  EXPECT_EQ(copy->GetBlockChompingIndicator(), TYAMLBlockChompingIndicator::bciKeep);
  EXPECT_TRUE(copy->GetEmitTags());
  EXPECT_TRUE(copy->GetPrettyPrint());
  EXPECT_FALSE(copy->GetQuoteStrings());

  TYAMLParserOptions parser;
  EXPECT_EQ(parser.GetDuplicateKeyBehavior(), TYAMLDuplicateKeyBehavior::dkOverwrite);
  EXPECT_FALSE(parser.GetJSONMode());
}

}  // namespace
}  // namespace quillon::yaml

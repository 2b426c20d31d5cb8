// Each filter kind on its own (over directory entries built by hand where the file system
// cannot be set up, such as creation times) and through a refresh, and the filter registry.
#include "core/variables/filesets/fileset_filters.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "core/base/variant.h"
#include "core/expr/time_zone_pin.h"
#include "core/utils/regular_expression.h"
#include "core/variables/filesets/fake_action.h"
#include "core/variables/filesets/fileset_filter_list.h"
#include "core/variables/filesets/fileset_test_tree.h"
#include "core/variables/filesets/packed_file_time.h"
#include "platform/filesystem/file_system.h"

namespace quillon {
namespace {

using testing::FakeAction;

// Fields not given here keep the record's defaults; tests that need times set them on the returned
// entry.
TFileSetSearchRec Entry(std::string name, int64_t size = 0, uint32_t attr = 0) {
  TFileSetSearchRec entry;
  entry.Name = std::move(name);
  entry.Size = size;
  entry.Attr = attr;
  return entry;
}

class FileSetFilters : public ::testing::Test {
 protected:
  testing::FileSetContainer container_;
  testing::TempFolder folder_;
};

TEST_F(FileSetFilters, ContainsReadsTheFileUnlessTheTextIsEmpty) {
  folder_.Write("hello.txt", "Say Hello World");
  folder_.Write("other.txt", "nothing here");
  struct Row {
    const char* compare;
    bool caseSensitive;
    bool hello, other;
  } rows[] = {{"hello", false, true, false}, {"hello", true, false, false}, {"Hello", true, true, false},
              {"", true, true, true}};
  for (const Row& row : rows) {
    TKWFileSetFilterContains filter;
    filter.SetCompareText(row.compare);
    filter.SetCaseSensitive(row.caseSensitive);
    // Prepare runs after the setters and before matching, and again whenever the text changes,
    // since it is the step that settles the text to search for.
    ASSERT_TRUE(filter.Prepare(nullptr));
    const std::string dir = folder_.Path() + "/";
    // TestMatch gets the directory with its trailing slash and the bare name in the entry;
    // together they form the path of the file to read.
    EXPECT_EQ(filter.TestMatch(Entry("hello.txt"), dir), row.hello) << row.compare;
    EXPECT_EQ(filter.TestMatch(Entry("other.txt"), dir), row.other) << row.compare;
  }
  TKWFileSetFilterContains filter;
  ASSERT_TRUE(filter.Prepare(nullptr));
  EXPECT_TRUE(filter.TestMatch(Entry("missing.txt"), folder_.Path() + "/"));  // never read
  filter.SetCompareText("x");
  ASSERT_TRUE(filter.Prepare(nullptr));
  // With a text to look for, a file that cannot be opened raises an error and is not taken as "no
  // match".
  EXPECT_THROW(filter.TestMatch(Entry("missing.txt"), folder_.Path() + "/"), EStreamError);
  // A directory is turned down without being opened, so no error is raised even though a search
  // text is set.
  EXPECT_FALSE(filter.TestMatch(Entry(".", 0, TFileSetSearchRec::kDirectory), folder_.Path() + "/"));
}

TEST_F(FileSetFilters, PathContainsAsTextAndAsExpression) {
  struct Row {
    const char* compare;
    bool caseSensitive, isRegExp;
    bool expected;
  } rows[] = {
      {"/Sub/", false, false, true},  {"/Sub/", true, false, false},   {"/sub/", true, false, true},
      {"sub/.*\\.TXT$", false, true, true}, {"sub/.*\\.TXT$", true, true, false}, {"^/data", true, true, true},
      {"", true, true, true},
  };
  for (const Row& row : rows) {
    TKWFileSetFilterPathContains filter;
    filter.SetCompareText(row.compare);
    filter.SetCaseSensitive(row.caseSensitive);
    filter.SetIsRegExp(row.isRegExp);
    ASSERT_TRUE(filter.Prepare(nullptr));
    // The text is looked for in directory plus name, here "/data/sub/b.txt". That is why
    // "sub/.*\.TXT$" can match up to the extension when case is ignored.
    EXPECT_EQ(filter.TestMatch(Entry("b.txt"), "/data/sub/"), row.expected) << row.compare;
  }
  TKWFileSetFilterPathContains invalid;
  invalid.SetCompareText("(unclosed");
  invalid.SetIsRegExp(true);
  // A malformed expression does not show in Prepare, which still answers true; the error comes
  // with the first TestMatch.
  ASSERT_TRUE(invalid.Prepare(nullptr));
  EXPECT_THROW(invalid.TestMatch(Entry("b.txt"), "/data/"), ERegularExpressionError);
}

TEST_F(FileSetFilters, AttributesByPosition) {
  TKWFileSetFilterAttribs filter;
  EXPECT_EQ(filter.GetAttribs(), "....");
  // The four positions are read-only, system, hidden and archive. A capital demands the attribute,
  // a small letter demands its absence and a dot accepts both, so "rH" means hidden but not
  // read-only.
  filter.SetAttribs("rH");
  EXPECT_EQ(filter.GetAttribs(), "r.H.");
  const uint32_t ro = TFileSetSearchRec::kReadOnly, hidden = TFileSetSearchRec::kHidden;
  EXPECT_TRUE(filter.TestMatch(Entry(".h", 0, hidden), ""));
  EXPECT_FALSE(filter.TestMatch(Entry(".h", 0, hidden | ro), ""));
  EXPECT_FALSE(filter.TestMatch(Entry("v", 0, 0), ""));
  filter.SetAttribs("xRr?a");  // a later letter for a position wins; others are ignored
  // Traced: x is ignored, R sets the first place, r replaces it, ? is ignored and a sets the
  // fourth, which leaves "r..a".
  EXPECT_EQ(filter.GetAttribs(), "r..a");
  EXPECT_TRUE(filter.TestMatch(Entry("v", 0, 0), ""));
}

TEST_F(FileSetFilters, AttributesFromTheFileSystem) {
  testing::MakeTree(folder_);
  // System and archive are the flags the file-system layer keeps with the file.
  using namespace file_attributes;
  const int error = LocalFileSystem().SetAttributes(folder_ / "a.txt", kReadOnly | kSystem | kArchive);
  // The flags are stored as user extended attributes, so a file system without them cannot run
  // this test. Any other error is a failure.
  if (error == ENOTSUP) GTEST_SKIP() << "no user extended attributes here";
  ASSERT_EQ(error, 0);
  auto fileSet = testing::NewFileSet(folder_.Path());
  testing::AddPattern(*fileSet->GetPatternList(), "*.txt");
  auto filter = std::dynamic_pointer_cast<IKWFileSetFilterAttribs>(fileSet->GetFilterList()->AddFileSetFilter(
      TCoreIoC::Resolve<IKWFileSetFilterRegistry>()->CreateFilter("attributes")));
  ASSERT_TRUE(filter);
  // a.txt carries read-only, system and archive, and .hidden.txt is hidden by its name. "r.h."
  // therefore selects nothing: the first fails on r and the second on h.
  for (const auto& [attribs, expected] : std::vector<std::pair<std::string, std::string>>{
           {"R...", "a.txt"}, {"r.h.", ""}, {"..H.", ".hidden.txt"}, {"..h.", "a.txt"}, {".S.A", "a.txt"},
           {"...a", ".hidden.txt"}, {".s..", ".hidden.txt"}}) {
    filter->SetAttribs(attribs);
    fileSet->RefreshFileSet(nullptr);
    std::string names;
    // Names are joined without a separator, so an additional match would lengthen the text and
    // fail the comparison.
    for (const std::string& n : testing::Relative(testing::Names(*fileSet), folder_.Path())) names += n;
    EXPECT_EQ(names, expected) << attribs;
  }
}

TEST_F(FileSetFilters, DateBoundsAreInclusiveWithGranularity) {
  testing_support::TimeZone utc("UTC");  // packed file times are local
  const TDateTime d = EncodeDateTime(2021, 3, 4, 10, 0, 0, 0);
  const int64_t unixD = DateTimeToUnix(d);
  // Granularity widens the bound in seconds and the edge still counts: with swBefore and 60, a
  // file 60 seconds after d passes and one at 62 does not. With 0, swAfter and swEqual still
  // accept d itself.
  struct Row {
    TFilterWhen when;
    uint32_t granularity;
    int64_t offset;  // seconds from d
    bool expected;
  } rows[] = {
      {swBefore, 60, 60, true},  {swBefore, 60, 62, false}, {swBefore, 0, -2, true},  {swBefore, 0, 2, false},
      {swAfter, 0, 0, true},     {swAfter, 0, -2, false},   {swAfter, 60, -60, true}, {swEqual, 60, 60, true},
      {swEqual, 60, -62, false}, {swEqual, 0, 0, true},     {TFilterWhen(3), 60, 0, false},
  };
  for (const Row& row : rows) {
    TKWFileSetFilterDate filter;
    filter.SetTheDateTime(d);
    filter.SetGranularity(row.granularity);
    filter.SetFileDateAttrib(daModified);
    if (row.when <= swEqual) filter.SetWhen(row.when);
    ASSERT_TRUE(filter.Prepare(nullptr));
    TFileSetSearchRec entry = Entry("f");
    entry.Time = PackFileTime(unixD + row.offset);
    // The last row holds a value past swEqual. The setter must throw and leave the default
    // swBefore in place, so there is nothing to match and the row ends here.
    if (row.when > swEqual) {
      EXPECT_THROW(filter.SetWhen(row.when), ERangeError);
      EXPECT_EQ(filter.GetWhen(), swBefore);
      continue;
    }
    EXPECT_EQ(filter.TestMatch(entry, ""), row.expected) << int(row.when) << " " << row.offset;
  }
}

TEST_F(FileSetFilters, CreationAndAccessTimes) {
  testing_support::TimeZone utc("UTC");  // packed file times are local
  const TDateTime d = EncodeDateTime(2021, 3, 4, 10, 0, 0, 0);
  TFileSetSearchRec entry = Entry("f");
  entry.HasCreationTime = true;
  entry.CreationTimeUtc = DateTimeToUnix(d) - 3600;
  entry.LastAccessTimeUtc = DateTimeToUnix(d) + 3600;
  TKWFileSetFilterDate filter;
  filter.SetTheDateTime(d);
  filter.SetWhen(swBefore);
  ASSERT_TRUE(filter.Prepare(nullptr));
  EXPECT_TRUE(filter.TestMatch(entry, ""));  // created an hour before
  // The attribute is changed without another Prepare and counts at the next match: the access time
  // lies an hour after d, so "before" fails now.
  filter.SetFileDateAttrib(daAccessed);
  EXPECT_FALSE(filter.TestMatch(entry, ""));
  // A file system without creation times: the date counts as -1 days, before anything.
  entry.HasCreationTime = false;
  filter.SetFileDateAttrib(daCreated);
  filter.SetWhen(swAfter);
  EXPECT_FALSE(filter.TestMatch(entry, ""));
}

TEST_F(FileSetFilters, DatePreparationThroughTheAction) {
  const TDateTime build = EncodeDateTime(2022, 1, 2, 3, 4, 6, 0);
  struct Row {
    const char* text;
    bool ok;
    TDateTime expanded;
    const char* message;  // "" for none
    TStatusTag tag;
  } rows[] = {
      {" %BUILDTIME% ", true, build, "", TStatusTag::Information},
      {"$(BuildTime)", true, build, "", TStatusTag::Information},
      {"%TEXTVAR%", true, EncodeDateTime(2020, 5, 6, 0, 0, 0, 0), "Date filter using date: ", TStatusTag::Information},
      {"", true, 0, "", TStatusTag::Information},
      {"not a date", false, 0, "Error converting string to date/time: ", TStatusTag::Error},
  };
  for (const Row& row : rows) {
    auto action = std::make_shared<FakeAction>();
    // BUILDTIME and BuildTime hold real dates, while TEXTVAR holds text. This decides whether the
    // filter takes the variable's value directly or has its text expanded and parsed.
    action->variables = {{"BUILDTIME", TVariant::FromDate(build)}, {"BuildTime", TVariant::FromDate(build)},
                         {"TEXTVAR", TVariant("2020-05-06")}};
    // The expansion is written with DateTimeToStr, so the row does not rely on one fixed date
    // format.
    action->texts = {{"%TEXTVAR%", DateTimeToStr(EncodeDateTime(2020, 5, 6, 0, 0, 0, 0))}};
    TKWFileSetFilterDate filter;
    filter.SetTheDateTimeAsStr(row.text);
    EXPECT_EQ(filter.Prepare(action), row.ok) << row.text;
    EXPECT_DOUBLE_EQ(filter.ExpandedDateTime(), row.expanded) << row.text;
    if (*row.message) {
      ASSERT_EQ(action->messages.size(), 1u) << row.text;
      // rfind from position 0 tests for a prefix; the rest of the message depends on the date or
      // the error.
      EXPECT_EQ(action->messages[0].first.rfind(row.message, 0), 0u) << action->messages[0].first;
      EXPECT_EQ(action->messages[0].second, row.tag);
    } else {
      EXPECT_TRUE(action->messages.empty()) << row.text;
    }
    if (row.expanded == build) {
      EXPECT_TRUE(action->expansions.empty()) << "a date variable is used as it is";
    } else {
      // The other rows are expanded exactly once and may be blank: the empty text prepares without
      // a message and gives date 0.
      ASSERT_EQ(action->expansions.size(), 1u);
      EXPECT_EQ(action->expansions[0].PropertyName, "Date/Time as string");
      EXPECT_FALSE(action->expansions[0].FailIfBlank);
    }
  }
}

TEST_F(FileSetFilters, SizeInUnits) {
  struct Row {
    TSizeCompare compare;
    TFileSizeUnits units;
    uint32_t size;
    int64_t bytes;
    bool expected;
  } rows[] = {
      {scEqual, fsuKBs, 1, 1024, true},       {scEqual, fsuKBs, 1, 1500, false},
      {scLess, fsuKBs, 2, 1500, true},        {scMore, fsuKBs, 1, 1500, true},
      {scLess, fsuBytes, 10, 10, false},      {scMore, fsuMBs, 0, 1, true},
      {scEqual, fsuGBs, 2, 2LL << 30, true},  {scLess, fsuGBs, 1, (1LL << 30) - 1, true},
  };
  // Sizes are compared in bytes, not in whole units: 1500 bytes are more than 1 KB and not equal
  // to it, though 1500 / 1024 rounds down to 1. The 2 GB row, 2147483648 bytes, no longer fits a
  // signed 32-bit number. This filter matches without Prepare.
  for (const Row& row : rows) {
    TKWFileSetFilterSize filter;
    filter.SetCompareBy(row.compare);
    filter.SetUnits(row.units);
    filter.SetSize(row.size);
    EXPECT_EQ(filter.TestMatch(Entry("f", row.bytes), ""), row.expected) << row.bytes;
  }
  TKWFileSetFilterSize filter;
  // Values outside the enumerations, here one past the last unit and one below zero, are refused
  // by the setters themselves.
  EXPECT_THROW(filter.SetUnits(TFileSizeUnits(4)), ERangeError);
  EXPECT_THROW(filter.SetCompareBy(TSizeCompare(-1)), ERangeError);
}

TEST_F(FileSetFilters, ExpansionNamesOfTheTextFilters) {
  auto action = std::make_shared<FakeAction>();
  action->texts = {{"%X%", "hello"}};
  TKWFileSetFilterPathContains path;
  path.SetCompareText("%X%");
  EXPECT_TRUE(path.Prepare(action));
  // Matching uses the expanded text: "%X%" has become "hello", which is in "/d/hello.txt" but not
  // in "/d/bye.txt".
  EXPECT_TRUE(path.TestMatch(Entry("hello.txt"), "/d/"));
  EXPECT_FALSE(path.TestMatch(Entry("bye.txt"), "/d/"));
  TKWFileSetFilterContains contains;
  contains.SetCompareText("%BAD%");
  action->failures = {{"%BAD%", "no such variable"}};
  EXPECT_FALSE(contains.Prepare(action));
  // One expansion from each filter. Both report the same property name, the path filter included,
  // so an error message does not tell the two apart.
  ASSERT_EQ(action->expansions.size(), 2u);
  for (const auto& e : action->expansions) {
    EXPECT_EQ(e.PropertyName, "FilterContains, Search Text");
    EXPECT_FALSE(e.FailIfBlank);
  }
}

TEST_F(FileSetFilters, RegistryMakesFiltersByTypeNameInAnyCase) {
  auto registry = TCoreIoC::Resolve<IKWFileSetFilterRegistry>();
  EXPECT_EQ(registry, TCoreFileSets::FilterRegistry());
  std::vector<TFileSetFilterType> types;
  registry->GetFilterTypes(types);
  std::vector<std::string> names;
  for (const auto& t : types) names.push_back(t.TypeName);
  // The types are listed in a fixed order, which this comparison pins down along with the names.
  EXPECT_EQ(names, (std::vector<std::string>{"Contains", "Path Contains", "Attributes", "Date/Time", "Size"}));
  // The first class under a name keeps it.
  registry->RegisterFilterClass(TKWFileSetFilterSize::StaticClass());
  registry->GetFilterTypes(types);
  // types still held five entries before this call, so a count of 5 shows that the vector is
  // replaced, not appended to, and that the second registration of Size added nothing.
  EXPECT_EQ(types.size(), 5u);

  TKWFileSetFilterList list;
  auto size = list.AddFilter("size");
  ASSERT_TRUE(size);
  EXPECT_EQ(size->GetTypeName_(), "Size");
  EXPECT_EQ(size->GetFilterInfo(), "Select files that are of a certain size");
  EXPECT_TRUE(std::dynamic_pointer_cast<IKWFileSetFilterSize>(size));
  // An unknown type gives null and is not added, so the count below stays at 1.
  EXPECT_EQ(list.AddFilter("Bogus"), nullptr);
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.IndexOf(size), 0);
  EXPECT_EQ(list.GetFileSetFilter(1), nullptr);
  // Index 3 is past the end and is ignored; index 0 then removes the one filter.
  list.Delete(3);
  list.Delete(0);
  EXPECT_EQ(list.GetCount(), 0);

  EXPECT_EQ(registry->GetFilterFrameClass("Size"), nullptr);
  // The filter is looked up by its type name, in any case. The date filter's class serves as the
  // frame here because the registry merely hands back the class it was given.
  registry->RegisterFilterFrame(TKWFileSetFilterSize::StaticClass(), TKWFileSetFilterDate::StaticClass());
  EXPECT_EQ(registry->GetFilterFrameClass("SIZE"), &TKWFileSetFilterDate::StaticClass());
}

}  // namespace
}  // namespace quillon

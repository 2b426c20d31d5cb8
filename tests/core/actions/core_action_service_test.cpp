/*
 * Tests the service that registers action types, sorts them into categories, gives them image
 * slots and tells notifiers about changes. Each test builds its own service, so categories, images
 * and notifiers start fresh, while classes entered in TSerializationRegistry stay there for the
 * whole process. Types go in through the registration calls and are read back as a category
 * layout, by name, class or key, or from the log of a recording notifier. Order matters: the
 * current package has to be set before the registration it applies to, and a notifier hears only
 * changes made after it was added unless it asks for a replay.
 */
#include "core/actions/core_action_service.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/actions/base_action.h"
#include "core/base/reflection/class_builder.h"
#include "core/serialization/serializable_object.h"
#include "core/serialization/serialization_registry.h"

namespace quillon {
namespace {

// Action-like classes: each answers the class-level questions the registry asks. Their names
// are used by no engine class, so the process-wide serialization registry can hold them.
#define REGISTRY_TEST_ACTION(Name, DisplayName, Keywords)            \
  class Name : public TSerializableObject {                          \
    QUILLON_CLASS(Name, TSerializableObject)                         \
   public:                                                           \
    static std::string GetActionName() { return DisplayName; }       \
    static std::string GetActionKeywords() { return Keywords; }      \
    static std::string GetCopyRight() { return {}; }                 \
  };                                                                 \
  QUILLON_IMPLEMENT_CLASS(Name) {}

// The arguments are the class name, the display name and the keywords. The macro ends with the
// body of the class implementation, so its uses take no semicolon.
REGISTRY_TEST_ACTION(TRegSvcComment, "Comment", "note remark")
REGISTRY_TEST_ACTION(TRegSvcGroup, "Group", "block")
REGISTRY_TEST_ACTION(TRegSvcWhile, "While Loop", "loop repeat")
REGISTRY_TEST_ACTION(TRegSvcZip, "Zip Files", "archive")
REGISTRY_TEST_ACTION(TRegSvcUnzip, "Unzip Files", "archive")
REGISTRY_TEST_ACTION(TRegSvcCustomA, "Custom A", "")
REGISTRY_TEST_ACTION(TRegSvcCustomB, "Custom B", "")
REGISTRY_TEST_ACTION(TRegSvcCustomC, "Custom C", "")

#undef REGISTRY_TEST_ACTION

// A real action type, for the operations that set an action's own state.
class TRegSvcImageAction : public TKWAction {
  // Derives from TKWAction, unlike the classes above, because UpdateActionImage needs an action
  // object whose image index can be set and read.
  QUILLON_ACTION(TRegSvcImageAction, TKWAction)
 public:
  static std::string GetActionName() { return "Image Action"; }
};
QUILLON_IMPLEMENT_CLASS(TRegSvcImageAction) {}

TKWActionClass Comment() { return ActionClassOf<TRegSvcComment>(); }
TKWActionClass Group() { return ActionClassOf<TRegSvcGroup>(); }
TKWActionClass While() { return ActionClassOf<TRegSvcWhile>(); }
TKWActionClass Zip() { return ActionClassOf<TRegSvcZip>(); }
TKWActionClass Unzip() { return ActionClassOf<TRegSvcUnzip>(); }

// Only the size is set and nothing is drawn, since the tests tell accepted pictures from refused
// ones by width and height alone.
TBitmap Picture(int width, int height) {
  TBitmap bitmap;
  bitmap.SetSize(width, height);
  return bitmap;
}

// "Category: Class, Class | Category: ..." in the order the editors see.
std::string Layout(const ICoreActionServiceEx& service) {
  // The separator goes in only when text is already there, so no categories give an empty string.
  // Class names are set apart by blanks: Zip and then Unzip under Files read "Files: TRegSvcZip
  // TRegSvcUnzip".
  std::string text;
  for (const auto& category : service.GetCategories()) {
    if (!text.empty()) text += " | ";
    text += category->GetName() + ":";
    for (const auto& info : category->GetActions()) text += " " + info->GetActionClassName();
  }
  return text;
}

// Writes down every call, in order.
class TRecordingNotifier final : public IActionRegistrationNotifier {
 public:
  void BeginBatch() override { log.push_back("BeginBatch"); }
  void BeginUpdate() override { log.push_back("BeginUpdate"); }
  // The entry is logged before the throw, so a failing listener's log still shows which type it
  // was told about.
  void ActionTypeAdded(const TKWActionTypeData& actionType) override {
    log.push_back("Added " + actionType.Name());
    if (failOnAdd) throw std::runtime_error("listener failed");
  }
  // Logs the ID exactly as it is handed over, so tests can see its letter case and whether it was
  // empty.
  void ActionTypeRemoved(const std::string& customActionId) override { log.push_back("Removed " + customActionId); }
  void EndUpdate() override { log.push_back("EndUpdate"); }
  void EndBatch() override { log.push_back("EndBatch"); }

  std::vector<std::string> log;
  bool failOnAdd = false;
};

using Log = std::vector<std::string>;

// Fills in a complete record that differs only by class, name and ID. The bitmap stays empty, so
// the type gets no image slot unless the test adds a picture.
TCustomActionRegoRec CustomType(const TKWActionClass& cls, std::string name, std::string id) {
  TCustomActionRegoRec record;
  record.Name = std::move(name);
  record.Category = "Packages";
  record.Package = "MyPackage.action";
  record.ActionClass = cls;
  record.CustomActionID = std::move(id);
  // Reads record.Name because the name parameter has already been moved from. "Custom A" becomes
  // "regsvc.custom a", so types that share a class still get different serialize names as long as
  // their display names differ.
  record.SerializeAs = "regsvc." + LowerAscii(record.Name);
  record.SearchKeyWords = "custom";
  return record;
}

// Each row lists registrations in call order and the layout they must lead to. Merging ignores
// case but sorting does not: in the third row 'A' (65) and 'Z' (90) come before 'a' (97), so
// "Zebra" stands ahead of "archives". In the last row the second registration of Comment is
// dropped completely, so no "Flow Control" category appears.
TEST(CoreActionService, CategoriesMergeIgnoringCaseAndSortByOrdinalSpelling) {
  struct Case {
    const char* title;
    std::vector<std::pair<std::string, TKWActionClass>> registrations;
    std::string layout;
  };
  const Case cases[] = {
      {"a category met again in lower case is the same category",
       {{"Misc", Comment()}, {"Flow Control", Group()}, {"flow control", While()}},
       "Flow Control: TRegSvcGroup TRegSvcWhile | Misc: TRegSvcComment"},
      {"the spelling first seen stays",
       {{"flow control", Group()}, {"FLOW CONTROL", While()}},
       "flow control: TRegSvcGroup TRegSvcWhile"},
      {"upper-case letters sort before lower-case ones",
       {{"archives", Zip()}, {"Zebra", Comment()}, {"Apple", Group()}},
       "Apple: TRegSvcGroup | Zebra: TRegSvcComment | archives: TRegSvcZip"},
      {"types keep their registration order inside a category",
       {{"Files", Zip()}, {"Files", Unzip()}, {"Files", Comment()}},
       "Files: TRegSvcZip TRegSvcUnzip TRegSvcComment"},
      {"a class registered twice keeps its first registration",
       {{"Misc", Comment()}, {"Flow Control", Comment()}, {"Misc", Group()}},
       "Misc: TRegSvcComment TRegSvcGroup"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // A new service for each row, since a class that is already registered would be ignored and
    // rows reuse the same classes.
    TCoreActionService service(TActionServiceHost{});
    for (const auto& [category, cls] : c.registrations) service.RegisterActionType(category, cls);
    EXPECT_EQ(Layout(service), c.layout);
  }
}

// The current package applies to each registration that follows until it is changed, so Zip
// records "KWFile" and Unzip the empty name set after it. The type ID of a type registered by
// class stays empty.
TEST(CoreActionService, TypeRecordsWhatTheClassAndTheRegistrySay) {
  TCoreActionService service(TActionServiceHost{});
  service.Internal().SetCurrentPackage("KWFile");
  service.RegisterActionType("Files", Zip(), "ZIPICON");
  service.Internal().SetCurrentPackage("");
  service.RegisterActionType("Files", Unzip());

  const auto categories = service.GetCategories();
  ASSERT_EQ(categories.size(), 1u);
  const auto& actions = categories[0]->GetActions();
  ASSERT_EQ(actions.size(), 2u);
  const IBuildActionInfo& zip = *actions[0];
  EXPECT_TRUE(zip.GetActionClass() == Zip());
  EXPECT_EQ(zip.GetActionClassName(), "TRegSvcZip");
  EXPECT_EQ(zip.GetDisplayName(), "Zip Files");
  EXPECT_EQ(zip.GetCategory(), "Files");
  EXPECT_EQ(zip.GetActionTypeID(), "");
  EXPECT_EQ(zip.GetImageIndex(), -1);  // no icons outside the IDE host
  EXPECT_EQ(zip.GetPackage(), "KWFile");
  EXPECT_EQ(zip.GetKeywords(), "archive");
  EXPECT_EQ(actions[1]->GetPackage(), "");

  // Projects store and re-create registered types by class name.
  EXPECT_EQ(TSerializationRegistry::FindClass("tregsvczip"), &TRegSvcZip::StaticClass());
}

// Display names and keys are separate ways in, and both ignore letter case. A type registered by
// class has its class name as key, while a package-defined one has its ID.
TEST(CoreActionService, LookupsByNameClassAndKey) {
  TCoreActionService service(TActionServiceHost{});
  service.Internal().SetCurrentPackage("Core");
  service.RegisterActionType("Misc", Comment());
  service.Internal().SetCurrentPackage("KWFile");
  service.RegisterActionType("Files", Zip());
  auto custom = CustomType(ActionClassOf<TRegSvcCustomA>(), "Custom A", "{ABC-Def}");
  // The 16 by 16 picture gives this type the first slot after the status images, so the table
  // below can tell a found image from the -1 of a failed lookup.
  custom.Bitmap = Picture(16, 16);
  service.RegisterCustomActionType(custom);
  const IActionServiceInternal& internal = service.Internal();

  EXPECT_TRUE(service.GetActionClassByName("zip FILES") == Zip());
  EXPECT_TRUE(internal.GetActionClassByName("COMMENT") == Comment());
  EXPECT_TRUE(service.GetActionClassByName("custom a") == ActionClassOf<TRegSvcCustomA>());
  EXPECT_FALSE(service.GetActionClassByName("TRegSvcZip"));  // a class name is not a display name
  EXPECT_FALSE(service.GetActionClassByName("Nothing"));

  struct Case {
    std::string key;
    int image;
    std::string package;
    std::string name;
  };
  const Case byKey[] = {
      {"tregsvczip", -1, "KWFile", "Zip Files"},
      {"TREGSVCCOMMENT", -1, "Core", "Comment"},
      {"{abc-def}", kStatusImageCount, "MyPackage.action", "Custom A"},
      {"TRegSvcCustomA", -1, "", ""},  // a package-defined type is keyed by its ID only
      {"Zip Files", -1, "", ""},
      {"", -1, "", ""},
  };
  // Both image lookups are given the same key and must agree. An unknown or empty key is no error:
  // it gives -1 for the image and empty strings for the package and the name.
  for (const Case& c : byKey) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(service.GetImageIndexByTypeID(c.key), c.image);
    EXPECT_EQ(service.GetImageIndexByName(c.key), c.image);
    EXPECT_EQ(internal.GetPackageByTypeID(c.key), c.package);
    EXPECT_EQ(internal.GetActionNameByTypeID(c.key), c.name);
  }
  EXPECT_EQ(internal.GetPackageByName("ZIP FILES"), "KWFile");
  EXPECT_EQ(internal.GetPackageByName("custom a"), "MyPackage.action");
  EXPECT_EQ(internal.GetPackageByName("tregsvczip"), "");
  EXPECT_EQ(service.GetImageIndexByClass(TRegSvcComment::StaticClass()), -1);
  // The custom type does have an image, but it is found only by its ID. Asking by its class gives
  // -1, just as for a class without an icon.
  EXPECT_EQ(service.GetImageIndexByClass(TRegSvcCustomA::StaticClass()), -1);
}

// The package name is stored as given, with path and extension. Changing it later does not touch
// types already registered, so Comment still reports "Core" at the end.
TEST(CoreActionService, CurrentPackageStartsAsCore) {
  TCoreActionService service(TActionServiceHost{});
  EXPECT_EQ(service.Internal().GetCurrentPackage(), "Core");
  service.RegisterActionType("Misc", Comment());
  service.Internal().SetCurrentPackage("/opt/plugins/KWFile.so");
  EXPECT_EQ(service.Internal().GetCurrentPackage(), "/opt/plugins/KWFile.so");
  service.RegisterActionType("Files", Zip());
  EXPECT_EQ(service.Internal().GetPackageByName("Comment"), "Core");
  EXPECT_EQ(service.Internal().GetPackageByName("Zip Files"), "/opt/plugins/KWFile.so");
}

// Replay follows the sorted categories and not the order of registration: Comment was registered
// first, but "Misc" sorts after "Flow Control", so it comes last. The whole replay sits in one
// BeginUpdate and EndUpdate pair, whereas a live registration gets a pair of its own.
TEST(CoreActionService, NotifiersHearChangesAndReplayInCategoryOrder) {
  TCoreActionService service(TActionServiceHost{});
  service.RegisterActionType("Misc", Comment());
  service.RegisterActionType("Flow Control", Group());
  service.RegisterActionType("Flow Control", While());

  auto replayed = std::make_shared<TRecordingNotifier>();
  auto quiet = std::make_shared<TRecordingNotifier>();
  service.Internal().AddNotifier(replayed, true);
  service.Internal().AddNotifier(quiet, false);
  EXPECT_EQ(replayed->log, (Log{"BeginUpdate", "Added Group", "Added While Loop", "Added Comment", "EndUpdate"}));
  EXPECT_TRUE(quiet->log.empty());

  replayed->log.clear();
  service.BeginBatch();
  service.RegisterActionType("Files", Zip());
  service.RegisterActionType("Files", Zip());  // ignored: nobody hears of it
  service.EndBatch();
  const Log expected{"BeginBatch", "BeginUpdate", "Added Zip Files", "EndUpdate", "EndBatch"};
  EXPECT_EQ(replayed->log, expected);
  EXPECT_EQ(quiet->log, expected);

  service.Internal().RemoveNotifier(replayed);
  service.RegisterActionType("Files", Unzip());
  EXPECT_EQ(replayed->log, expected);
  // Outside a batch one registration adds three entries: BeginUpdate, Added and EndUpdate. The log
  // grows from 5 to 8 for the notifier that stayed, while the removed one keeps its 5.
  EXPECT_EQ(quiet->log.size(), expected.size() + 3);
}

// A listener's exception reaches the caller, but only after EndUpdate has been sent, so a listener
// that counts its updates stays balanced.
TEST(CoreActionService, FailingNotifierStillEndsItsUpdate) {
  TCoreActionService service(TActionServiceHost{});
  service.RegisterActionType("Misc", Comment());
  auto failing = std::make_shared<TRecordingNotifier>();
  failing->failOnAdd = true;

  EXPECT_THROW(service.Internal().AddNotifier(failing, true), std::runtime_error);
  EXPECT_EQ(failing->log, (Log{"BeginUpdate", "Added Comment", "EndUpdate"}));

  failing->log.clear();
  // The notifier is still attached although its replay threw, so this registration reaches it and
  // fails in the same way.
  EXPECT_THROW(service.RegisterActionType("Misc", Group()), std::runtime_error);
  EXPECT_EQ(failing->log, (Log{"BeginUpdate", "Added Group", "EndUpdate"}));
  // The type is registered all the same, and projects can still store it.
  EXPECT_TRUE(service.GetActionClassByName("Group") == Group());
  EXPECT_EQ(TSerializationRegistry::FindClass("tregsvcgroup"), &TRegSvcGroup::StaticClass());
}

// Only a picture of exactly 16 by 16 gets a slot. In each other row the registration still
// succeeds with image -1 and the image list stays at the status images, even when the loader
// throws.
TEST(CoreActionService, IconsLoadOnlyThroughTheHostsLoader) {
  struct Case {
    const char* title;
    bool ide;
    std::string resource;
    int width, height;
    bool found;
    bool throws;
    int image;
  };
  const Case cases[] = {
      {"outside the IDE a valid icon is not read", false, "ZIPICON", 16, 16, true, false, -1},
      {"a 16 by 16 icon takes the first slot after the status images", true, "ZIPICON", 16, 16, true, false,
       kStatusImageCount},
      {"a 24 by 24 icon is refused", true, "ZIPICON", 24, 24, true, false, -1},
      {"16 wide but 15 high is refused", true, "ZIPICON", 16, 15, true, false, -1},
      {"a missing resource", true, "ZIPICON", 16, 16, false, false, -1},
      {"a broken resource", true, "ZIPICON", 16, 16, true, true, -1},
      {"no resource name", true, "", 16, 16, true, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Declared before the service because the loader holds a reference to it and must not outlive
    // it.
    std::vector<std::string> asked;
    TActionServiceHost host;
    // Without a loader the host counts as being outside the IDE, so the first row expects no
    // request at all.
    if (c.ide) {
      host.IconLoader = [&](const TKWActionClass& cls, const std::string& resource, TBitmap& icon) {
        asked.push_back(cls.ClassName() + "/" + resource);
        // Checked before found, so this row tests the exception path even though its resource
        // counts as present.
        if (c.throws) throw EInvalidGraphic("Bitmap image is not valid");
        if (c.found) icon = Picture(c.width, c.height);
        return c.found;
      };
    }
    TCoreActionService service(std::move(host));
    service.RegisterActionType("Files", Zip(), c.resource);
    EXPECT_EQ(service.GetImageIndexByClass(TRegSvcZip::StaticClass()), c.image);
    EXPECT_EQ(service.GetImageList().Count(), kStatusImageCount + (c.image >= 0 ? 1 : 0));
    // An empty resource name must not reach the loader. In the remaining IDE rows the loader is
    // asked exactly once, whether or not the icon is accepted.
    const bool asks = c.ide && !c.resource.empty();
    EXPECT_EQ(asked, asks ? std::vector<std::string>{"TRegSvcZip/" + c.resource} : std::vector<std::string>{});
  }
}

// Two icons are loaded so that the expected index cannot be the first free one by chance: Zip
// takes slot 15 and the image action slot 16.
TEST(CoreActionService, UpdateActionImageTakesTheIndexOfTheActionsClass) {
  TActionServiceHost host;
  host.IconLoader = [](const TKWActionClass&, const std::string&, TBitmap& icon) {
    icon = Picture(16, 16);
    return true;
  };
  TCoreActionService service(std::move(host));
  service.RegisterActionType("Files", Zip(), "ZIPICON");
  service.RegisterActionType("Misc", ActionClassOf<TRegSvcImageAction>(), "IMAGEICON");

  auto action = std::make_shared<TRegSvcImageAction>();
  // Starts from 3, which is neither expected result, so the checks prove that the call wrote the
  // index. For the unregistered base class below, it must reset 3 to -1.
  action->SetimageIndex(3);
  service.UpdateActionImage(*action);
  EXPECT_EQ(action->GetImageIndex(), kStatusImageCount + 1);

  // The base class itself was never registered.
  auto plain = std::make_shared<TKWAction>();
  plain->SetimageIndex(3);
  service.UpdateActionImage(*plain);
  EXPECT_EQ(plain->GetImageIndex(), -1);
}

// Status images take indexes 0 to 14, so the first icon of an action type gets 15. A change in
// their number moves the index of each icon that follows.
TEST(CoreActionService, StatusImagesHoldTheFirstSlots) {
  TCoreActionService service(TActionServiceHost{});
  EXPECT_EQ(service.GetImageList().Count(), kStatusImageCount);
  EXPECT_EQ(kStatusImageCount, 15);
  EXPECT_EQ(service.GetStatusImageIndex(aiBuild), 0);
  EXPECT_EQ(service.GetStatusImageIndex(aiStatusErrorIgnored), 5);
  EXPECT_EQ(service.GetStatusImageIndex(aiExecuteCondition), 14);
}

// The refusal must come before anything is stored: afterwards neither the type nor an empty
// "Packages" category may exist.
TEST(CoreActionService, CustomTypeWithoutSerializeAsIsRefused) {
  TCoreActionService service(TActionServiceHost{});
  auto record = CustomType(ActionClassOf<TRegSvcCustomA>(), "Custom A", "{A}");
  record.SerializeAs.clear();
  try {
    service.RegisterCustomActionType(record);
    FAIL() << "no exception";
  } catch (const EKWException& e) {
    EXPECT_STREQ(e.what(), "Action [Custom A] had no serialize as value");
  }
  EXPECT_FALSE(service.GetActionClassByName("Custom A"));
  EXPECT_TRUE(service.GetCategories().empty());
}

// The second type brings another class, name and serialize name, yet its ID alone decides. It is
// dropped without an exception, and the log holds a single update between the batch calls.
TEST(CoreActionService, CustomTypesRegisterUnderTheirIdAndSerializeName) {
  TCoreActionService service(TActionServiceHost{});
  auto notifier = std::make_shared<TRecordingNotifier>();
  service.Internal().AddNotifier(notifier, false);

  service.BeginBatch();
  service.RegisterCustomActionType(CustomType(ActionClassOf<TRegSvcCustomA>(), "Custom A", "{ID-A}"));
  // The same ID in another case is the same type.
  service.RegisterCustomActionType(CustomType(ActionClassOf<TRegSvcCustomB>(), "Custom B", "{id-a}"));
  service.EndBatch();

  EXPECT_EQ(notifier->log, (Log{"BeginBatch", "BeginUpdate", "Added Custom A", "EndUpdate", "EndBatch"}));
  EXPECT_EQ(Layout(service), "Packages: TRegSvcCustomA");
  EXPECT_EQ(TSerializationRegistry::FindClass("regsvc.custom a"), &TRegSvcCustomA::StaticClass());
  const auto info = service.GetCategories()[0]->GetActions()[0];
  EXPECT_EQ(info->GetActionTypeID(), "{ID-A}");
  EXPECT_EQ(info->GetPackage(), "MyPackage.action");
  EXPECT_EQ(info->GetKeywords(), "custom");
  EXPECT_EQ(info->GetImageIndex(), -1);  // no bitmap
}

// A package whose loading was put off registers its types on whichever thread first needs
// one, while other threads go on looking types and icons up.
TEST(CoreActionService, LookupsOnOtherThreadsMeetRegistrationsUnharmed) {
  // All 300 types share one class and one category and differ only by ID, name and serialize name.
  // That keeps the reader's expectations simple: a known ID gives its own name, and there is at
  // most one category.
  TCoreActionService service(TActionServiceHost{});
  constexpr int kTypes = 300;
  std::atomic<int> registered{0};
  std::thread reader([&] {
    while (registered.load() < kTypes) {
      // The reader looks up only indexes below this count. The writer raises it after a
      // registration has returned, so a lookup that misses one of these IDs is a real failure and
      // not bad timing.
      const int known = registered.load();
      for (int i = 0; i < known; ++i) {
        const std::string id = "{RACE-" + std::to_string(i) + "}";
        EXPECT_EQ(service.Internal().GetActionNameByTypeID(id), "Racing " + std::to_string(i));
        EXPECT_EQ(service.GetImageIndexByTypeID(id), -1);
      }
      // Zero is allowed because the reader may get here before the first registration has created
      // the category.
      EXPECT_LE(service.GetCategories().size(), 1U);
    }
  });
  for (int i = 0; i < kTypes; ++i) {
    service.RegisterCustomActionType(
        CustomType(ActionClassOf<TRegSvcCustomC>(), "Racing " + std::to_string(i), "{RACE-" + std::to_string(i) + "}"));
    // Stored after the call above returns. Storing it earlier would let the reader ask for a type
    // that is not there yet. The last store, 300, also ends the reader's loop.
    registered.store(i + 1);
  }
  // Joined before the final count and before the locals that the reader refers to are destroyed.
  reader.join();
  EXPECT_EQ(service.GetCategories()[0]->GetActions().size(), static_cast<std::size_t>(kTypes));
}

// Each row names the same type in another way: by an ID in other letter case, by name alone, or by
// ID with a category it does not belong to. All three must leave the same state behind, with
// Comment untouched in the shared category.
TEST(CoreActionService, UnregisteringRemovesTheTypeEverywhere) {
  struct Case {
    const char* title;
    std::string name, category, id;
  };
  const Case cases[] = {
      {"by ID", "", "Packages", "{id-a}"},
      {"by name when the ID is empty", "CUSTOM A", "Packages", ""},
      {"from its own category whatever category is named", "", "Elsewhere", "{ID-A}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    TCoreActionService service(TActionServiceHost{});
    service.RegisterActionType("Packages", Comment());
    service.RegisterCustomActionType(CustomType(ActionClassOf<TRegSvcCustomA>(), "Custom A", "{ID-A}"));
    // Taken while both types are registered, with Comment at index 0 and Custom A at index 1. The
    // entry must remain readable after the service has dropped the type.
    const auto snapshot = service.GetCategories();
    auto notifier = std::make_shared<TRecordingNotifier>();
    service.Internal().AddNotifier(notifier, false);

    service.UnregisterCustomActionType(c.name, c.category, c.id);

    // Notifiers get the ID the caller passed and not the stored one: "{id-a}" in the first row,
    // and an empty ID in the second, where the type was found by name.
    EXPECT_EQ(notifier->log, (Log{"BeginUpdate", "Removed " + c.id, "EndUpdate"}));
    EXPECT_FALSE(service.GetActionClassByName("Custom A"));
    EXPECT_EQ(service.Internal().GetActionNameByTypeID("{ID-A}"), "");
    EXPECT_EQ(service.Internal().GetPackageByName("Custom A"), "");
    EXPECT_EQ(Layout(service), "Packages: TRegSvcComment");
    // A snapshot taken before still reads the type it listed.
    EXPECT_EQ(snapshot[0]->GetActions()[1]->GetDisplayName(), "Custom A");
    // The type can come back.
    service.RegisterCustomActionType(CustomType(ActionClassOf<TRegSvcCustomA>(), "Custom A", "{ID-A}"));
    // A type that comes back is appended like a new one, and its old ID does not block it.
    EXPECT_EQ(Layout(service), "Packages: TRegSvcComment TRegSvcCustomA");
  }
}

// Both types have an empty ID, so matching on the ID alone would also hit Comment. With no ID
// given, the name has to decide.
TEST(CoreActionService, UnregisteringATypeWithoutIdLeavesBuiltInTypesAlone) {
  TCoreActionService service(TActionServiceHost{});
  service.RegisterActionType("Packages", Comment());  // built-in: no ID either
  service.RegisterCustomActionType(CustomType(ActionClassOf<TRegSvcCustomA>(), "Custom A", ""));
  service.UnregisterCustomActionType("Custom A", "Packages", "");
  EXPECT_EQ(Layout(service), "Packages: TRegSvcComment");
  EXPECT_TRUE(service.GetActionClassByName("Comment") == Comment());
  EXPECT_EQ(service.Internal().GetActionNameByTypeID("TRegSvcComment"), "Comment");
}

// An ID that matches nothing is no error. The notifiers still get a full update, while the layout
// stays the same and "Nowhere" is not created as a category.
TEST(CoreActionService, UnknownUnregistrationOnlyTellsTheNotifiers) {
  TCoreActionService service(TActionServiceHost{});
  service.RegisterActionType("Misc", Comment());
  auto notifier = std::make_shared<TRecordingNotifier>();
  service.Internal().AddNotifier(notifier, false);
  service.UnregisterCustomActionType("Nothing", "Nowhere", "{none}");
  EXPECT_EQ(notifier->log, (Log{"BeginUpdate", "Removed {none}", "EndUpdate"}));
  EXPECT_EQ(Layout(service), "Misc: TRegSvcComment");
}

// Follows the slots through their reuse. A takes 15 and B takes 16, then removing A frees 15 while
// B keeps its index, because slots in use are never moved.
TEST(CoreActionService, CustomBitmapsReuseTheSlotOfAnUnregisteredType) {
  TCoreActionService service(TActionServiceHost{});
  auto withPicture = [](const TKWActionClass& cls, const std::string& name, const std::string& id, int size) {
    auto record = CustomType(cls, name, id);
    record.Bitmap = Picture(size, size);
    return record;
  };
  service.RegisterCustomActionType(withPicture(ActionClassOf<TRegSvcCustomA>(), "Custom A", "{A}", 16));
  service.RegisterCustomActionType(withPicture(ActionClassOf<TRegSvcCustomB>(), "Custom B", "{B}", 16));
  EXPECT_EQ(service.GetImageIndexByTypeID("{a}"), kStatusImageCount);
  EXPECT_EQ(service.GetImageIndexByTypeID("{b}"), kStatusImageCount + 1);

  service.UnregisterCustomActionType("Custom A", "Packages", "{A}");
  // A picture of another size takes no slot; the free one waits for a proper picture.
  service.RegisterCustomActionType(withPicture(ActionClassOf<TRegSvcCustomC>(), "Custom C", "{C}", 32));
  EXPECT_EQ(service.GetImageIndexByTypeID("{c}"), -1);
  // Custom C held no slot, so removing it must free none. The next 16 by 16 picture still has to
  // get 15, the slot that A left.
  service.UnregisterCustomActionType("Custom C", "Packages", "{C}");

  auto replacement = withPicture(ActionClassOf<TRegSvcCustomC>(), "Custom C", "{C}", 16);
  service.RegisterCustomActionType(replacement);
  EXPECT_EQ(service.GetImageIndexByTypeID("{c}"), kStatusImageCount);
  // Reuse replaces the picture in place, so the list stays at 17 images. It grows to 18 only with
  // the next picture, which finds no free slot and gets index 17.
  EXPECT_EQ(service.GetImageList().Count(), kStatusImageCount + 2);

  // With no free slot, the next picture gets a new one.
  service.RegisterCustomActionType(withPicture(ActionClassOf<TRegSvcCustomA>(), "Custom A", "{A}", 16));
  EXPECT_EQ(service.GetImageIndexByTypeID("{a}"), kStatusImageCount + 2);
  EXPECT_EQ(service.GetImageList().Count(), kStatusImageCount + 3);
}

// Two page kinds that report which kind they are.
class TNamedPage final : public IPropertyPage {
 public:
  explicit TNamedPage(std::string name) : name_(std::move(name)) {}
  // Reading and writing do nothing, since the tests only ask which page a factory made.
  void ReadActionData(IKWAction&) override {}
  void WriteActionData(IKWAction&) override {}
  std::string PageName() const override { return name_; }

 private:
  std::string name_;
};

// The lambda keeps its own copy of the name, so the factory works after the argument is gone, and
// each call makes a new page. "General" gives the class name "TGeneralFrame" and pages named
// "General".
TPropertyPageClass PageKind(const std::string& name) {
  return {"T" + name + "Frame", [name] { return std::make_shared<TNamedPage>(name); }};
}

// A second call for the same class adds to its pages and does not replace them, and the order of
// the calls is the order of the pages.
TEST(CoreActionService, PropertyPagesAppendPerClass) {
  TCoreActionService service(TActionServiceHost{});
  service.RegisterPropertyPages(TRegSvcZip::StaticClass(), {PageKind("General"), PageKind("Files")});
  service.RegisterPropertyPages(TRegSvcZip::StaticClass(), {PageKind("Options")});

  // Starts with a leftover page to show that the lookup replaces the contents of the vector
  // instead of appending to them.
  std::vector<TPropertyPageClass> pages{PageKind("Stale")};
  ASSERT_TRUE(service.Internal().GetPropertyPages(TRegSvcZip::StaticClass(), pages));
  std::vector<std::string> names;
  for (const auto& page : pages) names.push_back(page.ClassName + ":" + page.Create()->PageName());
  EXPECT_EQ(names, (std::vector<std::string>{"TGeneralFrame:General", "TFilesFrame:Files", "TOptionsFrame:Options"}));

  // For a class without pages the result is false and the vector is emptied, so the three pages
  // from the lookup before do not remain in it.
  EXPECT_FALSE(service.Internal().GetPropertyPages(TRegSvcUnzip::StaticClass(), pages));
  EXPECT_TRUE(pages.empty());
}

// The service passes the four values on in the order it received them. A host without a registrar,
// like the second one here, makes the call do nothing, so the same registration code can run in
// both.
TEST(CoreActionService, PropertyEditorsGoToTheHostsRuntime) {
  std::vector<std::string> seen;
  TActionServiceHost host;
  host.PropertyEditorRegistrar = [&](const std::string& type, const TKWActionClass& cls, const std::string& property,
                                     const std::string& editor) {
    seen.push_back(type + "|" + cls.ClassName() + "|" + property + "|" + editor);
  };
  TCoreActionService ide(std::move(host));
  ide.RegisterPropertyEditor("string", Zip(), "ArchiveFile", "TKWFileNameEdit");
  EXPECT_EQ(seen, (std::vector<std::string>{"string|TRegSvcZip|ArchiveFile|TKWFileNameEdit"}));

  TCoreActionService runner(TActionServiceHost{});
  EXPECT_NO_THROW(runner.RegisterPropertyEditor("string", Zip(), "ArchiveFile", "TKWFileNameEdit"));
}

}  // namespace
}  // namespace quillon

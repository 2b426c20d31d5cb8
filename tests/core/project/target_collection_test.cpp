/*
 * Exercises the collection of targets: how it orders and names them, finds them by name or ID,
 * ties them to a project and writes them out. Tests either call AddNewActionList, which refuses a
 * name in use, or pass ready-made targets to AddChildObject as a reader would and finish with
 * Loaded, which settles clashes with the start list's name. Reset gives a collection its start
 * list, so tests that need one call it first. Lookup by ID goes through state that must be kept in
 * step with the targets, which is why pushing, popping and changing IDs are tested through
 * GetListByTargetID.
 */
#include "core/project/target_collection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/actions/root_action.h"
#include "core/ioc/core_ioc.h"
#include "core/ioc/ioc_exceptions.h"
#include "core/project/fake_target_project.h"
#include "core/project/formats/property_error_report.h"
#include "core/project/target.h"
#include "core/project/target_dependency.h"
#include "core/project/target_parameter.h"
#include "core/serialization/qlxml_reader.h"
#include "core/serialization/qlxml_writer.h"

namespace quillon {
namespace {

class TargetCollection : public ::testing::Test {
 protected:
  // RegisterTargetTypes raises when its services are already registered, which is harmless here
  // because what matters is that they exist. The round trip and the Resolve calls below depend on
  // these registrations.
  static void SetUpTestSuite() {
    try {
      RegisterTargetTypes();
    } catch (const EIoCException&) {
      // Another suite of this process registered them first.
    }
    RegisterTargetDependencyTypes();
    RegisterRootAction();
  }

  // Lists the names in collection order, so one comparison checks order, spelling and count.
  static std::vector<std::string> Names(const ITargetCollection& lists) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < lists.GetCount(); ++i) names.push_back(lists.GetListByIndex(i)->GetListName());
    return names;
  }

  // Makes a target that belongs to no collection yet. Its name is set directly, so it can clash
  // with another, which AddNewActionList would not allow.
  static std::shared_ptr<TTarget> Named(const std::string& name) {
    auto list = std::make_shared<TTarget>();
    list->SetListName(name);
    return list;
  }
};

// "Default" is read second but moves to the front. "default_1" occupies Default_1 because names
// are compared without regard to case, so the later "DEFAULT" gets the next free number and
// becomes "Default_2", written with the start list's spelling.
TEST_F(TargetCollection, ReadingPutsDefaultFirstAndKeepsALaterDefaultUnderAFreeName) {
  TTargetCollection lists;
  lists.Reset();  // a new project's empty start list, which the first one read replaces
  auto first = Named("Build");
  auto defaultList = Named("Default");
  auto handNamed = Named("default_1");
  auto later = Named("DEFAULT");
  lists.AddChildObject(first);
  lists.AddChildObject(defaultList);
  EXPECT_EQ(Names(lists), (std::vector<std::string>{"Default", "Build"}));
  EXPECT_TRUE(defaultList->GetIsMain());
  lists.AddChildObject(handNamed);
  std::string warning;
  // The reporter holds a reference to the local string, so it must be taken out again before the
  // test ends.
  SetPropertyErrorReporter([&](const std::string& message) { warning += message; });
  lists.AddChildObject(later);
  lists.Loaded();
  SetPropertyErrorReporter(nullptr);
  EXPECT_EQ(Names(lists), (std::vector<std::string>{"Default", "Build", "default_1", "Default_2"}));
  EXPECT_FALSE(later->GetIsMain());
  EXPECT_EQ(lists.GetStartActionList(), defaultList);
  // The warning quotes the name as it was read, "DEFAULT", and both target IDs, so the two lists
  // can be told apart.
  EXPECT_EQ(warning, "Warning: the action list \"DEFAULT\" " + later->GetTargetID() +
                         " has the name of the start list \"Default\" " + defaultList->GetTargetID() +
                         "; it was renamed \"Default_2\".");
  try {
    // A child of another kind is refused with an error that names its class.
    lists.AddChildObject(std::make_shared<TTargetDependencies>());
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Attempting to add TTargetDependencies to ActionListCollection");
  }
}

// The free name is chosen after the whole collection is read: a list further on that already
// bears "Default_1" keeps it.
TEST_F(TargetCollection, ALaterDefaultIsRenamedPastNamesThatComeAfterIt) {
  TTargetCollection lists;
  lists.Reset();
  auto defaultList = Named("Default");
  auto later = Named("Default");
  auto handNamed = Named("Default_1");
  auto third = Named("default");
  std::string warning;
  SetPropertyErrorReporter([&](const std::string& message) { warning += message + "\n"; });
  // Added in the order a project would list them. The second "Default" can't take Default_1, which
  // comes after it, and gets Default_2; the fourth then gets Default_3. Both keep their positions.
  for (const auto& list : {defaultList, later, handNamed, third}) lists.AddChildObject(list);
  lists.Loaded();
  SetPropertyErrorReporter(nullptr);
  EXPECT_EQ(Names(lists), (std::vector<std::string>{"Default", "Default_2", "Default_1", "Default_3"}));
  EXPECT_EQ(lists.GetStartActionList(), defaultList);
  EXPECT_NE(warning.find("; it was renamed \"Default_2\".\n"), std::string::npos) << warning;
  EXPECT_NE(warning.find("\"default\" " + third->GetTargetID()), std::string::npos) << warning;
}

// "DEFAULT" clashes with the start list "Default", and the failed call must leave the count at 1.
// Lookups by name and by ID ignore case too, and an unknown name gives null instead of an error.
TEST_F(TargetCollection, NamesAreUniqueRegardlessOfLetterCase) {
  TTargetCollection lists;
  lists.Reset();
  ASSERT_EQ(lists.GetCount(), 1);
  EXPECT_TRUE(lists.GetListByIndex(0)->GetIsMain());
  try {
    lists.AddNewActionList("DEFAULT");
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Action List : [DEFAULT] already exists");
  }
  EXPECT_EQ(lists.GetCount(), 1);
  auto build = lists.AddNewActionList("Build");
  EXPECT_EQ(build->GetTargetID(), build->GetObjectID());
  EXPECT_EQ(lists.GetListByName("BUILD"), build);
  EXPECT_EQ(lists.GetListByTargetID(LowerAscii(build->GetTargetID())), build);
  EXPECT_EQ(lists.GetListByName("missing"), nullptr);
  // Drops "Build" and leaves a single start list, not an empty collection.
  lists.Reset();
  EXPECT_EQ(Names(lists), (std::vector<std::string>{"Default"}));
}

// With the project set first, a new list takes it as root object and its parameters chain to the
// project's variables. Clearing the project must undo both on lists already held, or they would
// keep pointing at the old one.
TEST_F(TargetCollection, NewListsBindToTheProject) {
  auto project = std::make_shared<testing::TFakeTargetProject>();
  TTargetCollection lists;
  lists.SetProject(project);
  auto list = lists.AddNewActionList("Build");
  EXPECT_EQ(list->GetRootObject(), std::static_pointer_cast<ISerializable>(project));
  EXPECT_EQ(list->GetParameters()->GetParentNamespace(), project->GetVariables());
  lists.SetProject(nullptr);
  EXPECT_EQ(list->GetRootObject(), nullptr);
  EXPECT_EQ(list->GetParameters()->GetParentNamespace(), nullptr);
}

// The clone keeps the target ID of its original, so while pushed it answers lookups in the
// original's place. GetChildren still yields the original, so a copy made for a run does not reach
// the saved project.
TEST_F(TargetCollection, PushedCopiesStandInUntilPoppedButAreNeverWritten) {
  auto project = std::make_shared<testing::TFakeTargetProject>();
  TTargetCollection lists;
  auto own = lists.AddNewActionList("Build");
  auto copy = own->Clone(project, nullptr);
  lists.PushTarget(copy);
  EXPECT_EQ(lists.GetListByTargetID(own->GetTargetID()), copy);
  std::vector<std::shared_ptr<ISerializable>> written;
  lists.GetChildren([&](const std::shared_ptr<ISerializable>& child) { written.push_back(child); });
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0], std::static_pointer_cast<ISerializable>(own));
  // The same copy can't be pushed twice, and after one pop a second fails. A target that stands
  // for no list of the collection is refused as well.
  EXPECT_THROW(lists.PushTarget(copy), Exception);
  lists.PopTarget(copy);
  EXPECT_EQ(lists.GetListByTargetID(own->GetTargetID()), own);
  EXPECT_THROW(lists.PopTarget(copy), EAssertionFailed);
  EXPECT_THROW(lists.PushTarget(Named("stranger")), EAssertionFailed);
}

TEST_F(TargetCollection, InsertSwapRemoveAndFixUpIds) {
  TTargetCollection lists;
  auto a = lists.AddNewActionList("A");
  auto b = lists.AddNewActionList("B");
  auto c = Named("C");
  // An index past the end appends: A, B becomes A, B, C, and swapping 0 with 2 gives C, B, A.
  lists.Insert(c, 99);
  lists.Swap(0, 2);
  EXPECT_EQ(Names(lists), (std::vector<std::string>{"C", "B", "A"}));
  lists.RemoveActionList(b);
  // Removing a list that is no longer held does nothing.
  lists.RemoveActionList(b);
  EXPECT_EQ(Names(lists), (std::vector<std::string>{"C", "A"}));
  const std::string oldID = a->GetTargetID();
  // The collection does not notice the new ID: lookups by it fail until FixUpIds rebuilds the
  // keys, after which the old ID finds nothing.
  a->GenerateNewID();
  EXPECT_EQ(lists.GetListByTargetID(a->GetTargetID()), nullptr);
  lists.FixUpIds();
  EXPECT_EQ(lists.GetListByTargetID(a->GetTargetID()), a);
  EXPECT_EQ(lists.GetListByTargetID(oldID), nullptr);
}

// The written start list must come back as the main one and just once, in front of "Build".
TEST_F(TargetCollection, RoundTripsThroughCompactXml) {
  auto lists = std::make_shared<TTargetCollection>();
  lists->Reset();
  lists->AddNewActionList("Build");
  TQLXMLWriter writer;
  ASSERT_TRUE(writer.WriteRootObject(lists));
  TQLXMLReader reader;
  ASSERT_TRUE(reader.LoadFromXMLString(writer.SaveAsXMLString()));
  std::shared_ptr<ISerializable> result;
  reader.ReadRootObject(nullptr, nullptr, result);
  auto read = std::dynamic_pointer_cast<ITargetCollection>(result);
  ASSERT_TRUE(read);
  EXPECT_EQ(Names(*read), (std::vector<std::string>{"Default", "Build"}));
  EXPECT_TRUE(read->GetStartActionList()->GetIsMain());
}

// Each Resolve of the collection gives a separate object, so callers don't share lists. The set-up
// has made sure of a first registration, so the call here is a repeat and must raise.
TEST_F(TargetCollection, ServiceTypesRegisterOnce) {
  EXPECT_TRUE(TCoreIoC::Resolve<ITarget>());
  EXPECT_NE(TCoreIoC::Resolve<ITargetCollection>(), TCoreIoC::Resolve<ITargetCollection>());
  EXPECT_THROW(RegisterTargetTypes(), EIoCException);
}

}  // namespace
}  // namespace quillon

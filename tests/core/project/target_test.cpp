/*
 * Exercises TTarget, an action list with its own parameters, dependencies and root action:
 * identity, lookup, cloning, writing and reading as XML, older file shapes, and the order in which
 * nested actions are visited. The fixture registers the types once for the suite, and its helpers
 * form a chain: ListOfThree builds a list, Write turns it into XML text, ChildNames reduces that
 * text to the order of its nodes, and Read makes a list of it again. Two probe actions note the
 * calls made on them in static vectors, which a test has to clear just before the step it
 * measures.
 */
#include "core/project/target.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/actions/root_action.h"
#include "core/actions/test_actions.h"
#include "core/base/reflection/class_builder.h"
#include "core/ioc/ioc_exceptions.h"
#include "core/project/fake_target_project.h"
#include "core/project/target_collection.h"
#include "core/project/target_dependency.h"
#include "core/project/target_parameter.h"
#include "core/serialization/qlxml_reader.h"
#include "core/serialization/qlxml_writer.h"
#include "core/serialization/serialization_registry.h"
#include "core/variables/target_param_values.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {
namespace {

using testing::NewAction;
using testing::TFakeTargetProject;
using testing::TTestAction;

class Target : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    try {
      // Only this registration is guarded. The ones below the try block run even when it threw, so
      // the serialization classes are registered whichever suite came first.
      RegisterTargetTypes();
    } catch (const EIoCException&) {
      // Another suite of this process registered them first.
    }
    RegisterTargetDependencyTypes();
    RegisterTargetParamValueTypes();
    RegisterRootAction();
    // Reading a list back creates its actions from the class names in the XML, so the test action
    // has to be registered as well.
    TSerializationRegistry::RegisterClass<TTestAction>("test.action");
  }

  // One action with two children.
  static std::shared_ptr<TTarget> ListOfThree() {
    auto list = std::make_shared<TTarget>();
    list->SetListName("Build");
    auto parent = NewAction("parent");
    parent->SetParent(list->GetRootAction());
    // The pointer NewAction returns is gone at the end of the statement; from then on the child
    // lives only through its parent.
    NewAction("first")->SetParent(parent);
    NewAction("second")->SetParent(parent);
    return list;
  }

  // A failed write is recorded as a test failure, but the text is returned all the same, so the
  // caller runs on and may report follow-up failures.
  static std::string Write(const std::shared_ptr<ISerializable>& object) {
    TQLXMLWriter writer;
    EXPECT_TRUE(writer.WriteRootObject(object));
    return writer.SaveAsXMLString();
  }

  // The result of ReadRootObject is not checked here: a failed read, or a root object that is no
  // TTarget, comes back as null from the cast. Callers therefore assert the pointer before they
  // use it. The optional root is the object the list is read into, such as a project.
  static std::shared_ptr<TTarget> Read(const std::string& xml, const std::shared_ptr<ISerializable>& root = nullptr) {
    TQLXMLReader reader;
    EXPECT_TRUE(reader.LoadFromXMLString(xml)) << reader.GetErrorString();
    std::shared_ptr<ISerializable> result;
    reader.ReadRootObject(nullptr, root, result);
    return std::dynamic_pointer_cast<TTarget>(result);
  }

  static std::vector<std::string> ChildNames(const std::string& xml) {
    TXmlDocument document;
    EXPECT_TRUE(document.LoadUTF8(xml));
    std::vector<std::string> names;
    // The document element holds the list's node, and the first child of that is where the walk
    // starts. Only direct children are visited, so actions nested in the root action do not show
    // up in the result.
    for (TXmlNode n = document.DocumentElement().FirstChild().FirstChild(); n; n = n.NextSibling()) {
      // Objects are told apart by their class and other nodes by their name attribute, which gives
      // entries such as "Object:TRootAction" and "Property:Name".
      names.push_back(n.NodeName() + ":" + (n.NodeName() == "Object" ? n.GetAttribute("Class") : n.GetAttribute("name")));
    }
    return names;
  }
};

TEST_F(Target, ANewListIsItsOwnTargetAndStopped) {
  TTarget list;
  EXPECT_EQ(list.GetTargetID(), list.GetObjectID());
  EXPECT_EQ(list.GetID(), list.GetObjectID());
  EXPECT_EQ(list.GetStatus(), asStopped);
  EXPECT_FALSE(list.GetIsMain());
  ASSERT_TRUE(list.GetRootAction());
  EXPECT_EQ(list.GetParameters()->GetName(), "TargetParameters");
  EXPECT_EQ(list.GetParameters()->GetNameSpaceScope(), TVariableScope::vtParameters);
  EXPECT_EQ(list.GetDependencies()->GetCount(), 0);
  EXPECT_FALSE(list.HasActions());
  // A new ID has to carry the target ID along, or the list would stop being its own target.
  list.GenerateNewID();
  EXPECT_EQ(list.GetTargetID(), list.GetObjectID());
}

TEST_F(Target, CountsAndFindsActionsAtEveryDepth) {
  auto list = ListOfThree();
  // The root action is not counted: one parent and two children make three.
  EXPECT_EQ(list->GetActionCount(), 3);
  EXPECT_TRUE(list->HasActions());
  // The raw pointer is valid only while the list holds the tree, so it is not used after Clear.
  auto* parent = dynamic_cast<TKWAction*>(list->GetRootAction().get())->GetChildAction(0).get();
  auto second = dynamic_cast<TKWAction*>(parent)->GetChildAction(1);
  EXPECT_EQ(list->FindActionByID(second->GetObjectID()), second);
  // The two IDs differ only in case and the search misses, so IDs are matched case-sensitively,
  // unlike parameter names.
  EXPECT_EQ(list->FindActionByID(LowerAscii(second->GetObjectID())), nullptr);
  EXPECT_EQ(list->FindActionByDescription(second->GetDescription()), second);
  EXPECT_EQ(list->FindActionByID("nothing"), nullptr);
  list->Clear();
  EXPECT_EQ(list->GetActionCount(), 0);
}

TEST_F(Target, ClonesKeepIdentityButGetNewObjectsAndIDs) {
  auto project = std::make_shared<TFakeTargetProject>();
  auto list = ListOfThree();
  list->SetProject(project);
  list->GetParameters()->AddNewParameter("Mode");
  auto values = std::make_shared<TTargetParamValueList>();
  values->AddParamValue("Mode", "fast");
  list->GetDependencies()->Add("{OTHER}", values, false, true);
  auto scope = std::make_shared<TVariableNamespace>();

  // The project is passed as the new root object and the scope as the namespace above the copied
  // parameters; both are checked below.
  auto clone = list->Clone(project, scope);
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->GetTargetID(), list->GetTargetID());
  EXPECT_EQ(clone->GetListName(), "Build");
  EXPECT_NE(clone->GetObjectID(), list->GetObjectID());
  EXPECT_EQ(clone->GetActionCount(), 3);
  EXPECT_EQ(clone->GetRootAction()->GetRootObject(), std::static_pointer_cast<ISerializable>(project));
  // Every copied action has a new ID and remembers the one it was copied from.
  std::vector<std::shared_ptr<IKWAction>> sources;
  auto* root = dynamic_cast<TKWAction*>(list->GetRootAction().get());
  auto parent = root->GetChildAction(0);
  sources = {parent, dynamic_cast<TKWAction*>(parent.get())->GetChildAction(0),
             dynamic_cast<TKWAction*>(parent.get())->GetChildAction(1)};
  for (const auto& source : sources) {
    // A copy must not answer to the ID of its source, otherwise a search by ID could not tell the
    // two apart. The link back goes through the original ID alone.
    EXPECT_EQ(clone->FindActionByID(source->GetObjectID()), nullptr);
    auto copy = clone->FindActionByOriginalID(source->GetObjectID());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, source);
  }
  // The parameters are copies chained to the given namespace; the dependency values are shared.
  EXPECT_EQ(clone->GetParameters()->GetName(), "ClonedTargetParameters");
  EXPECT_EQ(clone->GetParameters()->GetParentNamespace(), std::static_pointer_cast<IVariableNameSpace>(scope));
  // Parameter names are found in any case, so both sides look up the same parameter; the differing
  // pointers show that the clone owns a copy.
  EXPECT_NE(clone->GetParameters()->GetParamByName("mode"), list->GetParameters()->GetParamByName("Mode"));
  ASSERT_EQ(clone->GetDependencies()->GetCount(), 1);
  EXPECT_NE(clone->GetDependencies()->GetItem(0), list->GetDependencies()->GetItem(0));
  // The dependency item is new, but the value inside it is the very object held by the values
  // list. A change made to it through the clone is therefore seen by everyone else who holds that
  // list.
  EXPECT_EQ(clone->GetDependencies()->GetItem(0)->GetParams()->GetParameterValueItem(0),
            values->GetParameterValueItem(0));
}

TEST_F(Target, CloningWithoutAnyRootIsRefused) {
  auto list = ListOfThree();
  // The list has no project and the call passes no root, so the copy would belong to nothing;
  // Clone raises instead of returning such a list.
  EXPECT_THROW(list->Clone(nullptr, nullptr), EAssertionFailed);
}

TEST_F(Target, IsWrittenAsItsPropertiesParametersByNameRootAndDependencies) {
  auto list = ListOfThree();
  // Without parameters or dependencies no node is written for them, not even an empty one.
  EXPECT_EQ(ChildNames(Write(list)),
            (std::vector<std::string>{"Property:Name", "Property:TargetID", "Object:TRootAction"}));
  auto zeta = list->GetParameters()->AddNewParameter("Zeta");
  // The display orders are set against the alphabet, Zeta 0 and alpha 5, so that sorting by
  // display order would give a different result from sorting by name.
  zeta->SetDisplayOrder(0);
  list->GetParameters()->AddNewParameter("alpha")->SetDisplayOrder(5);
  list->GetDependencies()->Add("{OTHER}", nullptr, false, true);
  const std::string xml = Write(list);
  EXPECT_EQ(ChildNames(xml), (std::vector<std::string>{"Property:Name", "Property:TargetID", "Object:TTargetParameter",
                                                       "Object:TTargetParameter", "Object:TRootAction",
                                                       "Object:TTargetDependencies"}));
  // The order is by name without regard to case. A plain byte comparison would put "Zeta" first,
  // since 'Z' is 90 and 'a' is 97.
  EXPECT_LT(xml.find(">alpha<"), xml.find(">Zeta<"));

  auto read = Read(xml);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->GetTargetID(), list->GetTargetID());
  EXPECT_EQ(read->GetActionCount(), 3);
  EXPECT_EQ(read->GetParameters()->ToList().size(), 2u);
  // The display order plays no part in the order of the nodes, yet it must survive the round trip.
  EXPECT_EQ(read->GetParameters()->GetParamByName("ALPHA")->GetDisplayOrder(), 5);
  EXPECT_EQ(read->GetDependencies()->GetCount(), 1);
}

TEST_F(Target, OldFileShapesLoadIntoTheSameModel) {
  // A parameters-collection node, a root stored as a plain action and "UniqueID".
  auto action = [](const std::string& id, const std::string& text, const std::string& inner = "") {
    // The inner argument takes ready-made action nodes, so nested calls build a tree.
    return "<Object Class=\"TTestAction\" XMLID=\"" + id + "\"><Property MultiValue=\"0\" name=\"Text\" type=\"string\">" +
           text + "</Property>" + inner + "</Object>";
  };
  // The declaration names UTF-16 although the text is handed over as a narrow string; the reader
  // has to load it regardless. The older class names must lead to the current types, since Read
  // casts the result to TTarget.
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-16\"?><QLXML><Object Class=\"TKWActionList\" XMLID=\"{L}\">"
      "<Property MultiValue=\"0\" name=\"Name\" type=\"string\">Old</Property>"
      "<Property MultiValue=\"0\" name=\"UniqueID\" type=\"string\">{OLD-ID}</Property>"
      "<Object Class=\"TKWActionListParametersCollection\" XMLID=\"{P}\">"
      "<Object Class=\"TKWActionListParameter\" XMLID=\"{A}\">"
      "<Property MultiValue=\"0\" name=\"Name\" type=\"string\">Mode</Property>"
      "<Property name=\"ParamType\" type=\"TKWActionListParamType\">paFloat</Property></Object></Object>" +
      action("{R}", "oldroot", action("{1}", "one") + action("{2}", "two")) + "</Object></QLXML>";
  auto project = std::make_shared<TFakeTargetProject>();
  auto list = Read(xml, project);
  ASSERT_TRUE(list);
  // The target ID comes from "UniqueID" and not from the XMLID "{L}" of the node.
  EXPECT_EQ(list->GetTargetID(), "{OLD-ID}");
  EXPECT_EQ(list->GetListName(), "Old");
  auto* root = dynamic_cast<TKWAction*>(list->GetRootAction().get());
  // The plain action "{R}" gives way to a TRootAction, and its children "{1}" and "{2}" end up
  // directly below that, in their order and with their IDs. The old root itself is not counted,
  // hence two actions.
  ASSERT_TRUE(dynamic_cast<TRootAction*>(root));
  ASSERT_EQ(root->GetChildActionCount(), 2);
  EXPECT_EQ(root->GetChildAction(0)->GetObjectID(), "{1}");
  EXPECT_EQ(root->GetChildAction(1)->GetObjectID(), "{2}");
  EXPECT_EQ(list->GetActionCount(), 2);
  auto mode = list->GetParameters()->GetParamByName("mode");
  ASSERT_TRUE(mode);
  EXPECT_EQ(mode->GetParamType(), paFloat);
  // The variable type follows from the parameter type: paFloat gives btDouble, though the file
  // names no variable type.
  EXPECT_EQ(mode->GetVariableType(), btDouble);
  EXPECT_EQ(mode->GetVariableScope(), TVariableScope::vtParameters);
  EXPECT_EQ(list->GetParameters()->GetParentNamespace(), project->GetVariables());
  // Together with the check above this fixes the lookup chain: root action, then the list's
  // parameters, then the variables of the project.
  EXPECT_EQ(root->GetVariableNameSpace(), std::static_pointer_cast<IVariableNameSpace>(list->GetParameters()));
}

TEST_F(Target, PseudoListsStandAloneForOneBranch) {
  auto scope = std::make_shared<TVariableNamespace>();
  auto pseudo = TTarget::CreatePseudoTarget("{BRANCH}", scope);
  EXPECT_TRUE(pseudo->GetIsPseudoActionList());
  // The target ID is the one passed in, here the branch's, and not the list's own object ID as for
  // a new list.
  EXPECT_EQ(pseudo->GetTargetID(), "{BRANCH}");
  EXPECT_EQ(pseudo->GetParameters()->GetName(), "PseudoTargetParameters");
  EXPECT_EQ(pseudo->GetParameters()->GetParentNamespace(), std::static_pointer_cast<IVariableNameSpace>(scope));
  EXPECT_EQ(dynamic_cast<TKWAction*>(pseudo->GetRootAction().get())->GetRunCount(), 1);
}

TEST_F(Target, ResetKeepsTheRunInstanceOfIncludedLists) {
  TTarget list;
  list.IncRunInstance();
  list.IncRunInstance();
  EXPECT_EQ(list.GetRunInstance(), 2);
  // While the list is included, Reset leaves the counter at 2; once the flag is off, the same call
  // takes it back to 0.
  list.SetIsIncluded(true);
  list.Reset();
  EXPECT_EQ(list.GetRunInstance(), 2);
  list.SetIsIncluded(false);
  list.Reset();
  EXPECT_EQ(list.GetRunInstance(), 0);
}

// A package-defined action, told to reload its definition.
class TReloadProbeAction : public TTestAction, public IKWCustomUserAction {
  QUILLON_ACTION(TReloadProbeAction, TTestAction)

 public:
  // Notes the action's text instead of reloading anything, so the vector holds the order of the
  // calls.
  void ReloadFromActionDef() override { Order().push_back(FText); }
  static std::vector<std::string>& Order() {
    static std::vector<std::string> order;
    return order;
  }
};

// An action with a namespace of its own that notes, each time it is told to re-link it, the
// namespace its parent answered then.
class TRelinkProbeAction : public TTestAction, public IOwnsVariableNamespace {
  QUILLON_ACTION(TRelinkProbeAction, TTestAction)

 public:
  // Looks up the parent's namespace at the moment of the call, because a later look could not show
  // what was linked by then. An action without a parent is noted as null, so every call leaves an
  // entry.
  void UpdateNamespaceParent() override {
    const std::shared_ptr<IKWAction> parent = GetParent();
    TKWAction* node = parent ? parent->BaseAction() : nullptr;
    Seen().push_back(node ? node->GetVariableNameSpace() : nullptr);
  }
  // The entries are shared pointers, so a noted namespace stays alive until the vector is cleared.
  static std::vector<std::shared_ptr<IVariableNameSpace>>& Seen() {
    static std::vector<std::shared_ptr<IVariableNameSpace>> seen;
    return seen;
  }
};

}  // namespace

// The unnamed namespace is closed around these two lines, so the macros expand directly in
// quillon; the classes can still be named from there.
QUILLON_IMPLEMENT_CLASS(TReloadProbeAction) {}
QUILLON_IMPLEMENT_CLASS(TRelinkProbeAction) {}

namespace {

TEST_F(Target, ReloadsPackageActionsParentsFirst) {
  TTarget list;
  auto parent = NewAction<TReloadProbeAction>("parent");
  parent->SetParent(list.GetRootAction());
  NewAction("plain")->SetParent(parent);
  NewAction<TReloadProbeAction>("child")->SetParent(parent);
  NewAction<TReloadProbeAction>("sibling")->SetParent(list.GetRootAction());
  TReloadProbeAction::Order().clear();
  list.ReloadAllCustomActionsFromPackageDefs();
  // The walk goes down before it goes on: "child" comes ahead of "sibling", where a level-by-level
  // walk would swap them. "plain" does not implement IKWCustomUserAction and is passed over
  // without ending the walk.
  EXPECT_EQ(TReloadProbeAction::Order(), (std::vector<std::string>{"parent", "child", "sibling"}));
}


TEST_F(Target, AListReadIsAttachedToItsParametersOnceWhole) {
  TSerializationRegistry::RegisterClass<TRelinkProbeAction>("test.relinkprobe");
  auto list = std::make_shared<TTarget>();
  list->GetParameters()->AddNewParameter("Mode");
  NewAction<TRelinkProbeAction>("owner")->SetParent(list->GetRootAction());
  const std::string xml = Write(list);
  // Cleared after the list is built and written, so that only calls made by the read are counted.
  TRelinkProbeAction::Seen().clear();
  auto read = Read(xml);
  ASSERT_TRUE(read);
  // Re-linked as the walk of the whole list passes it, with the list's own parameters above.
  ASSERT_EQ(TRelinkProbeAction::Seen().size(), 1u);
  EXPECT_EQ(TRelinkProbeAction::Seen()[0], std::static_pointer_cast<IVariableNameSpace>(read->GetParameters()));
}

}  // namespace
}  // namespace quillon

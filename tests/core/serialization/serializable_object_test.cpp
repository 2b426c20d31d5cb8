/*
 * Tests TSerializableObject through TNode, a subclass that remembers a former ID and owns its
 * children. Each TNode override handles the node's own ID and leaves the rest of the tree to the
 * base call, so the order of saving and calling the base decides what a later restore brings back.
 * Further tests cover the weak link to a root, the creation of objects as a reader does it, and
 * the interfaces an object answers to.
 */
#include "core/serialization/serializable_object.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/base/guid.h"
#include "core/base/reflection/class_builder.h"
#include "core/serialization/serialization_registry.h"

namespace quillon {
namespace {

// Keeps the ID it was copied from, as actions do, and owns child nodes.
class TNode : public TSerializableObject {
  QUILLON_CLASS(TNode, TSerializableObject)
 public:
  std::vector<std::shared_ptr<TNode>> children;
  std::string originalId;
  std::weak_ptr<ISerializable> parentAtCreation;  // weak: the parent owns its children

  void GetChildren(const TSerializeChildProc& proc) override {
    for (auto& child : children) proc(child);
  }
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override {
    children.push_back(std::dynamic_pointer_cast<TNode>(child));
  }
  // The ID must be saved before the base call, which replaces it. With ID A, originalId becomes A
  // and the object goes on as B, so RestoreID can bring A back.
  void ResetID() override {
    originalId = GetObjectID();
    TSerializableObject::ResetID();
  }
  // An empty originalId means the node was never reset, so it keeps its ID. The base call leaves
  // the node's own ID as set here.
  void RestoreID() override {
    if (!originalId.empty()) SetObjectID(originalId);
    TSerializableObject::RestoreID();
  }
  // Saves after the base call, the reverse of ResetID: originalId then equals the new ID, so a
  // later RestoreID changes nothing.
  void ResetAllIDs() override {
    TSerializableObject::ResetAllIDs();
    originalId = GetObjectID();
  }

 protected:
  void ReadingCreated(const std::shared_ptr<ISerializable>& parent, const std::string& originalClass) override {
    TSerializableObject::ReadingCreated(parent, originalClass);
    parentAtCreation = parent;
  }
};
QUILLON_IMPLEMENT_CLASS(TNode) {
  c.SerializeAs("test.node");
  c.Property("ID", &TNode::GetObjectID, &TNode::SetObjectID);
}

std::shared_ptr<TNode> Tree() {
  auto root = std::make_shared<TNode>();
  root->children = {std::make_shared<TNode>(), std::make_shared<TNode>()};
  return root;
}

// Lists the root first and then its direct children in order, so two snapshots can be compared
// index by index.
std::vector<std::string> Ids(TNode& root) {
  std::vector<std::string> ids = {root.GetObjectID()};
  for (auto& child : root.children) ids.push_back(child->GetObjectID());
  return ids;
}

TEST(SerializableObject, FreshObjectsHaveDistinctRegistryFormIds) {
  TNode a, b;
  EXPECT_TRUE(IsGuidString(a.GetObjectID()));
  EXPECT_NE(a.GetObjectID(), b.GetObjectID());
  EXPECT_TRUE(a.GetObjectStates().Empty());
}

TEST(SerializableObject, ResetRestoreAndResetAllWalkTheTree) {
  auto root = Tree();
  const auto before = Ids(*root);

  root->ResetID();
  const auto reset = Ids(*root);
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_NE(reset[i], before[i]);

  root->RestoreID();
  EXPECT_EQ(Ids(*root), before);

  root->ResetAllIDs();
  const auto fresh = Ids(*root);
  root->RestoreID();
  EXPECT_EQ(Ids(*root), fresh);  // the subtree forgot where it came from
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_NE(fresh[i], before[i]);
}

// Without a subclass that saves the former ID, a reset is final: RestoreID leaves the second ID in
// place.
TEST(SerializableObject, BaseKeepsItsOwnIdOnRestore) {
  TSerializableObject plain;
  const std::string id = plain.GetObjectID();
  plain.ResetID();
  EXPECT_NE(plain.GetObjectID(), id);
  const std::string second = plain.GetObjectID();
  plain.RestoreID();
  EXPECT_EQ(plain.GetObjectID(), second);
}

TEST(SerializableObject, RootLinkIsWeak) {
  auto child = std::make_shared<TNode>();
  {
    // The block holds the only owning pointer to the root, so leaving it destroys the tree and the
    // child's link must then read as null.
    auto root = Tree();
    child->SetRootObject(root);
    EXPECT_EQ(child->GetRootObject(), root);
  }
  EXPECT_EQ(child->GetRootObject(), nullptr);
  child->SetRootObject(nullptr);
  EXPECT_EQ(child->GetRootObject(), nullptr);
}

TEST(SerializableObject, ReadersCreateThroughTheRegistry) {
  TSerializationRegistry::RegisterClass<TNode>();
  // The name was declared as "test.node", so this also checks that the lookup ignores case.
  const TClassInfo* cls = TSerializationRegistry::FindClass("Test.Node");
  ASSERT_EQ(cls, &TNode::StaticClass());
  auto parent = std::make_shared<TNode>();
  auto made = TSerializableObject::CreateForReading(*cls, parent, "TOldNode");
  auto node = std::dynamic_pointer_cast<TNode>(made);
  ASSERT_TRUE(node);
  EXPECT_EQ(node->OriginalClass(), "TOldNode");
  EXPECT_EQ(node->parentAtCreation.lock(), parent);
  // CreateForReading hands the parent to ReadingCreated but does not attach the node. The count of
  // 1 below comes from this call alone.
  parent->AddChildObject(node);
  EXPECT_EQ(parent->children.size(), 1u);
  EXPECT_EQ(GetSerializeName(*node), "test.node");
  // The published ID of the subclass hides the base's public one.
  EXPECT_TRUE(GetObjectTypeInfo(*node).rType->FindProperty("ID")->IsPublished());
  EXPECT_FALSE(TSerializableObject::StaticClass().FindProperty("ID")->IsPublished());
}

TEST(SerializableObject, IsQueriedThroughItsInterfaces) {
  std::shared_ptr<IInterface> object = std::make_shared<TNode>();
  EXPECT_TRUE(Supports<ISerializable>(object));
  EXPECT_TRUE(Supports<IWeakReferenceableObject>(object));
  // A name given through SerializeAs in the class builder does not make the object an
  // ISerializeAs.
  EXPECT_FALSE(Supports<ISerializeAs>(object));
}

}  // namespace
}  // namespace quillon

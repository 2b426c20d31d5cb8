/*
 * Exercises descriptors whose members are registered at run time under names that ignore case, and
 * a root that merges whole trees of named groups into itself. The trees are built from Group
 * objects with text descriptors as leaves, handed to AddInHierarchy one after another, and read
 * back through MemberText, which follows a dotted path. The merge test is one long sequence on a
 * single root, so its later checks depend on the trees added before them.
 */
#include "core/expr/root_descriptor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/expr/text_descriptor.h"

namespace quillon {
namespace {

// A named group of members that can be merged into the root.
class Group : public TDynamicDescriptor, public virtual IHierarchicalDescriptor {
 public:
  explicit Group(std::string name) : name_(std::move(name)) {}
  std::string GetName() const override { return name_; }
  void SetName(std::string name) override { name_ = std::move(name); }

 private:
  std::string name_;
};

IDescriptorPtr Text(const char* value) { return std::make_shared<TTextDescriptor>(value); }

// Walks the path one name at a time and returns the text of the last member, or "<missing>" as
// soon as one name is not found. An empty path still asks once, for a member with an empty name.
std::string MemberText(IDescriptor& descriptor, const std::string& path) {
  IDescriptor* current = &descriptor;
  IDescriptorPtr holder;
  std::size_t start = 0;
  while (start <= path.size()) {
    // For the last name find returns npos, which min cuts to the path's length. With "a.b" the
    // names start at 0 and 2; then start becomes 4, past the size of 3, and the loop ends.
    const std::size_t dot = std::min(path.find('.', start), path.size());
    if (!current->TryGetMember(path.substr(start, dot - start), holder)) return "<missing>";
    current = holder.get();
    start = dot + 1;
  }
  return current->ToString();
}

TEST(DynamicDescriptor, RegistersByNameInAnyCase) {
  TDynamicDescriptor object;
  object.RegisterMember("Version", Text("a"));
  object.RegisterMember("Build", Text("7"));
  // Registering a taken name again replaces the value but keeps the first spelling and position,
  // so the list below still reads "Version", "Build".
  object.RegisterMember("VERSION", Text("b"));
  EXPECT_EQ(object.GetMemberNames(), (std::vector<std::string>{"Version", "Build"}));
  EXPECT_EQ(MemberText(object, "version"), "b");
  EXPECT_TRUE(object.HasMember("build"));
  EXPECT_FALSE(object.HasMember("Name"));
  IDescriptorPtr member;
  EXPECT_FALSE(object.TryGetMember("Name", member));
  EXPECT_EQ(member, nullptr);
  EXPECT_EQ(object.GetObjectTypeName(), "object");
}

TEST(DynamicDescriptor, ValueIsTheDefaultMembers) {
  TDynamicDescriptor object("Title");
  EXPECT_EQ(object.ToString(), "Empty TDynamicDescriptor descriptor");
  object.RegisterMember("title", Text("Release"));
  EXPECT_EQ(object.ToString(), "Release");
  // The default member is looked up by name when the value is asked for, so a name nobody
  // registered gives an empty value, not an error.
  object.SetDefaultMember("Missing");
  EXPECT_TRUE(object.GetValue().IsEmpty());
  EXPECT_EQ(TDynamicDescriptor().ToString(), "Empty TDynamicDescriptor descriptor");
}

TEST(RootDescriptor, EmptyValue) {
  TRootDescriptor root;
  EXPECT_EQ(root.ToString(), "Empty TRootDescriptor descriptor");
  EXPECT_EQ(root.GetDefaultMember(), "name");
  EXPECT_EQ(root.GetObjectTypeName(), "object");
}

TEST(RootDescriptor, MergesTreesOfNamedObjects) {
  auto root = std::make_shared<TRootDescriptor>();
  root->RegisterMember("Fixed", Text("kept"));

  // First tree: Tools { Compiler { Path }, Version }
  auto tools = std::make_shared<Group>("Tools");
  auto compiler = std::make_shared<Group>("Compiler");
  compiler->RegisterMember("Path", Text("/usr/bin/cc"));
  tools->RegisterMember("Compiler", compiler);
  tools->RegisterMember("Version", Text("1"));
  root->AddInHierarchy(tools);
  EXPECT_EQ(MemberText(*root, "tools.compiler.path"), "/usr/bin/cc");

  // Second tree under the same names: members merge at every depth, plain ones replace.
  auto tools2 = std::make_shared<Group>("TOOLS");
  auto compiler2 = std::make_shared<Group>("compiler");
  compiler2->RegisterMember("Flags", Text("-O2"));
  tools2->RegisterMember("Compiler", compiler2);
  tools2->RegisterMember("Version", Text("2"));
  auto linker = std::make_shared<Group>("Linker");
  linker->RegisterMember("Path", Text("/usr/bin/ld"));
  // The merge goes by the group's GetName, not by the name it was registered under, which is why
  // it is found as Linker and SomethingElse is missing.
  tools2->RegisterMember("SomethingElse", linker);  // registered under its own name
  root->AddInHierarchy(tools2);

  EXPECT_EQ(MemberText(*root, "Tools.Compiler.Path"), "/usr/bin/cc");
  EXPECT_EQ(MemberText(*root, "Tools.Compiler.Flags"), "-O2");
  EXPECT_EQ(MemberText(*root, "Tools.Version"), "2");
  EXPECT_EQ(MemberText(*root, "Tools.Linker.Path"), "/usr/bin/ld");
  EXPECT_EQ(MemberText(*root, "Tools.SomethingElse"), "<missing>");

  // A name taken by a member that is not dynamic keeps that member.
  auto clash = std::make_shared<Group>("Fixed");
  clash->RegisterMember("X", Text("x"));
  root->AddInHierarchy(clash);
  EXPECT_EQ(MemberText(*root, "Fixed"), "kept");
  // The same rule one level down: a group named Version meets the plain text "2" inside Tools and
  // is not taken in.
  auto versionGroup = std::make_shared<Group>("Version");
  versionGroup->RegisterMember("Major", Text("3"));
  auto tools3 = std::make_shared<Group>("Tools");
  tools3->RegisterMember("Version", versionGroup);
  root->AddInHierarchy(tools3);
  EXPECT_EQ(MemberText(*root, "Tools.Version"), "2");

  // Three trees named Tools, in two spellings, still make a single entry, after the member
  // registered first.
  EXPECT_EQ(root->GetMemberNames(), (std::vector<std::string>{"Fixed", "Tools"}));
}

}  // namespace
}  // namespace quillon

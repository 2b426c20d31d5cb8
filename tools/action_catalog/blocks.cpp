#include "action_catalog/blocks.h"

#include <functional>
#include <stdexcept>

#include "action_catalog/catalogue.h"
#include "action_catalog/notes.h"
#include "core/actions/base_action.h"
#include "core/base/names.h"
#include "core/base/reflection/class_info.h"
#include "core/serialization/serializable.h"
#include "core/serialization/serialization_registry.h"

namespace quillon {

namespace {

bool Listed(const std::vector<TCatalogueBlock>& blocks, const std::string& name) {
  for (const TCatalogueBlock& block : blocks) {
    if (SameText(block.StoredName, name)) return true;
  }
  return false;
}

// Child actions and event scripts are every action's, told once at the catalogue's top.
bool IsEveryActionsBlock(const TObject& object, const std::string& name) {
  return object.InheritsFrom(TKWAction::StaticClass()) || SameText(name, "action.script") ||
         SameText(name, "action.outputmonitor");
}

void Walk(ISerializable& parent, std::vector<TCatalogueBlock>& blocks) {
  parent.GetChildren([&](const std::shared_ptr<ISerializable>& child) {
    TObject* object = child ? child->GetImplementation() : nullptr;
    if (!object) return;
    const std::string name = TSerializationRegistry::FindSerializeName(object->ClassType());
    if (IsEveryActionsBlock(*object, name)) return;
    if (!Listed(blocks, name)) blocks.push_back({name, &object->ClassType(), std::shared_ptr<TObject>(child, object)});
    Walk(*child, blocks);
  });
}

}  // namespace

std::vector<TCatalogueBlock> BlocksOf(const TCatalogueEntry& entry) {
  std::vector<TCatalogueBlock> blocks;
  if (auto* serializable = dynamic_cast<ISerializable*>(entry.Fresh.get())) Walk(*serializable, blocks);
  for (const std::string& name : ExtraBlockNames(entry.StoredName)) {
    if (Listed(blocks, name)) continue;
    const TClassInfo* info = TSerializationRegistry::FindClass(name);
    if (!info) throw std::runtime_error("The notes of " + entry.StoredName + " name the block " + name + ", which no class is stored as");
    std::shared_ptr<TObject> fresh = info->Create();
    if (!fresh) throw std::runtime_error("The block " + name + " cannot be made");
    blocks.push_back({name, info, std::move(fresh)});
  }
  return blocks;
}

}  // namespace quillon

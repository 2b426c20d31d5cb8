#include "core/base/reflection/class_info.h"

#include "core/base/exception.h"

namespace quillon {

const TClassInfo& TObject::StaticClass() {
  static const TClassInfo info("TObject", nullptr);
  return info;
}

std::string_view TObject::ClassName() const { return ClassType().Name(); }

bool TObject::InheritsFrom(const TClassInfo& ancestor) const { return ClassType().InheritsFrom(ancestor); }

bool TClassInfo::InheritsFrom(const TClassInfo& ancestor) const noexcept {
  for (const TClassInfo* c = this; c; c = c->parent_) {
    if (c == &ancestor) return true;
  }
  return false;
}

const TPropertyInfo* TClassInfo::FindProperty(std::string_view name) const {
  return byName_.Find(name);
}

const TMethodInfo* TClassInfo::FindMethod(std::string_view name) const {
  for (const TClassInfo* c = this; c; c = c->parent_) {
    for (const auto& m : c->methods_) {
      if (SameText(m->Name(), name)) return m.get();
    }
  }
  return nullptr;
}

void TClassInfo::Seal() {
  // A class may declare a property again to change its default or stored mark: the nearest
  // declaration wins, as the property walk of the type system lists the class's own first.
  const std::size_t most = own_.size() + (parent_ ? parent_->Properties().size() : 0);
  byName_.Reserve(most);
  all_.reserve(most);
  auto add = [this](const TPropertyInfo* p) {
    if (byName_.Add(p)) all_.push_back(p);
  };
  for (const auto& p : own_) add(p.get());
  if (parent_) {
    for (const TPropertyInfo* p : parent_->Properties()) add(p);
  }
}

}  // namespace quillon

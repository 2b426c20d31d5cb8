#include "core/scriptengines/vbscript/class_instance.h"

#include "core/scriptengines/vbscript/interpreter.h"

namespace quillon::vbscript {

Instance::Instance(ClassDecl& decl, std::shared_ptr<InterpreterLink> link)
    : decl_(&decl), name_(decl.name), link_(std::move(link)), fields_(decl.fields.size()) {
  for (std::size_t i = 0; i < decl.fields.size(); ++i) {
    const Field& field = decl.fields[i];
    if (!field.isArray) continue;
    fields_[i] = Value::FromArray(std::make_shared<Array>(field.bounds, !field.bounds.empty()));
  }
}

std::shared_ptr<Instance> Instance::Create(ClassDecl& decl, std::shared_ptr<InterpreterLink> link) {
  return std::shared_ptr<Instance>(new Instance(decl, std::move(link)), Deleter{});
}

void Instance::Deleter::operator()(Instance* instance) const {
  Interpreter* interpreter = instance->link_ ? instance->link_->interpreter : nullptr;
  if (interpreter && !instance->terminated_ && instance->decl_->terminate) {
    instance->terminated_ = true;
    // Class_Terminate sees the object alive through Me; if it keeps a reference the object
    // lives on, and this deleter frees it when that last reference goes.
    std::shared_ptr<Instance> revived(instance, Deleter{});
    interpreter->RunTerminate(revived);
    return;
  }
  delete instance;
}

}  // namespace quillon::vbscript

// An object of a script's own Class: its fields, and the procedures of its class. Created
// with New; its Class_Terminate runs when the last reference goes (or the engine closes).
#pragma once

#include <memory>
#include <vector>

#include "core/scriptengines/vbscript/ast.h"
#include "core/scriptengines/vbscript/native_object.h"

namespace quillon::vbscript {

struct InterpreterLink;

class Instance : public NativeObject {
 public:
  Instance(ClassDecl& decl, std::shared_ptr<InterpreterLink> link);
  ~Instance() override { ReleaseValues(fields_); }

  // Makes an instance whose last release runs Class_Terminate first.
  static std::shared_ptr<Instance> Create(ClassDecl& decl, std::shared_ptr<InterpreterLink> link);

  ClassDecl& Decl() const { return *decl_; }
  std::vector<Value>& Fields() { return fields_; }

  std::string ClassName() const override { return name_; }
  // Class members go through the interpreter, which passes arguments by reference.
  bool Invoke(Interpreter&, const std::string&, InvokeKind, std::vector<Value>&, Value&) override { return false; }

 private:
  struct Deleter {
    void operator()(Instance* instance) const;
  };

  ClassDecl* decl_;  // valid while the interpreter that made the instance is open
  std::string name_;
  std::shared_ptr<InterpreterLink> link_;
  std::vector<Value> fields_;
  bool terminated_ = false;
};

}  // namespace quillon::vbscript

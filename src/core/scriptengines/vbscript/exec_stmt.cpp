// Statements: blocks with error handling, assignment, declarations and control flow.
#include <new>

#include "core/scriptengines/vbscript/class_instance.h"
#include "core/scriptengines/vbscript/conversions.h"
#include "core/scriptengines/vbscript/err_object.h"
#include "core/scriptengines/vbscript/interpreter.h"
#include "platform/dispatch/dispatch.h"

namespace quillon::vbscript {

namespace {

std::vector<int32_t> BoundsOf(Interpreter& in, ExprList& exprs) {
  std::vector<int32_t> bounds;
  for (ExprPtr& e : exprs) bounds.push_back(ToLong(in.EvaluateScalar(*e)));
  return bounds;
}

// A For loop counts in numbers: text is read as one, so "1" To "3" counts 1, 2, 3.
Value LoopBound(Value value) {
  if (value.IsNull()) throw ScriptError(94);
  if (value.IsString()) return Value::Double(ToDouble(value));
  return value;
}

// What a For loop's body ending with `flow` means past the loop.
Flow LeaveLoop(Flow flow) { return flow == Flow::ExitFor ? Flow::Normal : flow; }

}  // namespace

bool Interpreter::HandleError(ScriptError& error, const Stmt& stmt) {
  if (!error.HasPosition()) error.SetPosition(stmt.pos.line, stmt.pos.column);
  if (!frame_->resumeNext) return false;
  err_->Set(error);
  return true;
}

Flow Interpreter::ExecBlock(Block& block) {
  for (StmtPtr& stmt : block) {
    Tick();
    try {
      const Flow flow = Exec(*stmt);
      if (flow != Flow::Normal) return flow;
    } catch (ScriptError& error) {
      if (!HandleError(error, *stmt)) throw;
    } catch (const ScriptInterrupted&) {
      throw;
    } catch (const Exception& other) {
      ScriptError error(51, other.Message(), std::string(kRuntimeSource));
      if (!HandleError(error, *stmt)) throw error;
    } catch (const std::bad_alloc&) {
      ScriptError error(7);
      if (!HandleError(error, *stmt)) throw error;
    }
  }
  return Flow::Normal;
}

Flow Interpreter::Exec(Stmt& stmt) {
  switch (stmt.kind) {
    case StmtKind::Call: ExecCall(static_cast<CallStmt&>(stmt)); return Flow::Normal;
    case StmtKind::Assign: ExecAssign(static_cast<AssignStmt&>(stmt)); return Flow::Normal;
    case StmtKind::Dim: ExecDim(static_cast<DimStmt&>(stmt)); return Flow::Normal;
    case StmtKind::ReDim: ExecReDim(static_cast<ReDimStmt&>(stmt)); return Flow::Normal;
    case StmtKind::Erase: ExecErase(static_cast<EraseStmt&>(stmt)); return Flow::Normal;
    case StmtKind::If: return ExecIf(static_cast<IfStmt&>(stmt));
    case StmtKind::Select: return ExecSelect(static_cast<SelectStmt&>(stmt));
    case StmtKind::For: return ExecFor(static_cast<ForStmt&>(stmt));
    case StmtKind::ForEach: return ExecForEach(static_cast<ForEachStmt&>(stmt));
    case StmtKind::Do: return ExecDo(static_cast<DoStmt&>(stmt));
    case StmtKind::With: return ExecWith(static_cast<WithStmt&>(stmt));
    case StmtKind::Exit:
      switch (static_cast<ExitStmt&>(stmt).what) {
        case ExitKind::Do: return Flow::ExitDo;
        case ExitKind::For: return Flow::ExitFor;
        default: return Flow::ExitProc;
      }
    case StmtKind::OnError:
      frame_->resumeNext = static_cast<OnErrorStmt&>(stmt).resumeNext;
      err_->Clear();
      return Flow::Normal;
    case StmtKind::Nothing: return Flow::Normal;
  }
  return Flow::Normal;
}

void Interpreter::ExecCall(CallStmt& stmt) {
  ArgList args;
  Expr& callee = *stmt.callee;
  if (callee.kind == ExprKind::Name) {
    auto& name = static_cast<NameExpr&>(callee);
    if (Value* variable = FindVariable(name, false)) {
      EvaluateArgs(stmt.args, args);
      if (variable->IsObject()) {
        InvokeMember(*variable, "", InvokeKind::Call, args);
        return;
      }
      IndexValue(*variable, args, name.name);
      if (args.Size() == 0) throw ScriptError(13, name.name);
      return;
    }
    EvaluateArgs(stmt.args, args);
    CallName(name, args, InvokeKind::Call);
    return;
  }
  if (callee.kind == ExprKind::Member) {
    auto& member = static_cast<MemberExpr&>(callee);
    const Value object = member.object ? Evaluate(*member.object) : WithObject();
    EvaluateArgs(stmt.args, args);
    InvokeMember(object, member.name, InvokeKind::Call, args);
    return;
  }
  const Value target = Evaluate(callee);
  EvaluateArgs(stmt.args, args);
  if (target.IsObject()) InvokeMember(target, "", InvokeKind::Call, args);
  else IndexValue(target, args, {});
}

void Interpreter::ExecAssign(AssignStmt& stmt) {
  Value value = Evaluate(*stmt.value);
  if (stmt.isSet) {
    if (!value.IsObject()) throw ScriptError(424);
  } else if (value.IsObject()) {
    value = DefaultValue(value);
  }
  Store(*stmt.target, std::move(value), stmt.isSet);
}

void Interpreter::Store(Expr& target, Value value, bool isSet) {
  const InvokeKind kind = isSet ? InvokeKind::Set : InvokeKind::Let;
  if (target.kind == ExprKind::Name) {
    auto& name = static_cast<NameExpr&>(target);
    if (Value* variable = WritableVariable(name)) {
      *variable = std::move(value);
      return;
    }
    ArgList args;
    args.temps.push_back(std::move(value));
    args.refs.push_back(&args.temps.back());
    args.missing.push_back(false);
    if (frame_->me) {
      ClassDecl& decl = frame_->me->Decl();
      if (decl.letters.count(name.name) || decl.setters.count(name.name) || decl.getters.count(name.name)) {
        InvokeInstance(frame_->me, name.name, kind, args);
        return;
      }
    }
    if (const GlobalMember* member = FindGlobalMember(name.name)) {
      InvokeHost(*member->object, member->id, name.name, kind, args);
      return;
    }
    throw ScriptError(501);
  }
  if (target.kind == ExprKind::Member) {
    auto& member = static_cast<MemberExpr&>(target);
    const Value object = member.object ? Evaluate(*member.object) : WithObject();
    ArgList args;
    args.temps.push_back(std::move(value));
    args.refs.push_back(&args.temps.back());
    args.missing.push_back(false);
    InvokeMember(object, member.name, kind, args);
    return;
  }
  if (target.kind != ExprKind::Call) throw ScriptError(501);
  auto& call = static_cast<CallExpr&>(target);
  ArgList args;
  auto appendValue = [&] {
    args.temps.push_back(std::move(value));
    args.refs.push_back(&args.temps.back());
    args.missing.push_back(false);
  };
  if (call.callee->kind == ExprKind::Name) {
    auto& name = static_cast<NameExpr&>(*call.callee);
    Value* variable = FindVariable(name, false);
    EvaluateArgs(call.args, args);
    if (variable) {
      if (variable->IsArray()) {
        std::vector<int64_t> index;
        for (Value* v : args.refs) index.push_back(ToLong(v->IsObject() ? DefaultValue(*v) : *v));
        Array& array = variable->UniqueArray();
        const int64_t offset = array.Offset(index);
        if (offset < 0) throw ScriptError(9);
        array.Elements()[static_cast<std::size_t>(offset)] = std::move(value);
        return;
      }
      if (variable->IsObject()) {
        appendValue();
        InvokeMember(*variable, "", kind, args);
        return;
      }
      throw ScriptError(13, name.name);
    }
    appendValue();
    if (frame_->me) {
      ClassDecl& decl = frame_->me->Decl();
      if (decl.letters.count(name.name) || decl.setters.count(name.name)) {
        InvokeInstance(frame_->me, name.name, kind, args);
        return;
      }
    }
    if (const GlobalMember* member = FindGlobalMember(name.name)) {
      InvokeHost(*member->object, member->id, name.name, kind, args);
      return;
    }
    if (optionExplicit_) throw ScriptError(500, name.name);
    throw ScriptError(13, name.name);
  }
  if (call.callee->kind == ExprKind::Member) {
    auto& member = static_cast<MemberExpr&>(*call.callee);
    const Value object = member.object ? Evaluate(*member.object) : WithObject();
    EvaluateArgs(call.args, args);
    appendValue();
    InvokeMember(object, member.name, kind, args);
    return;
  }
  const Value object = Evaluate(*call.callee);
  EvaluateArgs(call.args, args);
  appendValue();
  InvokeMember(object, "", kind, args);
}

void Interpreter::ExecDim(DimStmt& stmt) {
  for (std::size_t i = 0; i < stmt.entries.size(); ++i) {
    DimEntry& entry = stmt.entries[i];
    if (stmt.isConst) {
      Value* variable = FindVariable(*entry.name, true, true);
      if (!variable) continue;
      *variable = EvaluateScalar(*stmt.constValues[i]);
      if (entry.name->binding == NameBinding::Global) globalIsConst_[entry.name->index] = true;
      continue;
    }
    if (!entry.isArray) {
      FindVariable(*entry.name, true, true);
      continue;
    }
    std::vector<int32_t> bounds = BoundsOf(*this, entry.bounds);
    Value* variable = FindVariable(*entry.name, true, true);
    if (variable) *variable = Value::FromArray(std::make_shared<Array>(std::move(bounds), !entry.bounds.empty()));
  }
}

void Interpreter::ExecReDim(ReDimStmt& stmt) {
  for (DimEntry& entry : stmt.entries) {
    std::vector<int32_t> bounds = BoundsOf(*this, entry.bounds);
    Value* variable = FindVariable(*entry.name, true, true);
    if (!variable) throw ScriptError(501);
    if (variable->IsArray()) {
      if (variable->ArrayPtr()->Fixed()) throw ScriptError(10);
      if (stmt.preserve) {
        variable->UniqueArray().Resize(std::move(bounds), true);
        continue;
      }
    }
    *variable = Value::FromArray(std::make_shared<Array>(std::move(bounds), false));
  }
}

void Interpreter::ExecErase(EraseStmt& stmt) {
  Value* variable = FindVariable(*stmt.name, false);
  if (!variable || !variable->IsArray()) throw ScriptError(13, stmt.name->name);
  if (variable->ArrayPtr()->Fixed()) {
    for (Value& element : variable->UniqueArray().Elements()) element = Value();
    return;
  }
  *variable = Value::FromArray(std::make_shared<Array>());
}

bool Interpreter::ResumeAfterHeader(const Stmt& stmt) {
  if (!frame_->resumeNext) return false;
  try {
    throw;
  } catch (ScriptError& error) {
    return HandleError(error, stmt);
  } catch (const ScriptInterrupted&) {
    return false;
  } catch (const Exception& other) {
    ScriptError error(51, other.Message(), std::string(kRuntimeSource));
    return HandleError(error, stmt);
  } catch (const std::bad_alloc&) {
    ScriptError error(7);
    return HandleError(error, stmt);
  } catch (...) {
    return false;
  }
}

template <class HeaderWork>
bool Interpreter::RunHeader(const Stmt& stmt, HeaderWork&& evaluate) {
  try {
    evaluate();
    return true;
  } catch (...) {
    if (!ResumeAfterHeader(stmt)) throw;
    return false;
  }
}

Flow Interpreter::ExecIf(IfStmt& stmt) {
  for (auto& branch : stmt.branches) {
    bool taken = true;
    RunHeader(stmt, [&] { taken = ToBoolean(EvaluateScalar(*branch.first)); });
    if (taken) return ExecBlock(branch.second);
  }
  return ExecBlock(stmt.elseBlock);
}

Flow Interpreter::ExecSelect(SelectStmt& stmt) {
  Value subject;
  if (!RunHeader(stmt, [&] { subject = EvaluateScalar(*stmt.subject); }))
    return ExecBlock(stmt.cases.empty() ? stmt.elseBlock : stmt.cases.front().second);
  for (auto& [values, body] : stmt.cases) {
    for (ExprPtr& e : values) {
      bool matches = true;
      // A Case that cannot be evaluated is entered, as the run resumes in its block.
      RunHeader(stmt, [&] {
        const Value candidate = EvaluateScalar(*e);
        const bool coerce = IsLiteral(*e) != IsLiteral(*stmt.subject);
        matches = !subject.IsNull() && !candidate.IsNull() && CompareScalars(subject, candidate, coerce) == 0;
      });
      if (matches) return ExecBlock(body);
    }
  }
  return ExecBlock(stmt.elseBlock);
}

Flow Interpreter::ExecFor(ForStmt& stmt) {
  Value from, to, step = Value::Integer(1);
  Value* counter = nullptr;
  const bool ready = RunHeader(stmt, [&] {
    from = LoopBound(EvaluateScalar(*stmt.from));
    to = LoopBound(EvaluateScalar(*stmt.to));
    if (stmt.step) step = LoopBound(EvaluateScalar(*stmt.step));
    counter = WritableVariable(*stmt.var);
    if (!counter) throw ScriptError(1040);
  });
  // A loop whose bounds could not be read runs its body once, as the run resumes there.
  if (!ready) return LeaveLoop(ExecBlock(stmt.body));
  const bool down = ToDouble(step) < 0;
  *counter = from;
  while (true) {
    counter = FindVariable(*stmt.var, true);
    const int order = CompareScalars(*counter, to, true);
    if (down ? order < 0 : order > 0) break;
    const Flow flow = ExecBlock(stmt.body);
    if (flow == Flow::ExitFor) break;
    if (flow != Flow::Normal) return flow;
    Tick();
    counter = FindVariable(*stmt.var, true);
    *counter = Add(*counter, step);
  }
  return Flow::Normal;
}

Flow Interpreter::ExecForEach(ForEachStmt& stmt) {
  std::vector<Value> items;
  const bool ready = RunHeader(stmt, [&] {
    const Value collection = Evaluate(*stmt.collection);
    if (collection.IsArray()) {
      items = collection.ArrayPtr()->Elements();
    } else if (collection.IsObject()) {
      if (collection.IsNothing()) throw ScriptError(91);
      auto native = std::dynamic_pointer_cast<NativeObject>(collection.Ref());
      if (native) {
        if (!native->Enumerate(items)) throw ScriptError(451);
      } else if (!EnumerateHost(collection.Ref(), items)) {
        throw ScriptError(451);
      }
    } else {
      throw ScriptError(451);
    }
  });
  if (!ready) return LeaveLoop(ExecBlock(stmt.body));
  for (Value& item : items) {
    Value* variable = WritableVariable(*stmt.var);
    if (!variable) throw ScriptError(1040);
    *variable = std::move(item);
    const Flow flow = ExecBlock(stmt.body);
    if (flow == Flow::ExitFor) break;
    if (flow != Flow::Normal) return flow;
    Tick();
  }
  return Flow::Normal;
}

Flow Interpreter::ExecDo(DoStmt& stmt) {
  auto done = [&] {
    const bool value = ToBoolean(EvaluateScalar(*stmt.condition));
    return value == stmt.until;
  };
  while (true) {
    if (stmt.condition && stmt.testFirst && done()) break;
    const Flow flow = ExecBlock(stmt.body);
    if (flow == Flow::ExitDo && !stmt.wend) break;
    if (flow != Flow::Normal) return flow;
    if (stmt.condition && !stmt.testFirst && done()) break;
    Tick();
  }
  return Flow::Normal;
}

Flow Interpreter::ExecWith(WithStmt& stmt) {
  Value object;
  RunHeader(stmt, [&] { object = Evaluate(*stmt.object); });
  frame_->withStack.push_back(std::move(object));
  struct Pop {
    Frame* frame;
    ~Pop() { frame->withStack.pop_back(); }
  } pop{frame_};
  return ExecBlock(stmt.body);
}

}  // namespace quillon::vbscript

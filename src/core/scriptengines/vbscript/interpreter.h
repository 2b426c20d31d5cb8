// Runs parsed VBScript: global and procedure variables, classes and their instances, error
// handling with Err, host objects reached through IDispatch, the interrupt flag and the
// limits that keep a hostile script from harming the host.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/names.h"
#include "core/scriptengines/vbscript/ast.h"
#include "core/scriptengines/vbscript/native_object.h"
#include "core/scriptengines/vbscript/script_error.h"

namespace quillon {
class IDispatch;
}

namespace quillon::vbscript {

class ErrObject;
class Instance;
struct Builtin;

// Where the interpreter stands for instances that outlive it: cleared when it closes.
struct InterpreterLink {
  Interpreter* interpreter = nullptr;
};

// One running procedure (or the top-level code, which has no procedure).
struct Frame {
  Procedure* proc = nullptr;
  std::shared_ptr<Instance> me;
  std::vector<Value> own;
  std::vector<Value*> slots;
  std::vector<Value> withStack;
  // Variables that code run by Execute declares in the procedure.
  std::unique_ptr<NameMap<Value>> executed;
  bool resumeNext = false;
};

// The arguments of one call: each points at the caller's variable (by reference) or at a
// temporary that holds the evaluated value.
struct ArgList {
  std::deque<Value> temps;  // a deque: appending keeps the pointers in refs valid
  std::vector<Value*> refs;
  std::vector<bool> missing;
  std::size_t Size() const { return refs.size(); }
  std::vector<Value> Values() const;
};

// Outcome of a block: carry on, or leave the enclosing loop or procedure.
enum class Flow : uint8_t { Normal, ExitDo, ExitFor, ExitProc };

class Interpreter {
 public:
  Interpreter();
  ~Interpreter();
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;

  // Host side --------------------------------------------------------------------------
  // An object scripts reach by name; with globalMembers its members are reachable bare.
  void AddNamedItem(std::string name, std::shared_ptr<IDispatch> object, bool globalMembers);
  // Checked at every statement and loop back-edge; set from any thread to stop the run.
  void SetInterruptFlag(const std::atomic<bool>* flag) { interrupt_ = flag; }
  // Statements a run may take before it is stopped as if interrupted (0: no limit).
  void SetStepLimit(uint64_t steps) { stepLimit_ = steps; }
  // Parses the text (all of it, before anything runs), then runs its top-level statements in
  // the global scope. Raises ScriptError or ScriptInterrupted.
  void AddCode(std::string_view source);
  // Evaluates one expression in the global scope.
  Value EvaluateText(std::string_view expression);
  // Calls a global Sub or Function; raises ScriptError 35 when there is none.
  Value CallGlobal(std::string_view name, std::vector<Value> args);
  // The same, with each ByRef parameter bound to its element of args: what the procedure
  // assigns there is in args afterwards, for the caller to hand back to its holders.
  Value CallGlobalByRef(std::string_view name, std::vector<Value>& args);
  bool HasProcedure(std::string_view name) const;
  // A global Sub or Function by name; none when the scripts declare no such procedure.
  const Procedure* FindProcedure(std::string_view name) const;
  // The compile errors of a text, without running it (raises the first one).
  static void CheckSyntax(std::string_view source);

  // Used by the built-ins -----------------------------------------------------------------
  ErrObject& Err() { return *err_; }
  std::shared_ptr<ErrObject> ErrShared() const { return err_; }
  void Execute(std::string_view source, bool global);
  Value Eval(std::string_view expression);
  Value GetRef(std::string_view name);
  // Invokes a procedure with values (GetRef's references, hosts).
  Value CallProcedureValues(Procedure& proc, const std::shared_ptr<Instance>& me, std::vector<Value> args);
  // Members of any object value: class instances, native objects and host objects.
  Value InvokeMember(const Value& object, const std::string& name, InvokeKind kind, ArgList& args);
  // An object's default value, for operators and assignment without Set (438 when none).
  Value DefaultValue(const Value& value);
  void RunTerminate(const std::shared_ptr<Instance>& instance);
  double Random(double seed, bool hasSeed);
  void Randomize(double seed, bool hasSeed);
  std::shared_ptr<InterpreterLink> Link() const { return link_; }

  // Evaluation (eval_expr.cpp) ------------------------------------------------------------
  Value Evaluate(Expr& expr);
  Value EvaluateScalar(Expr& expr);

 private:
  struct NamedItem {
    std::string name;
    std::shared_ptr<IDispatch> object;
    bool globalMembers;
  };
  struct GlobalMember {
    IDispatch* object = nullptr;
    int32_t id = -1;
  };

  // Program loading (interpreter.cpp)
  void Declare(Program& program);
  Flow RunTopLevel(Program& program);
  Value* FindGlobal(std::string_view name);
  Value& DeclareGlobal(const std::string& name);
  const GlobalMember* FindGlobalMember(const std::string& name);
  void Tick();
  // Raises 28 when calls nest too deep or the native stack runs short.
  void CheckStack() const;

  // Names (eval_expr.cpp)
  // forWrite makes the variable when there is none; declaring (Dim, Const, ReDim) does so even
  // under Option Explicit.
  Value* FindVariable(NameExpr& name, bool forWrite, bool declaring = false);
  // The variable an assignment or a loop writes, made when there is none; raises 501 for a
  // Const.
  Value* WritableVariable(NameExpr& name);
  bool IsConstant(const NameExpr& name, const Value* variable) const;
  Value EvaluateName(NameExpr& name);
  Value EvaluateCall(CallExpr& call);
  Value EvaluateMember(MemberExpr& member);
  Value EvaluateBinary(BinaryExpr& binary);
  // A scalar operand: a variable or literal as it stands, anything else evaluated into temp.
  const Value& ScalarInPlace(Expr& expr, Value& temp);
  Value EvaluateNew(NewExpr& expr);
  // parenthesized: the name was written with an argument list, "()" included.
  Value CallName(NameExpr& name, ArgList& args, InvokeKind kind, bool parenthesized = false);
  Value IndexValue(const Value& target, ArgList& args, const std::string& name);
  Value WithObject();
  void EvaluateArgs(ExprList& exprs, ArgList& args);

  // Statements (exec_stmt.cpp)
  Flow ExecBlock(Block& block);
  Flow Exec(Stmt& stmt);
  void ExecCall(CallStmt& stmt);
  void ExecAssign(AssignStmt& stmt);
  void Store(Expr& target, Value value, bool isSet);
  void ExecDim(DimStmt& stmt);
  void ExecReDim(ReDimStmt& stmt);
  void ExecErase(EraseStmt& stmt);
  Flow ExecIf(IfStmt& stmt);
  Flow ExecSelect(SelectStmt& stmt);
  Flow ExecFor(ForStmt& stmt);
  Flow ExecForEach(ForEachStmt& stmt);
  Flow ExecDo(DoStmt& stmt);
  Flow ExecWith(WithStmt& stmt);
  bool HandleError(ScriptError& error, const Stmt& stmt);
  // Inside a catch block: under On Error Resume Next the error goes to Err and the answer is
  // true; otherwise false, for the caller to rethrow.
  bool ResumeAfterHeader(const Stmt& stmt);
  // Evaluates a block's header; false when it failed under On Error Resume Next, where the run
  // goes on with the statement after the header, the block's first.
  template <class HeaderWork>
  bool RunHeader(const Stmt& stmt, HeaderWork&& evaluate);

  // Procedures and objects (invoke.cpp)
  Value CallProcedure(Procedure& proc, const std::shared_ptr<Instance>& me, ArgList& args);
  Value InvokeInstance(const std::shared_ptr<Instance>& instance, const std::string& name, InvokeKind kind,
                       ArgList& args);
  Value InvokeHost(IDispatch& object, int32_t id, const std::string& name, InvokeKind kind, ArgList& args);
  Value InvokeHostByName(IDispatch& object, const std::string& name, InvokeKind kind, ArgList& args);
  // The items of a host collection, which answers them as an array; false for other objects.
  bool EnumerateHost(const std::shared_ptr<IInterface>& object, std::vector<Value>& items);
  std::shared_ptr<Instance> NewInstance(ClassDecl& decl);

  std::shared_ptr<InterpreterLink> link_;
  std::vector<std::unique_ptr<Program>> programs_;
  std::deque<Value> globals_;
  std::vector<bool> globalIsConst_;  // beside globals_
  NameMap<int> globalIndex_;
  NameMap<Procedure*> procedures_;
  NameMap<ClassDecl*> classes_;
  std::vector<NamedItem> namedItems_;
  NameMap<GlobalMember> globalMembers_;
  std::shared_ptr<ErrObject> err_;
  // Every instance made, so that closing can break the reference cycles scripts build.
  std::vector<std::weak_ptr<Instance>> instances_;
  Frame* frame_ = nullptr;
  Frame topFrame_;
  bool optionExplicit_ = false;
  const std::atomic<bool>* interrupt_ = nullptr;
  uint64_t stepLimit_ = 0;
  uint64_t steps_ = 0;
  int callDepth_ = 0;
  char* stackBase_ = nullptr;
  uint32_t rndState_ = 0x50000;
  float lastRnd_ = 0;
  bool closing_ = false;
};

}  // namespace quillon::vbscript

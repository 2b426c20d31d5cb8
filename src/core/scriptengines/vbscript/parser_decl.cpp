// Procedures and classes.
#include "core/scriptengines/vbscript/parser_impl.h"
#include "core/scriptengines/vbscript/script_error.h"

namespace quillon::vbscript {

namespace {

bool SameProcName(const std::string& a, const std::string& b) { return SameText(a, b); }

}  // namespace

std::vector<Param> Parser::ParseParams() {
  std::vector<Param> params;
  if (!AcceptOp("(")) return params;
  if (AcceptOp(")")) return params;
  do {
    Param param;
    if (AcceptKw(Kw::ByVal)) param.byVal = true;
    else AcceptKw(Kw::ByRef);
    param.name = ExpectName();
    if (AcceptOp("(")) {
      ExpectOp(")", 1006);
      param.isArray = true;
    }
    for (const Param& other : params)
      if (SameProcName(other.name, param.name)) Fail(1041);
    params.push_back(std::move(param));
  } while (AcceptOp(","));
  ExpectOp(")", 1006);
  return params;
}

void Parser::ParseProcedure(ProcKind kind, bool isPublic, bool isDefault) {
  auto proc = std::make_unique<Procedure>();
  const Pos pos = PosOf(Peek());
  proc->kind = kind;
  proc->pos = pos;
  proc->isPublic = isPublic;
  proc->isDefault = isDefault;
  proc->owner = class_;
  proc->name = ExpectName();
  proc->params = ParseParams();
  if ((kind == ProcKind::PropertyLet || kind == ProcKind::PropertySet) && proc->params.empty()) Fail(1054);
  ExpectStatementEnd();
  Procedure* outer = proc_;
  const int outerDo = doDepth_, outerFor = forDepth_;
  proc_ = proc.get();
  doDepth_ = forDepth_ = 0;
  proc->body = ParseBlock({Kw::End});
  proc_ = outer;
  doDepth_ = outerDo;
  forDepth_ = outerFor;
  ExpectKw(Kw::End, 1014);
  switch (kind) {
    case ProcKind::Sub: ExpectKw(Kw::Sub, 1016); break;
    case ProcKind::Function: ExpectKw(Kw::Function, 1015); break;
    default: ExpectKw(Kw::Property, 1050); break;
  }
  ResolveProcedure(*proc);
  if (class_) {
    AddProcedureToClass(*class_, std::move(proc), pos);
    return;
  }
  for (const auto& other : program_->procedures)
    if (SameProcName(other->name, proc->name)) throw CompileError(1041, pos.line, pos.column);
  program_->procedures.push_back(std::move(proc));
}

void Parser::AddProcedureToClass(ClassDecl& decl, std::unique_ptr<Procedure> proc, Pos pos) {
  Procedure* p = proc.get();
  auto redefined = [&] { throw CompileError(1041, pos.line, pos.column); };
  if (decl.fieldIndex.count(p->name)) redefined();
  switch (p->kind) {
    case ProcKind::Sub: case ProcKind::Function:
      if (decl.methods.count(p->name) || decl.getters.count(p->name) || decl.letters.count(p->name) ||
          decl.setters.count(p->name))
        redefined();
      decl.methods[p->name] = p;
      if (p->kind == ProcKind::Sub && SameText(p->name, "Class_Initialize")) {
        if (!p->params.empty()) throw CompileError(1053, pos.line, pos.column);
        decl.initialize = p;
      }
      if (p->kind == ProcKind::Sub && SameText(p->name, "Class_Terminate")) {
        if (!p->params.empty()) throw CompileError(1053, pos.line, pos.column);
        decl.terminate = p;
      }
      break;
    case ProcKind::PropertyGet:
      if (decl.methods.count(p->name) || decl.getters.count(p->name)) redefined();
      decl.getters[p->name] = p;
      break;
    case ProcKind::PropertyLet:
      if (decl.methods.count(p->name) || decl.letters.count(p->name)) redefined();
      decl.letters[p->name] = p;
      break;
    case ProcKind::PropertySet:
      if (decl.methods.count(p->name) || decl.setters.count(p->name)) redefined();
      decl.setters[p->name] = p;
      break;
  }
  if (p->isDefault) {
    if (decl.defaultMember) throw CompileError(1052, pos.line, pos.column);
    if (p->kind != ProcKind::PropertyGet && p->kind != ProcKind::Function && p->kind != ProcKind::Sub)
      throw CompileError(1058, pos.line, pos.column);
    decl.defaultMember = p;
  }
  decl.procedures.push_back(std::move(proc));
}

void Parser::ParseClass() {
  auto decl = std::make_unique<ClassDecl>();
  const Pos pos = PosOf(Peek());
  decl->name = ExpectName();
  ExpectStatementEnd();
  class_ = decl.get();
  while (true) {
    SkipLineEnds();
    if (IsKw(Kw::End)) break;
    if (Peek().kind == Tok::EndOfText) Fail(1014);
    ParseClassMember(*decl);
    ExpectStatementEnd();
  }
  class_ = nullptr;
  ExpectKw(Kw::End, 1014);
  ExpectKw(Kw::Class, 1047);
  for (const auto& other : program_->classes)
    if (SameText(other->name, decl->name)) throw CompileError(1041, pos.line, pos.column);
  program_->classes.push_back(std::move(decl));
}

void Parser::ParseClassMember(ClassDecl& decl) {
  bool isPublic = true;
  bool isDefault = false;
  bool scoped = false;
  if (IsKw(Kw::Public) || IsKw(Kw::Private)) {
    isPublic = Next().keyword == Kw::Public;
    scoped = true;
    if (AcceptKw(Kw::Default)) {
      if (!isPublic) Fail(1057);
      isDefault = true;
    }
  }
  const Token& t = Peek();
  if (t.kind != Tok::Word) Fail(1024);
  switch (t.keyword) {
    case Kw::Sub: Next(); ParseProcedure(ProcKind::Sub, isPublic, isDefault); return;
    case Kw::Function: Next(); ParseProcedure(ProcKind::Function, isPublic, isDefault); return;
    case Kw::Property: {
      Next();
      ProcKind kind;
      if (AcceptKw(Kw::Get)) kind = ProcKind::PropertyGet;
      else if (AcceptKw(Kw::Let)) kind = ProcKind::PropertyLet;
      else if (AcceptKw(Kw::Set)) kind = ProcKind::PropertySet;
      else Fail(1049);
      if (isDefault && kind != ProcKind::PropertyGet) Fail(1058);
      ParseProcedure(kind, isPublic, isDefault);
      return;
    }
    case Kw::Dim:
      if (scoped) Fail(1010);
      Next();
      break;
    case Kw::Const: Fail(1024);
    default:
      if (!scoped || IsReserved(t.keyword) || isDefault) Fail(1024);
      break;
  }
  do {
    Field field;
    const Pos pos = PosOf(Peek());
    field.name = ExpectName();
    field.isPublic = isPublic;
    if (AcceptOp("(")) {
      field.isArray = true;
      if (!AcceptOp(")")) {
        do {
          const Token& bound = Peek();
          if (bound.kind != Tok::Literal || !bound.value.IsIntegral()) Fail(1026);
          field.bounds.push_back(static_cast<int32_t>(Next().value.Int()));
        } while (AcceptOp(","));
        ExpectOp(")", 1006);
      }
    }
    if (decl.fieldIndex.count(field.name) || decl.methods.count(field.name) || decl.getters.count(field.name))
      throw CompileError(1041, pos.line, pos.column);
    decl.fieldIndex[field.name] = static_cast<int>(decl.fields.size());
    decl.fields.push_back(std::move(field));
  } while (AcceptOp(","));
}

}  // namespace quillon::vbscript

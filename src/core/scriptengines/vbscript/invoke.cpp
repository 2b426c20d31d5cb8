// Calls: the script's own procedures (arguments by reference), members of class instances,
// of the interpreter's native objects and of host objects through IDispatch.
#include <cstdint>

#include "core/scriptengines/vbscript/class_instance.h"
#include "core/scriptengines/vbscript/conversions.h"
#include "core/scriptengines/vbscript/err_object.h"
#include "core/scriptengines/vbscript/host_values.h"
#include "core/scriptengines/vbscript/interpreter.h"
#include "platform/dispatch/dispatch.h"

namespace quillon::vbscript {

namespace {

// GetRef's result: calling its default member calls the procedure.
class ProcedureRef : public NativeObject {
 public:
  explicit ProcedureRef(Procedure& proc) : proc_(proc) {}
  std::string ClassName() const override { return "Object"; }
  bool Invoke(Interpreter& interpreter, const std::string& name, InvokeKind kind, std::vector<Value>& args,
              Value& result) override {
    if (!name.empty() || kind == InvokeKind::Let || kind == InvokeKind::Set) return false;
    result = interpreter.CallProcedureValues(proc_, nullptr, args);
    return true;
  }

 private:
  Procedure& proc_;
};

uint16_t HostFlags(InvokeKind kind) {
  switch (kind) {
    case InvokeKind::Get: return DISPATCH_METHOD | DISPATCH_PROPERTYGET;
    case InvokeKind::Call: return DISPATCH_METHOD;
    case InvokeKind::Let: return DISPATCH_PROPERTYPUT;
    case InvokeKind::Set: return DISPATCH_PROPERTYPUTREF;
  }
  return DISPATCH_METHOD;
}

}  // namespace

Value Interpreter::CallProcedure(Procedure& proc, const std::shared_ptr<Instance>& me, ArgList& args) {
  CheckStack();
  if (args.Size() != proc.params.size()) throw ScriptError(450, proc.name);
  Frame frame;
  frame.proc = &proc;
  frame.me = me;
  const std::size_t slotCount = proc.slotNames.size();
  frame.own.resize(slotCount);
  frame.slots.resize(slotCount);
  for (std::size_t i = 0; i < slotCount; ++i) frame.slots[i] = &frame.own[i];
  for (std::size_t i = 0; i < proc.params.size(); ++i) {
    if (proc.params[i].byVal || args.missing[i]) frame.own[i] = *args.refs[i];
    else frame.slots[i] = args.refs[i];
  }
  Frame* outer = frame_;
  frame_ = &frame;
  ++callDepth_;
  struct Restore {
    Interpreter& self;
    Frame* outer;
    ~Restore() {
      self.frame_ = outer;
      --self.callDepth_;
    }
  } restore{*this, outer};
  ExecBlock(proc.body);
  return proc.resultSlot >= 0 ? std::move(frame.own[proc.resultSlot]) : Value();
}

std::shared_ptr<Instance> Interpreter::NewInstance(ClassDecl& decl) {
  std::shared_ptr<Instance> instance = Instance::Create(decl, link_);
  if (instances_.size() == instances_.capacity()) {
    std::erase_if(instances_, [](const std::weak_ptr<Instance>& weak) { return weak.expired(); });
    instances_.reserve(instances_.size() * 2 + 16);
  }
  instances_.push_back(instance);
  if (decl.initialize) {
    ArgList none;
    CallProcedure(*decl.initialize, instance, none);
  }
  return instance;
}

Value Interpreter::InvokeMember(const Value& object, const std::string& name, InvokeKind kind, ArgList& args) {
  if (!object.IsObject()) throw ScriptError(424, name);
  if (!object.Ref()) throw ScriptError(91);
  if (auto instance = std::dynamic_pointer_cast<Instance>(object.Ref())) return InvokeInstance(instance, name, kind, args);
  if (auto native = std::dynamic_pointer_cast<NativeObject>(object.Ref())) {
    std::vector<Value> values = args.Values();
    Value result;
    if (!native->Invoke(*this, name, kind, values, result)) throw ScriptError(438, name);
    return result;
  }
  if (auto host = std::dynamic_pointer_cast<IDispatch>(object.Ref())) return InvokeHostByName(*host, name, kind, args);
  throw ScriptError(438, name);
}

Value Interpreter::InvokeInstance(const std::shared_ptr<Instance>& instance, const std::string& name, InvokeKind kind,
                                  ArgList& args) {
  ClassDecl& decl = instance->Decl();
  const bool inside = frame_->me == instance;
  auto visible = [&](const Procedure* p) { return p->isPublic || inside; };
  if (name.empty()) {
    if (!decl.defaultMember || kind == InvokeKind::Let || kind == InvokeKind::Set) throw ScriptError(438);
    return CallProcedure(*decl.defaultMember, instance, args);
  }
  if (kind == InvokeKind::Get || kind == InvokeKind::Call) {
    Procedure* proc = nullptr;
    auto method = decl.methods.find(name);
    if (method != decl.methods.end() && visible(method->second)) proc = method->second;
    auto getter = decl.getters.find(name);
    if (!proc && getter != decl.getters.end() && visible(getter->second)) proc = getter->second;
    if (proc) {
      // A member without parameters called with arguments indexes what it returns.
      if (proc->params.empty() && args.Size() > 0 && proc->kind != ProcKind::Sub) {
        ArgList none;
        const Value result = CallProcedure(*proc, instance, none);
        return IndexValue(result, args, name);
      }
      return CallProcedure(*proc, instance, args);
    }
  } else {
    const auto& accessors = kind == InvokeKind::Let ? decl.letters : decl.setters;
    auto accessor = accessors.find(name);
    if (accessor != accessors.end() && visible(accessor->second))
      return CallProcedure(*accessor->second, instance, args);
  }
  auto field = decl.fieldIndex.find(name);
  if (field == decl.fieldIndex.end() || !(decl.fields[field->second].isPublic || inside)) throw ScriptError(438, name);
  Value& slot = instance->Fields()[field->second];
  if (kind == InvokeKind::Get || kind == InvokeKind::Call) {
    if (args.Size() == 0) return slot;
    return IndexValue(slot, args, name);
  }
  Value value = *args.refs.back();
  if (kind == InvokeKind::Set && !value.IsObject()) throw ScriptError(424);
  if (args.Size() == 1) {
    slot = std::move(value);
    return Value();
  }
  if (!slot.IsArray()) throw ScriptError(13, name);
  std::vector<int64_t> index;
  for (std::size_t i = 0; i + 1 < args.Size(); ++i) index.push_back(ToLong(*args.refs[i]));
  Array& array = slot.UniqueArray();
  const int64_t offset = array.Offset(index);
  if (offset < 0) throw ScriptError(9);
  array.Elements()[static_cast<std::size_t>(offset)] = std::move(value);
  return Value();
}

Value Interpreter::InvokeHostByName(IDispatch& object, const std::string& name, InvokeKind kind, ArgList& args) {
  DISPID id = DISPID_VALUE;
  if (!name.empty()) {
    std::vector<DISPID> ids;
    if (!Succeeded(object.GetIDsOfNames({name}, ids)) || ids.empty() || ids[0] == DISPID_UNKNOWN)
      throw ScriptError(438, name);
    id = ids[0];
  }
  return InvokeHost(object, id, name, kind, args);
}

Value Interpreter::InvokeHost(IDispatch& object, int32_t id, const std::string& name, InvokeKind kind, ArgList& args) {
  TDispParams params;
  params.Args.reserve(args.Size());
  for (std::size_t i = args.Size(); i-- > 0;) {
    const Value& v = *args.refs[i];
    params.Args.push_back(args.missing[i] ? TVariant() : ToHostValue(v));
  }
  TVariant result;
  TExcepInfo info;
  const HRESULT code = object.Invoke(id, HostFlags(kind), params, &result, &info);
  if (Succeeded(code)) return FromHostValue(result);
  switch (code) {
    case DISP_E_EXCEPTION: {
      const int32_t number = info.wCode != 0 ? info.wCode : static_cast<int32_t>(code);
      std::string description = info.bstrDescription;
      if (description.empty()) description = std::string(ErrorText(440));
      // A member that raised one of the language's own numbers names no source of its own.
      std::string source = info.bstrSource.empty() ? std::string(kRuntimeSource) : info.bstrSource;
      throw ScriptError(number, std::move(description), std::move(source));
    }
    case DISP_E_MEMBERNOTFOUND: case DISP_E_UNKNOWNNAME: throw ScriptError(438, name);
    case DISP_E_TYPEMISMATCH: throw ScriptError(13, name);
    case DISP_E_BADPARAMCOUNT: throw ScriptError(450, name);
    case DISP_E_NONAMEDARGS: throw ScriptError(446, name);
    default: throw ScriptError(static_cast<int32_t>(code), DispatchResultText(code), std::string(kRuntimeSource));
  }
}

bool Interpreter::EnumerateHost(const std::shared_ptr<IInterface>& object, std::vector<Value>& items) {
  auto host = std::dynamic_pointer_cast<IDispatch>(object);
  if (!host) return false;
  TDispParams none;
  TVariant result;
  TExcepInfo info;
  if (!Succeeded(host->Invoke(DISPID_NEWENUM, DISPATCH_METHOD | DISPATCH_PROPERTYGET, none, &result, &info)) ||
      !result.Deref().IsArray())
    return false;
  for (const TVariant& item : result.Deref().Elements()) items.push_back(FromHostValue(item));
  return true;
}

Value Interpreter::DefaultValue(const Value& value) {
  if (!value.IsObject()) return value;
  if (!value.Ref()) throw ScriptError(91);
  ArgList none;
  const Value result = InvokeMember(value, "", InvokeKind::Get, none);
  if (result.IsObject()) throw ScriptError(438);
  return result;
}

Value Interpreter::GetRef(std::string_view name) {
  auto found = procedures_.find(name);
  if (found == procedures_.end()) throw ScriptError(5);
  return Value::Object(std::make_shared<ProcedureRef>(*found->second));
}

}  // namespace quillon::vbscript

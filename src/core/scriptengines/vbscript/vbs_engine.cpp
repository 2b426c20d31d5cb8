#include "core/scriptengines/vbscript/vbs_engine.h"

#include <exception>
#include <utility>

#include "core/base/exception.h"
#include "core/scriptengines/vbscript/host_values.h"
#include "core/scriptengines/vbscript/interpreter.h"
#include "core/scriptengines/vbscript/script_error.h"
#include "platform/activescript/script_engine_registry.h"
#include "platform/activescript/script_error_record.h"

namespace quillon::vbscript {
namespace {

// The global procedures of an open engine as a dispatch object.
class TVbsScriptDispatch final : public IDispatch {
 public:
  explicit TVbsScriptDispatch(std::weak_ptr<TVBScriptEngine> engine) : engine_(std::move(engine)) {}

  HRESULT GetTypeInfoCount(unsigned& count) override {
    count = 0;
    return S_OK;
  }
  HRESULT GetIDsOfNames(const std::vector<std::string>& names, std::vector<DISPID>& ids) override {
    ids.assign(names.size(), DISPID_UNKNOWN);
    auto engine = engine_.lock();
    if (names.empty() || !engine || !engine->GetInterpreter()) return DISP_E_UNKNOWNNAME;
    if (!engine->GetInterpreter()->HasProcedure(names[0])) return DISP_E_UNKNOWNNAME;
    std::size_t index = 0;
    while (index < names_.size() && names_[index] != names[0]) ++index;
    if (index == names_.size()) names_.push_back(names[0]);
    ids[0] = static_cast<DISPID>(index);
    return names.size() == 1 ? S_OK : DISP_E_UNKNOWNNAME;
  }
  // Arguments by reference bind to the procedure's ByRef parameters.
  HRESULT Invoke(DISPID id, uint16_t flags, const TDispParams& params, TVariant* result,
                 TExcepInfo* excepInfo) override {
    auto engine = engine_.lock();
    if (!engine || !engine->GetInterpreter()) return E_UNEXPECTED;
    if (id < 0 || static_cast<std::size_t>(id) >= names_.size() || !(flags & DISPATCH_METHOD)) {
      return DISP_E_MEMBERNOTFOUND;
    }
    std::vector<TVariant> args(params.Args.rbegin(), params.Args.rend());
    const std::string& name = names_[static_cast<std::size_t>(id)];
    return engine->Guarded(0, excepInfo, [&] {
      TVariant value = CallGlobalWithHostArgs(*engine->GetInterpreter(), name, args);
      if (result) *result = std::move(value);
    });
  }
  TDispatchMemberKind GetMemberKind(DISPID) override { return TDispatchMemberKind::Method; }

 private:
  std::weak_ptr<TVBScriptEngine> engine_;
  std::vector<std::string> names_;
};

}  // namespace

template <class Call>
HRESULT TVBScriptEngine::Guarded(uint32_t startingLine, TExcepInfo* excepInfo, Call&& call) {
  try {
    call();
    return S_OK;
  } catch (const ScriptInterrupted&) {
    return SCRIPT_E_INTERRUPTED;
  } catch (const ScriptError& error) {
    Report(error.Source(), error.Description(), error.Line(), error.Column(), startingLine, excepInfo);
    return error.Source() == kCompileSource ? OLESCRIPT_E_SYNTAX : DISP_E_EXCEPTION;
  } catch (const std::exception& error) {
    Report(std::string(kRuntimeSource), ExceptionMessage(error), -1, -1, startingLine, excepInfo);
    return DISP_E_EXCEPTION;
  }
}

TVBScriptEngine::TVBScriptEngine() = default;

TVBScriptEngine::~TVBScriptEngine() { Close(); }

void TVBScriptEngine::Report(const std::string& source, const std::string& description, int line, int column,
                             uint32_t startingLine, TExcepInfo* excepInfo) {
  TExcepInfo info;
  info.bstrSource = source;
  info.bstrDescription = description;
  if (excepInfo) *excepInfo = info;
  const uint32_t at = startingLine + static_cast<uint32_t>(line < 0 ? 0 : line);
  if (Site()) Site()->OnScriptError(std::make_shared<TActiveScriptErrorRecord>(std::move(info), at, line < 0 ? -1 : column));
}

HRESULT TVBScriptEngine::InitNew() {
  interpreter_ = std::make_unique<Interpreter>();
  interpreter_->SetInterruptFlag(&interrupted_);
  SetInitialized();
  return S_OK;
}

void TVBScriptEngine::CloseLanguage() {
  if (!interpreter_) return;
  // Class_Terminate of objects still held runs here; a failing one ends nothing else.
  try {
    interpreter_.reset();
  } catch (...) {
    interpreter_.release();
  }
}

HRESULT TVBScriptEngine::AddNamedItem(std::string_view name, uint32_t flags) {
  if (!interpreter_) return E_UNEXPECTED;
  std::shared_ptr<IDispatch> object;
  if (Site()) Site()->GetItemInfo(name, SCRIPTINFO_IUNKNOWN, object);
  if (!object) return TYPE_E_ELEMENTNOTFOUND;
  interpreter_->AddNamedItem(std::string(name), std::move(object), (flags & SCRIPTITEM_GLOBALMEMBERS) != 0);
  return S_OK;
}

HRESULT TVBScriptEngine::Run(const std::string& code, uint32_t startingLine, uint32_t flags, TVariant* result,
                             TExcepInfo* excepInfo) {
  if (flags & SCRIPTTEXT_ISEXPRESSION) {
    return Guarded(startingLine, excepInfo, [&] {
      TVariant value = ToHostValue(interpreter_->EvaluateText(code));
      if (result) *result = std::move(value);
    });
  }
  return Guarded(startingLine, excepInfo, [&] { interpreter_->AddCode(code); });
}

HRESULT TVBScriptEngine::CheckSyntax(const std::string& code, uint32_t startingLine, TExcepInfo* excepInfo) {
  return Guarded(startingLine, excepInfo, [&] { Interpreter::CheckSyntax(code); });
}

std::shared_ptr<IDispatch> TVBScriptEngine::MakeScriptDispatch() {
  return std::make_shared<TVbsScriptDispatch>(weak_from_this());
}

HRESULT TVBScriptEngine::InterruptScriptThread(uint32_t, const TExcepInfo&, uint32_t) {
  interrupted_ = true;
  return S_OK;
}

void RegisterVBScriptEngine() {
  TScriptEngineRegistry::Register(
      "VBScript", [] { return std::static_pointer_cast<IInterface>(std::make_shared<TVBScriptEngine>()); });
}

}  // namespace quillon::vbscript

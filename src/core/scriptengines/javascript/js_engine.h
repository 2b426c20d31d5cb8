// The JavaScript language engine behind the script host: one Duktape heap per open, the
// host's named items as globals (members of global items as bare names), procedures handed
// out by name, errors reported with their line, and a stop flag any thread may set.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/scriptengines/javascript/duk_heap_state.h"
#include "platform/activescript/script_language_base.h"

struct duk_hthread;
typedef struct duk_hthread duk_context;

namespace quillon::javascript {

class TJavaScriptEngine final : public TScriptLanguageBase, public std::enable_shared_from_this<TJavaScriptEngine> {
 public:
  TJavaScriptEngine();
  ~TJavaScriptEngine() override;

  HRESULT InitNew() override;
  HRESULT AddNamedItem(std::string_view name, uint32_t flags) override;
  HRESULT InterruptScriptThread(uint32_t threadId, const TExcepInfo& info, uint32_t flags) override;

  // Used by the script dispatch and the bare-name accessors.
  duk_context* Context() const { return ctx_; }
  bool Interrupted() const { return state_.Interrupted.load(); }
  // Reports the error object at the top of the stack to the site (not an interrupt).
  void ReportError(bool compiling, uint32_t lineOffset, TExcepInfo* excepInfo);
  struct GlobalMember {
    std::shared_ptr<IDispatch> object;
    int32_t id;
  };
  const GlobalMember& Member(std::size_t index) const { return members_[index]; }

 private:
  struct NamedItem {
    std::string name;
    uint32_t flags;
    std::shared_ptr<IDispatch> object;
  };
  bool IsOpen() const override { return ctx_ != nullptr; }
  HRESULT Run(const std::string& code, uint32_t startingLine, uint32_t flags, TVariant* result,
              TExcepInfo* excepInfo) override;
  HRESULT CheckSyntax(const std::string& code, uint32_t startingLine, TExcepInfo* excepInfo) override;
  std::shared_ptr<IDispatch> MakeScriptDispatch() override;
  void CloseLanguage() override;

  std::shared_ptr<IDispatch> ItemObject(NamedItem& item);
  void DefineVisibleItem(NamedItem& item);
  // Bare names of global items that the text uses, defined as accessors on the global object.
  void ResolveGlobalMembers(std::string_view code);

  TDukHeapState state_;
  duk_context* ctx_ = nullptr;
  std::vector<NamedItem> items_;
  // Each name is looked up once per open.
  std::unordered_map<std::string, bool> resolved_;
  std::vector<GlobalMember> members_;
};

// Registers "JavaScript" and "JScript" with the engines by ProgID.
void RegisterJavaScriptEngine();

}  // namespace quillon::javascript

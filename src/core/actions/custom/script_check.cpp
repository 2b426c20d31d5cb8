/*
 * Checks one script text on a borrowed engine and returns the engine through a scope guard, so
 * each way out of the check gives it back. The provider that lent the engine is kept with it for
 * that purpose.
 */
#include "core/actions/custom/script_check.h"

#include <cstdint>
#include <memory>

#include "core/base/exception.h"
#include "core/base/string_list.h"
#include "core/scripting/script_engine.h"

namespace quillon {

namespace {

// Gives the engine back however the check ends.
class TLentEngine {
 public:
  TLentEngine(std::shared_ptr<IKWScriptEngineProvider> provider, std::shared_ptr<IKWActionScriptEngine> engine)
      : provider_(std::move(provider)), engine_(std::move(engine)) {}
  ~TLentEngine() {
    if (engine_) provider_->ReleaseEngine(engine_, true);
  }
  // A copy would release the same engine a second time.
  TLentEngine(const TLentEngine&) = delete;
  TLentEngine& operator=(const TLentEngine&) = delete;
  IKWActionScriptEngine* operator->() const { return engine_.get(); }
  explicit operator bool() const { return engine_ != nullptr; }

 private:
  std::shared_ptr<IKWScriptEngineProvider> provider_;
  std::shared_ptr<IKWActionScriptEngine> engine_;
};

}  // namespace

bool CheckScript(const std::string& name, const std::string& text, const std::string& language,
                 TStringList& messages) {
  if (text.empty()) return true;
  auto provider = TCoreScripting::Provider();
  std::shared_ptr<IKWActionScriptEngine> borrowed;
  try {
    borrowed = provider->GetEngine(language, false);
  } catch (const Exception& e) {
    // The borrowed pointer stays null after this, so the error is recorded and the check still
    // passes at the null test below.
    messages.Add(e.what());
  }
  TLentEngine engine(provider, borrowed);
  if (!engine) return true;
  engine->SetDisableDebugger(true);
  int32_t line = 0;
  int32_t column = 0;
  std::string error;
  // Only a failed check reads the line, column and error text that the engine filled in.
  if (engine->CheckScriptSyntax(text, line, column, error, false)) return true;
  messages.Add(name + " script error at line " + std::to_string(line) + ", char " + std::to_string(column) + ": " +
               error);
  return false;
}

}  // namespace quillon

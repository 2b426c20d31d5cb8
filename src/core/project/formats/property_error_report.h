// Where readers of project files send the failures of property setters that do not stop a
// load (a number property given a word, say): standard output unless a host installs a hook.
#pragma once

#include <functional>
#include <string>

namespace quillon {

using TPropertyErrorReporter = std::function<void(const std::string& message)>;

// Safe from any thread; an empty hook restores the default.
void SetPropertyErrorReporter(TPropertyErrorReporter reporter);
void ReportPropertyError(const std::string& message);

}  // namespace quillon

// Hands the user's log settings to new Export Log to File actions, which sit below the log.
#pragma once

namespace quillon {

// Installs the source; start-up calls it before the actions register.
void InstallLogExportDefaultsSource();

}  // namespace quillon

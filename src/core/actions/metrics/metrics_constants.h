// The standard metrics a run reports: compiler and help-compiler counts, unit tests, static
// analysis, artifacts and run information.
#pragma once

namespace quillon {

// Registers the standard table with the process's metrics registry, each category first.
void RegisterMetrics();

}  // namespace quillon

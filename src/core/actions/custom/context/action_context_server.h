// The in-process action context server: its co-classes join the class registry under their
// class IDs (and "KW80ActionCtx." ProgIDs), so custom actions create them as they would the
// outside server's.
#pragma once

namespace quillon {

// Registering again replaces the factories with the same ones.
void RegisterActionContextServer();

}  // namespace quillon

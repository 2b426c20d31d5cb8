// Brings a log file of an older layout version to the latest, step by step.
#pragma once

#include "core/contracts/application_instance_interface.h"

namespace quillon {

class TSQLiteDatabase;
struct TLogTableNames;

// Runs every step whose bound lies above version, in order. Each step is one transaction and
// ends by writing its version (the steps that have one), so a failing step leaves the file as
// the last completed step left it. Step 6's failure to build its unique index raises
// "Could not upgrade table index : " + CR LF CR LF + SQLite's message.
void UpgradeLogDatabase(int version, TSQLiteDatabase& db, const TLogTableNames& names);

}  // namespace quillon

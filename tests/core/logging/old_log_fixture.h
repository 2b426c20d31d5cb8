// A log file of an older layout (version 5) with two runs, for the tests of upgrades.
#pragma once

namespace quillon::testing {

// The run table as files of versions 4 to 6 had it (no OriginalActionID, no HasChildErrors, no
// history table).
inline constexpr const char* kVersion5Tables = R"(
CREATE TABLE "Old" (LogID INTEGER PRIMARY KEY AUTOINCREMENT, ParentID INTEGER, BuildID TEXT, ActionID TEXT,
  Instance WORD, LogType INTEGER, StartTime REAL, EndTime REAL, Result BOOLEAN, ItemName TEXT, ActionName TEXT,
  ActionType TEXT, Hidden BOOLEAN, Status BYTE);
CREATE TABLE "Old:KWMessages" (MessageID INTEGER PRIMARY KEY AUTOINCREMENT, ParentID INTEGER, Message TEXT, Tag INTEGER);
CREATE TABLE "Old:KWAdmin" (Property TEXT, IntValue INTEGER);
)";

inline constexpr const char* kTwoRuns = R"(
INSERT INTO "Old" VALUES (1, NULL, '{B1}', NULL, 0, 1, 100.5, 100.6, 0, 'first run', NULL, NULL, 0, NULL);
INSERT INTO "Old" VALUES (2, 1, '{B1}', '{L1}', 1, 2, 100.5, 100.6, 0, 'Main', NULL, NULL, 0, NULL);
INSERT INTO "Old" VALUES (3, 2, '{B1}', '{A1}', 1, 3, 100.5, 100.6, 1, 'Copy', 'Copy Files', 'T', 0, 5);
INSERT INTO "Old" VALUES (4, 2, '{B1}', '{A2}', 1, 3, 100.5, 100.6, 0, 'Compile', 'Run Program', 'T', 0, 6);
INSERT INTO "Old" VALUES (5, 2, '{B1}', '{A3}', 1, 3, 100.5, 100.6, 1, 'Skip', 'Comment', 'T', 0, 4);
INSERT INTO "Old" VALUES (6, NULL, '{B2}', NULL, 0, 1, 101.5, 101.6, 1, 'second run', NULL, NULL, 0, NULL);
INSERT INTO "Old:KWMessages" (ParentID, Message, Tag) VALUES (4, 'boom', 3), (4, 'second line', 3), (3, 'ok', 0);
)";

}  // namespace quillon::testing

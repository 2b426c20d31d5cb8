// A run written into a log for the export tests: three action lists (one called from an
// action), a hidden successful action with a failed child, a hidden failed action, a message
// group and multi-line messages, at fixed times.
#pragma once

#include <string>

#include "core/logging/log_archive_db.h"

namespace quillon::testing {

// List IDs end in A1 to A3 and action IDs in C1 to C8, so the two kinds never collide.
constexpr const char* kMainList = "{0E000000-0000-0000-0000-0000000000A1}";
constexpr const char* kSecondList = "{0E000000-0000-0000-0000-0000000000A2}";
constexpr const char* kThirdList = "{0E000000-0000-0000-0000-0000000000A3}";

// "{0E000000-0000-0000-0000-0000000000Cn}" for action n.
inline std::string FixtureAction(int n) { return "{0E000000-0000-0000-0000-0000000000C" + std::to_string(n) + "}"; }

// Writes the run; ended unless `running`, in which case the last list stays open.
inline void WriteExportFixtureRun(TKWLogArchiveDBImpl& log, bool running = false) {
  const TDateTime start = EncodeDateTime(2024, 5, 1, 10, 0, 0, 0);
  // A TDateTime counts days, so seconds are divided by 86400; at(3723) is 1 h 2 min 3 s after the
  // start, 11:02:03.
  auto at = [&](int second) { return start + second / 86400.0; };
  // A null parent means a top-level action: its parent ID is empty and its parent instance 0.
  // Every list and action runs once, so all other instances are 1.
  auto action = [&](int n, const char* list, const char* parent, const char* title, bool hidden, int second) {
    // The ID keeps its length only for a one-digit n; the run uses 1 to 8.
    const std::string id = FixtureAction(n);
    log.Receiver_StartAction({.ActionID = id,
                              .OriginalActionID = id,
                              .ParentActionID = parent ? parent : "",
                              .ActionListID = list,
                              .ActionName = "Action " + std::to_string(n),
                              .ActionType = "TFixtureAction",
                              .MessageText = title,
                              .Instance = 1,
                              .ParentInstance = parent ? 1 : 0,
                              .ActionListInstance = 1,
                              .Status = bsRunning,
                              .DateTime = at(second),
                              .Hidden = hidden});
  };
  auto end = [&](int n, const char* list, TKWActionStatus status, int second) {
    // Only bsError counts as not ok, so the skipped action 8 is reported as ok.
    const bool ok = status != bsError;
    log.Receiver_EndAction(FixtureAction(n), list, 1, 1, ok, status, at(second), false);
  };
  auto message = [&](int n, const std::string& text, TStatusTag tag = TStatusTag::Information) {
    // Messages all carry the start time of the run, not the second of their action.
    log.Receiver_LogMessage(FixtureAction(n), 1, text, tag, start);
  };

  log.Receiver_StartBuild("Fixture run", start, false, "", false, "tester");
  log.Receiver_StartActionList(kMainList, "", "Main", 1, 0, at(0));
  action(1, kMainList, nullptr, "Prepare", false, 1);
  message(1, "line one\nline two");
  message(1, "single", TStatusTag::Success);
  end(1, kMainList, bsCompleted, 2);

  action(2, kMainList, nullptr, "Hidden parent", true, 3);
  // The temporary parent ID lives until this call returns, and the lambda copies it into the
  // record before that.
  action(3, kMainList, FixtureAction(2).c_str(), "Failing child", false, 4);
  message(3, "boom", TStatusTag::Error);
  end(3, kMainList, bsError, 5);
  // Sent after the child's end and before the parent's own, which then completes although its
  // child failed.
  log.Receiver_ActionChildrenDone(kMainList, 1, FixtureAction(2), 1, true);
  end(2, kMainList, bsCompleted, 6);

  // Unlike action 2, this hidden action fails itself and has no children.
  action(4, kMainList, nullptr, "Hidden failure", true, 7);
  message(4, "hidden boom", TStatusTag::Error);
  end(4, kMainList, bsError, 8);

  action(5, kMainList, nullptr, "Grouped", false, 9);
  message(5, "a");
  message(5, "b");
  // "a" and "b" stay outside the group, and only "c" falls inside it. The group is tagged as a
  // warning while its message is plain information.
  log.Receiver_StartMessageGroup(FixtureAction(5), 1, "g", TMessageGroupType(0), TStatusTag::Warning);
  message(5, "c");
  log.Receiver_EndMessageGroup(FixtureAction(5), 1, TStatusTag::Warning);
  // A CR LF break here, against the bare LF in action 1, gives exports both kinds to handle.
  message(5, "after\r\nthe group");
  end(5, kMainList, bsCompleted, 10);

  action(6, kMainList, nullptr, "Call Second", false, 11);
  // The second list names action 6 as its caller and lies wholly inside it: the list runs from
  // second 12 to 15, the action from 11 to 16.
  log.Receiver_StartActionList(kSecondList, FixtureAction(6), "Second", 1, 1, at(12));
  action(7, kSecondList, nullptr, "Second work", false, 13);
  message(7, "from second");
  end(7, kSecondList, bsCompleted, 14);
  log.Receiver_EndActionList(kSecondList, 1, at(15), true);
  end(6, kMainList, bsCompleted, 16);
  log.Receiver_EndActionList(kMainList, 1, at(17), false);

  log.Receiver_StartActionList(kThirdList, "", "Third", 1, 0, at(18));
  action(8, kThirdList, nullptr, "Cleanup", false, 19);
  end(8, kThirdList, bsSkipped, 20);
  // A running log therefore holds a finished action 8 inside an open list of an open build.
  if (running) return;
  log.Receiver_EndActionList(kThirdList, 1, at(21), true);
  // The build ends as failed and passes along the failing child, action 3, with its instance.
  log.Receiver_EndBuild(false, at(3723), 25, false, FixtureAction(3), 1);
}

}  // namespace quillon::testing

/*
 * Checks that the message records store each constructor argument in the field meant for it, carry
 * their fixed numeric ids, and survive being copied into a message wrapper. A table pairs a
 * factory for a record with a checker for its fields, and a shared template turns the pair into a
 * closure that builds, wraps and checks one record. Building the table constructs no record; that
 * happens when the first test runs the closures one after another. Two further tests cover what
 * the table cannot show: flags given in the opposite order, and how instance ids are put together
 * from edge-case parts.
 */
#include "core/messaging/message_records.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace quillon {
namespace {

// Each string argument is passed the name of the field it must land in, and each number a
// value no other argument of the record has, so a swapped argument shows.
struct RecordCase {
  // Not a unique key: the metrics record has two constructors and so two rows, both under 5180.
  // The name is what tells them apart in a failure report.
  uint32_t id;
  // Held as a bare pointer, so it must outlive the table. The rows pass string literals, which
  // last for the whole program.
  const char* name;
  // Holds the record type inside the closure, so that rows for unrelated record types fit in one
  // vector.
  std::function<void()> check;
};

// Builds one table row for record type R. R stands first among the template parameters because
// callers name it explicitly, while Make and Check are deduced from the lambdas. The checks common
// to the records live here, so a row's own checker needs to cover just its fields.
template <class R, class Make, class Check>
RecordCase Row(uint32_t id, const char* name, Make make, Check check) {
  // The captures are by value because the closure runs long after Row has returned; references to
  // its parameters would dangle by then.
  return {id, name, [id, make, check] {
            // The clock is read on both sides of the construction, so the record's own time stamp
            // can be checked against a range without knowing its exact value. Nothing else should
            // go between the two readings and make(), or the range widens.
            const TDateTime before = Now();
            R record = make();
            const TDateTime after = Now();
            // The instance and the class constant are compared separately with the tabled number.
            // A constructor that hands on a wrong id fails here, and a changed constant fails on
            // the next line even if instance and constant still agree with each other.
            EXPECT_EQ(record.MsgID, id);
            EXPECT_EQ(R::ID, id);
            // Decided at compile time: for a record not derived from TCoreTimedMessage the branch
            // is discarded, so R need not have a MessageDateTime member at all.
            if constexpr (std::is_base_of_v<TCoreTimedMessage, R>) {
              // Both bounds are inclusive, since a coarse clock may return the same value for all
              // three readings.
              EXPECT_GE(record.MessageDateTime, before);
              EXPECT_LE(record.MessageDateTime, after);
            }
            // The filler must equal a value-initialized one, which shows that construction leaves
            // no arbitrary content in it.
            EXPECT_EQ(record.Dummy, TMessageFiller{});
            // Posting copies the record; the copy keeps every field.
            auto wrapped = std::make_shared<TQLMessageWrapper<R>>(record);
            // The id is checked again on the wrapper's record, because the earlier checks looked
            // at the local one.
            EXPECT_EQ(wrapped->MessagePtr()->MsgID, id);
            // The field checks run on the wrapped copy and not on the local record, so one pass
            // covers both the constructor and the copy. The cast makes R the type that the
            // checkers' generic parameter deduces, and const keeps a checker from altering the
            // record.
            check(static_cast<const R&>(*wrapped->MessagePtr()));
          }};
}

// The ids are written out as literals instead of being taken from the record classes, so a
// renumbered class fails its row. To add a record, give its number, a name for the trace, a
// factory and a checker. A row with an empty checker is still worth having: Row tests its id, its
// filler and, for a timed record, its time stamp.
std::vector<RecordCase> RecordTable() {
  return {
      Row<TCoreBuildStartMessage>(
          5121, "TCoreBuildStartMessage",
          [] { return TCoreBuildStartMessage("ProjectFile", "ServerProjectID", "StartedBy", true, false); },
          [](const auto& r) {
            EXPECT_EQ(r.ProjectFile, "ProjectFile");
            EXPECT_EQ(r.ServerProjectID, "ServerProjectID");
            EXPECT_EQ(r.StartedBy, "StartedBy");
            // The two flags are adjacent arguments of the same type, so the compiler would accept
            // them in either order. Passing true and then false makes an exchange visible.
            EXPECT_TRUE(r.IsRestart);
            EXPECT_FALSE(r.IsAutoStart);
          }),
      Row<TCoreBuildEndMessage>(
          5122, "TCoreBuildEndMessage",
          [] { return TCoreBuildEndMessage("ErrorActionID", 7, true, false); },
          [](const auto& r) {
            EXPECT_EQ(r.ErrorActionID, "ErrorActionID");
            EXPECT_EQ(r.ErrorActionInstance, 7);
            // The flags differ on purpose: were BuildResult and BuildStopped exchanged, both of
            // these checks would fail.
            EXPECT_TRUE(r.BuildResult);
            EXPECT_FALSE(r.BuildStopped);
          }),
      Row<TCoreBuildPauseMessage>(5123, "TCoreBuildPauseMessage",
                                  [] { return TCoreBuildPauseMessage(42); }, [](const auto&) {}),
      Row<TCoreBuildContinueMessage>(5124, "TCoreBuildContinueMessage",
                                     [] { return TCoreBuildContinueMessage(42); }, [](const auto&) {}),
      Row<TCoreBuildSetLogTitleMessage>(
          5125, "TCoreBuildSetLogTitleMessage", [] { return TCoreBuildSetLogTitleMessage("LogTitle"); },
          [](const auto& r) { EXPECT_EQ(r.LogTitle, "LogTitle"); }),
      Row<TCoreBuildExportLogMessage>(
          5127, "TCoreBuildExportLogMessage",
          [] { return TCoreBuildExportLogMessage("CallingActionID"); },
          [](const auto& r) { EXPECT_EQ(r.CallingActionID, "CallingActionID"); }),
      Row<TCoreActionListStartMessage>(
          5140, "TCoreActionListStartMessage",
          [] {
            // The two instance numbers, 3 for the list and 5 for the parent action, differ so that
            // the joined ids below reveal which number each one used.
            return TCoreActionListStartMessage("TargetCurrentID", "TargetID", 3, "ActionListName",
                                               "ParentActionID", 5, true);
          },
          [](const auto& r) {
            EXPECT_EQ(r.TargetCurrentID, "TargetCurrentID");
            EXPECT_EQ(r.TargetID, "TargetID");
            EXPECT_EQ(r.ActionListInstance, 3);
            EXPECT_EQ(r.ActionListName, "ActionListName");
            EXPECT_EQ(r.ParentActionID, "ParentActionID");
            EXPECT_EQ(r.ParentActionInstance, 5);
            EXPECT_TRUE(r.IsAsync);
            // Joined from TargetCurrentID and ActionListInstance: "TargetCurrentID" and 3 give
            // "TargetCurrentID3". Using TargetID by mistake would give "TargetID3".
            EXPECT_EQ(r.ActionListInstanceID(), "TargetCurrentID3");
            // The parent's id takes its own number, 5, and not the list's 3.
            EXPECT_EQ(r.ParentActionInstanceID(), "ParentActionID5");
          }),
      Row<TCoreActionListEndMessage>(
          5141, "TCoreActionListEndMessage",
          [] {
            return TCoreActionListEndMessage("TargetCurrentID", "TargetID", 3, "ActionListName",
                                             true, false);
          },
          [](const auto& r) {
            EXPECT_EQ(r.TargetCurrentID, "TargetCurrentID");
            EXPECT_EQ(r.TargetID, "TargetID");
            EXPECT_EQ(r.ActionListInstance, 3);
            EXPECT_EQ(r.ActionListName, "ActionListName");
            // IsAsync comes before ActionListResult in the argument list, hence true here and
            // false for the result.
            EXPECT_TRUE(r.IsAsync);
            EXPECT_FALSE(r.ActionListResult);
            EXPECT_EQ(r.ActionListInstanceID(), "TargetCurrentID3");
          }),
      Row<TCoreTargetStatusMessage>(
          5144, "TCoreTargetStatusMessage",
          [] {
            return TCoreTargetStatusMessage("TargetCurrentID", "TargetID", "ParentTargetID", 4,
                                            "TargetName", true, TStatusTag::Warning, "MessageText");
          },
          [](const auto& r) {
            EXPECT_EQ(r.TargetCurrentID, "TargetCurrentID");
            EXPECT_EQ(r.TargetID, "TargetID");
            EXPECT_EQ(r.ParentTargetID, "ParentTargetID");
            EXPECT_EQ(r.ParentTargetInstance, 4);
            EXPECT_EQ(r.TargetName, "TargetName");
            EXPECT_TRUE(r.IsAsync);
            EXPECT_EQ(r.Status, TStatusTag::Warning);
            EXPECT_EQ(r.MessageText, "MessageText");
            // The constructor takes no target instance, so the field must hold 0 and not the 4
            // passed for the parent.
            EXPECT_EQ(r.TargetInstance, 0);
            // The same 0 ends the joined id; "TargetCurrentID4" would mean that the parent's
            // number had been used.
            EXPECT_EQ(r.ActionListInstanceID(), "TargetCurrentID0");
          }),
      Row<TCoreActionStartMessage>(
          5150, "TCoreActionStartMessage",
          [] {
            // The longest argument list in the table, with many neighbouring strings and four
            // numbers: 2, 17, 5 and 9. Three of these numbers are instances, and each turns up
            // again in one of the joined ids checked at the end.
            return TCoreActionStartMessage("ActionID", 2, 17, "ActionClassName", "ActionName",
                                           "ActionDescription", "ActionLogTitle",
                                           "OriginalActionID", bsRunning, true, "ParentActionID",
                                           5, "TargetCurrentID", "TargetID", 9, false, true);
          },
          [](const auto& r) {
            EXPECT_EQ(r.ActionID, "ActionID");
            EXPECT_EQ(r.ActionInstance, 2);
            EXPECT_EQ(r.ActionImageIndex, 17);
            EXPECT_EQ(r.ActionClassName, "ActionClassName");
            EXPECT_EQ(r.ActionName, "ActionName");
            EXPECT_EQ(r.ActionDescription, "ActionDescription");
            EXPECT_EQ(r.ActionLogTitle, "ActionLogTitle");
            EXPECT_EQ(r.OriginalActionID, "OriginalActionID");
            EXPECT_EQ(r.ActionStatus, bsRunning);
            EXPECT_TRUE(r.ActionHidden);
            EXPECT_EQ(r.ParentActionID, "ParentActionID");
            EXPECT_EQ(r.ParentActionInstance, 5);
            EXPECT_EQ(r.TargetCurrentID, "TargetCurrentID");
            EXPECT_EQ(r.TargetID, "TargetID");
            EXPECT_EQ(r.TargetInstance, 9);
            // The false between two true flags: IsAsync exchanged with either ActionHidden or
            // IgnoreErrors would fail here.
            EXPECT_FALSE(r.IsAsync);
            EXPECT_TRUE(r.IgnoreErrors);
            EXPECT_EQ(r.ActionInstanceID(), "ActionID2");
            // In this record the number comes from TargetInstance, 9, whereas the action end
            // record below keeps its number in ActionListInstance.
            EXPECT_EQ(r.ActionListInstanceID(), "TargetCurrentID9");
            EXPECT_EQ(r.ParentActionInstanceID(), "ParentActionID5");
          }),
      Row<TCoreActionEndMessage>(
          5151, "TCoreActionEndMessage",
          [] {
            return TCoreActionEndMessage("ActionID", 2, "ActionLogTitle", "OriginalActionID",
                                         bsErrorIgnored, true, msExceptionHandled,
                                         "ParentActionID", 5, "TargetCurrentID", "TargetID", 8,
                                         false);
          },
          [](const auto& r) {
            EXPECT_EQ(r.ActionID, "ActionID");
            EXPECT_EQ(r.ActionInstance, 2);
            EXPECT_EQ(r.ActionLogTitle, "ActionLogTitle");
            EXPECT_EQ(r.OriginalActionID, "OriginalActionID");
            EXPECT_EQ(r.ActionStatus, bsErrorIgnored);
            // ActionResult is passed as true together with the status bsErrorIgnored, so the
            // record must store the two as given and not derive one from the other.
            EXPECT_TRUE(r.ActionResult);
            EXPECT_EQ(r.MessageSubType, msExceptionHandled);
            EXPECT_EQ(r.ParentActionID, "ParentActionID");
            EXPECT_EQ(r.ParentActionInstance, 5);
            EXPECT_EQ(r.TargetCurrentID, "TargetCurrentID");
            EXPECT_EQ(r.TargetID, "TargetID");
            EXPECT_EQ(r.ActionListInstance, 8);
            // ActionHidden is the last argument here, well away from ActionResult, and takes the
            // opposite value.
            EXPECT_FALSE(r.ActionHidden);
            EXPECT_EQ(r.ActionInstanceID(), "ActionID2");
            EXPECT_EQ(r.ActionListInstanceID(), "TargetCurrentID8");
            EXPECT_EQ(r.ParentActionInstanceID(), "ParentActionID5");
          }),
      Row<TCoreActionEndGroupMessage>(
          5152, "TCoreActionEndGroupMessage",
          [] {
            return TCoreActionEndGroupMessage("ActionID", 2, "OriginalActionID", bsCompleted, true,
                                              "ParentActionID", 5, "TargetCurrentID", 8);
          },
          [](const auto& r) {
            EXPECT_EQ(r.ActionID, "ActionID");
            EXPECT_EQ(r.ActionInstance, 2);
            EXPECT_EQ(r.OriginalActionID, "OriginalActionID");
            EXPECT_EQ(r.ActionStatus, bsCompleted);
            EXPECT_TRUE(r.ActionResult);
            EXPECT_EQ(r.ParentActionID, "ParentActionID");
            EXPECT_EQ(r.ParentActionInstance, 5);
            EXPECT_EQ(r.TargetCurrentID, "TargetCurrentID");
            EXPECT_EQ(r.ActionListInstance, 8);
            // No subtype is passed to this constructor, so msNone is the value it must set by
            // itself. The action end record above takes its subtype as an argument.
            EXPECT_EQ(r.MessageSubType, msNone);
            EXPECT_EQ(r.ActionInstanceID(), "ActionID2");
            EXPECT_EQ(r.ActionListInstanceID(), "TargetCurrentID8");
            EXPECT_EQ(r.ParentActionInstanceID(), "ParentActionID5");
          }),
      Row<TCoreActionBreakPointMessage>(
          5153, "TCoreActionBreakPointMessage",
          [] { return TCoreActionBreakPointMessage("OriginalActionID", "TargetID"); },
          [](const auto& r) {
            EXPECT_EQ(r.OriginalActionID, "OriginalActionID");
            EXPECT_EQ(r.TargetID, "TargetID");
          }),
      Row<TCoreActionEndBreakPointMessage>(
          5154, "TCoreActionEndBreakPointMessage",
          [] { return TCoreActionEndBreakPointMessage("OriginalActionID", "TargetID"); },
          [](const auto& r) {
            EXPECT_EQ(r.OriginalActionID, "OriginalActionID");
            EXPECT_EQ(r.TargetID, "TargetID");
          }),
      Row<TCoreActionStatusMessage>(
          5155, "TCoreActionStatusMessage",
          [] {
            // The row ends in two adjacent flags, ActionHidden and then ActionIgnoreErrors. They
            // are true and false here and reversed in the Boolean test further down.
            return TCoreActionStatusMessage("ActionID", 2, "ActionClassName", "TargetCurrentID",
                                            "TargetID", 8, TStatusTag::Error, "MessageText", true,
                                            false);
          },
          [](const auto& r) {
            EXPECT_EQ(r.ActionID, "ActionID");
            EXPECT_EQ(r.ActionInstance, 2);
            EXPECT_EQ(r.ActionClassName, "ActionClassName");
            EXPECT_EQ(r.TargetCurrentID, "TargetCurrentID");
            EXPECT_EQ(r.TargetID, "TargetID");
            EXPECT_EQ(r.ActionListInstance, 8);
            EXPECT_EQ(r.Status, TStatusTag::Error);
            EXPECT_EQ(r.MessageText, "MessageText");
            EXPECT_TRUE(r.ActionHidden);
            EXPECT_FALSE(r.ActionIgnoreErrors);
            EXPECT_EQ(r.ActionInstanceID(), "ActionID2");
            EXPECT_EQ(r.ActionListInstanceID(), "TargetCurrentID8");
          }),
      Row<TCoreActionProgressMessage>(
          5156, "TCoreActionProgressMessage",
          [] {
            return TCoreActionProgressMessage("ActionID", "OriginalActionID", "TargetID",
                                              "MessageText", 64, TStatusTag::Success);
          },
          [](const auto& r) {
            EXPECT_EQ(r.ActionID, "ActionID");
            EXPECT_EQ(r.OriginalActionID, "OriginalActionID");
            EXPECT_EQ(r.TargetID, "TargetID");
            EXPECT_EQ(r.MessageText, "MessageText");
            // Progress stands between the message text and the status in the argument list; this
            // record takes no instance number that 64 could be confused with.
            EXPECT_EQ(r.Progress, 64);
            EXPECT_EQ(r.Status, TStatusTag::Success);
          }),
      Row<TCoreActionPausingMessage>(
          5157, "TCoreActionPausingMessage", [] { return TCoreActionPausingMessage(4000000000u); },
          [](const auto& r) { EXPECT_EQ(r.Milliseconds, 4000000000u); }),
      Row<TCoreActionContinuingMessage>(5158, "TCoreActionContinuingMessage",
                                        [] { return TCoreActionContinuingMessage(42); },
                                        [](const auto&) {}),
      Row<TCoreActionSetLogTitleMessage>(
          5159, "TCoreActionSetLogTitleMessage",
          [] { return TCoreActionSetLogTitleMessage("ActionID", 2, "TargetCurrentID", 8, "LogTitle"); },
          [](const auto& r) {
            EXPECT_EQ(r.ActionID, "ActionID");
            EXPECT_EQ(r.ActionInstance, 2);
            EXPECT_EQ(r.TargetCurrentID, "TargetCurrentID");
            EXPECT_EQ(r.ActionListInstance, 8);
            EXPECT_EQ(r.LogTitle, "LogTitle");
            // The record holds two instance numbers, and each joined id must pick its own: 2 for
            // the action here, 8 for the action list on the next line.
            EXPECT_EQ(r.ActionInstanceID(), "ActionID2");
            EXPECT_EQ(r.ActionListInstanceID(), "TargetCurrentID8");
          }),
      Row<TCoreActionStartMessageGroupMessage>(
          5160, "TCoreActionStartMessageGroupMessage",
          [] {
            return TCoreActionStartMessageGroupMessage("ActionID", 2, "TargetCurrentID", 8,
                                                       gtTestResults, "MessageGroupName",
                                                       TStatusTag::Debug, true);
          },
          [](const auto& r) {
            EXPECT_EQ(r.ActionID, "ActionID");
            EXPECT_EQ(r.ActionInstance, 2);
            EXPECT_EQ(r.TargetCurrentID, "TargetCurrentID");
            EXPECT_EQ(r.ActionListInstance, 8);
            // The group type and the status are separate enumeration arguments on either side of
            // the group name, so they are checked with unrelated values.
            EXPECT_EQ(r.MessageGroupType, gtTestResults);
            EXPECT_EQ(r.MessageGroupName, "MessageGroupName");
            EXPECT_EQ(r.Status, TStatusTag::Debug);
            EXPECT_TRUE(r.ActionHidden);
            EXPECT_EQ(r.ActionInstanceID(), "ActionID2");
            EXPECT_EQ(r.ActionListInstanceID(), "TargetCurrentID8");
          }),
      Row<TCoreActionEndMessageGroupMessage>(
          5161, "TCoreActionEndMessageGroupMessage",
          [] {
            // The group name comes second here, ahead of the instance number, unlike in the start
            // record above, where it follows the group type. Code that builds the two as a pair
            // cannot reuse one argument order.
            return TCoreActionEndMessageGroupMessage("ActionID", "GroupName", 2, "TargetCurrentID",
                                                     8, TStatusTag::Warning, true);
          },
          [](const auto& r) {
            EXPECT_EQ(r.ActionID, "ActionID");
            EXPECT_EQ(r.GroupName, "GroupName");
            EXPECT_EQ(r.ActionInstance, 2);
            EXPECT_EQ(r.TargetCurrentID, "TargetCurrentID");
            EXPECT_EQ(r.ActionListInstance, 8);
            EXPECT_EQ(r.Status, TStatusTag::Warning);
            EXPECT_TRUE(r.ActionHidden);
            EXPECT_EQ(r.ActionInstanceID(), "ActionID2");
            EXPECT_EQ(r.ActionListInstanceID(), "TargetCurrentID8");
          }),
      Row<TCoreActionChildrenDoneMessage>(
          5162, "TCoreActionChildrenDoneMessage",
          [] {
            // Result and status are given in the order ActionResult, ActionStatus, the reverse of
            // the action end record. The values also disagree, a true result with bsError, which
            // shows that the constructor stores both unchanged.
            return TCoreActionChildrenDoneMessage("ActionID", 2, true, bsError, "OriginalActionID",
                                                  "TargetCurrentID", "TargetID", 8, "MessageText",
                                                  "ParentActionID", 5, msEndSwitchList,
                                                  TStatusTag::Error, false);
          },
          [](const auto& r) {
            EXPECT_EQ(r.ActionID, "ActionID");
            EXPECT_EQ(r.ActionInstance, 2);
            EXPECT_TRUE(r.ActionResult);
            EXPECT_EQ(r.ActionStatus, bsError);
            EXPECT_EQ(r.OriginalActionID, "OriginalActionID");
            EXPECT_EQ(r.TargetCurrentID, "TargetCurrentID");
            EXPECT_EQ(r.TargetID, "TargetID");
            EXPECT_EQ(r.ActionListInstance, 8);
            EXPECT_EQ(r.MessageText, "MessageText");
            EXPECT_EQ(r.ParentActionID, "ParentActionID");
            EXPECT_EQ(r.ParentActionInstance, 5);
            EXPECT_EQ(r.MessageSubType, msEndSwitchList);
            EXPECT_EQ(r.Status, TStatusTag::Error);
            // The closing flag, false against the true of ActionResult, so neither can stand in
            // for the other.
            EXPECT_FALSE(r.HasChildErrors);
            EXPECT_EQ(r.ActionInstanceID(), "ActionID2");
            EXPECT_EQ(r.ActionListInstanceID(), "TargetCurrentID8");
            EXPECT_EQ(r.ParentActionInstanceID(), "ParentActionID5");
          }),
      Row<TCoreMetricsDataMessage>(
          5180, "TCoreMetricsDataMessage (action form)",
          [] {
            // The second argument settles which constructor is called: a number selects this form,
            // a string the run form of the next row.
            return TCoreMetricsDataMessage("ActionID", 2, "Category", "Name", mtString, true,
                                           "StringValue", 11, 2.5);
          },
          [](const auto& r) {
            EXPECT_EQ(r.ActionID, "ActionID");
            EXPECT_EQ(r.ActionInstance, 2);
            EXPECT_EQ(r.Category, "Category");
            EXPECT_EQ(r.Name, "Name");
            EXPECT_EQ(r.MetricType, mtString);
            EXPECT_TRUE(r.Singleton);
            // The string, integer and floating-point values are all kept whatever the metric type
            // says; with mtString the numbers 11 and 2.5 must still arrive.
            EXPECT_EQ(r.StringValue, "StringValue");
            EXPECT_EQ(r.IntValue, 11);
            // Exact comparison works because 2.5 has an exact binary representation. A value such
            // as 0.1 could fail if it passed through a narrower type.
            EXPECT_EQ(r.FloatValue, 2.5);
            EXPECT_EQ(r.ActionInstanceID(), "ActionID2");
          }),
      Row<TCoreMetricsDataMessage>(
          5180, "TCoreMetricsDataMessage (run form)",
          [] { return TCoreMetricsDataMessage("Category", "Name", mtInt, true, "StringValue", 11, 2.5); },
          [](const auto& r) {
            // The run form names no action, so the id must be empty and the instance 0.
            EXPECT_EQ(r.ActionID, "");
            EXPECT_EQ(r.ActionInstance, 0);
            EXPECT_EQ(r.Category, "Category");
            EXPECT_EQ(r.Name, "Name");
            EXPECT_EQ(r.MetricType, mtInt);
            EXPECT_TRUE(r.Singleton);
            EXPECT_EQ(r.StringValue, "StringValue");
            EXPECT_EQ(r.IntValue, 11);
            EXPECT_EQ(r.FloatValue, 2.5);
            // An empty id joined with 0 gives "0", not an empty string, so an empty result cannot
            // be used to recognize a metric without an action.
            EXPECT_EQ(r.ActionInstanceID(), "0");
          }),
      Row<TCoreVariableChangeMessage>(
          5190, "TCoreVariableChangeMessage",
          [] { return TCoreVariableChangeMessage("Name", TVariant(int32_t(12)), vtEnvironment, true, "ProjectID"); },
          [](const auto& r) {
            EXPECT_EQ(r.Name, "Name");
            // Both sides wrap an int32_t, so the comparison does not depend on how variants of
            // different types compare.
            EXPECT_EQ(r.Value, TVariant(int32_t(12)));
            EXPECT_EQ(r.VariableScope, vtEnvironment);
            EXPECT_TRUE(r.IsReset);
            EXPECT_EQ(r.ProjectID, "ProjectID");
          }),
  };
}

// Runs the rows in table order. The trace adds the record's name to a failure message, which would
// otherwise point at a line in shared code. The common checks are EXPECT and not ASSERT, so a
// failing row does not keep the later ones from running.
TEST(MessageRecords, ConstructorArgumentsLandInTheirFieldsUnderTheTabledIds) {
  for (const RecordCase& c : RecordTable()) {
    SCOPED_TRACE(c.name);
    c.check();
  }
}

// Complements the table, whose rows give these flags the opposite values. A constructor that
// ignored its arguments and stored fixed flags could pass there but would fail here.
TEST(MessageRecords, BooleanArgumentsAreNotSwapped) {
  // Both Boolean orders, since one pattern alone cannot tell two swapped flags from right.
  const TCoreBuildStartMessage start("", "", "", false, true);
  // The arguments end in false, true, with IsRestart ahead of IsAutoStart, so the second flag must
  // be the one that is set.
  EXPECT_TRUE(start.IsAutoStart);
  EXPECT_FALSE(start.IsRestart);
  const TCoreActionStatusMessage status("", 0, "", "", "", 0, TStatusTag::Information, "", false, true);
  EXPECT_FALSE(status.ActionHidden);
  EXPECT_TRUE(status.ActionIgnoreErrors);
  const TCoreMetricsDataMessage metric("c", "n", mtInt, false, "", 0, 0);
  // Both metrics rows of the table pass true, so this is the case that shows a false being stored.
  EXPECT_FALSE(metric.Singleton);
}

// Fixes the exact text of joined ids, which anything that compares or looks up such ids depends
// on.
TEST(MessageRecords, InstanceIdsJoinIdAndNumberWithoutSeparator) {
  const std::string guid = "{0B1C2D3E-4F50-6172-8394-A5B6C7D8E9F0}";
  const TCoreActionStartMessage start(guid, 3, 0, "", "", "", "", "", bsReady, false, "", 0, "", "",
                                      0, false, false);
  EXPECT_EQ(start.ActionInstanceID(), guid + "3");
  // The braced id has 38 characters: 32 hexadecimal digits, 4 hyphens and 2 braces. One digit for
  // the instance makes 39, which leaves no room for a separator or padding.
  EXPECT_EQ(start.ActionInstanceID().size(), 39u);
  const TCoreActionStartMessage empty("", 0, 0, "", "", "", "", "", bsReady, false, "", 0, "", "",
                                      0, false, false);
  // An empty id is not treated specially; the number is still appended.
  EXPECT_EQ(empty.ActionInstanceID(), "0");
  // The hyphen is the minus sign of -4 and not a separator: with a positive 4 the text would be
  // "x4".
  EXPECT_EQ(InstanceIDText("x", -4), "x-4");
}

}  // namespace
}  // namespace quillon

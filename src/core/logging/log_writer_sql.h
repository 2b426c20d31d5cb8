// The text of each statement a run writes row by row, composed once per open log from its
// table names, so that a row written builds no SQL text and finds its statement by it.
#pragma once

#include <string>

#include "core/logging/log_schema.h"

namespace quillon {

struct TLogWriterSql {
  explicit TLogWriterSql(const TLogTableNames& names);

  std::string FindRow;  // the run's row of an action or list instance
  std::string InsertActionList;
  std::string EndActionList;
  std::string InsertAction;
  std::string EndAction;
  std::string EndGroupAction;  // the end of a group's own row: its time only
  std::string FailList;
  std::string MarkChildErrors;
  std::string InsertMessage;
  std::string RetagMessage;  // a group's opening message takes the tag of its end
  std::string SetActionTitle;
  std::string SetActionInstanceTitle;
};

}  // namespace quillon

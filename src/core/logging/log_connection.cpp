#include "core/logging/log_connection.h"

namespace quillon {

void TLogConnection::WriteHeldRows() {
  std::lock_guard use(db_->UseLock());
  heldRows_.Write(*db_, writerSql_);
}

int RunLogStatement(TSQLiteStatement& statement) {
  try {
    return statement.Execute();
  } catch (const ELogStorageRefused&) {
    throw;
  } catch (const Exception& error) {
    throw EDatabaseError("Exception class : " + std::string(error.ClassName()) + "\r\n" + error.Message() +
                         "\r\nSQL : " + statement.Sql());
  }
}

}  // namespace quillon

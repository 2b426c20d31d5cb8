// Shared by the log database tests: a temporary folder, a hand-driven clock, and a plain
// SQLite connection that reads a closed log the way any other program would.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/base/datetime.h"
#include "core/logging/log_archive_db.h"

namespace quillon::testing {

// A clock that moves only when the test says so.
struct TManualClock {
  std::chrono::steady_clock::time_point Now{std::chrono::hours(1)};
  void Advance(std::chrono::milliseconds step) { Now += step; }
  TKWLogArchiveDBImpl::TClock Function() {
    return [this] { return Now; };
  }
};

// Rows of a query as texts, columns joined by "|", NULL as "NULL".
inline std::vector<std::string> QueryRows(const std::string& fileName, const std::string& sql) {
  sqlite3* db = nullptr;
  std::vector<std::string> rows;
  if (sqlite3_open_v2(fileName.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot open " << fileName << ": " << sqlite3_errmsg(db);
    sqlite3_close(db);
    return rows;
  }
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
  } else {
    while (sqlite3_step(statement) == SQLITE_ROW) {
      std::string row;
      for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        if (i > 0) row += "|";
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
        row += text == nullptr ? "NULL" : text;
      }
      rows.push_back(row);
    }
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return rows;
}

// Runs statements on a file with a plain connection (hand-made fixtures).
inline void ExecSql(const std::string& fileName, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(fileName.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  EXPECT_EQ(rc, SQLITE_OK) << (error != nullptr ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

class LogDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillon-logdb-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(folder_, ignored);
  }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  std::unique_ptr<TKWLogArchiveDBImpl> OpenLog(const std::string& name = "Demo.log5") {
    return std::make_unique<TKWLogArchiveDBImpl>(Path(name), false, nullptr, clock_.Function());
  }
  static TDateTime At(int year, int month, int day, int hour = 0, int minute = 0) {
    return EncodeDateTime(year, month, day, hour, minute, 0, 0);
  }

  std::string folder_;
  TManualClock clock_;
};

}  // namespace quillon::testing

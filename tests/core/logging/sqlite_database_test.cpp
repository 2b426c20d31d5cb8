#include "core/logging/sqlite_database.h"

#include <gtest/gtest.h>

#include <string>

#include "core/logging/log_db_fixture.h"

namespace quillon::testing {
namespace {

class SQLiteDatabaseTest : public LogDbTest {};

// A statement lent out is never lent twice at once, and one given back comes out again reset,
// with no value of its last use still bound.
TEST_F(SQLiteDatabaseTest, CachedStatementsAreLentOnceAndComeBackClean) {
  TSQLiteDatabase db(Path("cache.db"), true);
  const std::string sql = "SELECT ?1, ?2";
  {
    std::string first = "first text, long enough to live on the heap";
    TSQLiteStatement outer = db.Prepare(sql);
    outer.BindView(1, first).Bind(2, int64_t{1});
    {
      TSQLiteStatement inner = db.Prepare(sql);
      inner.Bind(1, std::string_view("inner")).Bind(2, int64_t{2});
      ASSERT_TRUE(inner.Step());
      EXPECT_EQ(inner.Text(0), "inner");
      EXPECT_EQ(inner.Int(1), 2);
      EXPECT_EQ(inner.Sql(), sql);
    }
    ASSERT_TRUE(outer.Step());
    EXPECT_EQ(outer.Text(0), first);
    EXPECT_EQ(outer.Int(1), 1);
    EXPECT_FALSE(outer.Step());
  }
  for (int use = 0; use < 3; ++use) {
    TSQLiteStatement again = db.Prepare(sql);
    again.BindViewOrNull(2, "");
    ASSERT_TRUE(again.Step());
    EXPECT_TRUE(again.IsNull(0)) << "use " << use;
    EXPECT_TRUE(again.IsNull(1)) << "use " << use;
    EXPECT_EQ(again.Sql(), sql);
  }
}

// An entry taken once serves for the connection's life, however many texts join the cache
// after it, and lends the same statements as its text does.
TEST_F(SQLiteDatabaseTest, AnEntryStaysValidAsTheCacheGrows) {
  TSQLiteDatabase db(Path("cache.db"), true);
  const std::string sql = "SELECT ?1 + 1";
  TSQLiteCacheSlot& slot = db.Slot(sql);
  EXPECT_EQ(&db.Slot(sql), &slot);
  for (int i = 0; i < 200; ++i) db.Prepare("SELECT " + std::to_string(i)).Step();
  for (int use = 0; use < 2; ++use) {
    TSQLiteStatement byEntry = db.Prepare(slot);
    byEntry.Bind(1, int64_t{41});
    ASSERT_TRUE(byEntry.Step());
    EXPECT_EQ(byEntry.Int(0), 42);
    EXPECT_EQ(byEntry.Sql(), sql);
    TSQLiteStatement byText = db.Prepare(sql);
    ASSERT_TRUE(byText.Step());
    EXPECT_TRUE(byText.IsNull(0)) << "a binding of the statement lent by entry leaked";
  }
  EXPECT_EQ(&db.Slot(sql), &slot);
}

// A text that fails to prepare leaves nothing behind that a later, valid use would trip over.
TEST_F(SQLiteDatabaseTest, AFailedPrepareLeavesTheCacheUsable) {
  TSQLiteDatabase db(Path("cache.db"), true);
  EXPECT_THROW(db.Prepare("SELEKT 1"), ESQLiteError);
  EXPECT_THROW(db.Prepare("SELEKT 1"), ESQLiteError);
  TSQLiteStatement statement = db.Prepare("SELECT 1");
  ASSERT_TRUE(statement.Step());
  EXPECT_EQ(statement.Int(0), 1);
}

}  // namespace
}  // namespace quillon::testing

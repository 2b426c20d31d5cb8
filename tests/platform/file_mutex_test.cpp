/*
 * Locks files by name through TFileMutex and checks who has to wait: the same thread, another
 * thread, another process or another user. A file's path becomes a mutex name, and the name a lock
 * file in the user's runtime folder or in the machine's shared folder, depending on the scope.
 * Tests with a second process start a child and wait for its reports, so that each step happens in
 * a known order.
 */
#include "platform/file_mutex.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <string>
#include <thread>

#include "core/base/exception.h"
#include "platform/child_test_process.h"
#include "platform/special_folders_sandbox.h"

namespace quillon {
namespace {

class FileMutexTest : public ::testing::Test {
 protected:
  // Comes before file_, whose path is built from the sandbox's root.
  SpecialFoldersSandbox sandbox_;
  std::string file_ = sandbox_.Root() + "/data/settings.ini";
};

TEST_F(FileMutexTest, NamesFollowTheLastCharactersWithoutBackslashes) {
  // Exactly as long as the part of a path that counts. Paths that differ only before these 253
  // characters share a mutex, while a change in the last character gives another one.
  const std::string longTail(253, 'x');
  struct Case {
    std::string a, b;
    bool same;
  } cases[] = {
      {"C:\\Data\\file.ini", "C:Datafile.ini", true},
      {"/data/folder\\", "/data/folder", true},
      {"/one/" + longTail, "/other/path/" + longTail, true},
      {"/one/" + longTail, "/one/" + longTail.substr(1) + "y", false},
      {"/data/a.ini", "/data/A.ini", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TFileMutex::MutexName(c.a) == TFileMutex::MutexName(c.b), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(TFileMutex::LockFilePath(TFileMutex::MutexName(c.a)) ==
                  TFileMutex::LockFilePath(TFileMutex::MutexName(c.b)),
              c.same);
  }
  EXPECT_EQ(TFileMutex::MutexName("/x\\y"), "Global\\/xy");
  // The path has 303 characters, of which 253 remain; the other 7 are the prefix "Global\".
  EXPECT_EQ(TFileMutex::MutexName("/p/" + std::string(300, 'z')).size(), 7u + 253u);
}

TEST_F(FileMutexTest, LockFilesLieInTheRuntimeFolder) {
  const std::string path = TFileMutex::LockFilePath(TFileMutex::MutexName(file_));
  EXPECT_EQ(path.rfind(SpecialFolderPath(TSpecialFolder::Runtime) + "/locks/", 0), 0u) << path;
}

TEST_F(FileMutexTest, MachineWideLockFilesLieInTheMachinesStickyFolder) {
  const std::string machine = TFileMutex::LockFilePath(TFileMutex::MutexName(file_), TLockScope::Machine);
  const std::string folder = SpecialFolderPath(TSpecialFolder::MachineLocks);
  EXPECT_EQ(machine.rfind(folder + "/", 0), 0u) << machine;
  // The same file name as the user's lock of that name, in another folder.
  const std::string user = TFileMutex::LockFilePath(TFileMutex::MutexName(file_));
  // Compares from the last slash on, which is the bare file name.
  EXPECT_EQ(machine.substr(machine.rfind('/')), user.substr(user.rfind('/')));
  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  // Everyone may create lock files here, but the sticky bit keeps users from removing each
  // other's.
  EXPECT_EQ(info.st_mode & 07777, 01777u);
  TFileMutex mutex;
  mutex.SetScope(TLockScope::Machine);
  ASSERT_TRUE(mutex.Acquire(file_));
  ASSERT_EQ(::stat(machine.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

// Another user has a runtime folder of its own: only the machine's folder brings two users'
// processes to the same lock. As root the child runs as another user.
TEST_F(FileMutexTest, AMachineWideLockMakesAProcessOfAnotherUserWait) {
  const std::string other = sandbox_.Root() + "/other-user";
  ASSERT_EQ(::mkdir(other.c_str(), 0777), 0);
  // The umask may have taken bits from the mode given to mkdir, so it is set again. The other user
  // must be able to create a runtime folder in here and to pass through the sandbox's root.
  ASSERT_EQ(::chmod(other.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(sandbox_.Root().c_str(), 0755), 0);
  TFileMutex mutex;
  mutex.SetScope(TLockScope::Machine);
  ASSERT_TRUE(mutex.Acquire(file_));
  testing::ChildTestProcess child("lock-machine-wide", other + "/runtime|" + file_);
  // The child reports "busy" once its first attempt has timed out, so the release below comes
  // after it has met the held lock. Its second attempt then waits up to 10 seconds.
  EXPECT_EQ(child.ReadReport(), "busy");
  mutex.Release();
  EXPECT_EQ(child.ReadReport(), "locked");
  child.Wait();
}

TEST_F(FileMutexTest, TheHoldingThreadAcquiresAgainThroughAnotherObject) {
  TFileMutex first, second;
  ASSERT_TRUE(first.Acquire(file_));
  // Would time out if the lock belonged to the object; it belongs to the thread, and is free once
  // both objects have let go.
  ASSERT_TRUE(second.Acquire(file_));
  first.Release();
  // Still held through the second object: another thread must wait.
  std::atomic<bool> acquired{false};
  std::thread other([&] {
    TFileMutex third;
    // Far longer than the 50 ms pause below, so this thread is still waiting when the second
    // object releases.
    third.SetTimeout(5000);
    acquired = third.Acquire(file_);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(acquired.load());
  second.Release();
  // Joining first makes sure that the result of the attempt has been stored.
  other.join();
  EXPECT_TRUE(acquired.load());
}

TEST_F(FileMutexTest, AnotherThreadTimesOutWithItsOwnTimeout) {
  TFileMutex holder;
  ASSERT_TRUE(holder.Acquire(file_));
  // Filled in by the other thread and read after the join, so it needs no lock.
  std::string message;
  std::thread other([&] {
    TFileMutex waiter;
    waiter.SetTimeout(120);
    try {
      waiter.Acquire(file_);
    } catch (const Exception& e) {
      message = e.Message();
      EXPECT_FALSE(waiter.Owned());
    }
  });
  other.join();
  EXPECT_EQ(message, "Timed out waiting 120ms for lock on file " + file_);
}

TEST_F(FileMutexTest, ReleasingWithoutAcquiringDoesNothing) {
  TFileMutex never;
  never.Release();
  EXPECT_FALSE(never.Owned());
  {
    TFileMutex held;
    held.Acquire(file_);
  }  // the destructor releases
  TFileMutex again;
  // With no time to wait, this succeeds only if the lock is already free.
  again.SetTimeout(0);
  EXPECT_TRUE(again.Acquire(file_));
}

TEST_F(FileMutexTest, AnUnusableRuntimeFolderCannotCreateTheMutex) {
  const std::string blocker = sandbox_.Root() + "/not-a-folder";
  // A plain file stands where the runtime folder should be, so no lock folder can be made below
  // it.
  FILE* f = std::fopen(blocker.c_str(), "w");
  std::fclose(f);
  ::setenv(std::string(SpecialFolderVariable(TSpecialFolder::Runtime)).c_str(), blocker.c_str(), 1);
  TFileMutex mutex;
  try {
    mutex.Acquire(file_);
    FAIL() << "acquired without a lock file";
  } catch (const Exception& e) {
    // Just the start is compared, leaving room for the cause that follows.
    EXPECT_EQ(e.Message().rfind("Cannot Create Mutex : ", 0), 0u) << e.Message();
  }
  EXPECT_FALSE(mutex.Owned());
}

TEST_F(FileMutexTest, ALockHeldByAnotherProcessTimesOutAndIsFreedWhenTheHolderIsKilled) {
  testing::ChildTestProcess child("hold-lock", file_);
  // Once this report is in, the child holds the lock, so the attempt below has to run into its
  // timeout.
  ASSERT_EQ(child.ReadReport(), "locked");
  TFileMutex mutex;
  mutex.SetTimeout(150);
  try {
    mutex.Acquire(file_);
    FAIL() << "acquired a lock another process holds";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Timed out waiting 150ms for lock on file " + file_);
  }
  child.Kill();
  // Kill only sends the signal. After the wait the child is gone and the system has dropped its
  // lock, with no release by the child itself. The same mutex object can then try again after its
  // failure.
  child.Wait();
  mutex.SetTimeout(5000);
  EXPECT_TRUE(mutex.Acquire(file_));
}

}  // namespace
}  // namespace quillon

/*
 * Checks how running instances ask each other to close a project or reload packages: the hash that
 * names a project, the meaning a message has for its receiver, and the delivery over Unix datagram
 * sockets. The delivery tests start a second process, whose roles are the functions near the top,
 * chosen by name in RunInstanceCoordinationChild. A role answers through Report, one line on
 * standard output for each event, and the parent reads these lines in order with ReadReport. The
 * parent must read the first report before it sends or receives, since only then is the other side
 * known to have done its part.
 */
#include "core/stepping/instance_coordination.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/stepping/instance_coordination_child.h"
#include "platform/child_test_process.h"
#include "platform/special_folders_sandbox.h"

namespace quillon {
namespace {

using std::chrono::milliseconds;
namespace fs = std::filesystem;

// The two IDs must differ: a close request that carries the receiver's own ID is taken for its own
// broadcast and ignored.
constexpr uint32_t kParentID = 1;
constexpr uint32_t kChildID = 2;

void Report(const std::string& text) {
  // The "@" marks a line as a report; the parent gets the text without it. The flush is needed
  // because output that does not go to a terminal is held in a buffer, and the parent would wait
  // for a line already printed.
  std::printf("@%s\n", text.c_str());
  std::fflush(stdout);
}

const char* Describe(TKWCloseMessageType type) {
  switch (type) {
    case kwNotCloseMessage: return "not";
    case kwCloseNiceMessage: return "nice";
    case kwForceCloseMessage: return "force";
  }
  // Reached only for a value outside the enumeration.
  return "?";
}

// "<folder>|<project>": opens the project by the name given (relative to the folder), then
// reports what each message it receives means to it, until the reload request.
void ListenForClose(const std::string& argument) {
  const std::string folder = argument.substr(0, argument.find('|'));
  const std::string project = argument.substr(argument.find('|') + 1);
  // Must come before the first message is checked, since a relative project name is completed from
  // the current folder when it is hashed.
  if (::chdir(folder.c_str()) != 0) {
    Report("cannot change folder");
    return;
  }
  TInstanceMessageReceiver receiver;
  Report("ready");
  TInstanceMessage message;
  // The limit applies to each message separately and keeps the child from waiting forever when the
  // parent stops early.
  while (receiver.Receive(message, milliseconds(10000))) {
    // Asked first, because the close check below would report a reload request as "not" and the
    // loop would go on.
    if (KWMessageIsPackageReloadRequest(message)) {
      Report("reload");
      return;
    }
    Report(Describe(KWCheckForCloseKilnworksRequest(message, project, kChildID)));
  }
  Report("timed out");
}

// "<socket>": sends a well-formed close request to the socket as another user.
void SendAsAnotherUser(const std::string& socketPath) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address is zeroed and its last byte left alone, so the path stays terminated even when it
  // is cut.
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
  // Connected while still root, because the other user may have no access to the socket's folder.
  if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    Report("cannot connect");
    return;
  }
  constexpr uid_t kNobody = 65534;
  // The order matters: once the user ID is given up, the process may no longer change its groups.
  if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
    Report("cannot switch user");
    return;
  }
  // Kind, sender and project hash are all well formed, so the sending user is the only reason left
  // to drop the message.
  const uint32_t wire[4] = {0x514C4D31, WM_KWFORCECLOSE, 7, KWProjectHash("/srv/build/demo.tqp5")};
  Report(::send(fd, wire, sizeof wire, 0) == ssize_t(sizeof wire) ? "sent" : "send failed");
}

TEST(InstanceCoordinationTest, ProjectHashesFollowTheFullLowerCasedPath) {
  EXPECT_EQ(KWProjectHash("/srv/build/demo.tqp5"), 115718213u);
  EXPECT_EQ(KWProjectHash(""), 0u);
  EXPECT_EQ(KWProjectHash("/SRV/Build/Demo.TQP5"), 115718213u);
  EXPECT_EQ(KWProjectHash("\\srv\\build\\demo.tqp5"), 115718213u);
  const std::string current = fs::current_path().string();
  // Both sides name one file: "sub/.." is resolved, the relative name is completed from the
  // current folder, and lower-casing covers letters beyond ASCII, here the capital E with an acute
  // accent.
  EXPECT_EQ(KWProjectHash("sub/../Projekt-\xC3\x89t\xC3\xA9.tqp5"), KWProjectHash(current + "/projekt-\xC3\xA9t\xC3\xA9.tqp5"));
}

TEST(InstanceCoordinationTest, RequestsAreRecognisedByKindSenderAndProject) {
  EXPECT_NE(WM_KWCLOSENICELY, WM_KWFORCECLOSE);
  EXPECT_NE(WM_KWFORCECLOSE, WM_KWRELOADPACKAGES);
  EXPECT_GE(WM_KWRELOADPACKAGES, 0xC000u);
  // Hashed in lower case but checked below against "/P/A.tqp5", so the cases also show that letter
  // case does not matter. hash + 1 stands for some other project.
  const uint32_t hash = KWProjectHash("/p/a.tqp5");
  struct Case {
    TInstanceMessage message;
    TKWCloseMessageType expected;
  } cases[] = {
      {{WM_KWCLOSENICELY, kParentID, hash}, kwCloseNiceMessage},
      {{WM_KWFORCECLOSE, kParentID, hash}, kwForceCloseMessage},
      {{WM_KWFORCECLOSE, kChildID, hash}, kwNotCloseMessage},  // its own broadcast
      {{WM_KWCLOSENICELY, kParentID, hash + 1}, kwNotCloseMessage},
      {{WM_KWRELOADPACKAGES, 0, 0}, kwNotCloseMessage},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KWCheckForCloseKilnworksRequest(c.message, "/P/A.tqp5", kChildID), c.expected) << c.message.Msg;
  }
  EXPECT_TRUE(KWMessageIsPackageReloadRequest({WM_KWRELOADPACKAGES, 0, 0}));
  EXPECT_FALSE(KWMessageIsPackageReloadRequest({WM_KWCLOSENICELY, 0, 0}));
}

class InstanceBroadcastTest : public ::testing::Test {
 protected:
  SpecialFoldersSandbox sandbox_;
};

TEST_F(InstanceBroadcastTest, ACloseRequestReachesAnotherProcessThatOpenedTheProjectByARelativeName) {
  const fs::path projects = fs::path(sandbox_.Root()) / "srv" / "build";
  fs::create_directories(projects);
  testing::ChildTestProcess child("coordination-listen", projects.string() + "|demo.tqp5");
  ASSERT_EQ(child.ReadReport(), "ready");

  // A broadcast reaches the sender's own socket as well; this receiver shows that it does and that
  // the sender then ignores it.
  TInstanceMessageReceiver own;
  // A socket whose process is gone.
  const std::string dead = InstanceSocketFolder() + "/dead.sock";
  {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, dead.c_str(), sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    // Closing the descriptor does not remove the file, so what remains is a socket path with
    // nobody listening.
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }
  const auto started = std::chrono::steady_clock::now();
  // An absolute name in other letter case, while the child opened plain "demo.tqp5" from its
  // folder; both give the same hash. False asks for a nice close, true for a forced one.
  KWSendBroadcastCloseRequest((projects / "DEMO.tqp5").string(), false, kParentID);
  EXPECT_LT(std::chrono::steady_clock::now() - started, milliseconds(2000));
  // The broadcast clears away the dead socket and, by the limit above, is not held up by it.
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_EQ(child.ReadReport(), "nice");

  TInstanceMessage message;
  ASSERT_TRUE(own.Receive(message, milliseconds(2000)));
  EXPECT_EQ(KWCheckForCloseKilnworksRequest(message, (projects / "demo.tqp5").string(), kParentID), kwNotCloseMessage);

  KWSendBroadcastCloseRequest((projects / "other.tqp5").string(), true, kParentID);
  // A request for another project is delivered all the same; it is the receiver that finds it is
  // not meant.
  EXPECT_EQ(child.ReadReport(), "not");
  KWSendBroadcastCloseRequest((projects / "demo.tqp5").string(), true, kParentID);
  EXPECT_EQ(child.ReadReport(), "force");
  KWSendReloadPackagesMessage();
  EXPECT_EQ(child.ReadReport(), "reload");
  EXPECT_EQ(child.Wait(), 0);
}

TEST_F(InstanceBroadcastTest, MessagesOfAnotherUserAreDropped) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to send as another user";
  TInstanceMessageReceiver receiver;
  testing::ChildTestProcess child("coordination-foreign", receiver.Path());
  // Once "sent" is read the datagram has already been handed over, so the empty wait below means
  // it was dropped, not that it is late.
  ASSERT_EQ(child.ReadReport(), "sent");
  TInstanceMessage message;
  EXPECT_FALSE(receiver.Receive(message, milliseconds(300)));
  // A message from the same user still arrives afterwards, so the receiver has dropped one message
  // and not stopped working.
  BroadcastInstanceMessage({WM_KWRELOADPACKAGES, 0, 0}, milliseconds(100));
  ASSERT_TRUE(receiver.Receive(message, milliseconds(1000)));
  EXPECT_TRUE(KWMessageIsPackageReloadRequest(message));
}

}  // namespace

namespace testing {
// True means that the role was known, not that it succeeded; failures go out as reports.
bool RunInstanceCoordinationChild(const std::string& role, const std::string& argument) {
  if (role == "coordination-listen") {
    ListenForClose(argument);
    return true;
  }
  if (role == "coordination-foreign") {
    SendAsAnotherUser(argument);
    return true;
  }
  return false;
}
}  // namespace testing

}  // namespace quillon

// The session, machine and operating-system facts on this platform.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <unistd.h>

#include <cfenv>
#include <cmath>
#include <climits>

#include "core/base/guid.h"
#include "core/utils/mini_reg.h"
#include "core/utils/os_info.h"
#include "core/utils/system_utils.h"
#include "core/utils/windows_utils.h"
#include "platform/special_folders_sandbox.h"

namespace quillon {
namespace {

TEST(WindowsUtilsTest, ElapsedTimeSurvivesTheCounterWrapping) {
  const struct {
    uint32_t last, now, elapsed;
  } cases[] = {{0, 0, 0}, {100, 350, 250}, {0xFFFFFFF0u, 0x10, 32}, {0xFFFFFFFFu, 0, 1}, {1, 0, 0xFFFFFFFFu}};
  // The difference is taken modulo 2^32: from 0xFFFFFFF0 to 0x10 is 16 steps up to the wrap and 16
  // after it, 32 in all. A counter one step behind the last reading therefore gives 0xFFFFFFFF,
  // not a negative number.
  for (const auto& c : cases) EXPECT_EQ(TWindowsUtils::GetElapsedTime(c.last, c.now), c.elapsed);
  uint32_t start = TWindowsUtils::TickCount();
  EXPECT_LT(TWindowsUtils::GetElapsedTime(start), 60000u);
}

TEST(WindowsUtilsTest, UserAndRights) {
  // Taken from the running process, so the test holds both for root and for an ordinary user.
  bool root = ::geteuid() == 0;
  EXPECT_EQ(TWindowsUtils::IsAdministrator(), root);
  EXPECT_EQ(TWindowsUtils::IsElevated(), root);
  EXPECT_EQ(TWindowsUtils::IsAdminOrPowerUser(), root);
  EXPECT_FALSE(TWindowsUtils::IsPowerUser());
  EXPECT_FALSE(TWindowsUtils::IsWin64());
  EXPECT_FALSE(TWindowsUtils::IsVista());
  EXPECT_FALSE(TWindowsUtils::WindowsUserID().empty());
  // gethostname need not terminate a name it cuts short, so one zeroed byte is kept beyond the
  // length passed to it.
  char host[HOST_NAME_MAX + 1] = {};
  ASSERT_EQ(::gethostname(host, HOST_NAME_MAX), 0);
  EXPECT_EQ(TWindowsUtils::MachineName(), host);
}

TEST(SystemUtilsTest, ProcessorListsBecomeMasks) {
  // Each listed processor sets the bit of its number: "0,2,4-5" is 0x1 + 0x4 + 0x30 = 0x35.
  // Numbers above 63 have no bit and are dropped, so "0-70" fills the mask. A malformed list gives
  // 0 as a whole: "0,,1" does not keep bit 0.
  const std::pair<std::string_view, uint64_t> cases[] = {
      {"0", 0x1}, {"0-3\n", 0xF}, {"0,2,4-5", 0x35}, {"1-2,8", 0x106}, {"0-70", ~uint64_t(0)},
      {"", 0},    {"x", 0},       {"3-1", 0},        {"0,,1", 0},      {"-", 0}};
  for (const auto& [list, mask] : cases) EXPECT_EQ(TSystemUtils::ProcessorMaskFromList(list), mask) << list;
  EXPECT_NE(TSystemUtils::GetSystemProcessorAffinity(), 0u);
}

TEST(SystemUtilsTest, MachineFacts) {
  std::string name = TSystemUtils::GetComputerName();
  EXPECT_LE(name.size(), 15u);
  // Without a dot, no domain part of the host name can have slipped in.
  EXPECT_EQ(name.find('.'), std::string::npos);
  std::string address = TSystemUtils::GetIPAddress();
  in_addr parsed{};
  // Either the fallback text or a dotted IPv4 address is accepted, since the machine running the
  // test may have no address to report.
  EXPECT_TRUE(address == "Unable to detect." || ::inet_pton(AF_INET, address.c_str(), &parsed) == 1) << address;
  EXPECT_TRUE(IsGuidString(TSystemUtils::NewGUIDString()));
}

TEST(SystemUtilsTest, FloatingPointExceptionsEndUpMasked) {
  ::feenableexcept(FE_DIVBYZERO | FE_INVALID);
  // The traps were enabled just before, so the zero mask below is the work of this call and not
  // the default state.
  TSystemUtils::TurnOffFloatingPointExceptions();
  EXPECT_EQ(::fegetexcept(), 0);
  // Volatile keeps the division from being worked out at compile time. With a trap still enabled
  // it would raise a signal and end the whole test program.
  volatile double zero = 0.0;
  EXPECT_TRUE(std::isinf(1.0 / zero));
}

TEST(OSInfoTest, ThisPlatformGivesTheNotAvailableAnswers) {
  EXPECT_EQ(TOSInfo::Product(), TOSProduct::osUnknown);
  // ProductType answers ptNA here, which is a different value from the ptUnknown that
  // GetNT4ProductType gives for a value it can't place.
  EXPECT_EQ(TOSInfo::ProductType(), TOSProductType::ptNA);
  EXPECT_FALSE(TOSInfo::IsServer());
  EXPECT_FALSE(TOSInfo::IsWin9x());
  EXPECT_FALSE(TOSInfo::IsWinNT());
  EXPECT_FALSE(TOSInfo::IsWOW64());
  EXPECT_FALSE(TOSInfo::IsMediaCenter());
  EXPECT_FALSE(TOSInfo::IsTablet());
  EXPECT_FALSE(TOSInfo::IsNT4SP6a());
  EXPECT_EQ(TOSInfo::Edition(), "");
  EXPECT_EQ(TOSInfo::ServicePack(), "");
  EXPECT_EQ(TOSInfo::ServicePackMajor(), 0);
  EXPECT_EQ(TOSInfo::ServicePackMinor(), 0);
  EXPECT_FALSE(TOSInfo::CheckSuite(0xFFFFFFFFu));
}

TEST(OSInfoTest, ProductTypeRecordedInTheRegistry) {
  SpecialFoldersSandbox sandbox;
  const std::string path = "SYSTEM\\CurrentControlSet\\Control\\ProductOptions\\ProductType";
  // Read before anything is written at the path: a missing value gives the same answer as the
  // unrecognised "Other" below.
  EXPECT_EQ(TOSInfo::GetNT4ProductType(), TOSProductType::ptUnknown);
  const std::pair<std::string_view, TOSProductType> cases[] = {{"WinNT", TOSProductType::ptNTWorkstation},
                                                                {"LANMANNT", TOSProductType::ptNTServer},
                                                                {"servernt", TOSProductType::ptNTAdvancedServer},
                                                                {"Other", TOSProductType::ptUnknown}};
  for (const auto& [text, type] : cases) {
    // An assertion, because after a failed write the next line would be judging the previous row's
    // text.
    ASSERT_TRUE(RegSetString(TRegistryRoot::LocalMachine, path, text));
    EXPECT_EQ(TOSInfo::GetNT4ProductType(), type) << text;
  }
}

}  // namespace
}  // namespace quillon

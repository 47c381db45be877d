#include "Business/StartupSettings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

#include "AppTestSupport.h"

using nbbusiness::StartupSettings;

namespace {

using apptest::AppFixture;

using StartupSettingsTest = AppFixture;

TEST_F(StartupSettingsTest, DefaultsWhenNothingIsStored) {
  StartupSettings s;
  s.Load(*store_);
  EXPECT_EQ(s.rcvbuf, 0x100000);
  EXPECT_EQ(s.sndbuf, 0x100000);
  EXPECT_EQ(s.marketscannerrcvbuf, 0x100000);
  EXPECT_EQ(s.tracercvd, 0);
  EXPECT_EQ(s.tracesent, 0);
  EXPECT_EQ(s.networkMode, 0);
  EXPECT_EQ(s.accountTimeout, 40000);
  EXPECT_EQ(s.loginTimeout, 30000);
  EXPECT_EQ(s.reconnectGracePeriod, 300000);
  EXPECT_EQ(s.writeAccessTimeout, 5000);
  EXPECT_FALSE(s.singleAccount);
  EXPECT_TRUE(s.MultiLinkMode());
  EXPECT_TRUE(s.syncExecutorWithConfig);
  EXPECT_FALSE(s.configServerSsl);
  EXPECT_EQ(s.configServerHost, "127.0.0.1");
  EXPECT_EQ(s.configServerPort, 0);
  EXPECT_FALSE(s.laptopMode);
  EXPECT_FALSE(s.usageFtpAllowPlain);
}

TEST_F(StartupSettingsTest, StoredValuesAreReadAndTheScannerBufferFollowsRcvbuf) {
  const char* key = StartupSettings::kKey;
  struct Int {
    const char* name;
    uint32_t value;
  } ints[] = {{"rcvbuf", 65536},         {"sndbuf", 32768},          {"tracercvd", 1},
              {"tracesent", 1},          {"NetworkMode", 1},         {"AccountTimeout", 1000},
              {"ReconnectGracePeriod", 2000}, {"WriteAccessTimeout", 3000}, {"SingleAccount", 1},
              {"SyncExecutorWithConfig", 0},  {"ConfigSvr SSL Enabled", 1},  {"ConfigSvr Port", 4100},
              {"LoginTimeout", 4000}, {"UsageFtpAllowPlain", 1}};
  for (const Int& i : ints) ASSERT_TRUE(StartupSettings::WriteInt(*store_, i.name, i.value)) << i.name;
  ASSERT_TRUE(store_->SetString(key, "DeviceName", "desk-7"));
  ASSERT_TRUE(store_->SetString(key, "ConfigSvr Address", "localhost"));
  StartupSettings s;
  s.Load(*store_);
  EXPECT_EQ(s.rcvbuf, 65536);
  EXPECT_EQ(s.marketscannerrcvbuf, 65536);  // not stored: the value of rcvbuf
  EXPECT_EQ(s.sndbuf, 32768);
  EXPECT_EQ(s.tracercvd, 1);
  EXPECT_EQ(s.tracesent, 1);
  EXPECT_EQ(s.networkMode, 1);
  EXPECT_EQ(s.accountTimeout, 1000);
  EXPECT_EQ(s.loginTimeout, 4000);
  EXPECT_EQ(s.reconnectGracePeriod, 2000);
  EXPECT_EQ(s.writeAccessTimeout, 3000);
  EXPECT_TRUE(s.singleAccount);
  EXPECT_FALSE(s.MultiLinkMode());
  EXPECT_FALSE(s.syncExecutorWithConfig);
  EXPECT_TRUE(s.configServerSsl);
  EXPECT_EQ(s.configServerPort, 4100);
  EXPECT_EQ(s.configServerHost, "localhost");
  EXPECT_EQ(s.deviceName, "desk-7");
  EXPECT_TRUE(s.usageFtpAllowPlain);

  ASSERT_TRUE(StartupSettings::WriteInt(*store_, "marketscannerrcvbuf", 4096));
  s.Load(*store_);
  EXPECT_EQ(s.marketscannerrcvbuf, 4096);
}

TEST_F(StartupSettingsTest, UpgradeNoticeAndLaptopModeAreWrittenBack) {
  StartupSettings s;
  ASSERT_TRUE(s.SetNoUpgradeDialog(*store_, "3.1.4"));
  s.SetLaptopMode(true);
  StartupSettings again;
  again.Load(*store_);
  EXPECT_EQ(again.noUpgradeDialog, "3.1.4");
  EXPECT_TRUE(again.laptopMode);
  EXPECT_EQ(apptest::ReadFile(DataFolder() / "laptop.mode"), "1");
  s.SetLaptopMode(false);
  again.Load(*store_);
  EXPECT_FALSE(again.laptopMode);
}

// Only a small regular file holding "1" turns the mode on; a FIFO, a device or a large file
// there neither holds the start nor is read.
TEST_F(StartupSettingsTest, ALaptopFlagThatIsNotASmallFileLeavesTheModeOff) {
  const std::filesystem::path flag = DataFolder() / "laptop.mode";
  struct Case {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"FIFO", [&] { ASSERT_EQ(::mkfifo(flag.c_str(), 0600), 0); }},
      {"link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", flag); }},
      {"large", [&] { nbtest::WriteFile(flag, "1" + std::string(1 << 20, '1')); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::create_directories(DataFolder());
    std::filesystem::remove(flag);
    c.make();
    StartupSettings s;
    s.laptopMode = true;
    std::promise<void> loaded;
    std::thread t([&] {
      s.Load(*store_);
      loaded.set_value();
    });
    if (loaded.get_future().wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
      ADD_FAILURE() << "the settings are still loading after 60 s";
      const int fd = ::open(flag.c_str(), O_WRONLY | O_NONBLOCK);  // lets the reader go
      if (fd >= 0) ::close(fd);
    }
    t.join();
    EXPECT_FALSE(s.laptopMode);
  }
}

}  // namespace

// The host object, its blocks and the naming rules.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "Business/extensions/ApiApplication.h"
#include "Business/extensions/ApiHost.h"
#include "Business/extensions/NBExtension.h"
#include "ExtensionTestSupport.h"
#include "platform/core/Module.h"
#include "platform/core/SharedMemory.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;

using nbextensions::ApiHost;
using nbextensions::ExpandEnvironment;
using nbextensions::ExtensionHostBlock;
using nbextensions::ExtensionNameFromPath;
using nbextensions::HostBlockNames;
using nbextensions::HostBlockNamesFor;
using nbextensions::ReadHostBlock;

using namespace exttest;

namespace {

TEST(HostBlockNames, FirstDigitAndDigitsReversed) {
  struct Case {
    uint64_t pid;
    const char* first;
    const char* second;
  } cases[] = {
      {8, "8NimbrelTraderHost", "8NimbrelTraderHost"},
      {20, "2NimbrelTraderHost", "02NimbrelTraderHost"},
      {4712, "4NimbrelTraderHost", "2174NimbrelTraderHost"},
  };
  for (const Case& c : cases) {
    HostBlockNames names = HostBlockNamesFor(c.pid);
    EXPECT_EQ(names.first, c.first) << c.pid;
    EXPECT_EQ(names.second, c.second) << c.pid;
  }
}

TEST(ExtensionNames, FileNameWithoutFolderOrExtension) {
  struct Case {
    const char* path;
    const char* name;
  } cases[] = {
      {"/opt/ext/Sample.so", "Sample"}, {"C:\\ext\\Blotter.dll", "Blotter"}, {"/a/b.c.so", "b.c"},
      {"/a/noext", "noext"},            {"/a/.so", ".so"},                   {"..", ".."},
      {"plain.so", "plain"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExtensionNameFromPath(c.path), c.name) << c.path;
}

TEST(ExtensionNames, EnvironmentVariablesInAPathAreExpanded) {
  ::setenv("NB_EXT_TEST_DIR", "/opt/ext", 1);
  ::unsetenv("NB_EXT_TEST_NONE");
  struct Case {
    const char* text;
    const char* expanded;
  } cases[] = {
      {"%NB_EXT_TEST_DIR%/a.so", "/opt/ext/a.so"},     {"${NB_EXT_TEST_DIR}/a.so", "/opt/ext/a.so"},
      {"$NB_EXT_TEST_DIR/a.so", "/opt/ext/a.so"},      {"%NB_EXT_TEST_NONE%/a.so", "%NB_EXT_TEST_NONE%/a.so"},
      {"/a/100%/b.so", "/a/100%/b.so"},                {"/a/$/b.so", "/a/$/b.so"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandEnvironment(c.text), c.expanded) << c.text;
}

TEST(ExtensionHostBlockTest, AnExtensionReadsTheHostsAddressFromTheProcessesOwnBlock) {
  ApiHost& host = ApiHost::Instance();
  const auto& block = host.Block();
  ASSERT_TRUE(block.Second().IsOpen());
  EXPECT_EQ(ReadHostBlock(block.Names().second), static_cast<NimbrelTrader::N_ApiHost*>(&host));
  // The shared first name holds the address of whichever instance made it first.
  if (block.First().IsCreator()) EXPECT_EQ(ReadHostBlock(block.Names().first), &host);
}

TEST(ExtensionHostBlockTest, AStaleOwnBlockIsMadeAgainAndOneNameIsUsedOnce) {
  int here = 0;
  // Beyond any real process id: its own name is this test's alone.
  const uint64_t id = 4123456789ULL;
  HostBlockNames names = HostBlockNamesFor(id);
  plat::SharedMemory stale;
  ASSERT_TRUE(stale.Create(names.second, 8));  // left behind by a dead process of that id
  {
    ExtensionHostBlock block(id, &here);
    ASSERT_TRUE(block.Second().IsCreator());
    EXPECT_EQ(ReadHostBlock(names.second), reinterpret_cast<NimbrelTrader::N_ApiHost*>(&here));
  }
  EXPECT_EQ(ReadHostBlock(names.second), nullptr);  // the creator removed it
  plat::SharedMemory::Unlink(names.second);

  // A one-digit id names both blocks alike: the second is not made, and a first block
  // another instance made (any process whose id starts with 9) is never removed.
  plat::SharedMemory other;
  const bool otherMade = other.Create("9NimbrelTraderHost", 8);
  {
    ExtensionHostBlock single(9, &here);
    EXPECT_FALSE(single.First().IsCreator());
    EXPECT_FALSE(single.Second().IsOpen());
  }
  EXPECT_TRUE(plat::SharedMemory().Open("9NimbrelTraderHost", 8));
  if (otherMade) plat::SharedMemory::Unlink("9NimbrelTraderHost");
}

TEST(ApiHostTest, AnApplicationIsFoundByTheModulesNameWhateverItsCaseAndFolder) {
  rt_test::AttachMain();
  TempFolder folder;
  Runner runner(SamplePath("sample"));
  runner.Start();
  ASSERT_TRUE(runner.WaitForLoad());
  ApiHost& host = ApiHost::Instance();
  // Another module whose file name differs only in case finds the same application.
  plat::Module other;
  ASSERT_TRUE(other.Load(folder.Copy(SamplePath("sample"), "elsewhere/SAMPLE.so")));
  void* inside = other.Symbol("NBSampleCounters");
  ASSERT_NE(inside, nullptr);
  EXPECT_EQ(host.GetApplication(inside), runner.extension->Application());
  int notAModule = 0;
  EXPECT_EQ(host.GetApplication(&notAModule), nullptr);
  host.ExitExtension(&notAModule, 1);  // nothing happens for an unknown module

  host.DestroyObserver(nullptr);
  host.Reserved1();
  host.Reserved2();
  ASSERT_TRUE(runner.Stop());
  EXPECT_EQ(host.GetApplication(inside), nullptr);
  other.Unload();
}

}  // namespace

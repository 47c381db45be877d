#pragma once
// The fixture of a screenshot test through the Qt backend: the test binary's GUI application,
// the pinned font and its screen (PinnedFontShot), the drawing services made fresh afterwards
// and a trader's configuration made current. Without the font the test is skipped, or failed
// under CI; derived fixtures call SetUp first and return when it skipped or failed, and call
// TearDown last. Include after the runtime's headers (Qt's keyword macros would rewrite them).
#include <gtest/gtest.h>

#include "config/QVConfig.h"
#include "platform/gui/GuiApplication.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/FreshDrawServices.h"
#include "tests/support/NeedsFacility.h"
#include "tests/support/PinnedFontShot.h"
#include "tests/support/FakeConfigHosts.h"

namespace nbtest {

struct PinnedShotFixture : testing::Test {
  void SetUp() override {
    NB_NEED(PinnedShotFont::Available(), "pinned test font missing: " << kShotFontFile);
    EnsureGuiTestApp();
    rt_test::AttachMain();
    plat::GuiApplication::EnsureCreated();
    ASSERT_TRUE(pinned.Install());
    nbconfig::QVConfig::current = &config;
  }
  void TearDown() override { nbconfig::QVConfig::current = nullptr; }
  bool Skipped() const { return IsSkipped() || HasFatalFailure(); }

  nbconfig::QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  const FreshDrawServicesAfterwards freshAfterwards;
  PinnedFontShot pinned;
};

}  // namespace nbtest

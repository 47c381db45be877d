#include "ui/frame/base/Increments.h"

#include <gtest/gtest.h>

#include "config/QVConfig.h"
#include "tests/support/IncrementSettings.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::QVConfig;
using nbui::frame::GetPriceIncrement;
using nbui::frame::GetSizeIncrement;

// The steps come from the configuration handed, by the combination of the keys (0 none,
// 1 Shift, 2 Ctrl, 3 Shift+Ctrl, 4 Alt, 5 Shift+Alt, 6 Alt+Ctrl).
TEST(Increments, ModifierTable) {
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  const uint32_t sizes[7] = {0, 200, 300, 400, 0, 500, 600};
  const double prices[7] = {0.05, 98, 0.25, 99, 1.5, 2.5, 3.5};
  for (int combination = 0; combination < 7; ++combination) {
    nbtest::SetSizeStep(config, combination, sizes[combination]);
    nbtest::SetPriceStep(config, combination, prices[combination]);
  }

  struct Case {
    bool alt, shift, ctrl;
    double size, price;
  };
  const Case cases[] = {
      {false, false, false, 100, 0.05},  // unset size counts as 100
      {false, true, false, 200, 0.01},   // 98 stands for 0.01
      {true, false, false, 100, 1.5},    // unset size counts as 100
      {false, false, true, 300, 0.25},
      {false, true, true, 400, 0},  // 99 stands for 0
      {true, true, false, 500, 2.5},
      {true, false, true, 600, 3.5},
      {true, true, true, 400, 0},  // all three count as Shift+Ctrl
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.alt << c.shift << c.ctrl);
    EXPECT_EQ(GetSizeIncrement(&config, true, c.alt, c.shift, c.ctrl), c.size);
    EXPECT_EQ(GetSizeIncrement(&config, false, c.alt, c.shift, c.ctrl), -c.size);
    EXPECT_EQ(GetPriceIncrement(&config, true, c.alt, c.shift, c.ctrl), c.price);
    EXPECT_EQ(GetPriceIncrement(&config, false, c.alt, c.shift, c.ctrl), -c.price);
  }
}

#include "ui/frame/base/Increments.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using nbui::frame::GetPriceIncrement;
using nbui::frame::GetSizeIncrement;
using nbui::frame::IncrementSource;
using nbui::frame::StepSign;

TEST(Increments, ModifierTable) {
  std::map<std::string, int64_t> sizes{{"SIncr", 0},         {"SIncrShift", 200},    {"SIncrAlt", -5},
                                       {"SIncrCtrl", 300},   {"SIncrShiftCtrl", 400}, {"SIncrShiftAlt", 500},
                                       {"SIncrAltCtrl", 600}};
  const double prices[7] = {0.05, 98, 0.25, 99, 1.5, 2.5, 3.5};
  auto& source = IncrementSource::Instance();
  source.sizeIncrement = [&](const std::string& key) { return sizes.at(key); };
  source.priceIncrement = [&](int combination) { return prices[combination]; };

  struct Case {
    bool alt, shift, ctrl;
    double size, price;
  };
  const Case cases[] = {
      {false, false, false, 100, 0.05},  // unset size counts as 100
      {false, true, false, 200, 0.01},   // 98 stands for 0.01
      {true, false, false, 100, 1.5},    // negative size counts as 100
      {false, false, true, 300, 0.25},
      {false, true, true, 400, 0},  // 99 stands for 0
      {true, true, false, 500, 2.5},
      {true, false, true, 600, 3.5},
      {true, true, true, 400, 0},  // all three count as Shift+Ctrl
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.alt << c.shift << c.ctrl);
    EXPECT_EQ(GetSizeIncrement(nullptr, true, c.alt, c.shift, c.ctrl), c.size);
    EXPECT_EQ(GetSizeIncrement(nullptr, false, c.alt, c.shift, c.ctrl), -c.size);
    EXPECT_EQ(GetPriceIncrement(nullptr, true, c.alt, c.shift, c.ctrl), c.price);
    EXPECT_EQ(GetPriceIncrement(nullptr, false, c.alt, c.shift, c.ctrl), -c.price);
  }
  EXPECT_EQ(StepSign(true), 1);
  EXPECT_EQ(StepSign(false), -1);
  source = {};
}

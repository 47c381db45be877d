// A key that finds nothing costs no heap allocation, from the key message to the empty result.
#include <gtest/gtest.h>

#include "CommandsTestSupport.h"
#include "config/KeyboardMapping.h"
#include "config/QVConfigTrading.h"
#include "tests/support/HeapAllocationCounter.h"

using nbconfig::KeyboardMapping;
using nbconfig::QVKeyStroke;

using plat::MSG;
using cmdtest::Trader;
using nbcommands::GetKeyCommandHooks;

TEST_F(Trader, AKeyThatFindsNothingAllocatesNothing) {
  config->Init();
  config->Trading().ForcedModifiers.Set(1, false);
  config->Trading().UserRightsDisableCloseouts.Set(true, false);
  GetKeyCommandHooks().keyDown = [](uint32_t vk) { return vk == 0x12; };  // Alt held
  KeyboardMapping& quote = *config->GetKeyMap(3);
  MSG msg;
  msg.message = 0x104;
  msg.wParam = 'Q';
  const long before = nbtest::ThreadAllocations();
  auto command = quote.FromMessage(msg, nullptr, nullptr);
  auto code = quote.Lookup(QVKeyStroke::Of(0x7B, 0), nullptr, nullptr);
  auto reserved = quote.Lookup(QVKeyStroke::Of(9, 0), nullptr, nullptr);  // bound in map 1 only
  const long after = nbtest::ThreadAllocations();
  EXPECT_EQ(command, nullptr);
  EXPECT_EQ(code, nullptr);
  EXPECT_EQ(reserved, nullptr);
  EXPECT_EQ(after - before, 0);
  GetKeyCommandHooks().keyDown = nullptr;
}

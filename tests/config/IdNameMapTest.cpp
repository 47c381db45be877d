// Market names by market id.
#include <gtest/gtest.h>

#include "config/IdNameMap.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::IdNameMap;
using nbconfig::QVConfig;

TEST(IdNameMapTest, AnAbsentIdIsItsCharacterAndXXX) {
  IdNameMap names;
  names.Set('N', "NYSE");
  struct Case {
    uint32_t id;
    const char* name;
  } cases[] = {
      {'N', "NYSE"},
      {'Q', "QXXX"},
      {0xE9, "\xC3\xA9XXX"},  // é, UTF-8
      {0xD800, "XXX"},        // a surrogate is no code point
      {0x110000, "XXX"},      // above the code-point range
  };
  // Only 'N' was given a name, so the other rows take the fallback: the id's character in UTF-8
  // and then XXX, or XXX alone when the id is no code point.
  for (const Case& c : cases) EXPECT_EQ(names.NameFor(c.id), c.name) << c.id;
}

TEST(IdNameMapTest, TheRightsNameTheirPrimaryMarkets) {
  QVConfig config{"trader", false, nbtest::QuietSectionHosts()};
  const IdNameMap names = config.Rights().MarketNames();
  EXPECT_EQ(names.NameFor('N'), "NYSE");
  EXPECT_EQ(names.NameFor('Q'), "NSDQ");
  // No name is stored for 'X', so this is the fallback again: the character X followed by XXX
  // makes four.
  EXPECT_EQ(names.NameFor('X'), "XXXX");
}

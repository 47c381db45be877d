// Stored forms of the commands section: definition texts, option command definitions, smart
// order values and key codes.
#include <gtest/gtest.h>

#include "CommandsTestSupport.h"
#include "commands/CommandManager.h"
#include "commands/OL2CommandDef.h"

using nbconfig::ConfigRow;
using nbconfig::ConfigRows;
using nbconfig::QVKeyStroke;

using cmdtest::Trader;
using nbcommands::CommandCustom;
using nbcommands::CommandManager;
using nbcommands::CommandSmart;
using nbcommands::MakeCommand;
using nbcommands::OL2CommandDef;

TEST(CommandText, DefaultsAreOmittedAndSeparatorsEscaped) {
  // A smart command always carries its market lists (the configured ones, empty here).
  auto smart = MakeCommand<CommandSmart>();
  EXPECT_EQ(smart->ToText(), "Smart:ECNs:,NYSEMMs:,");
  // A bare type name is enough to read a command; writing it back adds the two lists again, so the
  // text written can be longer than the text read.
  auto back = CommandManager::CreateCommand("Smart:");
  ASSERT_TRUE(std::dynamic_pointer_cast<CommandSmart>(back));
  EXPECT_EQ(back->ToText(), "Smart:ECNs:,NYSEMMs:,");

  auto custom = MakeCommand<CommandCustom>("X");
  // The route holds characters that must not appear bare in a value. Each is written as a
  // backslash and its two-digit hex code: comma 2C, colon 3A, bar 7C, and the backslash itself 5C.
  custom->SetRoute("A,B:C|D\\E");
  custom->SetPriceBase(2);
  const std::string text = custom->ToText();
  EXPECT_EQ(text, "Custom:MM:A\\2CB\\3AC\\7CD\\5CE,PB:2,");
  auto read = std::dynamic_pointer_cast<CommandCustom>(CommandManager::CreateCommand(text));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Route(), "A,B:C|D\\E");
  EXPECT_EQ(read->PriceBase(), 2);
}

TEST(CommandText, ReadingSkipsEmptyAndUnknownKeysAndUnknownTypes) {
  // `NOPE` is no known key and `:x` has no key at all; both are passed over, and `MM` after them
  // is still read.
  auto c = std::dynamic_pointer_cast<CommandCustom>(
      CommandManager::CreateCommand("Custom:NOPE:1,:x,MM:ARCA,BID:0"));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Route(), "ARCA");
  EXPECT_FALSE(c->GetBid());
  EXPECT_EQ(CommandManager::CreateCommand("Teleport:MM:ARCA,"), nullptr);
  EXPECT_EQ(CommandManager::CreateCommand(""), nullptr);
}

TEST(OptionCommandDefinition, TextForms) {
  OL2CommandDef buy;
  buy.name = "Buy ATM";
  buy.orderType = "Market";
  buy.openingAmount = 10;
  buy.priceBase = 1;
  buy.offset = 0.05;
  buy.action = 'M';
  // Price base 1 is written as the letter A in front of the offset. Amounts get two decimals,
  // while the offset is written without padding (0.05 here, 3 below).
  EXPECT_EQ(buy.ToText(), "Buy ATM/S:B/M:/O:M/T:99999/W:0/C:0.00/Z:10.00/P:A,0.05/A:M/N:Q");
  EXPECT_EQ(OL2CommandDef::FromText(buy.ToText()), buy);

  OL2CommandDef dollars;
  // Opening base 3 puts `$` before the amount in Z and writes N as D; the base left unset above
  // writes Q.
  dollars.openingBase = 3;
  dollars.openingAmount = 2500;
  dollars.closingAmount = 1.5;
  dollars.offset = 3;
  EXPECT_EQ(dollars.ToText(), "/S:B/M:/O:L/T:99999/W:0/C:1.50/Z:$2500.00/P:M,3/A:T/N:D");

  struct Case {
    const char* text;
    int32_t priceBase;
    double offset;
    double size;
    char side;
  };
  // Fields missing from the text keep their defaults: base 2, offset 0, side 'B'. A `P` whose
  // letter is Q or empty gives base 1 instead, lower-case `c` gives 8, and the side text `x` gives
  // 'S'.
  const Case cases[] = {
      {"X/P:Q,1", 1, 1, 0, 'B'},
      {"X/Z:$250", 2, 0, 250, 'B'},
      {"X/P:,2", 1, 2, 0, 'B'},
      {"X/P:c,0.5/S:x/Q:ignored", 8, 0.5, 0, 'S'},
  };
  for (const auto& c : cases) {
    OL2CommandDef d = OL2CommandDef::FromText(c.text);
    EXPECT_EQ(d.name, "X") << c.text;
    EXPECT_EQ(d.priceBase, c.priceBase) << c.text;
    EXPECT_DOUBLE_EQ(d.offset, c.offset) << c.text;
    EXPECT_DOUBLE_EQ(d.openingAmount, c.size) << c.text;
    EXPECT_EQ(d.side, c.side) << c.text;
  }
  // The empty `A:` ends as 'T', the action a fresh definition writes, not as a blank.
  OL2CommandDef orderTypes = OL2CommandDef::FromText("Y/O:S/N:A/W:1/A:");
  EXPECT_EQ(orderTypes.orderType, "Stop");
  EXPECT_EQ(orderTypes.openingBase, 2);
  EXPECT_TRUE(orderTypes.closingIsFraction);
  EXPECT_EQ(orderTypes.action, 'T');
}

TEST(KeyCodes, CodesAndTheirOrder) {
  // The key sits above the low 16 bits and the modifiers below them: 0x70 * 65536 + 1 = 7340033.
  // The stored text is that number in decimal, and a leading blank is skipped.
  EXPECT_EQ(QVKeyStroke::Of(0x70, QVKeyStroke::kShift).code, 7340033u);
  EXPECT_EQ(QVKeyStroke::FromText(" 7340033").code, 0x700001u);
  EXPECT_EQ(QVKeyStroke(0x700001).ToText(), "7340033");
  // Sort groups first: F keys, keypad, page keys, then the rest; a closeout-layer code is in
  // group 0 after every plain code of that group.
  std::set<QVKeyStroke> keys = {QVKeyStroke::Of('A', 0), QVKeyStroke::Of(0x71, 0), QVKeyStroke::Of(0x70, 1),
                                QVKeyStroke::Of(0x70, 0), QVKeyStroke::Of(0x60, 0), QVKeyStroke::Of(0x21, 0),
                                QVKeyStroke::Of('A', 0).CloseoutTwin(), QVKeyStroke::Of(0x13, 0)};
  std::vector<uint32_t> order;
  for (auto k : keys) order.push_back(k.code);
  // Plain numeric order would put 0x130000 first and 0xC0410000 last, so the set depends on the
  // key's own comparison. Within the F keys the code decides: 0x700000, 0x700001, 0x710000.
  EXPECT_EQ(order, (std::vector<uint32_t>{0x410000, 0xC0410000, 0x700000, 0x700001, 0x710000, 0x600000, 0x210000,
                                          0x130000}));
}

TEST_F(Trader, SmartOrderSettingsTakeOnlyTheirClass) {
  // A text of another class is not taken over: the setting ends up with a default Smart command,
  // neither null nor the Custom one.
  section->SmartOrder1_New2.ParseRow(std::vector<std::string>{"Custom:SIDE:B,"});
  ASSERT_TRUE(section->SmartOrder1_New2.value);
  EXPECT_EQ(section->SmartOrder1_New2.value->GetType(), "Smart");
  EXPECT_EQ(section->SmartOrder1_New2.ToText(), "Smart:ECNs:,NYSEMMs:,");

  section->SuperSmartOrder1.ParseRow(std::vector<std::string>{"Super Smart:PB:3,"});
  EXPECT_EQ(section->SuperSmartOrder1.value->PriceBase(), 3);
  ConfigRows rows;
  section->SuperSmartOrder1.CollectRows({"SuperSmartOrder1"}, rows);
  EXPECT_EQ(rows, (ConfigRows{{"SuperSmartOrder1", "Super Smart:PB:3,"}}));
  ConfigRows empty;
  section->SmartOrder2_New2.CollectRows({"SmartOrder2_New2"}, empty);
  EXPECT_EQ(empty, (ConfigRows{{"SmartOrder2_New2", ""}}));
}

TEST_F(Trader, KeyTableRowsAndTheirUpdates) {
  section->CommandMap.ParseRow(std::vector<std::string>{"7340033", "Smart1"});
  section->CommandMap.ParseRow(std::vector<std::string>{"7405568"});  // too short: ignored
  section->CommandMap.ParseRow(std::vector<std::string>{"7405568", "Smart2"});
  EXPECT_EQ(section->CommandMap.value.at(QVKeyStroke(0x700001)), "Smart1");
  ASSERT_EQ(section->CommandMap.value.size(), 2u);

  link.updates.clear();
  auto copy = section->CommandMap.value;
  copy.erase(QVKeyStroke(0x700001));
  // The erased key goes out as a row with an empty command name, and the key that stayed is sent
  // again although its command did not change.
  section->CommandMap.Set(copy, true);
  EXPECT_EQ(link.updates, (std::vector<ConfigRow>{{"CommandMap", "7340033", ""}, {"CommandMap", "7405568", "Smart2"}}));

  link.updates.clear();
  section->SetWindowCommand("Open Chart", Trader::Custom("x"));
  section->UserOptCommandVals.Set({{"Opt", Trader::Custom("o")}}, true);
  EXPECT_TRUE(link.updates.empty()) << "window commands stay local; option command objects are never sent";
  // The row is keyed by the map's `Mine`; the command's own name `m` is not part of its text.
  section->UserCommands.Set({{"Mine", Trader::Custom("m")}}, true);
  EXPECT_EQ(link.updates, (std::vector<ConfigRow>{{"UserCommands", "Mine", "Custom:"}}));
}

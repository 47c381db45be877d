// The order entry window commands: posted to the group as message 18003 (nothing without a
// group), never confirmed, sent once per command object, and the key modes' names.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/TestGroups.h"
#include "Business/marketdata/QuoteSelection.h"
#include "commands/CommandManager.h"
#include "commands/CommandOEW.h"
#include "ui/frame/groups/Group.h"
#include "tests/support/FakeCommandGroupHost.h"

using nbrt::Message;

using nbui::frame::Group;

using nbmarketdata::SetGroupNotifier;
using nbcommands::CommandConfirmable;
using nbcommands::CommandEnvironment;
using nbcommands::CommandManager;
using nbcommands::CommandOEW;
using nbcommands::CommandOEWKey;
using nbcommands::MakeCommand;

namespace {

// Records the command of each confirm message that reaches the group notifier, so a test can tell
// what Execute posted without a real window.
struct OewPosts : ::testing::Test {
  nbtest::TestCommandManager commands_;
  void SetUp() override {
    SetGroupNotifier([this](const std::shared_ptr<Group>&, const Message* m) {
      // The type is checked before the static_cast, since the notifier receives a plain Message
      // pointer that may be null or of another kind.
      if (m && m->type == nbcommands::GroupMessages::kConfirmCommandEntered)
        posted.push_back(static_cast<const nbcommands::GroupMessages::ConfirmCommandEntered*>(m)->command);
    });
  }
  // The notifier's lambda captures this fixture, so it is removed before the fixture goes; a later
  // post would otherwise write into a destroyed vector.
  void TearDown() override { SetGroupNotifier(nullptr); }
  std::vector<std::shared_ptr<CommandConfirmable>> posted;
};

TEST_F(OewPosts, BothClassesPostThemselvesToTheGroup) {
  // The cast gives null if the text produces another class, and the assertion below then stops the
  // test. "MM:ARCA-STOP" is read in two halves at the hyphen: ARCA as the id and STOP as the
  // description.
  auto oew = std::dynamic_pointer_cast<CommandOEW>(
      CommandManager::CreateCommand("OEW:C:1,SEND:1,P_SIDE:1,MM:ARCA-STOP,TIF:90"));
  ASSERT_TRUE(oew);
  EXPECT_FALSE(MakeCommand<CommandOEW>("O")->Confirm());
  EXPECT_FALSE(MakeCommand<CommandOEWKey>(0)->Confirm());
  EXPECT_TRUE(oew->IsOEWCommand());
  EXPECT_TRUE(oew->Send());
  CommandEnvironment env;
  EXPECT_EQ(oew->GetMMId(env, "IBM"), "ARCA");
  EXPECT_EQ(oew->GetDesc(env, "IBM"), "STOP");
  EXPECT_EQ(oew->CalcTIF(env, "IBM"), 90);

  CommandEnvironment withGroup;
  withGroup.Store<std::shared_ptr<Group>>("GROUP", std::make_shared<Group>(nbtest::TestGroups(), 3));
  auto key = MakeCommand<CommandOEWKey>(CommandOEWKey::kIncSize);
  // Both pointers are cast to the base class so that the braced list has a single element type.
  for (const std::shared_ptr<CommandConfirmable>& c : {std::static_pointer_cast<CommandConfirmable>(oew),
                                                       std::static_pointer_cast<CommandConfirmable>(key)}) {
    // Emptied in each round so that the size of 1 counts this command's post alone.
    posted.clear();
    auto result = c->Execute(withGroup);  // "C" from the text asks nothing
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->GetErrorText().empty()) << c->GetType();
    ASSERT_EQ(posted.size(), 1u) << c->GetType();
    EXPECT_EQ(posted[0], c);
    posted.clear();
    CommandEnvironment noGroup;
    // The key is stored with a null group, so the command finds an entry but nobody to post to; it
    // must return a result without error text and post nothing.
    noGroup.Store<std::shared_ptr<Group>>("GROUP", nullptr);
    EXPECT_TRUE(c->Execute(noGroup)->GetErrorText().empty());
    EXPECT_TRUE(posted.empty());
  }

  // The window marks the object it sent; every clone starts unsent.
  oew->sent = true;
  auto clone = std::static_pointer_cast<CommandOEW>(oew->Clone());
  EXPECT_FALSE(clone->sent);
  EXPECT_FALSE(clone->Confirm());
}

TEST_F(OewPosts, KeyModesAreNamedAndRepeat) {
  // Modes 14 and -1 share the name of mode 0, yet GetMode must hand back the number unchanged, so
  // the fallback applies to the name and not to the stored mode.
  const std::pair<int32_t, const char*> names[] = {
      {0, "DecOEWPrice"},  {2, "CtrlDecOEWPrice"}, {4, "ShiftIncOEWPrice"},       {6, "DecOEWSize"},
      {9, "IncOEWSize"},   {11, "CtrlIncOEWSize"}, {12, "OEWJoinPriceLevelUp"}, {13, "OEWJoinPriceLevelDown"},
      {14, "DecOEWPrice"}, {-1, "DecOEWPrice"},
  };
  for (const auto& [mode, name] : names) {
    auto key = MakeCommand<CommandOEWKey>(mode);
    EXPECT_EQ(key->GetType(), name) << mode;
    EXPECT_EQ(key->Name(), name) << mode;
    EXPECT_EQ(key->GetMode(), mode);
    EXPECT_TRUE(key->IsRepeatable());
    EXPECT_EQ(key->Parameter("BID"), nullptr);  // the trading keys are not its own
    EXPECT_NE(key->Parameter("C"), nullptr);
    // The mode is given at construction, so Clone has to carry it over; otherwise a copied key
    // command would act under another name.
    EXPECT_EQ(std::static_pointer_cast<CommandOEWKey>(key->Clone())->GetMode(), mode);
  }
}

}  // namespace

// Window commands: unique names per group, the description with its argument text, and the
// change notice the configuration's observers get when one is registered or removed.
#include <gtest/gtest.h>

#include "CommandsTestSupport.h"
#include "commands/WindowCommand.h"
#include "config/CommandsChangedMessage.h"
#include "runtime/Observer.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/QueuePump.h"
#include "tests/support/FakeConfigHosts.h"

using nbrt::Message;
using nbrt::Observer;
using nbrt::attachment;
using nbrt::ObserverSet;

using nbconfig::QVConfig;
namespace QVConfigMessages = nbconfig::QVConfigMessages;

using cmdtest::Trader;
using nbcommands::QVConfigCommands;
using nbcommands::RegisterCommandsLibrary;
using nbcommands::WindowCommand;

namespace {

// Counts only kCommandsChanged; a null message or another type leaves the count alone, so a
// watcher attached for kAll still gives exact numbers.
class NoticeCounter : public Observer {
 public:
  void HandleMessage(const Message* message) override {
    if (message && message->type == QVConfigMessages::kCommandsChanged) ++notices;
  }
  int notices = 0;
};

// The lowest free number wins, so a gap is filled: with FocusWnd1 and FocusWnd3 taken, group 1
// gives FocusWnd2. Group 1 looks at the access commands alone, which is why a FocusWnd1 among the
// window commands does not push it to 2. Group 5 gives the bare WndCommand even when that name is
// taken.
TEST_F(Trader, WindowCommandUniqueNames) {
  struct Case {
    std::vector<std::string> windowCommands, accessCommands;
    int group;
    const char* name;
  } cases[] = {
      {{"TopSymbol1", "TopSymbol2"}, {}, 0, "TopSymbol3"},
      {{"TopSymbol2"}, {}, 0, "TopSymbol1"},
      {{}, {"FocusWnd1", "FocusWnd3"}, 1, "FocusWnd2"},
      {{"FocusWnd1"}, {}, 1, "FocusWnd1"},
      {{}, {"WndCommand"}, 5, "WndCommand"},
  };
  for (const Case& c : cases) {
    // All cases share the fixture's section, so both maps are emptied first; names left from the
    // case before would shift the expected number.
    section->WindowCommands.Set({}, true);
    section->WindowAccessCmds.Set({}, true);
    for (const auto& n : c.windowCommands) section->SetWindowCommand(n, std::make_shared<WindowCommand>(n));
    for (const auto& n : c.accessCommands) section->SetWindowAccessCommand(n, std::make_shared<WindowCommand>(n));
    EXPECT_EQ(WindowCommand::MakeUniqueName(*section, c.group), c.name);
  }
}

TEST_F(Trader, WindowCommandDescriptionCarriesTheArgumentText) {
  WindowCommand command("FocusWnd2", [] {});
  EXPECT_EQ(command.GetDescription(), "FocusWnd2");
  command.SetDescription("Watchlist");
  EXPECT_EQ(command.GetDescription(), "FocusWnd2 Watchlist");
  EXPECT_EQ(command.Name(), "FocusWnd2");
  // The clone keeps both the argument text and the callback: it is active, while a command built
  // from a name alone is not.
  auto copy = std::dynamic_pointer_cast<WindowCommand>(command.Clone());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetDescription(), "FocusWnd2 Watchlist");
  EXPECT_TRUE(copy->IsActive());
  EXPECT_FALSE(WindowCommand("FocusWnd3").IsActive());
}

// The configuration's observers live on this thread's queue: attached before it is made.
struct WindowCommandNotices : ::testing::Test {
  struct Attached {
    Attached() {
      rt_test::AttachMain();
      RegisterCommandsLibrary();
    }
  } attached;
  // Members are initialised in declaration order: attached, then config, then section, which reads
  // config. Reordering them breaks the setup.
  std::unique_ptr<QVConfig> config = std::make_unique<QVConfig>("trader", true, nbtest::QuietSectionHosts());
  QVConfigCommands* section = dynamic_cast<QVConfigCommands*>(config->Commands());
};

TEST_F(WindowCommandNotices, RegisterAndUnregisterAnnounceTheChange) {
  ASSERT_NE(section, nullptr);
  NoticeCounter counter;
  // Declared after the counter, so it is destroyed before the counter it was given.
  attachment watch = config->AttachReturningAttachment(&counter, {ObserverSet::kAll});
  auto focus = std::make_shared<WindowCommand>("FocusWnd1", [] {});
  WindowCommand::Register(*section, 1, focus);
  // The notice comes through the queue, so the test pumps until it has arrived before it looks at
  // the count.
  ASSERT_TRUE(nbtest::PumpUntil([&] { return counter.notices == 1; }));
  EXPECT_EQ(section->WindowAccessCmds.value.count("FocusWnd1"), 1u);
  auto top = std::make_shared<WindowCommand>("TopSymbol1", [] {});
  WindowCommand::Register(*section, 0, top);
  ASSERT_TRUE(nbtest::PumpUntil([&] { return counter.notices == 2; }));
  EXPECT_EQ(section->WindowCommands.value.count("TopSymbol1"), 1u);
  // Another group stores nothing and says nothing; removing an unknown name says nothing.
  WindowCommand::Register(*section, 5, std::make_shared<WindowCommand>("WndCommand", [] {}));
  EXPECT_FALSE(WindowCommand::Unregister(*section, "Nothing"));
  EXPECT_TRUE(WindowCommand::Unregister(*section, "FocusWnd1"));
  ASSERT_TRUE(nbtest::PumpUntil([&] { return counter.notices == 3; }));
  EXPECT_EQ(section->FindCommand("WndCommand")->GetType(), "Named");
  // Drains what is still queued, so a stray notice from group 5 or the unknown name would show as
  // a fourth. The three expected are two registrations and one removal.
  nbtest::PumpPending();
  EXPECT_EQ(counter.notices, 3);
}

}  // namespace

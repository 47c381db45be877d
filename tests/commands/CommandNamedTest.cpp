// Function, named and window-message commands and the registration record: what each run
// reaches, what it reports and what the trace shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/CommandManager.h"
#include "commands/CommandMisc.h"
#include "commands/CommandNamed.h"
#include "commands/CommandTrading.h"
#include "commands/CommandWMessage.h"
#include "commands/CommandWrapper.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/commands/CommandsTestSupport.h"
#include "ui/frame/groups/Group.h"

using nbui::frame::GroupMemberWindow;

using plat::CWnd;
using plat::RECT;
using nbcommands::Command;
using nbcommands::CommandEnvironment;
using nbcommands::CommandManager;
using nbcommands::CommandMisc;
using nbcommands::CommandNamed;
using nbcommands::CommandWMessage;
using nbcommands::CommandWrapper;
using nbcommands::ExecutedMisc;
using nbcommands::ExecutedPtr;
using nbcommands::ExecutedUnknown;
using nbcommands::ExecutedWMessage;
using nbcommands::MakeCommand;
using nbcommands::NoTargetError;
using nbcommands::WindowMessageHooks;
namespace {

using cmdtest::Trader;

// Runs commands that reach their work through something else: a stored function, a command
// registered under another name, or a window chosen by a listener number. The fixture gathers the
// names of the functions that ran and the log lines, and the tests judge a run by these lists and
// by the class of its result. Named commands find their targets in the section inherited from
// Trader, so what a test registers there decides where a chain leads. The window hooks are shared
// by the whole process and hold references to a test's locals, so the destructor empties them.
struct NamedCommands : Trader {
  NamedCommands() {
    // Category and text are joined by a bar, so a command's trace line begins with "COMMAND|".
    commands_.Output().log = [this](const std::string& c, const std::string& t) { logged.push_back(c + "|" + t); };
  }
  ~NamedCommands() override {
    WindowMessageHooks::Instance() = {};
  }
  // The function notes its name in the fixture's list, so the command must not run after the
  // fixture is gone.
  std::shared_ptr<Command> Flag(const std::string& name) {
    return MakeCommand<CommandMisc>(name, [this, name] { ran.push_back(name); });
  }
  std::shared_ptr<CommandNamed> Named(const std::string& name, const std::string& delegate) {
    auto c = MakeCommand<CommandNamed>(name);
    // Without a delegate the command looks for a target under its own name, which the first test
    // relies on for X.
    if (!delegate.empty()) c->SetDelegate(delegate);
    return c;
  }
  std::vector<std::string> ran;
  std::vector<std::string> logged;
};

TEST_F(NamedCommands, ADelegateRunsOnceRegisteredAndChainsEnd) {
  auto x = Named("X", "");
  CommandEnvironment env;
  env.SetManager(&commands_.Manager());  // its output has the log lines
  ExecutedPtr r = x->Run(env);
  // No command is registered as X yet; the run reports this by the class of its result, with no
  // error text.
  EXPECT_NE(dynamic_cast<ExecutedUnknown*>(r.get()), nullptr);
  EXPECT_EQ(r->GetErrorText(), "");
  section->RegisterCommand("X", Flag("X"));
  // The same object now finds its target, so the lookup happens at the run and not when the
  // command is made.
  EXPECT_NE(dynamic_cast<ExecutedMisc*>(x->Run(env).get()), nullptr);
  section->RegisterCommand("Y", Flag("Y"));
  x->SetDelegate("Y");
  x->Run(env);
  EXPECT_EQ(ran, (std::vector<std::string>{"X", "Y"}));
  EXPECT_NE(x->ToText().find("Delegate:Y"), std::string::npos) << x->ToText();

  // Through a named command standing for another name; a circle and an endless chain end
  // with no target and one log line each.
  struct Case {
    std::vector<std::pair<std::string, std::string>> links;  // registered named commands
    std::string start;
    // Empty means that no function runs and the result is ExecutedUnknown.
    std::string expectedRun;
    size_t logLines;
  };
  std::vector<std::pair<std::string, std::string>> longChain;
  // L0 leads to L1 and so on up to L20, which leads to Y. The chain does have an end, but it is
  // longer than a run will follow, so Y must not run.
  for (int i = 0; i < 20; ++i) longChain.push_back({"L" + std::to_string(i), "L" + std::to_string(i + 1)});
  longChain.push_back({"L20", "Y"});
  // A command that names itself ends without a log line, whereas the circle of A and B writes one.
  const Case cases[] = {
      {{{"A", "Y"}}, "A", "Y", 0},
      {{{"A", "B"}, {"B", "Y"}}, "A", "Y", 0},
      {{{"A", "B"}, {"B", "A"}}, "A", "", 1},
      {{{"A", "A"}}, "A", "", 0},  // delegates to itself
      {{{"A", "Nowhere"}}, "A", "", 0},
      {longChain, "L0", "", 1},
  };
  for (const Case& c : cases) {
    // Registrations stay from case to case and a later one replaces the earlier: B leads to Y in
    // the second case and back to A in the third. A case must therefore register each name it
    // passes through, except Y, which was registered above.
    for (const auto& [name, delegate] : c.links) section->RegisterCommand(name, Named(name, delegate));
    ran.clear();
    logged.clear();
    // The starting command is not registered itself and adds one more step before the first link.
    auto start = Named("key", c.start);
    ExecutedPtr result = start->Run(env);
    EXPECT_EQ(ran, c.expectedRun.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.expectedRun})
        << c.start << " over " << c.links.size() << " links";
    if (c.expectedRun.empty()) EXPECT_NE(dynamic_cast<ExecutedUnknown*>(result.get()), nullptr);
    EXPECT_EQ(logged.size(), c.logLines) << c.start;
  }
}

TEST_F(NamedCommands, TheTraceNamesTheDelegateAndFunctionsRunEveryTime) {
  section->RegisterCommand("Target", Flag("Target"));
  CommandEnvironment env;
  // The trace must show the key handed to Execute and the delegate's name; the command's own name,
  // Binding, is not expected at the start of the line.
  commands_.Manager().Execute("Key", Named("Binding", "Target"), env);
  ASSERT_FALSE(logged.empty());
  // rfind with position 0 can only match at the start, so this is a test for a prefix.
  EXPECT_EQ(logged[0].rfind("COMMAND|Key Target", 0), 0u) << logged[0];

  // Two runs of a flip leave the setting as it was; a function command without a function runs.
  bool setting = false;
  auto flip = MakeCommand<CommandMisc>("Flip", [&] { setting = !setting; });
  flip->Run(env);
  // The clone's function refers to the same local variable, so it undoes the first run: false,
  // true, false.
  flip->Clone()->Run(env);
  EXPECT_FALSE(setting);
  // Calling an empty std::function would throw, so a normal result shows that the command checks
  // for it first.
  EXPECT_NE(dynamic_cast<ExecutedMisc*>(MakeCommand<CommandMisc>("Empty", std::function<void()>())->Run(env).get()), nullptr);
}

// A window of the fake backend that records the window commands reaching it; as member
// window it takes them as the tool windows do (WM_COMMAND sent through the window layer).
class ListenerWnd : public CWnd, public GroupMemberWindow {
 public:
  ListenerWnd(std::string name, std::vector<std::string>& delivered) : name_(std::move(name)), delivered_(delivered) {
    // The window is created in the constructor, so the fake backend must already exist when a
    // listener is declared.
    CWnd::Create(nullptr, name_.c_str(), WS_OVERLAPPEDWINDOW, RECT{0, 0, 200, 100}, nullptr, 0);
  }
  void SendCommand(int id) override { SendMessage(WM_COMMAND, static_cast<WPARAM>(id), 0); }
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    // WM_COMMAND carries the command number in the low word of wParam.
    delivered_.push_back(name_ + " " + std::to_string(LOWORD(wParam)));
    return TRUE;
  }

 private:
  std::string name_;
  std::vector<std::string>& delivered_;
};

TEST_F(NamedCommands, WindowMessagesReachTheWindowOfTheirListener) {
  plat::WindowLayerFakeBackend fake;
  std::vector<std::string> delivered;
  ListenerWnd frame("frame", delivered), quote("quote", delivered), grid("grid", delivered),
      member("member", delivered);
  struct Case {
    uint32_t listener;
    bool frame, quoteWindow, gridWindow, memberWindow;
    std::string expected;  // empty: no target
  };
  // Listeners 0 and 1 mean the frame, 3 and 10 the quote window, 9 the grid and 5 the member
  // window. The rows with an empty result have the wanted window missing and others present, so a
  // command may not fall back to another window.
  const Case cases[] = {
      {1, true, true, true, true, "frame"},   {0, true, false, false, false, "frame"},
      {1, false, true, true, true, ""},       {3, true, true, true, true, "quote"},
      {10, false, true, false, false, "quote"}, {10, true, false, true, true, ""},
      {9, true, true, true, true, "grid"},    {9, true, true, false, true, ""},
      {5, true, true, true, true, "member"},  {5, true, true, true, false, ""},
  };
  for (const Case& c : cases) {
    WindowMessageHooks& hooks = WindowMessageHooks::Instance();
    delivered.clear();
    // As the program installs them: a command sent to the window that is there.
    auto sendTo = [](ListenerWnd* w, uint32_t id) {
      // False tells the command that there was no window to send to, which it must turn into a
      // NoTargetError.
      if (!w) return false;
      w->SendMessage(WM_COMMAND, id, 0);
      return true;
    };
    // The hooks refer to this pass's case and to sendTo, so they are set anew in each pass and
    // emptied after the loop.
    hooks.sendToMainFrame = [&](uint32_t id) { return sendTo(c.frame ? &frame : nullptr, id); };
    hooks.sendToCurrentQuoteWindow = [&](uint32_t id) { return sendTo(c.quoteWindow ? &quote : nullptr, id); };
    // This hook hands back the window instead of sending, so delivery to the grid is a separate
    // step.
    hooks.lastActiveGridWindow = [&]() -> GroupMemberWindow* { return c.gridWindow ? &grid : nullptr; };
    hooks.sendToWindow = [](GroupMemberWindow* w, uint32_t id) { w->SendCommand(static_cast<int>(id)); };
    CommandEnvironment env;
    // The type is spelled out so that the entry is stored as a GroupMemberWindow pointer and not
    // as a ListenerWnd pointer. A null entry must count as no target.
    env.Store<GroupMemberWindow*>("GROUPMEMBERWINDOW", c.memberWindow ? &member : nullptr);
    auto command = MakeCommand<CommandWMessage>("W", 30100, c.listener, false);
    ExecutedPtr r = command->Execute(env);
    if (c.expected.empty()) {
      EXPECT_NE(dynamic_cast<NoTargetError*>(r.get()), nullptr) << c.listener;
      // A missing target gives one empty message, not an empty list.
      EXPECT_EQ(r->GetMessages(), std::vector<std::string>{""});
      EXPECT_TRUE(delivered.empty()) << c.listener;
    } else {
      EXPECT_NE(dynamic_cast<ExecutedWMessage*>(r.get()), nullptr) << c.listener;
      EXPECT_EQ(delivered, std::vector<std::string>{c.expected + " 30100"}) << c.listener;
    }
  }
  WindowMessageHooks::Instance() = {};

  // List stepping and scrolling numbers write no trace line.
  WindowMessageHooks::Instance().sendToMainFrame = [](uint32_t) { return true; };
  // Neighbours such as 30021 and 30022, or 30639 and 30640, differ in the result and so pin the
  // edges of the silent numbers.
  const std::pair<uint32_t, bool> traced[] = {{30015, false}, {30011, false}, {30021, false}, {30022, true},
                                              {30010, true},  {31681, false}, {30639, false}, {30640, true}};
  for (const auto& [id, expected] : traced) {
    logged.clear();
    CommandEnvironment env;
    commands_.Manager().Execute("Key", MakeCommand<CommandWMessage>("W", id, 1, false), env);
    EXPECT_EQ(!logged.empty(), expected) << id;
  }
  auto repeatable = MakeCommand<CommandWMessage>("R", 30020, 9, true);
  EXPECT_TRUE(repeatable->Clone()->IsRepeatable());
  EXPECT_EQ(repeatable->Clone()->GetListener(), 9u);
  EXPECT_EQ(repeatable->ToText(), "WMessage:") << "values equal to their defaults are not written";
}

TEST_F(NamedCommands, RegistrationRecordsNameAndDescribeTheirCommand) {
  auto plain = Flag("x");
  CommandWrapper bare("Open Chart", "", 3, 1000, plain);
  // The record writes its name into the command, replacing "x", and an empty description falls
  // back to that name.
  EXPECT_EQ(plain->Name(), "Open Chart");
  EXPECT_EQ(plain->GetDescription(), "Open Chart");
  EXPECT_FALSE(bare.registrationFlag);
  EXPECT_EQ(bare.registrationBits, 0);
  auto described = Flag("y");
  CommandWrapper generated("O1", "Option one", 12, 1, described, false, 1);
  EXPECT_EQ(described->GetDescription(), "Option one");
  // The last constructor argument ends up in registrationBits, which is 0 when it is left out.
  EXPECT_EQ(generated.registrationBits, 1);
  EXPECT_FALSE(generated.hasKey);
}

}  // namespace

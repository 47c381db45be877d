// The engine's sandbox: off only for root, and left alone when the environment chose.
#include <gtest/gtest.h>

#include "platform/gui/WebView.h"

namespace {

// Calls three functions with plain values and compares what they return, so no engine and no
// window is needed. DecideWebSandbox gets a user id and the environment's value, where null stands
// for unset; an empty value still counts as set. WebLoggingRules and WebEngineFlags each join
// fixed text with the user's own, and the checks pin the order of the parts as well as their
// presence.
TEST(WebSandboxTest, TurnedOffOnlyForRootUnlessTheEnvironmentChose) {
  struct Case {
    unsigned uid;
    const char* env;
    plat::WebSandbox expected;
  };
  const Case cases[] = {
      {0, nullptr, plat::WebSandbox::TurnOff},     {1000, nullptr, plat::WebSandbox::Keep},
      {65534, nullptr, plat::WebSandbox::Keep},    {0, "1", plat::WebSandbox::AlreadyOff},
      {1000, "1", plat::WebSandbox::AlreadyOff},   {1000, "", plat::WebSandbox::AlreadyOff},
  };
  for (const Case& c : cases)
    EXPECT_EQ(plat::DecideWebSandbox(c.uid, c.env), c.expected) << c.uid << " " << (c.env ? c.env : "(unset)");
}

TEST(WebSandboxTest, TheEngineStartUpReportIsQuietAndTheUsersRulesStillWin) {
  // Of two Qt logging rules for the same category the later one wins, so the user's text goes
  // last. With none there is no trailing semicolon.
  EXPECT_EQ(plat::WebLoggingRules(""), "qt.webenginecontext.info=false;qt.webenginecontext.debug=false");
  EXPECT_EQ(plat::WebLoggingRules("qt.webenginecontext.info=true"),
            "qt.webenginecontext.info=false;qt.webenginecontext.debug=false;qt.webenginecontext.info=true");
}

// The three engine switches follow the user's own, each once, whole words only.
TEST(WebSandboxTest, TheEngineGetsItsThreeSwitchesAfterTheUsersOwn) {
  // The third row guards the whole-word match: --disable-gpu is also the start of
  // --disable-gpu-compositing, so a plain substring search would leave it out there.
  const struct {
    const char* existing;
    const char* flags;
  } cases[] = {
      {"", "--disable-gpu --disable-gpu-compositing --in-process-gpu"},
      {"--disable-gpu", "--disable-gpu --disable-gpu-compositing --in-process-gpu"},
      {"--disable-gpu-compositing", "--disable-gpu-compositing --disable-gpu --in-process-gpu"},
      {"--in-process-gpu --disable-gpu", "--in-process-gpu --disable-gpu --disable-gpu-compositing"},
      {"--remote-debugging-port=9222", "--remote-debugging-port=9222 --disable-gpu --disable-gpu-compositing --in-process-gpu"},
      {"--disable-gpu --disable-gpu-compositing --in-process-gpu", "--disable-gpu --disable-gpu-compositing --in-process-gpu"},
  };
  for (const auto& c : cases) EXPECT_EQ(plat::WebEngineFlags(c.existing), c.flags) << c.existing;
}

}  // namespace

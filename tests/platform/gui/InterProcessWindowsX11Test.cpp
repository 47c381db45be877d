// Outside windows on a private Xvfb server: a small Xlib client window is found under the
// pointer with its program name, receives typed text and Return, and a window destroyed and
// replaced gets nothing.
#include "platform/gui/InterProcessWindowsX11.h"

#include <gtest/gtest.h>

// After gtest: Xlib's macros would break its headers.
#include "tests/support/NeedsFacility.h"
#include "tests/support/XvfbServer.h"
#include "tests/platform/gui/XlibTestClient.h"

namespace {

TEST(X11OutsideWindows, FindsTypesIntoAndChecksTheWholeIdentity) {
  nbtest::XvfbServer server;
  NB_NEED(nbtest::XvfbServer::Available(), "no Xvfb");
  ASSERT_TRUE(server.Start()) << server.Why();
  plat::X11InterProcessWindows layer(server.Name());
  ASSERT_TRUE(layer.Available(nullptr));
  XlibTestClient client(server.Name(), 100, 100, "probe", "Probe");
  XWarpPointer(client.d, None, DefaultRootWindow(client.d), 0, 0, 0, 0, 150, 120);
  XSync(client.d, False);
  auto found = layer.WindowUnderPointer();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->id, client.w);
  EXPECT_EQ(found->windowClass, "Probe");
  EXPECT_EQ(found->pid, getpid());
  EXPECT_NE(found->startTime, 0u);
  EXPECT_EQ(found->programName, "PLATFORM_GUI_TE");  // the kernel keeps 15 characters
  EXPECT_EQ(found->client.left, 100);
  // Without a window manager the listed windows are the root's mapped children.
  const auto listed = layer.ListWindows();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_TRUE(listed[0].SameIdentity(*found));
  EXPECT_EQ(listed[0].client.right - listed[0].client.left, 200);

  ASSERT_TRUE(layer.TypeText(*found, "IBM"));
  EXPECT_EQ(client.ReadLine(), "IBM\n");
  ASSERT_TRUE(layer.TypeText(*found, "brk.b"));
  EXPECT_EQ(client.ReadLine(), "brk.b\n");

  // Destroyed and replaced by another window: the remembered one is not typed into.
  XDestroyWindow(client.d, client.w);
  XlibTestClient other(server.Name(), 100, 100, "probe", "Probe");
  XSync(client.d, False);
  EXPECT_FALSE(layer.Refresh(*found));
  plat::OutsideWindow reused = *found;
  reused.id = other.w;  // the same id with another identity
  reused.startTime += 1;
  layer.TypeText(*found, "X");
  layer.TypeText(reused, "Y");
  layer.Flush();
  plat::OutsideWindow target = *found;
  target.id = other.w;  // the new window of the same program
  ASSERT_TRUE(layer.Refresh(target));
  ASSERT_TRUE(layer.TypeText(target, "Z"));
  EXPECT_EQ(other.ReadLine(), "Z\n");
}

}  // namespace

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "hook/NimbrelHook.h"

namespace {

struct Note {
  void* module;
  unsigned long reason;
  std::thread::id thread;
};
std::mutex g_mutex;
std::vector<Note> g_notes;

void Record(void* module, unsigned long reason, void*) {
  std::lock_guard lock(g_mutex);
  g_notes.push_back({module, reason, std::this_thread::get_id()});
}

TEST(ThreadNotifications, AttachedThreadsReportTheirEndOnTheirOwnThread) {
  {
    std::lock_guard lock(g_mutex);
    g_notes.clear();
  }
  DllHook_TlsCallback = &Record;
  std::thread::id attachedId, plainId;
  std::thread attached([&] {
    attachedId = std::this_thread::get_id();
    NimbrelHook_AttachThread();
    NimbrelHook_AttachThread();  // a second attach is not reported again
  });
  attached.join();
  std::thread plain([&] { plainId = std::this_thread::get_id(); });  // never attached
  plain.join();
  DllHook_TlsCallback = nullptr;

  std::lock_guard lock(g_mutex);
  ASSERT_EQ(g_notes.size(), 2u);
  EXPECT_EQ(g_notes[0].reason, NIMBREL_HOOK_THREAD_ATTACH);
  EXPECT_EQ(g_notes[1].reason, NIMBREL_HOOK_THREAD_DETACH);
  for (const auto& n : g_notes) {
    EXPECT_EQ(n.thread, attachedId);
    EXPECT_NE(n.module, nullptr);
    EXPECT_EQ(n.module, g_notes[0].module);
  }
}

TEST(ThreadNotifications, ThreadEndWithoutCallbackIsHarmless) {
  DllHook_TlsCallback = nullptr;
  std::thread t([] { NimbrelHook_AttachThread(); });
  t.join();
}

}  // namespace

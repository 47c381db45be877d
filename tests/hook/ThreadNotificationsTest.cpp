#include <gtest/gtest.h>

#include <condition_variable>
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

// Only what happens while the callback is set is reported: a thread that attached and ended
// without one leaves nothing to report later, and a thread that attached without one still
// reports its end once the callback is there.
TEST(ThreadNotifications, OnlyWhatHappensWhileTheCallbackIsSetIsReported) {
  {
    std::lock_guard lock(g_mutex);
    g_notes.clear();
  }
  DllHook_TlsCallback = nullptr;
  std::thread unseen([] { NimbrelHook_AttachThread(); });
  unseen.join();

  std::mutex m;
  std::condition_variable cv;
  bool attached = false, callbackSet = false;
  std::thread::id lateId;
  std::thread late([&] {
    lateId = std::this_thread::get_id();
    NimbrelHook_AttachThread();
    std::unique_lock lock(m);
    attached = true;
    cv.notify_all();
    cv.wait(lock, [&] { return callbackSet; });
  });
  {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return attached; });
    DllHook_TlsCallback = &Record;
    callbackSet = true;
    cv.notify_all();
  }
  late.join();
  DllHook_TlsCallback = nullptr;

  std::lock_guard lock(g_mutex);
  ASSERT_EQ(g_notes.size(), 1u);
  EXPECT_EQ(g_notes[0].reason, NIMBREL_HOOK_THREAD_DETACH);
  EXPECT_EQ(g_notes[0].thread, lateId);
}

}  // namespace

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

TEST(HookExports, TheLibraryExportsItsNamesAndHidesTheRest) {
  void* lib = ::dlopen(NIMBREL_HOOK_FILE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << ::dlerror();
  for (const char* name : {"XQJKBHook_SetKeyboardHook", "XQJKBHook_RemoveKeyboardHook",
                           "XQJKBHook_KeyboardHookProc", "DllHook_TlsCallback", "DllHook_PostMessage",
                           "NimbrelHook_AttachThread"})
    EXPECT_NE(::dlsym(lib, name), nullptr) << name;
  // The data export is a function pointer, null until the program writes it.
  void** callback = static_cast<void**>(::dlsym(lib, "DllHook_TlsCallback"));
  ASSERT_NE(callback, nullptr);
  // Internal names stay inside the library.
  EXPECT_EQ(::dlsym(lib, "_ZN6nbhook18VirtualKeyToKeysymEj"), nullptr);
  ::dlclose(lib);
}

}  // namespace

#ifndef NIMBREL_HOOK_H
#define NIMBREL_HOOK_H
/* The keyboard-hook library: a system-wide hot key that posts a command to the program's
 * window, and thread notifications handed to a callback the program sets.
 *
 * The program writes two pointers once, when the runtime attaches its first thread:
 *   DllHook_TlsCallback  receives every notification of the library (module, reason,
 *                        reserved) with the reasons below;
 *   DllHook_PostMessage  delivers the hot key's command (the program's PostMessage).
 * Thread notifications on Linux: a thread is seen once it has called
 * NimbrelHook_AttachThread (the runtime calls it when it attaches a thread); its end then
 * reaches DllHook_TlsCallback with NIMBREL_HOOK_THREAD_DETACH on that thread, after its
 * C++ thread_local objects have been destroyed. Process attach and detach are reported when
 * the library is loaded and unloaded.
 * The hot key is an X11 key grab served by a small thread of the library; without an X
 * display the hook is simply not installed. */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define NIMBREL_HOOK_EXPORT __attribute__((visibility("default")))

/* Notification reasons, numbered as the program's runtime expects them. */
#define NIMBREL_HOOK_PROCESS_DETACH 0u
#define NIMBREL_HOOK_PROCESS_ATTACH 1u
#define NIMBREL_HOOK_THREAD_ATTACH 2u
#define NIMBREL_HOOK_THREAD_DETACH 3u

/* The command message the hot key posts: wParam = low 16 bits of the command id, lParam = 0. */
#define NIMBREL_HOOK_WM_COMMAND 0x0111u

typedef void (*NimbrelHookTlsCallback)(void* module, unsigned long reason, void* reserved);
/* Returns nonzero when the message was queued. */
typedef int (*NimbrelHookPostMessage)(void* window, unsigned int message, uintptr_t wParam, intptr_t lParam);

NIMBREL_HOOK_EXPORT extern NimbrelHookTlsCallback DllHook_TlsCallback;
NIMBREL_HOOK_EXPORT extern NimbrelHookPostMessage DllHook_PostMessage;

/* Stores the hot key (a Windows virtual-key code with the Alt, Ctrl and Shift states it
 * needs, each 0 or 1), the window and the command, and installs the hook. Remove first. */
NIMBREL_HOOK_EXPORT void XQJKBHook_SetKeyboardHook(void* window, unsigned int virtualKey, int alt, int ctrl,
                                                   int shift, unsigned int commandId);
/* Removes an installed hook and forgets the window; the key and command stay stored. */
NIMBREL_HOOK_EXPORT void XQJKBHook_RemoveKeyboardHook(void);
/* The hook procedure: code, virtual-key code, key-stroke flags (bits 0-15 repeat count,
 * 16-23 scan code, 29 Alt held, 30 key was down before, 31 key released). */
NIMBREL_HOOK_EXPORT intptr_t XQJKBHook_KeyboardHookProc(int code, uintptr_t virtualKey, intptr_t flags);

/* Reports the calling thread as attached (once per thread) and arms the report of its end. */
NIMBREL_HOOK_EXPORT void NimbrelHook_AttachThread(void);

#ifdef __cplusplus
}
#endif

#endif

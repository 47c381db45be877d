#include "platform/gui/GlobalHotKey.h"

#include "platform/gui/InterProcessWindows.h"
#include "platform/gui/Wnd.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSocketNotifier>

#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace plat {

namespace {

constexpr uint8_t kBadAccess = 10;  // the X error of a key another client grabbed first

// The key symbol of a Windows virtual-key code (as the key tables store keys); 0 for none.
xcb_keysym_t KeysymOf(unsigned vk) {
  if (vk >= 'A' && vk <= 'Z') return XK_a + (vk - 'A');
  if (vk >= '0' && vk <= '9') return XK_0 + (vk - '0');
  if (vk >= 0x70 && vk <= 0x87) return XK_F1 + (vk - 0x70);  // F1 to F24
  if (vk >= 0x60 && vk <= 0x69) return XK_KP_0 + (vk - 0x60);
  static const struct {
    unsigned vk;
    xcb_keysym_t sym;
  } kKeys[] = {
      {0x08, XK_BackSpace},   {0x09, XK_Tab},          {0x0C, XK_Clear},        {0x0D, XK_Return},
      {0x13, XK_Pause},       {0x14, XK_Caps_Lock},    {0x1B, XK_Escape},       {0x20, XK_space},
      {0x21, XK_Prior},       {0x22, XK_Next},         {0x23, XK_End},          {0x24, XK_Home},
      {0x25, XK_Left},        {0x26, XK_Up},           {0x27, XK_Right},        {0x28, XK_Down},
      {0x2C, XK_Print},       {0x2D, XK_Insert},       {0x2E, XK_Delete},       {0x2F, XK_Help},
      {0x5D, XK_Menu},        {0x6A, XK_KP_Multiply},  {0x6B, XK_KP_Add},       {0x6C, XK_KP_Separator},
      {0x6D, XK_KP_Subtract}, {0x6E, XK_KP_Decimal},   {0x6F, XK_KP_Divide},    {0x90, XK_Num_Lock},
      {0x91, XK_Scroll_Lock}, {0xBA, XK_semicolon},    {0xBB, XK_equal},        {0xBC, XK_comma},
      {0xBD, XK_minus},       {0xBE, XK_period},       {0xBF, XK_slash},        {0xC0, XK_grave},
      {0xDB, XK_bracketleft}, {0xDC, XK_backslash},    {0xDD, XK_bracketright}, {0xDE, XK_apostrophe},
  };
  for (const auto& key : kKeys)
    if (key.vk == vk) return key.sym;
  return 0;
}

struct Grab {
  xcb_connection_t* connection = nullptr;
  xcb_window_t root = 0;
  xcb_keycode_t keycode = 0;
  uint16_t modifiers = 0;
  std::vector<uint16_t> lockStates;  // no lock, Caps Lock, Num Lock, both
  std::unique_ptr<QSocketNotifier> notifier;
  std::function<void()> pressed;
  bool down = false;
  bool released = false;
  xcb_timestamp_t pressedAt = 0;  // while pressed runs
  xcb_timestamp_t releasedAt = 0;

  ~Grab() {
    notifier.reset();
    if (connection) xcb_disconnect(connection);
  }
};

// The grab in force. Never destroyed at the process's end (the toolkit may be gone by then);
// the server releases a grab with its connection.
Grab* g_grab = nullptr;

// The key code that carries sym, looked for in the unshifted column first.
xcb_keycode_t KeycodeOf(xcb_connection_t* c, xcb_keysym_t sym) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  const xcb_keycode_t first = setup->min_keycode;
  const uint8_t count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
  xcb_get_keyboard_mapping_reply_t* reply =
      xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, first, count), nullptr);
  if (!reply) return 0;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
  const int length = xcb_get_keyboard_mapping_keysyms_length(reply);
  const int per = reply->keysyms_per_keycode;
  xcb_keycode_t found = 0;
  for (int column = 0; column < per && !found; ++column)
    for (int k = 0; k * per + column < length; ++k)
      if (syms[k * per + column] == sym) {
        found = static_cast<xcb_keycode_t>(first + k);
        break;
      }
  std::free(reply);
  return found;
}

// The modifier bit the key of sym sets; fallback when no modifier holds that key.
uint16_t MaskOf(xcb_connection_t* c, xcb_keysym_t sym, uint16_t fallback) {
  const xcb_keycode_t code = KeycodeOf(c, sym);
  if (!code) return fallback;
  xcb_get_modifier_mapping_reply_t* reply = xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr);
  if (!reply) return fallback;
  const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
  const int per = reply->keycodes_per_modifier;
  uint16_t mask = fallback;
  for (int mod = 0; mod < 8 && mask == fallback; ++mod)
    for (int i = 0; i < per; ++i)
      if (codes[mod * per + i] == code) {
        mask = static_cast<uint16_t>(1u << mod);
        break;
      }
  std::free(reply);
  return mask;
}

void Ungrab(Grab& g) {
  if (xcb_connection_has_error(g.connection)) return;
  for (uint16_t lock : g.lockStates) xcb_ungrab_key(g.connection, g.keycode, g.root, g.modifiers | lock);
  // A round trip: the grab is gone at the server before the connection closes.
  std::free(xcb_get_input_focus_reply(g.connection, xcb_get_input_focus(g.connection), nullptr));
}

// The events the connection has: presses of the key run pressed, its repeats do not. A held
// key repeats as release and press with one time stamp, or as presses alone.
void Read() {
  if (!g_grab) return;
  Grab& g = *g_grab;
  int presses = 0;
  while (xcb_generic_event_t* e = xcb_poll_for_event(g.connection)) {
    const uint8_t type = e->response_type & 0x7F;
    if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
      const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(e);
      if (key->detail == g.keycode) {
        if (type == XCB_KEY_PRESS) {
          const bool repeat = g.down || (g.released && key->time == g.releasedAt);
          g.down = true;
          if (!repeat) {
            ++presses;
            g.pressedAt = key->time;
          }
        } else {
          g.down = false;
          g.released = true;
          g.releasedAt = key->time;
        }
      }
    }
    std::free(e);
  }
  if (xcb_connection_has_error(g.connection)) g.notifier->setEnabled(false);
  // pressed may release the key: it runs on a copy.
  if (presses == 0) return;
  std::function<void()> run = g.pressed;
  for (int i = 0; i < presses && run; ++i) run();
  if (g_grab == &g) g.pressedAt = 0;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name, bool onlyIfExists) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, onlyIfExists, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
  std::free(reply);
  return atom;
}

// A window manager that follows the desktop conventions names its check window on the root.
bool WindowManagerRuns(xcb_connection_t* c, xcb_window_t root) {
  const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK", true);
  if (check == XCB_ATOM_NONE) return false;
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(c, xcb_get_property(c, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
  const bool runs = reply && xcb_get_property_value_length(reply) >= 4;
  std::free(reply);
  return runs;
}

}  // namespace

HotKeyGrab GrabHotKey(unsigned virtualKey, bool alt, bool ctrl, bool shift, std::function<void()> pressed) {
  ReleaseHotKey();
  // Without the toolkit's event loop nothing would read the key's events.
  if (!QCoreApplication::instance()) return HotKeyGrab::kNoDisplay;
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return HotKeyGrab::kNoDisplay;
  }
  auto g = std::make_unique<Grab>();
  g->connection = c;
  g->root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const xcb_keysym_t sym = KeysymOf(virtualKey);
  g->keycode = sym ? KeycodeOf(c, sym) : 0;
  if (!g->keycode) return HotKeyGrab::kNoKey;
  const uint16_t altMask = MaskOf(c, XK_Alt_L, XCB_MOD_MASK_1);
  const uint16_t numLock = MaskOf(c, XK_Num_Lock, XCB_MOD_MASK_2);
  g->modifiers = static_cast<uint16_t>((alt ? altMask : 0) | (ctrl ? XCB_MOD_MASK_CONTROL : 0) |
                                       (shift ? XCB_MOD_MASK_SHIFT : 0));
  for (uint16_t lock : {uint16_t{0}, uint16_t{XCB_MOD_MASK_LOCK}, numLock, uint16_t(XCB_MOD_MASK_LOCK | numLock)})
    if ((lock & g->modifiers) == 0 && std::find(g->lockStates.begin(), g->lockStates.end(), lock) == g->lockStates.end())
      g->lockStates.push_back(lock);
  std::vector<xcb_void_cookie_t> cookies;
  for (uint16_t lock : g->lockStates)
    cookies.push_back(xcb_grab_key_checked(c, 0, g->root, g->modifiers | lock, g->keycode, XCB_GRAB_MODE_ASYNC,
                                           XCB_GRAB_MODE_ASYNC));
  bool taken = false, failed = false;
  for (xcb_void_cookie_t cookie : cookies)
    if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
      (error->error_code == kBadAccess ? taken : failed) = true;
      std::free(error);
    }
  if (taken || failed || xcb_connection_has_error(c)) {
    Ungrab(*g);
    return taken ? HotKeyGrab::kTaken : HotKeyGrab::kNoDisplay;
  }
  g->pressed = std::move(pressed);
  g->notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
  QObject::connect(g->notifier.get(), &QSocketNotifier::activated, [] { Read(); });
  // What the checks above read from the connection waits in its queue, not on the socket.
  QMetaObject::invokeMethod(g->notifier.get(), [] { Read(); }, Qt::QueuedConnection);
  g_grab = g.release();
  return HotKeyGrab::kGrabbed;
}

void ReleaseHotKey() {
  Grab* g = g_grab;
  if (!g) return;
  g_grab = nullptr;
  Ungrab(*g);
  delete g;
}

void ActivateForHotKeyPress(HWND window) {
  CWnd* wnd = CWnd::FromHandle(window);
  if (!g_grab || !g_grab->pressedAt || !wnd) return;
  const auto id = static_cast<xcb_window_t>(TopLevelWindowId(*wnd));
  if (!id) return;
  xcb_connection_t* c = g_grab->connection;
  if (WindowManagerRuns(c, g_grab->root)) {
    // Asked as a pager asks (source 2): managers grant it without their focus-stealing rules.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = Atom(c, "_NET_ACTIVE_WINDOW", false);
    message.data.data32[0] = 2;
    message.data.data32[1] = g_grab->pressedAt;
    xcb_send_event(c, 0, g_grab->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
  } else {
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    // An error (a window not viewable) comes back as an event and is dropped there.
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, id, g_grab->pressedAt);
  }
  xcb_flush(c);
}

}  // namespace plat

#pragma once
// The main frame's keys and non-client mouse: the Ctrl Ctrl and Alt Alt double taps, the
// system keys, the items of the frame's drawn menus, the page-name prompts, the caption
// buttons' hit codes and their press and release.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/WinMessages.h"

namespace nbbusiness { class Application; }
namespace plat { class CWnd; }

namespace nbui::frame {

class QVFrameWnd;

// A key-down counts as a double tap this many milliseconds after the same key's key-up.
constexpr DWORD kFrameDoubleTapMs = 250;
// Unsigned tick difference: a wrapped clock still measures right; 0 is disarmed.
inline bool IsFrameDoubleTap(DWORD now, DWORD lastUp) { return lastUp != 0 && now - lastUp < kFrameDoubleTapMs; }

// The frame's non-client hit codes.
enum FrameHit : int32_t {
  kFrameHitClient = 1,
  kFrameHitCaption = 2,
  kFrameHitSystemMenu = 3,
  kFrameHitMinimize = 8,
  kFrameHitClose = 20,
  kFrameHitSettings = 10352,
  kFrameHitPalette = 30061,
};

// The caption rectangles in client coordinates (empty: none).
struct FrameHitRects {
  plat::RECT close{};
  plat::RECT minimize{};
  plat::RECT systemMenu{};
  plat::RECT settings{};
  plat::RECT palette{};
  // Client clicks that the frame handles itself (the column-moving button).
  std::vector<plat::RECT> clientButtons;
};
// Close, minimize, system menu, settings, palette (with the palette right), then the caption
// strip (x < 10 or y < 25), else client. Rectangles are half-open.
int32_t FrameHitCode(const FrameHitRects& rects, plat::POINT client, bool paletteRight);

// The closeout mode of the key maps (toggled by Alt Alt): the session's.
bool FrameCloseoutMode(nbbusiness::Application* session);
void SetFrameCloseoutMode(nbbusiness::Application* session, bool on);

// The frame's keys for every window of the thread (the application level of
// pre-translation): the double taps, the system keys and the menu commands, while the frame
// lives.
void InstallFrameThreadKeys(QVFrameWnd& frame);

// The help and manual addresses open only as web addresses (http, https).
bool IsHelpAddressAllowed(const std::string& address);
// Opens a help address in the browser when allowed; false when refused or not opened.
bool OpenHelpAddress(const std::string& address);
// What the trader is told when a help address could not be opened.
std::string HelpNotOpenedText(const std::string& what, const std::string& address);
// The order-entry help page of the "Help" menu.
inline constexpr const char* kOrderEntryHelpAddress = "https://help.nimbrel.example/order-entry.html#entering-orders";

// What a page-name prompt shows; the answer is the edit's text, or none on Cancel.
struct PageNamePrompt {
  bool rename = false;
  int page = 0;
  std::vector<std::string> lines;  // the label lines
  std::string text;                // the edit's text at start
  plat::RECT form{};                     // points
  plat::POINT edit{};                    // points
  static constexpr int kMaxLength = 32;
  static constexpr const char* kRefused = "@|,^";
};
// The prompts' forms: the new-page prompt offers the page's default name, the rename
// prompt its current one.
PageNamePrompt MakeNewPagePrompt(int page);
PageNamePrompt MakeRenamePrompt(int page, const std::string& current);

// What the program gives the frame's keys; unset entries skip their step.
struct FrameKeyServices {
  // The current account has open positions; unset: assumed to have some.
  std::function<bool()> openPositions;
  // The frame context's message log unless set.
  std::function<void(const std::string& text, int category, uint32_t colour)> postText;
  // Every quote window redraws itself.
  std::function<void()> redrawQuoteWindows;
  // Runs a page-name prompt modally (the question box with its edit).
  std::function<std::optional<std::string>(const PageNamePrompt& prompt)> askPageName;
  // Runs the yes/no question with the two lines (frame commands); true for Yes.
  std::function<bool(const std::string& line1, const std::string& line2)> askYesNo;
  // Shows a short notice (the message box).
  std::function<void(const std::string& text)> notice;
  // Frame commands: Application::DumpSubscriptionsToLog, the subscriptions dialog run
  // modally, the group quote's dump to the log, the window picture to the clipboard.
  std::function<void()> dumpSubscriptions;
  std::function<void()> showSubscriptions;
  std::function<void()> quoteSnapshot;
  std::function<void(plat::CWnd* window)> copyWindowToClipboard;
};

// The frame's key and non-client state.
struct FrameKeyState {
  DWORD lastCtrlUp = 0;
  DWORD lastAltUp = 0;
  bool promptOpen = false;
  bool activatedByMouse = false;
  int32_t pressedHit = kFrameHitClient;
  int32_t frameWidth = 0;
};

// The frame's menu commands handled in pre-translation.
constexpr UINT kFrameMenuExit = 1524;
constexpr UINT kFrameMenuOrderHelp = 1424;
constexpr UINT kFrameMenuDesign = 1427;
constexpr UINT kFrameMenuSaveLayout = 1626;
constexpr UINT kFrameMenuImportLayout = 1624;
constexpr UINT kFrameMenuRevertLayout = 1627;
constexpr UINT kFrameMenuOrderConfirm = 1425;
constexpr UINT kFrameMenuUndoLast = 1426;
constexpr UINT kFrameMenuManual = 1724;
constexpr UINT kFrameMenuAbout = 1726;
constexpr UINT kFrameMenuNewPage = 1674;   // + page 0-9
constexpr UINT kFrameMenuPage = 1644;      // + page 0-9; lParam != 0: rename
constexpr UINT kFrameMenuLaptop = 1654;
constexpr UINT kFrameMenuLaptop2 = 1684;
constexpr UINT kFrameShowProperMenu = 1824;  // message: the frame menu at a client point

}  // namespace nbui::frame

/*
 * Draws a grid of buttons and runs a named command for each, from parallel lists of names, labels,
 * face colours and text colours that share one index. UpdateWnd copies those settings into the
 * applied lists, adds button elements as needed and places them with LayoutGrid; clicks, the
 * context menu and OnCommand then work by button index. The right-click menu stores the button it
 * was opened on, and OnMenuCommand uses that index once. HandleMessage rewrites the lists when
 * custom commands are renamed and brings the labels of page buttons in line with the user's page
 * names.
 */
#include "ui/hotbuttons/QVHotButtonsWnd.h"

#include "ui/hotbuttons/HotButtonsButtonsPage.h"

#include <algorithm>

#include "commands/CommandManager.h"
#include "commands/CommandsSection.h"
#include "commands/QVConfigCommands.h"
#include "config/CommandsChangedMessage.h"
#include "config/QVConfig.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigMessages.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigStyle.h"
#include "runtime/DpiPoints.h"
#include "ui/draw/UIStyle.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/hotbuttons/HotButtonsHooks.h"
#include "ui/settings/QVOptionsDlg.h"
#include "ui/frame/main/LayoutKinds.h"

using nbrt::Message;

using nbui::frame::GroupManager;
using nbui::frame::Layout;
using nbui::frame::LayoutHotButtons;
using nbui::frame::QVBaseWnd;
using nbui::frame::QVBaseWnd2;
using nbui::frame::QVWnd;
using nbui::frame::SetLayoutTypeMaker;
using nbui::frame::SettingsPageList;

using nbconfig::LayoutOf;
using nbconfig::QVConfigLayout;
using nbconfig::StyleSpec;
using nbconfig::rgb_color;
namespace QVConfigMessages = nbconfig::QVConfigMessages;
using plat::CMenu;
using plat::CPoint;
using plat::ClientToScreen;
using plat::MF_BYPOSITION;
using plat::MF_POPUP;
using plat::MF_SEPARATOR;
using plat::MF_STRING;
using plat::POINT;
using plat::RECT;
using plat::SIZE;
using plat::TPM_CENTERALIGN;
using plat::TPM_RETURNCMD;
using plat::TPM_RIGHTBUTTON;
using nbui::draw::ClickText;
using nbui::draw::GetUIStyle;
using nbui::settings::OpenPath;
using nbui::settings::OpenPathItem;
using nbui::settings::QVOptionsDlg;
using nbcommands::Command;
using nbcommands::CommandsSectionOf;
using nbcommands::CommandManager;
using nbcommands::QVConfigCommands;

namespace nbui::hotbuttons {

namespace DpiPoints = nbrt::DpiPoints;

namespace {

int32_t Pt(double points) { return DpiPoints::ToPixelsCached(points); }

// The result has at least one part: empty text gives one empty string, and "A^^B" gives "A", ""
// and "B". Empty parts are kept because the callers find a page name by its position.
std::vector<std::string> SplitCaret(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t caret = text.find('^', start);
    parts.push_back(text.substr(start, caret == std::string::npos ? std::string::npos : caret - start));
    if (caret == std::string::npos) return parts;
    start = caret + 1;
  }
}

// Inverse of SplitCaret, so text that is split, edited in place and joined keeps its number of
// parts.
std::string JoinCaret(const std::vector<std::string>& parts) {
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) text += (i ? "^" : "") + parts[i];
  return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(QVHotButtonsWnd, QVBaseWnd2)
  ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

HotButtonsHooks& HotButtonsHooks::Instance() {
  static HotButtonsHooks hooks;
  return hooks;
}

void InstallHotButtonsWnd() {
  // Both window types get the same layout kind. The maker stores only the creator function; the
  // window itself is built when that is called.
  for (const char* type : {"HotButtons", "Shortcuts"})
    SetLayoutTypeMaker(type, [](nbconfig::QVConfig*) {
      auto layout = std::make_shared<LayoutHotButtons>();
      layout->creator = NewQVHotButtonsWnd;
      return layout;
    });
  InstallHotButtonsPages();
}

QVWnd* NewQVHotButtonsWnd(nbui::frame::WindowContext& context) { return new QVHotButtonsWnd(context); }

// Fills row by row from the top left. With 3 columns, index 4 lands in column 1 of row 1, both
// counted from 0.
RECT HotButtonsGrid::ButtonRect(int index) const {
  const int column = index % columns, row = index / columns;
  const int x = left + column * (width + gapX), y = top + row * (height + gapY);
  return RECT{x, y, x + width, y + height};
}

std::vector<QVHotButtonsWnd*>& QVHotButtonsWnd::LiveBars() {
  // Built on first use. The constructor adds a bar and the destructor removes it, so the list
  // holds no pointer to a destroyed bar.
  static std::vector<QVHotButtonsWnd*> bars;
  return bars;
}

QVHotButtonsWnd::QVHotButtonsWnd(const nbui::frame::WindowContext& context) : frame::QVBaseWnd2(context), font_{"Arial", Pt(12), 400, false, false} {
  AddEntry("BC", &BC, 0);
  AddEntry("CN", &CN, 0);
  AddEntry("DN", &DN, 0);
  AddEntry("COLORS", &COLORS, 0);
  AddEntry("FONTCOLORS", &FONTCOLORS, 0);
  AddEntry("POP", &POP, 0);
  LiveBars().push_back(this);
}

QVHotButtonsWnd::~QVHotButtonsWnd() {
  auto& bars = LiveBars();
  bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
  // The elements refer back to this window, so they let go of it while it still exists.
  for (auto& button : buttons) button->Detach();
}

bool QVHotButtonsWnd::Create(std::shared_ptr<Layout> layout) {
  // Kept before the base runs, so GetLayout already answers during the base's Create.
  layout_ = layout;
  return QVBaseWnd2::Create(std::move(layout));
}

// Tries wide buttons first, then gives up width for fewer rows. Were Pt to return its argument
// unchanged, a client of 500 by 100 with 6 buttons would get 2 columns and 3 rows of buttons sized
// 200 by 21, starting at left 47 and top 13.
HotButtonsGrid QVHotButtonsWnd::LayoutGrid(int W, int H, int n) {
  HotButtonsGrid g;
  const int c = W / Pt(200) >= 2 ? W / Pt(200) : 1;
  // Without buttons the grid keeps its default of one row and one column, which keeps the
  // divisions below away from zero.
  if (n > 0) {
    g.columns = std::min(n, c);
    g.rows = (n - 1) / g.columns + 1;
    // The rows do not fit with room to spare even at their least height, so the columns are
    // counted again from the least button width, Pt(50).
    if (g.rows * (Pt(20) + Pt(2)) >= H) {
      const int narrow = W / Pt(50) >= 2 ? W / Pt(50) : 1;
      g.columns = std::min(n, narrow);
      g.rows = (n - 1) / g.columns + 1;
    }
    // Two rows whose columns are too wide for the client become one row. On the same scale, 4
    // buttons in 100 by 40 first give 2 columns and 2 rows; 100 is less than 110, so all 4 go in
    // one row. Their width stays at 50, so that row runs past the right edge.
    if (g.rows == 2 && W < g.columns * (Pt(50) + Pt(5))) {
      g.columns = n;
      g.rows = 1;
    }
  }
  g.gapX = g.gapY = Pt(5);
  const int margin = Pt(10);
  g.width = std::min(Pt(200), std::max(Pt(50), (W - 2 * margin) / g.columns - Pt(5)));
  g.height = std::min(Pt(28), std::max(Pt(20), (H - 2 * margin) / g.rows - Pt(5)));
  g.left = (W - g.gapX * (g.columns - 1) - g.columns * g.width) / 2;
  // A grid wider than the client makes this negative; it then starts at 1, so the first buttons
  // stay in view.
  if (g.left < 2) g.left = 1;
  g.top = (H - g.gapY * (g.rows - 1) - g.rows * g.height) / 2;
  if (g.top < 2) g.top = 1;
  return g;
}

void QVHotButtonsWnd::UpdateWnd() {
  // The call must name the base class: this class's own OnEmbedApply calls UpdateWnd, and a plain
  // call would recurse without end.
  QVBaseWnd2::OnEmbedApply();
  bool changed = false;
  // Comparing with the copies from the last run tells a change of settings from a mere change of
  // size.
  if (CN.value != appliedNames || DN.value != appliedLabels || COLORS.value != appliedColours ||
      FONTCOLORS.value != appliedFontColours) {
    changed = true;
    appliedNames = CN.value;
    appliedLabels = DN.value;
    appliedColours = COLORS.value;
    appliedFontColours = FONTCOLORS.value;
    // Names without a label get an empty one, so the layout loop can index both lists with the
    // same i.
    if (appliedLabels.size() < appliedNames.size()) appliedLabels.resize(appliedNames.size());
    // Elements are added but never erased, and each keeps its index for life, which is why the
    // callback can capture it. Surplus elements are parked in the layout loop below.
    while (buttons.size() < appliedNames.size()) {
      const int index = static_cast<int>(buttons.size());
      buttons.push_back(std::make_shared<ClickText>("", RECT{}, &font_, 0xFFFFFF, [this, index](ClickText*) {
        ClickButton(index);
        return true;
      }));
    }
    // The whole client is repainted because buttons may have moved or vanished, not only changed
    // where they stand.
    if (GetSafeHwnd()) QVBaseWnd::InvalidateClient();
  }
  // Without a window only the copies are updated. Until the first layout laidOut holds -1, -1, so
  // the first call with a window places the buttons even when no setting has changed since.
  if (!GetSafeHwnd()) return;
  const RECT client = nbui::draw::WindowService::GetClientRect();
  const SIZE size{client.right - client.left, client.bottom - client.top};
  if (!changed && size.cx == laidOut.cx && size.cy == laidOut.cy) return;
  laidOut = size;
  const int n = static_cast<int>(appliedNames.size());
  grid = LayoutGrid(size.cx, size.cy, n);
  const bool classic = GetUIStyle() < 3;
  for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
    ClickText& button = *buttons[i];
    // A surplus element gets an empty rectangle and leaves the window, but stays in the list for
    // when names are added again.
    if (i >= n) {
      button.SetRect(RECT{}, POINT{});
      button.Detach();
      continue;
    }
    const RECT r = grid.ButtonRect(i);
    button.SetRect(r, LastPoint());
    // A button without its colour entries shows the colours a new button gets.
    const uint32_t text = i < static_cast<int>(appliedFontColours.size()) ? appliedFontColours[i] : 0;
    const uint32_t face = i < static_cast<int>(appliedColours.size()) ? appliedColours[i] : kNewButtonColour;
    if (classic)
      button.SetStyle(text, face, 8, false, true, 255, 200, 155);
    else
      button.SetStyle(text, face, 7, false, true, 200, 240, 155);
    button.Label() = appliedLabels[i];
    // Attaches new elements and those parked earlier; one already in this window is not attached
    // twice.
    if (button.service != this) button.AttachTo(this);
    nbui::draw::WindowService::Invalidate(POINT{r.left, r.top}, POINT{r.right, r.bottom});
  }
}

// The focus group is activated before GetGroup is read for the command. An index outside the names
// runs no command, but the pop-up choice is still set and put back around it.
void QVHotButtonsWnd::ClickButton(int index) {
  Context().Groups().ActivateFocusGroup();
  // The bar's pop-up choice holds for the click: "OrderEntryDialog" takes it and is put back.
  nbconfig::QVConfig* config = Config();
  nbconfig::ConfigValueBool* dialog = config ? &config->Rights().OrderEntryDialog : nullptr;
  const bool remembered = dialog ? dialog->value : false;
  if (dialog) dialog->Set(POP.value, true);
  if (index >= 0 && index < static_cast<int>(CN.value.size())) {
    // A copy, so the name stays valid if the command changes the bar's list while it runs.
    const std::string name = CN.value[index];
    if (QVConfigCommands* commands = CommandsSectionOf(config))
      Context().Commands().ExecuteForWindow("HotButton:" + name, commands->FindCommand(name), GetGroup(), this, false);
  }
  if (dialog) dialog->Set(remembered, true);
}

// Stops at the number of applied names, because buttons can hold parked elements beyond it.
int QVHotButtonsWnd::HitButton(POINT point) const {
  for (size_t i = 0; i < buttons.size() && i < appliedNames.size(); ++i)
    if (buttons[i]->HitTest(point)) return static_cast<int>(i);
  return -1;
}

void QVHotButtonsWnd::BuildButtonMenu(CMenu& menu, POINT point) {
  // Kept for the menu command that follows. It is -1 when the click missed the buttons, and the
  // entries that act on one button are then left out.
  menuIndex = HitButton(point);
  if (menuIndex >= 0) {
    menu.AppendMenu(MF_STRING, kCmdRemove, "Remove");
    QVConfigCommands* commands = CommandsSectionOf(Config());
    if (commands && commands->UserCommands.value.count(appliedNames[menuIndex]))
      menu.AppendMenu(MF_STRING, kCmdEditCustom, "Edit Custom");
    menu.AppendMenu(MF_SEPARATOR, 0, "");
  }
  CMenu add;
  add.CreatePopupMenu();
  add.AppendMenu(MF_STRING, kCmdAddOrders, "Orders");
  add.AppendMenu(MF_STRING, kCmdAddCancels, "Cancels");
  add.AppendMenu(MF_STRING, kCmdAddFunctions, "Functions");
  add.AppendMenu(MF_STRING, kCmdAddPages, "Pages");
  // Detach gives up the handle, so the destructor of add does not destroy the submenu that menu
  // now holds.
  menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(add.Detach()), "Add");
  menu.AppendMenu(MF_STRING, kCmdRearrange, "Rearrange");
  menu.AppendMenu(MF_SEPARATOR, 0, "");
}

void QVHotButtonsWnd::OnRButtonUp(UINT flags, CPoint point) {
  CMenu menu;
  menu.CreatePopupMenu();
  BuildButtonMenu(menu, point);
  // The base's entries after the bar's.
  CMenu base;
  base.CreatePopupMenu();
  BuildContextMenu(base, flags, point);
  // The base fills a menu of its own, so its entries are copied across by position. An id of 0
  // marks a separator.
  const int count = base.GetMenuItemCount();
  for (int i = 0; i < count; ++i) {
    const UINT id = base.GetMenuItemID(i);
    std::string text;
    base.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
    menu.AppendMenu(id == 0 ? MF_SEPARATOR : MF_STRING, id, text.c_str());
  }
  POINT screen = point;
  ClientToScreen(&screen);
  // With TPM_RETURNCMD the call returns the chosen id instead of sending a command message, so the
  // choice is dispatched by hand below. 0 means that nothing was chosen.
  const UINT chosen = static_cast<UINT>(
      menu.TrackPopupMenu(TPM_CENTERALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, screen.x, screen.y, this));
  if (chosen == 0) {
    menuIndex = -1;
    return;
  }
  if (!OnMenuCommand(chosen)) RunCommand(chosen);
}

BOOL QVHotButtonsWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if (id >= kCmdFirstButton && id <= kCmdLastButton) {
    ClickButton(static_cast<int>(id - kCmdFirstButton));
    return TRUE;
  }
  if (OnMenuCommand(id)) return TRUE;
  return QVBaseWnd2::OnCommand(wParam, lParam);
}

bool QVHotButtonsWnd::OnMenuCommand(UINT id) {
  // Taken into a local and cleared in every branch, so a later command cannot act on the button of
  // an earlier menu.
  const int index = menuIndex;
  auto open = [&](UINT tab, OpenPath path) {
    QVOptionsDlg::Run(tab, this, std::move(path), HandedConfig(), Context().Session());
  };
  switch (id) {
    case kCmdRemove: {
      menuIndex = -1;
      if (index < 0 || index >= static_cast<int>(CN.value.size())) return true;
      // A list too short to hold the index is left as it is, since labels and colours may have
      // fewer entries than the names. Dropping the same index from the others keeps them parallel.
      auto drop = [index](auto& value) {
        auto list = value.value;
        if (index >= static_cast<int>(list.size())) return;
        list.erase(list.begin() + index);
        value.Set(std::move(list), true);
      };
      drop(CN);
      drop(DN);
      drop(COLORS);
      drop(FONTCOLORS);
      UpdateWnd();
      return true;
    }
    case kCmdEditCustom: {
      menuIndex = -1;
      if (index < 0 || index >= static_cast<int>(CN.value.size())) return true;
      OpenPathItem item;
      item.kind = OpenPathItem::Kind::Page;
      item.page = CN.value[index];
      open(QVOptionsDlg::kCustomOrders, {item});
      UpdateWnd();
      return true;
    }
    case kCmdAddOrders:
    case kCmdAddCancels:
    case kCmdAddFunctions:
    case kCmdAddPages:
    case kCmdRearrange: {
      menuIndex = -1;
      // The path leads from this window to its "Buttons" page and, for the Add entries, on to a
      // command category. Rearrange stops at the page.
      OpenPath path;
      OpenPathItem window;
      window.kind = OpenPathItem::Kind::Window;
      window.window = this;
      path.push_back(window);
      OpenPathItem buttonsPage;
      buttonsPage.page = "Buttons";
      path.push_back(buttonsPage);
      // The order follows the ids from kCmdAddOrders to kCmdAddPages, which must stay consecutive:
      // kCmdAddFunctions, 18631, minus 18629 gives 2, "FUNCTIONS".
      static const char* kWords[] = {"ORDERS", "CANCELS", "FUNCTIONS", "PAGES"};
      if (id != kCmdRearrange) {
        OpenPathItem category;
        category.page = kWords[id - kCmdAddOrders];
        path.push_back(category);
      }
      open(QVOptionsDlg::kWindows, std::move(path));
      return true;
    }
    default:
      menuIndex = -1;
      return false;
  }
}

void QVHotButtonsWnd::HandleMessage(const Message* message) {
  QVBaseWnd2::HandleMessage(message);
  if (!message) return;
  if (message->type == QVConfigMessages::kCustomCommandsChanged) {
    const auto* change = static_cast<const QVConfigMessages::CustomCommandsChanged*>(message);
    // The new lists are built in full before the first Set, so the loop reads only old values. All
    // four come out as long as CN: missing labels are empty, missing colours get the defaults, and
    // entries past the last name are dropped.
    std::vector<std::string> names, labels;
    std::vector<uint32_t> colours, fontColours;
    for (size_t i = 0; i < CN.value.size(); ++i) {
      std::string name = CN.value[i];
      std::string label = i < DN.value.size() ? DN.value[i] : std::string();
      if (!change->first.count(name))
        if (auto it = change->renamed.find(name); it != change->renamed.end()) {
          // A label that merely repeats the command name follows the renaming; one the user chose
          // stays. If "A" becomes "B", a label "A" turns into "B" but a label "Go" is kept.
          if (label == name) label = it->second;
          name = it->second;
        }
      names.push_back(std::move(name));
      labels.push_back(std::move(label));
      colours.push_back(i < COLORS.value.size() ? COLORS.value[i] : kNewButtonColour);
      fontColours.push_back(i < FONTCOLORS.value.size() ? FONTCOLORS.value[i] : 0);
    }
    CN.Set(std::move(names), true);
    DN.Set(std::move(labels), true);
    COLORS.Set(std::move(colours), true);
    FONTCOLORS.Set(std::move(fontColours), true);
    UpdateWnd();
  } else if (message->type == QVConfigMessages::kValuesChanged) {
    // The user's page names changed: page buttons take them as labels.
    QVConfigLayout* layout = Config() ? LayoutOf(Config()) : nullptr;
    const auto* batch = static_cast<const QVConfigMessages::ValuesChanged*>(message);
    if (layout && batch->values.count(&layout->UserCustomPageNames)) SyncLabelsFromPageNames();
  } else if (message->type == QVConfigMessages::kCommandsChanged) {
    UpdateWnd();
    // The applied labels have been padded to at least one per name, and that padded list is stored
    // back.
    DN.Set(appliedLabels, true);
  }
}

// "Homepage" and "Page0" both give 0, and "Page3" gives 3. One digit is read, and "Page" without a
// digit gives -1.
int QVHotButtonsWnd::PagePair(const std::string& name) {
  if (name == "Homepage") return 0;
  if (name.size() >= 5 && name.compare(0, 4, "Page") == 0 && name[4] >= '0' && name[4] <= '9') return name[4] - '0';
  return -1;
}

// The text holds two parts for each page, so pair 1 is parts 2 and 3. A label "C" on a "Page1"
// button turns "A^A^B^B" into "A^A^C^C". Where several buttons name the same page, the label of
// the last one wins.
void QVHotButtonsWnd::SyncPageNamesFromLabels() {
  QVConfigLayout* layout = Config() ? LayoutOf(Config()) : nullptr;
  if (!layout) return;
  std::vector<std::string> parts = SplitCaret(layout->UserCustomPageNames.value);
  bool any = false;
  for (size_t i = 0; i < CN.value.size() && i < DN.value.size(); ++i) {
    const int pair = PagePair(CN.value[i]);
    // A pair the text does not hold completely is skipped, not added.
    if (pair < 0 || static_cast<size_t>(2 * pair + 1) >= parts.size()) continue;
    const std::string& label = DN.value[i];
    if (label == parts[2 * pair]) continue;
    parts[2 * pair] = parts[2 * pair + 1] = label;
    any = true;
  }
  // Storing the text refreshes the layout section's page-name tables and every bar.
  if (any) layout->UserCustomPageNames.Set(JoinCaret(parts), true);
}

// The opposite direction: labels are taken from the first part of each pair, and buttons that name
// no page keep theirs.
void QVHotButtonsWnd::SyncLabelsFromPageNames() {
  QVConfigLayout* layout = Config() ? LayoutOf(Config()) : nullptr;
  if (!layout) return;
  const std::vector<std::string> parts = SplitCaret(layout->UserCustomPageNames.value);
  std::vector<std::string> labels = DN.value;
  if (labels.size() < CN.value.size()) labels.resize(CN.value.size());
  bool any = false;
  for (size_t i = 0; i < CN.value.size(); ++i) {
    const int pair = PagePair(CN.value[i]);
    if (pair < 0 || static_cast<size_t>(2 * pair) >= parts.size()) continue;
    if (labels[i] == parts[2 * pair]) continue;
    labels[i] = parts[2 * pair];
    any = true;
  }
  // Nothing is stored when the labels already agree, so page names that came from this bar's own
  // labels cause no second write.
  if (!any) return;
  DN.Set(std::move(labels), true);
  UpdateWnd();
}

COLORREF QVHotButtonsWnd::GetColor(uint32_t id) {
  if (id == kBackgroundColourId) return BC.value.value;
  return QVBaseWnd2::GetColor(id);
}

// The cast is unchecked, so the caller must pass a StyleSpec, here and in WriteStyle. Only its
// chart background is exchanged with BC.
void QVHotButtonsWnd::ReadStyle(void* style) {
  static_cast<StyleSpec*>(style)->chart.background = BC.value.value;
  ScheduleSettingsApply();
}

void QVHotButtonsWnd::WriteStyle(const void* style) {
  BC.Set(rgb_color(static_cast<const StyleSpec*>(style)->chart.background), true);
  ScheduleSettingsApply();
}

SettingsPageList QVHotButtonsWnd::CreateSettingsForm() {
  SettingsPageList pages = QVBaseWnd2::CreateSettingsForm();
  auto& hooks = HotButtonsHooks::Instance();
  // Each page goes in at the front, so the later one leads: "Buttons", "Style", then the base's
  // pages. An empty hook leaves its page out.
  if (hooks.stylePage) pages.emplace(pages.begin(), "Style", hooks.stylePage(*this));
  if (hooks.buttonsPage) pages.emplace(pages.begin(), "Buttons", hooks.buttonsPage(*this));
  return pages;
}

}  // namespace nbui::hotbuttons

// The control binders over real controls of the in-memory backend: loading and saving only
// what differs, apply at once, the combo and radio rules, time in force with the market day
// kept, read-only pages and the configured list box.
#include "ui/settings/ConfigurationApplier.h"

#include <gtest/gtest.h>

#include "platform/gui/DateTimeCtrl.h"
#include "platform/gui/Edit.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "tests/support/SeededTimeZones.h"
#include "platform/core/Clock.h"
#include "runtime/TimeZoneInfo.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/DEText.h"

using nbconfig::ValueAtomic;

using plat::BS_OWNERDRAW;
using plat::CBS_DROPDOWNLIST;
using plat::CComboBox;
using plat::CDC;
using plat::CDateTimeCtrl;
using plat::CEdit;
using plat::CRect;
using plat::CSpinButtonCtrl;
using plat::CWnd;
using plat::DS_CONTROL;
using plat::DialogTemplate;
using plat::ES_LEFT;
using plat::POINT;
using plat::SYSTEMTIME;
using nbui::draw::DEText;
using nbui::controls::QVCheckBox;
using nbui::controls::QVResources;

using nbui::settings::ConfigLB;
using nbui::settings::ConfigurationApplierCheckBoxBool;
using nbui::settings::ConfigurationApplierComboBox;
using nbui::settings::ConfigurationApplierEditValidate;
using nbui::settings::ConfigurationApplierEditValidateNumeric;
using nbui::settings::ConfigurationApplierRadioButtons;
using nbui::settings::ConfigurationApplierTif;
using nbui::settings::QVTabFormAutoConfig;
using nbui::settings::SpinWindow;
using nbui::settings::SpinWindowFor;

using nbrt::SetScreenDpiProvider;

namespace {

// A value that counts its change hook.
template <class T>
struct Counted : ValueAtomic<T> {
  // The starting value goes to the base constructor, where a virtual call could not reach this
  // override, so changes starts at 0 and counts only later stores.
  explicit Counted(T v) : ValueAtomic<T>(v) {}
  // Replaces the base hook rather than extending it. A store that arrives with notify false fails
  // the running test, so each counted change is also an announced one.
  void OnChanged(const T&, bool notify) override {
    ++changes;
    EXPECT_TRUE(notify);
  }
  // Runs on until a test sets it back to 0 by hand.
  int changes = 0;
};

// Gives each test a parent window at a fixed resolution. The tests play the page's part
// themselves: page is a plain CWnd that forwards nothing, so each notice to a binder is an
// explicit call such as OnClicked or OnEditChange.
struct BinderTest : ::testing::Test {
  void SetUp() override {
    EnsureGuiTestApp();
    // The provider is shared state outside the fixture, which is why TearDown takes it out again.
    // A fixed 96 by 96 keeps sizes independent of the machine.
    SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
    ASSERT_TRUE(page.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
  }
  void TearDown() override {
    // Goes while the backend is still alive, and takes the child windows a test has left open with
    // it.
    page.DestroyWindow();
    SetScreenDpiProvider(nullptr);
  }
  // The caller owns the box. All boxes share one rectangle because only their ids and states
  // matter here. EXPECT is used since an ASSERT cannot return from a function that has a result.
  std::unique_ptr<QVCheckBox> Box(int id) {
    auto b = std::make_unique<QVCheckBox>(0xFFFFFF, 0, 0, false);
    EXPECT_TRUE(b->Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 60, 16), &page, id));
    return b;
  }
  // Declared before page so that it is built first and destroyed last; the window needs its
  // backend for its whole life.
  plat::WindowLayerFakeBackend fake;
  CWnd page;
};

TEST_F(BinderTest, CheckBoxesLoadSaveAndApplyAtOnce) {
  auto a = Box(101), b = Box(102), c = Box(103);
  Counted<bool> shared(true), later(false);
  ConfigurationApplierCheckBoxBool binder;
  binder.Add(a.get(), &shared, false);
  binder.Add(b.get(), &shared, false);  // two boxes, one value
  binder.Add(c.get(), &later, true);
  binder.BindControls(page);
  binder.LoadControls(nullptr);
  // One value of true checks both a and b, while later is false and leaves c unchecked.
  EXPECT_TRUE(a->checked && b->checked && !c->checked);
  binder.SaveControls(nullptr);
  EXPECT_EQ(shared.changes + later.changes, 0);  // nothing differs: no hook

  // Without apply at once a click writes nothing until the page is left.
  binder.OnClicked(101);
  EXPECT_EQ(shared.changes, 0);
  // The test flips the state itself and then reports the click: OnClicked stores the box's state
  // as it finds it and does not toggle it.
  c->checked = true;
  binder.OnClicked(103);
  EXPECT_TRUE(later.value);
  EXPECT_EQ(later.changes, 1);
  // No binding has this id, so the call must simply come back.
  binder.OnClicked(999);

  binder.SetReadOnly(true);
  EXPECT_FALSE(a->IsWindowEnabled() || b->IsWindowEnabled() || c->IsWindowEnabled());
  binder.SetReadOnly(false);
  EXPECT_TRUE(a->IsWindowEnabled() && c->IsWindowEnabled());
}

TEST_F(BinderTest, EditsUseTheValuesTextAndKeepTheFirstValue) {
  // An edit reports EN_CHANGE to its parent, so this parent counts how often the edit's text is
  // really written.
  struct ChangeCounter : CWnd {
    int changes = 0;
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
      // WM_COMMAND carries the notice code in the high word of wParam and the control id in the
      // low word.
      if (HIWORD(wParam) == EN_CHANGE) ++changes;
      return TRUE;
    }
  } counter;
  ASSERT_TRUE(counter.CreateEx(0, "C", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 40), nullptr, 0));
  CEdit edit;
  // The edit is a child of counter although the binders are bound to page. They work through the
  // pointer given to Add, so the parent can be another window.
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 20), &counter, 201));
  Counted<long> number(42), other(7);
  ConfigurationApplierEditValidate<long> binder;
  binder.Add(&edit, &number, false);
  // A second Add for the same edit makes no second target: number stays the bound value and other
  // is never written, as the check after the cases confirms.
  binder.Add(&edit, &other, true);  // only the flag changes
  binder.BindControls(page);
  binder.LoadControls(nullptr);
  EXPECT_EQ(edit.GetWindowTextString(), "42");
  // The edit was empty, so writing "42" is the one change.
  EXPECT_EQ(counter.changes, 1);
  counter.changes = 0;
  binder.LoadControls(nullptr);  // the same text: not written, no change announced
  EXPECT_EQ(counter.changes, 0);

  struct Case {
    const char* typed;
    long stored;
    int changes;
  };
  // The value's parse rule decides; an unchanged number runs no hook.
  const Case cases[] = {{"42", 42, 0}, {"  17abc", 17, 1}, {"-5", -5, 1}, {"xyz", 0, 1}};
  // The rows build on each other, since each starts from the number the row before stored. 42
  // meets 42 and runs no hook; "  17abc" skips the blanks and stops at the letter, giving 17;
  // "xyz" has no digits and replaces -5 with 0.
  for (const Case& c : cases) {
    number.changes = 0;
    edit.SetWindowText(c.typed);
    // The edit's own notice ends at counter, so the binder has to be told by hand.
    binder.OnEditChange(201);  // apply at once now set on the first binding
    EXPECT_EQ(number.value, c.stored) << c.typed;
    EXPECT_EQ(number.changes, c.changes) << c.typed;
  }
  EXPECT_EQ(other.changes, 0);

  Counted<std::string> text("abc");
  ConfigurationApplierEditValidate<std::string> texts;
  texts.Add(&edit, &text, false);
  texts.BindControls(page);
  texts.LoadControls(nullptr);
  edit.SetWindowText(std::string(1500, 'x').c_str());
  texts.SaveControls(nullptr);
  // Saving cuts long text without failing: of the 1500 characters set, the first 1023 are kept.
  EXPECT_EQ(text.value.size(), 1023u);
  // Child before parent, and both before their local objects go out of scope.
  edit.DestroyWindow();
  counter.DestroyWindow();
}

TEST_F(BinderTest, CombosShowByLabelAndStoreBySelectedText) {
  struct Case {
    int32_t value;
    int shown;      // selected item after loading
    int pick;       // item the user picks (-1: none)
    int32_t saved;  // value after saving
  };
  const Case cases[] = {
      {20, 1, -1, 20},  // shown as loaded, saved unchanged
      {99, 0, -1, 10},  // outside the list: the first item shown, its value stored on save
      {-1, 0, 2, 30},   // or the item the user picks
      {10, 0, 2, 30},
      {30, 2, 4, 40},   // a repeated label stores the first of its values
  };
  // Each row gets its own combo, value and binder, so no selection carries over from the row
  // before.
  for (const Case& k : cases) {
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 80, 100), &page, 301));
    Counted<int32_t> value(k.value);
    ConfigurationApplierComboBox<int32_t> binder;
    // Values and labels are matched by position, and "Forty" stands at items 3 and 4. Picking item
    // 4 therefore finds the label first at item 3 and stores 40, so 50 cannot be reached by a
    // pick.
    binder.Add(&combo, &value, {10, 20, 30, 40, 50}, {"Ten", "Twenty", "Thirty", "Forty", "Forty"}, false);
    binder.BindControls(page);
    EXPECT_EQ(combo.GetCount(), 5);
    binder.LoadControls(nullptr);
    EXPECT_EQ(combo.GetCurSel(), k.shown) << k.value;
    // For 99 the combo already shows "Ten" while the value is still 99; only the save below turns
    // it into 10.
    EXPECT_EQ(value.value, k.value);  // loading stores nothing
    // Selecting from code sends no notice, so the pick reaches the value only through
    // SaveControls.
    if (k.pick >= 0) combo.SetCurSel(k.pick);
    binder.SaveControls(nullptr);
    EXPECT_EQ(value.value, k.saved) << k.value;
    combo.DestroyWindow();
  }

  // Rebinding a combo takes the new value and lists; the link-group selector shows nothing.
  CComboBox combo;
  // The id makes the difference here. "y" is in the list and would be item 1 under another id, but
  // this one is left without a selection after loading.
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 80, 100), &page, 10763));
  Counted<std::string> first("a"), second("y");
  ConfigurationApplierComboBox<std::string> binder;
  binder.Add(&combo, &first, {"a", "b"}, {"A", "B"}, true);
  binder.Add(&combo, &second, {"x", "y"}, {"X", "Y"}, true);
  // Add found the existing binding by its combo and replaced it instead of appending a second one.
  EXPECT_EQ(binder.bindings.size(), 1u);
  // Add fills the list itself, as BindControls is not called here. The old labels are gone;
  // otherwise there would be 4 items.
  EXPECT_EQ(combo.GetCount(), 2);
  binder.LoadControls(nullptr);
  EXPECT_EQ(combo.GetCurSel(), -1);
  // With no selection there is nothing to look up, so "y" survives the save.
  binder.SaveControls(nullptr);
  EXPECT_EQ(second.changes, 0);
  combo.SetCurSel(0);
  // Bound with apply at once, so the selection is stored here without a save. The replaced value,
  // first, must stay untouched.
  binder.OnSelChange(10763);
  EXPECT_EQ(second.value, "x");
  EXPECT_EQ(first.changes, 0);
}

// Positions count steps from the low end, not values. For value 5 with minimum 10, maximum 100 and
// step 5, the low end drops to 5, the position is (5 - 5) / 5 = 0 and the upper end is (100 - 5) /
// 5 = 19.
TEST(SpinWindow, PositionsPast10000AreShownAs1000WithAnOffset) {
  const struct {
    int64_t v, minimum, maximum, step;
    int64_t low, offset;
    int32_t position, upper;
  } cases[] = {
      {50, 0, 100, 1, 0, 0, 50, 100},
      {10000, 0, 50000, 1, 0, 0, 10000, 20000},        // at 10000 no offset yet
      {20000, 0, 30000, 1, 0, 19000, 1000, 11000},     // past it: shown at 1000
      {5, 10, 100, 5, 5, 0, 0, 19},                    // a value below the minimum is the low end
      {400, 0, 100, 1, 0, 0, 400, 400},                // above the maximum: the range reaches it
  };
  for (const auto& k : cases) {
    // For 20000 the position is 20000 - 19000 = 1000, so offset plus position gives the value
    // back. At 10000 the offset is still 0 and the upper end is 20000, well short of the maximum
    // of 50000.
    const SpinWindow w = SpinWindowFor(k.v, k.minimum, k.maximum, k.step);
    EXPECT_EQ(w.low, k.low) << k.v;
    EXPECT_EQ(w.offset, k.offset) << k.v;
    EXPECT_EQ(w.position, k.position) << k.v;
    EXPECT_EQ(w.upper, k.upper) << k.v;
  }
}

TEST_F(BinderTest, ANumericEditsSpinStandsPastItsOffsetAndTheTypedValueIsSaved) {
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 60, 16), &page, 401));
  CSpinButtonCtrl spin;
  ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE, CRect(60, 0, 76, 16), &page, 402));
  Counted<uint32_t> value(20000);
  ConfigurationApplierEditValidateNumeric binder;
  binder.Add(&edit, &value, &spin, 0, 30000, 1);
  binder.BindControls(page);
  binder.LoadControls(nullptr);
  EXPECT_EQ(edit.GetWindowTextString(), "20000");
  // The edit shows the full number while the spin holds the shifted position: 20000 less an offset
  // of 19000.
  EXPECT_EQ(spin.GetPos32(), 1000);
  edit.SetWindowText("20001");
  EXPECT_EQ(value.changes, 0) << "stored only when saved";
  binder.SaveControls(nullptr);
  // The number comes from the typed text, although loading had left the spin at position 1000.
  EXPECT_EQ(value.value, 20001u);
  binder.SetReadOnly(true);
  // Read-only has to reach the spin too, or its arrows could still change a disabled edit.
  EXPECT_FALSE(spin.IsWindowEnabled());
  EXPECT_FALSE(edit.IsWindowEnabled());
}

TEST_F(BinderTest, RadioGroupsSelectShowDependentsAndStore) {
  auto a = Box(401), b = Box(402), c = Box(403);
  CEdit onlyB, sharedBC;
  ASSERT_TRUE(onlyB.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &page, 410));
  ASSERT_TRUE(sharedBC.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &page, 411));
  // Not among the group's values, to force the fallback to the first button.
  Counted<char> value('z');
  ConfigurationApplierRadioButtons<char> binder;
  // The last argument lists the controls that belong to a button. sharedBC hangs on both b and c,
  // and a has none. No flag is passed, so this group stores at once.
  binder.Add({a.get(), b.get(), c.get()}, &value, {'a', 'b', 'c'},
             {{b.get(), {&onlyB, &sharedBC}}, {c.get(), {&sharedBC}}});
  binder.BindControls(page);
  // Outside the list: the first button, whose value is stored at once.
  binder.LoadControls(nullptr);
  EXPECT_TRUE(a->checked && !b->checked && !c->checked);
  EXPECT_EQ(value.value, 'a');
  // Both edits were created visible; loading hides them because a is selected and owns neither.
  EXPECT_FALSE(onlyB.IsWindowVisible() || sharedBC.IsWindowVisible());

  struct Case {
    int click;
    char stored;
    bool onlyBShown, sharedShown;
  };
  // The order matters: going from b to c must hide onlyB but leave sharedBC shown, although it
  // belongs to the button being left as well as to the new one.
  const Case cases[] = {{402, 'b', true, true}, {403, 'c', false, true}, {401, 'a', false, false}};
  for (const Case& k : cases) {
    // Unlike with check boxes, the test sets no state first: OnClicked itself checks the clicked
    // button and clears the others.
    binder.OnClicked(k.click);
    EXPECT_EQ(value.value, k.stored);
    // Adding the three flags proves that exactly one button is checked.
    EXPECT_EQ(a->checked + b->checked + c->checked, 1);
    EXPECT_EQ(onlyB.IsWindowVisible() != FALSE, k.onlyBShown) << k.click;
    EXPECT_EQ(sharedBC.IsWindowVisible() != FALSE, k.sharedShown) << k.click;
  }
  binder.SetReadOnly(true);
  // The dependents are disabled along with the buttons of their group.
  EXPECT_FALSE(b->IsWindowEnabled() || onlyB.IsWindowEnabled() || sharedBC.IsWindowEnabled());

  // Without apply at once nothing is stored until saving; no checked button stores nothing.
  Counted<int32_t> number(5);
  // Reuses two of the boxes in a second group; loading 5 selects a again before the click on b.
  ConfigurationApplierRadioButtons<int32_t> plain;
  plain.Add({a.get(), b.get()}, &number, {5, 6}, false);
  plain.BindControls(page);
  plain.LoadControls(nullptr);
  plain.OnClicked(402);
  EXPECT_EQ(number.value, 5);
  plain.SaveControls(nullptr);
  EXPECT_EQ(number.value, 6);
  // A state no click produces. The save finds no button to take a value from and must keep 6
  // rather than fall back to the first one.
  a->checked = b->checked = false;
  plain.SaveControls(nullptr);
  EXPECT_EQ(number.value, 6);
}

// The picker's date is today's in the market zone: at 03:00 UTC on 1 January it is still
// 31 December in New York.
TEST_F(BinderTest, TimeInForceDateIsTheMarketZonesDay) {
  LoadSeededTimeZones();
  // Day number times ticks per day gives midnight UTC, and 180 minutes make it 03:00. New York is
  // five hours behind in January, so it is 22:00 on the 31st there.
  plat::ManualUtcClock clock(nbrt::DaysFromCivil(2027, 1, 1) * nbrt::kTicksPerDay + 3 * 60 * nbrt::kTicksPerMinute);
  plat::SetUtcClock(&clock);
  // Done after each switch of the clock, here and below, so that the current day follows the clock
  // just set.
  nbrt::RenewCurrentDayNumber();
  CDateTimeCtrl picker;
  ASSERT_TRUE(picker.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 90, 30), &page, 502));
  Counted<int32_t> value(3600);
  ConfigurationApplierTif binder;
  // The caption is optional; a null one must be accepted.
  binder.Add(&picker, &value, nullptr);
  binder.BindControls(page);
  binder.LoadControls(nullptr);
  SYSTEMTIME t{};
  picker.GetTime(t);
  // clock is a local, so the global pointer to it is cleared before it goes out of scope.
  plat::SetUtcClock(nullptr);
  nbrt::RenewCurrentDayNumber();
  EXPECT_EQ(t.wYear, 2026);
  EXPECT_EQ(t.wMonth, 12);
  EXPECT_EQ(t.wDay, 31);
  EXPECT_EQ(t.wHour, 1);
}

TEST_F(BinderTest, TimeInForceShowsItsCasesAndKeepsAnUntouchedMarketDay) {
  CDateTimeCtrl picker;
  ASSERT_TRUE(picker.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 90, 30), &page, 501));
  // Starts with a colour no row expects, so the first row proves that loading sets it.
  auto caption = std::make_shared<DEText>("", POINT{100, 10}, nullptr, 0x123456);
  struct Case {
    int32_t value;
    const char* shown;
    const char* caption;
    COLORREF colour;
    int32_t afterSave;  // saved without touching the picker
  };
  // The rows share one caption, so their order counts: 3600 expects 0x8080FF only because the row
  // before left it there. From 28800 seconds, which is 8 hours, a value shows as 08:00:00 and DAY.
  const Case cases[] = {
      {-30, "00:00:00", "IOC", 0x8080FF, -30},
      {0, "00:00:00", "IOC", 0x8080FF, 0},
      {3600, "01:00:00", "", 0x8080FF, 3600},  // colour left as it was
      {28800, "08:00:00", "DAY", 0x80FFFF, 28800},
      {28801, "08:00:00", "DAY", 0x80FFFF, 28801},  // the market day stays a market day
      {90000, "08:00:00", "DAY", 0x80FFFF, 90000},
  };
  for (const Case& k : cases) {
    Counted<int32_t> value(k.value);
    ConfigurationApplierTif binder;
    binder.Add(&picker, &value, caption);
    binder.BindControls(page);
    binder.LoadControls(nullptr);
    EXPECT_EQ(picker.Text(), k.shown) << k.value;
    EXPECT_EQ(caption->text, k.caption) << k.value;
    EXPECT_EQ(caption->colour, k.colour) << k.value;
    // Reading the picker back would turn 28801 and 90000 into 28800, and -30 into 0. An untouched
    // picker must therefore leave the value alone, and no hook may run.
    binder.SaveControls(nullptr);
    EXPECT_EQ(value.value, k.afterSave);
    EXPECT_EQ(value.changes, 0);
  }

  // A time the user set is stored as seconds; 00:00:00 then loads as immediate-or-cancel.
  Counted<int32_t> value(28801);
  ConfigurationApplierTif binder;
  binder.Add(&picker, &value, caption);
  binder.BindControls(page);
  binder.LoadControls(nullptr);
  SYSTEMTIME t;
  // Fetches the whole time first so that the date stays valid; only the clock fields are replaced
  // below.
  picker.GetTime(t);
  t.wHour = 1, t.wMinute = 30, t.wSecond = 15;
  ASSERT_TRUE(picker.SetTime(t));
  binder.SaveControls(nullptr);
  // 1 * 3600 + 30 * 60 + 15 = 5415.
  EXPECT_EQ(value.value, 5415);
  t.wHour = t.wMinute = t.wSecond = 0;
  picker.SetTime(t);
  // A change notice stores at once, without a save, and refreshes the caption as well.
  binder.OnTimeChange(501);
  EXPECT_EQ(value.value, 0);
  EXPECT_EQ(caption->text, "IOC");
  binder.SetReadOnly(true);
  EXPECT_FALSE(picker.IsWindowEnabled());
}

TEST_F(BinderTest, ConfigListBoxPaintsOnItsColour) {
  ConfigLB list;
  list.backgroundColour = 0xADC6A8;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &page, 601));
  LRESULT r = 0;
  CDC dc;
  // The colour request a list box sends to its parent is handed back to the control here. The
  // device context goes in as a CDC pointer, the brush comes out through r, and a true result
  // means the control answered.
  ASSERT_TRUE(list.OnChildNotify(WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(&dc),
                                 reinterpret_cast<LPARAM>(list.GetSafeHwnd()), &r));
  // Compares handles, not colours: the list has to return the shared brush from QVResources, not
  // one of its own in the same colour.
  EXPECT_EQ(reinterpret_cast<HBRUSH>(r), static_cast<HBRUSH>(*QVResources::Get().GetBrush(0xADC6A8)));
}

}  // namespace

namespace {

// The constructor of BoundPage and the registration in the test must use the same number.
constexpr UINT kBoundPageTemplate = 29441;

// A page that needs no code of its own: its binders load it when shown and save it when left.
struct BoundPage : QVTabFormAutoConfig {
  // Only wires things up: ids to control objects, controls to values, binders to the page. The
  // binders are passed by address and are members, so they live as long as the page object; the
  // two values belong to the caller and must outlive it.
  BoundPage(CWnd* parent, ValueAtomic<bool>* flag, ValueAtomic<std::string>* name)
      : QVTabFormAutoConfig(kBoundPageTemplate, nullptr, parent), box(0xFFFFFF, 0, 0, false) {
    // The ids 11 and 12 must match the items of the template the test registers.
    SetControlObject(11, &box);
    SetControlObject(12, &edit);
    checks.Add(&box, flag, false);
    texts.Add(&edit, name, false);
    AddApplier(&checks);
    AddApplier(&texts);
  }
  QVCheckBox box;
  CEdit edit;
  ConfigurationApplierCheckBoxBool checks;
  ConfigurationApplierEditValidate<std::string> texts;
};

TEST_F(BinderTest, APageOfBindersLoadsWhenShownSavesWhenLeftAndTurnsReadOnly) {
  DialogTemplate t;
  t.style = WS_CHILD | DS_CONTROL;
  t.cx = 100;
  t.cy = 40;
  t.items = {{"BUTTON", "Flag", 11, BS_OWNERDRAW, 2, 2, 40, 10}, {"EDIT", "", 12, ES_LEFT, 2, 14, 60, 12}};
  // Has to come before the page is created, which looks the template up by its number.
  plat::RegisterDialogTemplate(kBoundPageTemplate, t);
  Counted<bool> flag(true);
  Counted<std::string> name("Desk 1");
  BoundPage bound(&page, &flag, &name);
  // Showing the page is enough to load it; the test calls no binder itself.
  bound.Activate(1);
  EXPECT_TRUE(bound.box.checked);
  EXPECT_EQ(bound.edit.GetWindowTextString(), "Desk 1");
  EXPECT_EQ(bound.checks.ByControl(11), bound.checks.bindings[0].get());  // bound at dialog creation

  bound.box.checked = false;
  bound.edit.SetWindowText("Desk 2");
  // Leaving the page saves through both binders, and each value changes once, which gives the 2
  // counted below.
  bound.Deactivate();
  EXPECT_FALSE(flag.value);
  EXPECT_EQ(name.value, "Desk 2");
  EXPECT_EQ(flag.changes + name.changes, 2);

  bound.SetReadOnly(true);
  EXPECT_FALSE(bound.box.IsWindowEnabled() || bound.edit.IsWindowEnabled());
  bound.SetReadOnly(false);
  EXPECT_TRUE(bound.box.IsWindowEnabled() && bound.edit.IsWindowEnabled());
  bound.DestroyWindow();
}

}  // namespace

#pragma once
// The drop-down choice of the drawn windows: a caption element showing the current choice
// and an optional drop button, a real edit window over the caption while the user types,
// and a popup list. Three behaviours: a box to type into with a list filtering as one types,
// a pure drop-down list, and a box cycling through its items on each press. Choices reach the
// owner through the select callback (required); the owner then usually calls Select.
// An element of its host's window service. User-interface thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ui/controls/EditPictures.h"
#include "ui/controls/EditSpin.h"
#include "ui/controls/NBEditInput.h"
#include "ui/controls/NBPopupMenu.h"
#include "ui/draw/ClickText.h"

namespace nbui::controls {

class EditDrop;

class EditDropImpl : public nbui::draw::IMouseHandler {
 public:
  struct Entry {
    Entry() = default;
    Entry(std::string key, int32_t value, std::string caption = {}, bool pinned = false)
        : key(key), caption(caption.empty() ? key : std::move(caption)), value(value), pinned(pinned) {}
    std::string key;
    std::string caption;
    int32_t value = -1;
    bool enabled = true;
    bool pinned = false;
  };
  enum editable_type { editable = 0, drop_only = 1, cycle = 2 };
  using SelectCallback = std::function<void(const Entry&)>;
  using CycleHook = std::function<bool(bool forward)>;

  EditDropImpl(EditDrop* owner, unsigned id, SelectCallback onSelect, unsigned textFormat, editable_type type,
               bool prefixOnly, bool upperCase, bool highlighted, const char* allowed, int32_t maxLength,
               bool hasButton, COLORREF textColour, COLORREF backgroundColour, COLORREF frameColour,
               bool buttonOnlyWhenHighlighted, CycleHook cycleHook, std::function<void()> onPress);
  ~EditDropImpl() override;

  // Mouse table.
  bool OnMouseMove(uint32_t flags, plat::POINT p) override;
  bool OnLButtonDblClk(uint32_t flags, plat::POINT p) override;
  bool OnLButtonUp(uint32_t flags, plat::POINT p) override;
  bool OnRButtonDblClk(uint32_t flags, plat::POINT p) override;
  bool OnRButtonDown(uint32_t flags, plat::POINT p) override;
  bool OnRButtonUp(uint32_t flags, plat::POINT p) override;
  void OnActivate(uint32_t flags, bool active, plat::POINT p) override;
  void OnMouseLeave() override;
  bool HitTest(plat::POINT p) override;
  bool IsTracking() override { return hovered || editing || !listClosed; }

  void BuildButtons();
  void ShowFrame(bool on);
  void OnCaptionPress();
  void OnButtonPress();
  void OpenList();
  void CloseList();
  void RebuildList();
  void FilterList(const std::string& text);
  void ShowList();
  void OnTextChanged();
  void SelectNext() { Step(true); }
  void SelectPrevious() { Step(false); }
  void Step(bool forward);
  void Commit();
  void Cancel();
  void EndEditing();
  bool Dismiss();
  void ChooseFromList(const std::string& text, int32_t value);
  void Cycle(bool forward);
  const Entry* FindItem(const std::string& text) const;
  const Entry* FindShownExact(const std::string& text) const;
  const Entry* FindShownMatch(const std::string& text) const;
  void ShowCaption(const std::string& caption, bool withBlank);
  void SetListLayout();
  plat::POINT ListPoint() const;
  plat::RECT EditRect() const;
  bool InList(plat::POINT p) const;
  bool Attached() const { return service != nullptr; }

  EditDrop* owner;
  unsigned id;
  std::map<std::string, Entry> items, pinnedItems;
  std::vector<Entry> itemOrder, pinnedOrder, shown;
  std::shared_ptr<nbui::draw::ClickText> captionElement, buttonElement;
  std::unique_ptr<NBPopupMenu> list;
  std::unique_ptr<EditWithOnChar> edit;
  plat::CWnd* parentWindow = nullptr;
  nbui::draw::WindowService* service = nullptr;
  Entry current;
  int32_t left = 0, top = 0, width, buttonWidth, height = 10, marginX = 2, marginY = 2;
  bool editing = false;
  EditPictures::Picture captionFace, buttonFace, framedCaption, framedButton, bareCaption, bareButton, hoverCaption,
      hoverButton, focusOverlay;
  bool hovered = false;
  SelectCallback onSelect;
  editable_type type;
  bool prefixOnly;
  bool upperCase;
  bool highlighted;
  plat::CFont* font = nullptr;
  std::shared_ptr<LayoutNBEditInput> editLayout;
  CycleHook cycleHook;
  std::function<void()> onPress;
  bool listClosed = true;
  bool hasButton;
  bool hasSelection = true;
  int32_t maxLength;
  unsigned textFormat;
  COLORREF textColour, backgroundColour, frameColour;
  COLORREF textMix = 0x000000;  // the edit's text is 0.9 of the text colour and 0.1 of this
  bool buttonOnlyWhenHighlighted;
  bool disabled = false;
};

class EditDrop : public IEditGroupMember, public nbui::draw::IWindowElement {
 public:
  using Entry = EditDropImpl::Entry;
  using editable_type = EditDropImpl::editable_type;

  // The select callback is required (std::invalid_argument).
  EditDrop(unsigned id, EditDropImpl::SelectCallback onSelect, unsigned textFormat, editable_type type,
           bool prefixOnly, bool upperCase, bool highlighted, const char* allowed, int32_t maxLength, bool hasButton,
           COLORREF textColour, COLORREF backgroundColour, COLORREF frameColour, bool buttonOnlyWhenHighlighted = false,
           EditDropImpl::CycleHook cycleHook = {}, std::function<void()> onPress = {});
  virtual ~EditDrop();

  void SetItems(const std::vector<Entry>& entries);
  void SetEnabledKeys(const std::set<std::string>& keys);
  void Select(const std::string& key);
  void SelectItem(const Entry& entry);
  void ShowKey(const std::string& key);
  std::string GetSelectedKey() const;
  Entry GetSelectedItem() const;
  void SetPlacement(plat::RECT r, int32_t marginX, int32_t marginY);
  // textMix: the colour the edit's text is mixed with (a tenth of it); black unless given.
  void SetColors(COLORREF text, COLORREF background, COLORREF frame, COLORREF textMix = 0x000000);
  void SetTextColor(COLORREF text);
  void SetFont(plat::CFont* font, plat::CFont* bold);
  void ForwardChar(char32_t c, LPARAM keyData);
  void Disable();
  void Enable();
  void EnableSymbolEntry();
  void SetTabHandler(std::function<bool()> handler);
  void SetFocusLossFilter(std::function<bool(HWND)> filter);

  void SetHighlighted(bool on) override;
  plat::RECT GetRect() const override;
  void AttachTo(nbui::draw::WindowService* service) override;
  void Detach() override;
  void SetPlacement(plat::RECT r) override { SetPlacement(r, impl_->marginX, impl_->marginY); }
  void SetVisible(bool active) override { active ? Enable() : Disable(); }

  EditDropImpl& Impl() { return *impl_; }

 private:
  std::unique_ptr<EditDropImpl> impl_;
};

}  // namespace nbui::controls

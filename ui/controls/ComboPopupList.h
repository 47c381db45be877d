#pragma once
// The list a combo control drops below its text: a never-activated top-level window that
// draws its items, tracks the mouse while holding the capture, takes Up, Down, Enter and
// mnemonic letters, and posts the choice to its owner when it closes.
#include <string>
#include <vector>

#include "platform/gui/Wnd.h"

namespace nbui::controls {

class ComboPopupList : public plat::CWnd {
 public:
  static constexpr UINT kMsgClosed = 2224, kMsgChoice = 2225;
  static constexpr int kFirstTop = 3, kItemHeight = 17;

  struct Item {
    std::string text;
    int commandId = 0;
    int top = 0;
    int height = 0;
  };

  ComboPopupList() = default;
  ~ComboPopupList() override;

  // Refused while open; no duplicate check.
  bool AddItem(const std::string& text, int commandId);
  bool HasItem(const std::string& text) const;
  // Refused for a text already present or a position that is not an existing item's.
  bool InsertItem(int position, const std::string& text, int commandId);
  // Refused when no item has the id or its text has 255 characters or more.
  bool GetItemText(int commandId, std::string& out) const;
  void Clear() { if (state == 0) items.clear(); }
  // Lays out, shows the list at the screen point and returns at once.
  bool Open(int x, int y, plat::CWnd* ownerWnd);
  void OnKey(UINT vk);
  // Width and height the list opens with.
  plat::SIZE MeasureOpen();

  std::vector<Item> items;
  std::string fontFace = "Arial";
  int fontSize = 8;
  COLORREF frameColour = 0x000000, backgroundColour = 0xF0F0F0, textColour = 0x000000, hotTextColour = 0xFFFFFF,
           highlightColour = 0xD77800;
  int state = 0;
  int width = 0;
  int textHeight = 0;
  HWND owner = nullptr;
  int hotItem = -1;
  int chosenId = 0;
  bool rightDownAtOpen = false, leftDownAtOpen = false, choseWithRight = false;
  int cookie = 0;
  int choiceAsMessage = 0;
  int centredText = 0;
  int minimumWidth = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;

 private:
  void SetHot(int index);
  void Choose(int commandId);
  void Paint();
  void OnButtonDown(plat::POINT p);
  void OnButtonUp(plat::POINT p, bool right);
};

}  // namespace nbui::controls

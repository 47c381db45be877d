#pragma once
// Text and coordinate helpers over windows and controls. Callers keep their text in UTF-8;
// texts given to and taken from list and combo boxes pass through a fixed buffer of 1024
// UTF-16 units (1023 usable), as the classic controls have it. Window coordinates are
// relative to the top-left corner of the window rectangle, non-client area included.
#include <cstddef>
#include <string>

#include "platform/core/WinMessages.h"
#include "platform/gui/WinGeometry.h"

namespace plat {

class CListBox;
class CComboBox;

namespace Win32UI {

// True when the text was set; malformed UTF-8 is still set, bad bytes replaced.
bool SetWindowText(HWND hwnd, const char* text, size_t length);

// An item of 1024 or more UTF-16 units, or a bad index, gives an empty text.
std::string ListBoxGetText(CListBox* list, int index);
int ListBoxAddString(CListBox* list, const std::string& text);
void ListBoxInsertString(CListBox* list, const std::string& text, int index);
// The whole list from the first item; LB_ERR when nothing starts with the text.
int ListBoxFindString(CListBox* list, const std::string& text);

std::string ComboGetLBText(CComboBox* combo, int index);
int ComboAddString(CComboBox* combo, const std::string& text);
// Both searches start after item 0 and wrap, so item 0 is compared last.
int ComboFindString(CComboBox* combo, const std::string& text);
int ComboFindStringExact(CComboBox* combo, const std::string& text);
int ComboSelectString(CComboBox* combo, const std::string& text, int startIndex);

// Four zeros when the window cannot answer.
RECT GetClientRect(HWND hwnd);
RECT GetWindowRect(HWND hwnd);

}  // namespace Win32UI

}  // namespace plat

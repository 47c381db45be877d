#pragma once
// Where the settings dialog should open inside a tab: the window whose pages to show, the
// name of a sub-page, a command to show. Items are read in order by the page that takes them.
#include <string>
#include <vector>

class QVBaseWnd2;

struct OpenPathItem {
  enum class Kind { kWindow, kPageName, kCommand };
  Kind kind = Kind::kPageName;
  QVBaseWnd2* window = nullptr;  // kWindow only; checked against the live windows before use
  std::string text;              // kPageName and kCommand

  static OpenPathItem Window(QVBaseWnd2* w) { return {Kind::kWindow, w, {}}; }
  static OpenPathItem Page(std::string name) { return {Kind::kPageName, nullptr, std::move(name)}; }
  static OpenPathItem Command(std::string name) { return {Kind::kCommand, nullptr, std::move(name)}; }
  bool operator==(const OpenPathItem&) const = default;
};

using OpenPath = std::vector<OpenPathItem>;

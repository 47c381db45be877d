#pragma once
// What the news and ticker alert classes take from the application; the application fills
// it at start-up, tests fill their own. Every hook may be empty.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace nbnet {
class Service;
}  // namespace nbnet

namespace nbnews {

class ServiceNews;
struct HeadlinesSnapShot;

// A news window's side of a story request: the window clears `alive` when it goes.
struct NewsWindowHandle {
  virtual ~NewsWindowHandle() = default;
  bool alive = true;
  bool pinStories = false;       // the window's story-pinning setting
  bool frameOnAllPages = false;  // the window's own frame is shown on all pages
};

// What opening a story window is given.
struct NewsStoryOpen {
  std::shared_ptr<NewsWindowHandle> window;
  std::pair<int32_t, int32_t> clickPoint;
  std::shared_ptr<const HeadlinesSnapShot> headline;
  std::string story;
  int32_t width = 400, height = 600;  // device pixels
  bool allPages = false;
};

// Share counts of a position of the current account.
struct PositionCounts {
  int32_t shares = 0;
  int32_t phantomShares = 0;
};

struct NewsEnvironment {
  std::function<ServiceNews*()> service;
  std::function<bool()> hasNewsRight;  // "UserRightsNews"
  // The counted starter of a service (Application::StartService).
  std::function<std::shared_ptr<void>(nbnet::Service*)> startService;
  // Restores a story window frame and fills it; empty until the story window exists.
  std::function<void(const NewsStoryOpen&)> openStoryWindow;
  // The position of a symbol in the account selected for trading, else the default account.
  std::function<std::optional<PositionCounts>(const std::string& symbol)> findPosition;

  static NewsEnvironment& Get();
  std::optional<PositionCounts> FindPosition(const std::string& symbol) const {
    return findPosition ? findPosition(symbol) : std::nullopt;
  }
};

}  // namespace nbnews

#pragma once
// The news story window: one story of a news window as an inert page in the news window's
// font and colours, titled with the headline, in the news window's group; ticker links set
// the group's symbol. A pinned story window keeps its place and is replaced by the next
// story of its news window. Escape closes it. User-interface thread only.
#include <memory>
#include <string>

#include "Business/news/NewsEnvironment.h"
#include "ui/browser/HtmlWindows.h"
#include "ui/html/HtmlEvents.h"

namespace nbnews {
struct HeadlinesSnapShot;
}  // namespace nbnews

namespace nbui::news {

struct NewsWndHandle;
class QVNewsWnd2;

class LayoutNewsStory : public frame::Layout2, public nbcommon::nb_adt::algebra_case<frame::Layout, LayoutNewsStory> {
 public:
  LayoutNewsStory();
};

class NBNewsStoryWnd : public nbui::browser::HTMLBaseWnd {
 public:
  static constexpr double kWidthPoints = 663, kHeightPoints = 339;

  explicit NBNewsStoryWnd(const nbui::frame::WindowContext& context);
  ~NBNewsStoryWnd() override;

  // Called right after the window's frame was made.
  void ShowStory(const nbnews::NewsStoryOpen& open);
  void BuildPage();
  BOOL PreTranslateMessage(plat::MSG* msg) override;
  void OnPinClicked(int button, plat::POINT cursor) override;
  void OnFrameMoved(int x, int y) override;

  // The news window that asked, while it lives.
  QVNewsWnd2* NewsWindow() const;
  const std::string& Page() const { return page_; }
  const std::string& Caption() const { return caption_; }
  // Where an unpinned story opens for a click point (screen pixels), before it is fitted
  // onto the monitors.
  static plat::RECT PlaceAt(plat::POINT click);
  void OnTickerClick(nbui::html::HtmlElement* element, nbui::html::HtmlEvent* event);

 protected:
  void OnInitialized() override;
  void OnReady() override;

 private:
  void Close();
  void KeepPlace();

  std::shared_ptr<NewsWndHandle> news_;
  std::shared_ptr<const nbnews::HeadlinesSnapShot> headline_;
  std::string story_, page_, caption_;
  bool built_ = false;
  nbui::html::HTMLEventSinkMap<NBNewsStoryWnd> sinks_;
};

// Opens a story window for the news cache (its story-window seam).
void OpenNewsStoryWindow(const nbnews::NewsStoryOpen& open);
// Makes "News Story" build this window and the news cache open it from now on.
void InstallNewsStoryWnd();
frame::QVWnd* NewNBNewsStoryWnd(nbui::frame::WindowContext& context);

}  // namespace nbui::news

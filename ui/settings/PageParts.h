#pragma once
// What a shown settings page is made of as the trader sees it: its visible controls, its drawn
// texts and buttons, each with its rectangle in the page's client area and the room its text
// needs. The settings dialog writes them to the debug log whenever a page is shown
// ("CONFIG DLG: Page parts <page>: ...") with the faults PageFaults finds: a part outside the
// page, a part over another, a text cut short ("CONFIG DLG: Page faults <page>: none").
// A page that holds a sub-page leaves it out: the sub-page is told on its own.
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"

namespace plat { class CWnd; }

namespace nbui::settings {

class PageHolder;

struct PagePart {
  enum class Kind { kControl, kText, kFrame, kTab };
  Kind kind = Kind::kControl;
  std::string name;
  plat::RECT rect{};  // the part (a text: where its letters are drawn)
  plat::SIZE room{};  // the rectangle it was given to draw its text in (0: not a text of its own)
  plat::SIZE need{};  // what its text needs (0: nothing measured)
  // Where it can be seen when it lies on a form hosted inside the page: the hosted form's
  // area as its holders show it (empty: the page's own part, seen wherever the page is).
  plat::RECT shownIn{};
  // A web view still hidden while its page loads, or shown before its content was laid
  // out: the page is told again once it has, and no fault is read from it until then.
  bool layingOut = false;
};

// A part that lays its own content out (a web page): the size that content takes, against
// the part's own client area; zero until it has been laid out.
class LaidOutContent {
 public:
  virtual ~LaidOutContent() = default;
  virtual plat::SIZE LaidOutSize() const = 0;
};

namespace pageparts {

// The parts of a page window: the child controls shown (its sub-pages aside), and the drawn
// elements of its layout and window service when it is a form; a form the page hosts (a
// window's settings form in its page) is looked into, its parts in the page's coordinates.
std::vector<PagePart> Of(plat::CWnd& page);
// One text: "page=W,H; c<name>=l,t,r,b/room=w,h/need=w,h; ..." (a web view "h<id>=...", with
// "/laying-out" until it has laid out its page).
std::string Describe(const std::vector<PagePart>& parts, plat::SIZE page);
// What is wrong, one text per fault; empty when the page is laid out well.
std::vector<std::string> Faults(const std::vector<PagePart>& parts, plat::SIZE page);
// Where the page lies in its holder: inside its client area and over none of the controls
// beside it (tab buttons and other pages aside); one text per fault.
std::vector<std::string> PlaceFaults(plat::CWnd& page);
// Both log lines for a page shown under a name, in the debug log of the holder's session.
void LogShown(const PageHolder& holder, plat::CWnd& page, const std::string& name);
// A part laid out anew (its page lays out after the page was shown): the nearest page around
// it that was told already is told again under its name.
void RetellAround(plat::CWnd& part);

}  // namespace pageparts

}  // namespace nbui::settings

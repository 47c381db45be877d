#pragma once
// What a window type's Layout shows of the session its window opens in.
#include <cstddef>

namespace nbbusiness {
class Application;
}  // namespace nbbusiness

namespace nbui::frame {

struct LayoutSession {
  size_t accounts = 0;   // the session's accounts
  bool scanner = false;  // its scanner's quote service and the market sorter it ranks with
  // Of the session (null: none, no accounts and no scanner).
  static LayoutSession Of(const nbbusiness::Application* session);
};

}  // namespace nbui::frame

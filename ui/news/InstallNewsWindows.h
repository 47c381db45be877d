#pragma once

namespace nbui::news {

// Makes the news, story, news cast and ticker alert window types build their windows and points the ticker alert cache
// at the user's entitlements (the program hands it the session's ticker alert connection).
void InstallNewsWindows();

}  // namespace nbui::news

#pragma once

namespace nbui::news {

// Makes the news, story, news cast and ticker alert window types build their windows (the
// program hands the ticker alert cache the session's connection and entitlements).
void InstallNewsWindows();

}  // namespace nbui::news

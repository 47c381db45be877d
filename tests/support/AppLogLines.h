#pragma once
// The lines an application has written to the log files of its data folder, or of a folder, (the application
// log, and the debug log its lines go to while no application log is open): the texts of those
// of one category, oldest first within a file. Waits until what was logged so far is written.
#include <cstddef>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Business/Application.h"
#include "Business/LogSession.h"
#include "tests/support/Files.h"

namespace nbtest {

// Of the log files in a folder (an application's that is gone).
inline std::vector<std::string> AppLogTexts(const std::filesystem::path& folder, const std::string& category) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() != ".log") continue;
    std::istringstream in(ReadFile(entry.path()));
    const std::string mark = "   " + category + " ";
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // "<time stamp>   <category> <text>"
      const size_t at = line.find(mark);
      if (at != std::string::npos && line.find(' ') == at) out.push_back(line.substr(at + mark.size()));
    }
  }
  return out;
}

inline std::vector<std::string> AppLogTexts(nbbusiness::Application& app, const std::string& category) {
  app.GetLogSession().Drain();
  return AppLogTexts(app.DataFolder(), category);
}

}  // namespace nbtest

#pragma once
// The open-orders file as the program writes it, read back by the end-to-end tests and the
// stop benchmark.
#include <string>
#include <string_view>

namespace nbe2e {

// The file's executions ("X" lines), or -1 when the file is not a whole list: three header
// lines, then order and execution lines, each ended by "|@" and CR LF.
inline int WholeListExecutions(const std::string& text) {
  if (text.rfind("0\r\n0\r\n", 0) != 0 || text.size() < 8 || !text.ends_with("\r\n")) return -1;
  int executions = 0, line = 0;
  for (size_t at = 0; at < text.size(); ++line) {
    const size_t end = text.find("\r\n", at);
    if (end == std::string::npos) return -1;
    const std::string_view l(text.data() + at, end - at);
    if (line >= 3) {
      if (!l.ends_with("|@") || !(l.starts_with("O|") || l.starts_with("X|"))) return -1;
      executions += l.starts_with("X|");
    }
    at = end + 2;
  }
  return executions;
}

}  // namespace nbe2e

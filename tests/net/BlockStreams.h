#pragma once
// Streams of compressed blocks for the framing tests of both socket transports.
#include <string>
#include <vector>

namespace nettest {

// The messages of '@'-ended text, each without its '@'.
inline std::vector<std::string> MessagesOf(const std::string& text) {
  std::vector<std::string> out;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('@', at);
    if (end == std::string::npos) break;
    out.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

// The inflated texts of two blocks with a message that the first begins and the second ends:
// a short one, and one whose two blocks inflate to more than the receive size holds.
struct TwoBlocks {
  std::string first, second;
};
inline std::vector<TwoBlocks> TwoBlockCases(size_t receiveSize) {
  std::string many;
  for (int i = 0; many.size() < receiveSize * 2500 / 4096; ++i)
    many += "M|" + std::to_string(i) + std::string(20, 'm') + "@";
  return {{"Q|A|1@Q|B|" + std::string(300, 'x'), "2@E|5@"}, {many + "Q|B|xx", "2@" + many}};
}

}  // namespace nettest

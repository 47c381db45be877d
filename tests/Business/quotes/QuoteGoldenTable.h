/*
 * Reads a tab-separated text table into rows that a test can replay through the parser. A kept
 * line is split into columns, its flags into a map, its escaped wire text into raw bytes and its
 * expectations into ordered pairs. A file that cannot be opened gives an empty result and no
 * error, so the caller has to check for that.
 */
#pragma once
// Reader of the golden vector table: name, flags, wire bytes (\xNN escapes), expected
// key=value fields ('_' stands for a blank).
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

struct GoldenRow {
  std::string name;
  std::map<std::string, std::string> flags;
  std::string wire;
  // A list rather than a map, so one row can expect the same key more than once, such as two log
  // categories.
  std::vector<std::pair<std::string, std::string>> expect;
  bool Has(const std::string& f) const { return flags.count(f) != 0; }
  std::string Flag(const std::string& f) const {
    auto it = flags.find(f);
    return it == flags.end() ? std::string() : it->second;
  }
};

inline std::vector<GoldenRow> LoadGoldenRows(const std::string& path) {
  std::vector<GoldenRow> rows;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cols;
    std::stringstream ss(line);
    std::string c;
    while (std::getline(ss, c, '\t')) cols.push_back(c);
    // The fourth column may be missing, which leaves a row with no expected fields. A line with
    // fewer than three is skipped silently.
    if (cols.size() < 3) continue;
    GoldenRow r;
    r.name = cols[0];
    std::stringstream fs(cols[1]);
    while (std::getline(fs, c, ',')) {
      if (c == "-" || c.empty()) continue;
      size_t eq = c.find('=');
      r.flags[c.substr(0, eq)] = eq == std::string::npos ? "" : c.substr(eq + 1);
    }
    const std::string& w = cols[2];
    for (size_t i = 0; i < w.size(); ++i) {
      // The four characters \x41 become the one byte 'A'; i moves on by 3 here and by 1 in the
      // loop header. An escape cut short by the end of the column is copied as it stands.
      if (w[i] == '\\' && i + 3 < w.size() + 0 && w[i + 1] == 'x') {
        r.wire += static_cast<char>(std::stoi(w.substr(i + 2, 2), nullptr, 16));
        i += 3;
      } else {
        r.wire += w[i];
      }
    }
    if (cols.size() > 3) {
      std::stringstream es(cols[3]);
      while (es >> c) {
        size_t eq = c.find('=');
        std::string v = c.substr(eq + 1);
        for (char& ch : v)
          if (ch == '_') ch = ' ';
        r.expect.emplace_back(c.substr(0, eq), v);
      }
    }
    rows.push_back(std::move(r));
  }
  return rows;
}

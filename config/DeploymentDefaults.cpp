#include "config/DeploymentDefaults.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace nbconfig {

namespace {
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string InstalledPath() {
  if (const char* env = std::getenv("NIMBREL_DEPLOYMENT_FILE"); env && *env) return env;
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return (exe.parent_path() / "nimbrel-deployment.conf").string();
}
}  // namespace

DeploymentDefaults& DeploymentDefaults::Instance() {
  static DeploymentDefaults* instance = [] {
    auto* d = new DeploymentDefaults;
    if (std::string path = InstalledPath(); !path.empty()) d->LoadFile(path);
    return d;
  }();
  return *instance;
}

size_t DeploymentDefaults::LoadText(std::string_view text) {
  values_.clear();
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string_view line = Trim(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (!line.empty() && line.front() != '#') {
      size_t eq = line.find('=');
      if (eq != std::string_view::npos && eq > 0)
        values_[std::string(Trim(line.substr(0, eq)))] = std::string(Trim(line.substr(eq + 1)));
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return values_.size();
}

bool DeploymentDefaults::LoadFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  LoadText(text.str());
  return true;
}

std::string DeploymentDefaults::Get(std::string_view name) const {
  auto it = values_.find(name);
  return it == values_.end() ? std::string() : it->second;
}

std::string DeploymentDefaults::Address(std::string_view hostName, std::string_view path) const {
  std::string out = "https://" + Get(hostName);
  size_t pos = 0;
  while (pos < path.size()) {
    size_t open = path.find('{', pos);
    if (open == std::string_view::npos) {
      out.append(path.substr(pos));
      break;
    }
    size_t close = path.find('}', open);
    if (close == std::string_view::npos) {
      out.append(path.substr(pos));
      break;
    }
    out.append(path.substr(pos, open - pos));
    std::string_view name = path.substr(open + 1, close - open - 1);
    auto it = values_.find(name);
    if (it != values_.end())
      out += it->second;
    else
      out.append(path.substr(open, close - open + 1));  // a placeholder the window fills
    pos = close + 1;
  }
  return out;
}

std::string AddressForLog(std::string_view address) {
  size_t cut = address.find_first_of("?#");
  return std::string(address.substr(0, cut));
}

}  // namespace nbconfig

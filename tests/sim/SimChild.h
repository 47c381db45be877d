#pragma once
// nimbrel-sim as a child process: its standard output read line by line (the ports it prints,
// its answers to commands), its standard input written to; stopped with SIGTERM at the end.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace simtest {

struct SimChild {
  pid_t pid = -1;
  FILE* out = nullptr;
  int in = -1;
  std::map<std::string, uint16_t> ports;  // "config", "executor", "quote", ... as printed

  // Starts the simulator with the arguments and reads its output up to "nimbrel-sim: ready".
  explicit SimChild(std::vector<const char*> args) {
    int outPipe[2], inPipe[2];
    if (::pipe(outPipe) != 0 || ::pipe(inPipe) != 0) return;
    args.insert(args.begin(), NB_SIM_BINARY);
    args.push_back(nullptr);
    pid = ::fork();
    if (pid == 0) {
      ::dup2(outPipe[1], STDOUT_FILENO);
      ::dup2(inPipe[0], STDIN_FILENO);
      for (int fd : {outPipe[0], outPipe[1], inPipe[0], inPipe[1]}) ::close(fd);
      ::execv(NB_SIM_BINARY, const_cast<char* const*>(args.data()));
      ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(inPipe[0]);
    in = inPipe[1];
    out = ::fdopen(outPipe[0], "r");
    for (std::string line; (line = Line()) != "nimbrel-sim: ready" && !line.empty();) {
      char kind[32];
      unsigned port = 0;
      if (std::sscanf(line.c_str(), "%31s %u", kind, &port) == 2) ports[kind] = static_cast<uint16_t>(port);
    }
  }
  SimChild(const SimChild&) = delete;
  SimChild& operator=(const SimChild&) = delete;
  ~SimChild() {
    if (in >= 0) ::close(in);
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      while (!Line().empty()) {
      }
      int status = 0;
      ::waitpid(pid, &status, 0);
    }
    if (out) std::fclose(out);
  }
  uint16_t Port(const std::string& kind) const {
    auto it = ports.find(kind);
    return it == ports.end() ? 0 : it->second;
  }
  // The next line of its output without the line end; empty once it has ended.
  std::string Line() {
    char line[1024];
    if (!out || !std::fgets(line, sizeof line, out)) return {};
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
  }
  // A command on its standard input; its answer is the next line starting with `answer`.
  std::string Tell(const std::string& command, const std::string& answer) {
    const std::string text = command + "\n";
    if (::write(in, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return {};
    for (std::string line; !(line = Line()).empty();)
      if (line.rfind(answer, 0) == 0) return line;
    return {};
  }
};

}  // namespace simtest

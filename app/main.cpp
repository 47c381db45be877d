// The workstation's entry point.
#include <cstdio>
#include <cstring>
#include <string>

namespace {

void PrintUsage(std::FILE* out) {
  std::fputs(
      "Usage: Nimbrel [options] [user [password]]\n"
      "  -t, -ts              run the self-test suites and exit with their result\n"
      "  -h, --help, -?       show this help\n",
      out);
}

int RunSelfTests() {
  // The self-test suites register here as they are built.
  std::puts("self tests: 0 run, 0 failed");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-h" || a == "--help" || a == "-?" || a == "/?") {
      PrintUsage(stdout);
      return 0;
    }
    if (a == "-t" || a == "-ts") return RunSelfTests();
    if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "Nimbrel: unknown option '%s'\n", a.c_str());
      PrintUsage(stderr);
      return 2;
    }
  }
  PrintUsage(stdout);
  return 0;
}

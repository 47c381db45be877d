#pragma once
// Crash reports: once installed, a fatal signal (a bad access, an illegal instruction, a
// floating-point trap, an abort) writes a text report into the crash-dump folder before the
// process ends as the signal says: the program's version, the signal, the faulting thread's
// stack, the last log lines, every other thread's stack and the loaded modules with their
// build ids. Stack frames are "#N ADDRESS MODULE+0xVADDR" lines, a caller's at its call (the
// return address less one), VADDR the address in the module file (addr2line -e MODULE VADDR).
// The handler names no frame: ResolveReports, when the program next starts or sends its
// reports, appends " in FUNCTION+0xOFFSET" and, where the file has line tables,
// " at FILE:LINE" from the module's symbol and line tables, a module whose build id still
// matches, the static functions as well as the exported ones.
//
// The handler uses only async-signal-safe calls (open, read, write, getdents, tgkill, futex and
// the stack walk warmed up at install); the modules come from /proc/self/maps and the ELF
// headers already mapped, read when the report begins. Each other thread is asked for its stack with a signal
// and answers from its own handler, one at a time, each within a time-out; an alarm ends the
// process if the whole report takes too long. The report file is made in the folder opened at
// install (a name of our own, never replacing a file), and afterwards the oldest reports of
// the program beyond the count kept are removed; no other file there is touched.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct CrashReportSetup {
  std::string folder;          // absolute; made (0700) when missing
  uint32_t keep = 10;          // reports kept, the new one included; 0 counts as 1
  std::string program = "Nimbrel";  // names the files "<program>.<UTC time>.<pid>.dmp"
  std::string version;         // shown in the report
};

class CrashReporter {
 public:
  // Arms the handlers for the process; false (nothing armed) when the folder is not absolute
  // or cannot be made or opened, or another reporter is armed. why, when given, says what
  // failed.
  static bool Install(const CrashReportSetup& setup, std::string* why = nullptr);
  static bool Installed();
  // Gives the handlers back as they were (tests).
  static void Uninstall();

  // Any thread: keeps the line among the last ones a report shows; nothing while no reporter
  // is armed. Long lines are cut.
  static void NoteLogLine(int64_t utcTicks, std::string_view log, std::string_view category, std::string_view text);

  // Whether a file name is one of the program's reports.
  static bool IsReportName(std::string_view name, std::string_view program);
  // Report names of the program in a folder, oldest first.
  static std::vector<std::string> ReportNames(const std::string& folder, const std::string& program);

  // Names the frames of the program's reports in folder that are not named yet, from the
  // symbol and line tables of the modules they ran in; a module that is gone or whose build id
  // changed since keeps its frames as they are, and the report says so. Each report is
  // replaced whole (a new file renamed over it). Any thread, never from a signal handler.
  static void ResolveReports(const std::string& folder, const std::string& program);
  // The same for one report file; false when it was not a report waiting for its names.
  static bool ResolveReport(const std::string& path);

  // The header line of a report whose frames are not named yet.
  static constexpr const char* kUnnamedLine = "Symbols: not named yet";

  // Kept lines and the time a thread has to answer.
  static constexpr int kLogLines = 64;
  static constexpr int kThreadAnswerMillis = 1000;
  static constexpr unsigned kAlarmSeconds = 20;
};

}  // namespace plat

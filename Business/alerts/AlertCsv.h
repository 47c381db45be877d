#pragma once
// The personal alerts file: one header line, then one comma-separated line per alert, every
// line ended by CR LF. Export writes the list's rows last first; import replaces the list with
// the file's alerts in file order, skipping empty, unreadable, duplicate and over-long lines,
// up to the page's alert limit.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "config/QVConfigAlerts.h"

namespace nbalerts {

// One row of the alerts page's list.
struct AlertEntry {
  nbconfig::AlertDesc desc;
  nbconfig::AlertParams params = Defaults();
  static nbconfig::AlertParams Defaults() {
    nbconfig::AlertParams p;
    p.showMessage = true;
    p.playSound = true;
    return p;
  }
};

inline constexpr std::string_view kAlertCsvHeader =
    "Symbol,Price,Volume,Exp Year,Exp Month,Exp Day,Color,Show Msg,Note,Sound,L1 Value";
// Lines longer than this are not alerts: an import skips them.
inline constexpr size_t kAlertCsvMaxLine = 3071;

std::string FormatAlertCsvLine(const AlertEntry& entry);
AlertEntry ParseAlertCsvLine(std::string_view line);

// The list operations the page's list control offers.
class AlertList {
 public:
  virtual ~AlertList() = default;
  virtual size_t RowCount() const = 0;
  virtual const AlertEntry& Row(size_t index) const = 0;
  virtual void InsertRow(const AlertEntry& entry) = 0;  // after the last row
  virtual void DeleteAllRows() = 0;
};

// Message boxes and the log line of a skipped line.
struct AlertCsvHost {
  std::function<void(const std::string&)> messageBox;
  std::function<void(const std::string&)> log;
};

// The default file name: the user's name, "Alerts", ".csv".
std::string DefaultAlertCsvName(const std::string& user);
// The file is replaced whole, never cut. False (after a log line with the reason and
// "Could not open file:" and the path) when it cannot be written.
bool ExportAlertCsv(const std::filesystem::path& path, const AlertList& list, const AlertCsvHost& host);
// An alerts file larger than this (16 MiB, thousands of lists at the longest lines) is refused.
inline constexpr size_t kAlertCsvMaxFileBytes = size_t{16} << 20;
// False (the list untouched, "Could not open file:" and the path shown, a log line with the
// reason) when the file cannot be read, is not a regular file (a FIFO, a device) or is past
// kAlertCsvMaxFileBytes; it is read whole before the list changes. Else the number of rows inserted.
// A price that is not a number, a volume past 64 bits or a line past kAlertCsvMaxLine refuses
// its line with a log line; the refused lines are shown in one message box at the end. A line break inside a field that begins with '"' (as a
// spreadsheet writes a note's) is part of the field: the record goes on with the next line.
bool ImportAlertCsv(const std::filesystem::path& path, AlertList& list, size_t limit, const AlertCsvHost& host,
                    size_t* inserted = nullptr);

}  // namespace nbalerts

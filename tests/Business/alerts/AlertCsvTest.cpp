#include "Business/alerts/AlertCsv.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <thread>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/CorpusReplay.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/MutationRun.h"

using nbconfig::AlertParams;

using nbalerts::AlertCsvHost;
using nbalerts::AlertEntry;
using nbalerts::AlertList;
using nbalerts::DefaultAlertCsvName;
using nbalerts::ExportAlertCsv;
using nbalerts::FormatAlertCsvLine;
using nbalerts::ImportAlertCsv;
using nbalerts::ParseAlertCsvLine;
using nbalerts::kAlertCsvHeader;
using nbalerts::kAlertCsvMaxLine;

namespace {

struct ListModel : AlertList {
  std::vector<AlertEntry> rows;
  size_t RowCount() const override { return rows.size(); }
  const AlertEntry& Row(size_t i) const override { return rows.at(i); }
  void InsertRow(const AlertEntry& e) override { rows.push_back(e); }
  void DeleteAllRows() override { rows.clear(); }
};

AlertEntry Entry(std::string symbol, double price, uint64_t volume, std::string note = {}) {
  AlertEntry e;
  e.desc = {std::move(symbol), price, volume, 0};
  e.params.note = std::move(note);
  return e;
}

struct CsvFile : ::testing::Test {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("nbalerts_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".csv");
  std::vector<std::string> boxes, logs;
  AlertCsvHost host{[this](const std::string& m) { boxes.push_back(m); }, [this](const std::string& m) { logs.push_back(m); }};
  void Write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  std::string Read() {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void TearDown() override { std::filesystem::remove(path); }
};

TEST(AlertCsvLine, WrittenForms) {
  AlertEntry full = Entry("A,B|C", 1.23456, 0, "a, b|c");
  full.params.expiryYear = 2030;
  full.params.expiryMonth = 7;
  full.params.expiryDay = 5;
  full.params.colorIndex = 1;
  full.params.showMessage = false;
  full.params.playSound = false;
  full.params.priceSource = 1;
  full.params.soundIndex = 3;
  const std::pair<AlertEntry, std::string> cases[] = {
      {Entry("IBM", 12.5, 0), "IBM,12.50,0,,,,Yellow,Yes,,Yes,Last,1"},
      {Entry("X", 3, 500), "X,3.00,500,,,,Yellow,Yes,,Yes,Last,1"},
      {Entry("Y", -0.5, 0), "Y,-0.50,0,,,,Yellow,Yes,,Yes,Last,1"},
      {full, "A\\2CB\\7CC,1.2346,0,2030,7,5,Pink,No,a\\2C b\\7Cc,No,Bid,3"},
  };
  for (const auto& [e, text] : cases) EXPECT_EQ(FormatAlertCsvLine(e), text);
}

TEST(AlertCsvLine, ReadForms) {
  struct Case {
    const char* line;
    std::string symbol;
    double price;
    uint64_t volume;
    AlertParams params;
  };
  const AlertParams d = AlertEntry::Defaults();
  AlertParams odd = d;
  odd.colorIndex = 1;
  odd.showMessage = false;
  odd.note = "x";
  odd.playSound = false;
  odd.priceSource = 1;
  odd.soundIndex = 3;
  AlertParams emptySound = d;
  emptySound.soundIndex = 0;
  AlertParams dated = d;
  dated.expiryYear = 2030;
  dated.expiryMonth = 7;
  dated.expiryDay = 15;
  AlertParams unicode = d;
  unicode.note = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"ABC,0,500,,,,Yellow,Yes,,Yes,Last,1", "ABC", 0, 500, d},
      {"ABC,12.5,500,,,,Yellow,Yes,,Yes,Last,1", "ABC", 12.5, 0, d},
      {"ABC,0,0,,,,Yellow,Yes,,Yes,Last,1", "", 0, 0, d},
      {"ABC,,,", "", 0, 0, d},
      {"ABC,nan,0", "", 0, 0, d},
      {"ABC,inf,0", "", 0, 0, d},
      {"ABC,-infinity,0", "", 0, 0, d},
      {"ABC,-2.5,0", "ABC", -2.5, 0, d},
      {".DKIDX,-0.25", ".DKIDX", -0.25, 0, d},
      {"ABC,1000000000,0", "ABC", 1000000000, 0, d},
      {"ABC,0,18446744073709551615", "ABC", 0, 18446744073709551615u, d},
      {"ABC,0,18446744073709551616", "", 0, 0, d},
      {"ABC,0,99999999999999999999999999", "", 0, 0, d},
      {"abc,1", "ABC", 1, 0, d},
      {"aBc,1", "aBc", 1, 0, d},
      {"abc1,1", "abc1", 1, 0, d},
      {"\"A\",\"12.5\"", "\"A\"", 12.5, 0, d},
      {"ABC,0,-5", "", 0, 0, d},
      {"ABC,12.5,0,2030,7,15", "ABC", 12.5, 0, d},
      {"ABC,12.5,0,2030,7,15,Yellow", "ABC", 12.5, 0, d},
      {"ABC,12.5,0,2030,7,15,Yellow,Yes", "ABC", 12.5, 0, dated},
      {"ABC,12.5,0,1969,0,0,Pink,No,x,No,Bid,3", "ABC", 12.5, 0, odd},
      {"ABC,12.5,0,,,,Yellow,Yes,,,Last,", "ABC", 12.5, 0, emptySound},
      {"ABC,12.5,0,,,,Yellow,Yes,\\U00110000,Yes,Last,1,extra", "ABC", 12.5, 0, unicode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    AlertEntry e = ParseAlertCsvLine(c.line);
    EXPECT_EQ(e.desc.symbol, c.symbol);
    if (c.symbol.empty()) continue;
    EXPECT_EQ(e.desc.price, c.price);
    EXPECT_EQ(e.desc.volume, c.volume);
    EXPECT_EQ(e.params, c.params);
  }
}

TEST_F(CsvFile, ExportThenImportReversesTheRows) {
  ListModel list;
  list.rows = {Entry("A", 1, 0, "note, with | marks"), Entry("B", 0, 700), Entry("C", 2.25, 0)};
  ASSERT_TRUE(ExportAlertCsv(path, list, host));
  std::string text = Read();
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), std::string(kAlertCsvHeader) + "\r\n");
  ListModel back;
  back.rows = {Entry("OLD", 1, 0)};
  size_t n = 0;
  ASSERT_TRUE(ImportAlertCsv(path, back, 100, host, &n));
  EXPECT_EQ(n, 3u);
  ASSERT_EQ(back.rows.size(), 3u);
  EXPECT_EQ(back.rows[0].desc.symbol, "C");
  EXPECT_EQ(back.rows[2].desc.symbol, "A");
  EXPECT_EQ(back.rows[2].params.note, "note, with | marks");
  EXPECT_EQ(back.rows[1].desc.volume, 700u);
  EXPECT_TRUE(boxes.empty());

  ListModel none;
  ASSERT_TRUE(ExportAlertCsv(path, none, host));
  EXPECT_EQ(Read(), std::string(kAlertCsvHeader) + "\r\n");
}

// Every note comes back from its own file as it was written, one alert for each: line breaks,
// the file's own marks, and quotes where a spreadsheet would open or close a quoted field (a
// note that opens one and the next alert's that closes it once read as one alert).
TEST_F(CsvFile, NotesRoundTripThroughExportAndImport) {
  const std::string notes[] = {
      "5\" screen",
      "\"never closed",
      "\"first line\r\nsecond \"\"part\"\"\r\nthird\"",
      "plain\r\nbreak",
      "\"",
      "\"\"",
      "ends in a quote\"",
      "a,b|c@d\\e\rf\ng",
      "\"opens, \"closes\", opens again \"",
  };
  ListModel list;
  for (size_t i = 0; i < std::size(notes); ++i) list.rows.push_back(Entry("S" + std::to_string(i), 1, 0, notes[i]));
  ASSERT_TRUE(ExportAlertCsv(path, list, host));
  ListModel back;
  ASSERT_TRUE(ImportAlertCsv(path, back, 100, host));
  ASSERT_EQ(back.rows.size(), std::size(notes)) << Read();
  for (const AlertEntry& e : back.rows) {
    const size_t i = std::stoul(e.desc.symbol.substr(1));
    ASSERT_LT(i, std::size(notes));
    EXPECT_EQ(e.params.note, notes[i]) << i;
  }
  EXPECT_TRUE(boxes.empty());
}

// A note read from a file is the note the alert keeps: bytes that are not UTF-8, which
// writing cannot keep, are not part of it.
TEST(AlertCsvLine, ANoteReadIsTheNoteWrittenBack) {
  const AlertEntry once = ParseAlertCsvLine("ABC,12.50,0,2030,7,15,Pink,No,a\xff b\xc3\\2C c,No,Bid,3");
  ASSERT_EQ(once.desc.symbol, "ABC");
  EXPECT_EQ(once.params.note, "a b, c");
  EXPECT_EQ(ParseAlertCsvLine(FormatAlertCsvLine(once)).params.note, once.params.note);
}

// A file that is no alerts file at all is refused before the page's list changes, without
// blocking on a FIFO or reading a device or a huge file whole.
TEST_F(CsvFile, AFifoADeviceOrAHugeFileIsRefusedAndTheListKept) {
  struct Case {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
      {"link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", path); }},
      {"past the bound",
       [&] {
         Write(std::string(kAlertCsvHeader) + "\r\nNEW,1,0\r\n");
         std::filesystem::resize_file(path, nbalerts::kAlertCsvMaxFileBytes + 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(path);
    c.make();
    boxes.clear();
    ListModel list;
    list.rows = {Entry("OLD", 1, 0)};
    std::promise<bool> imported;
    std::thread reader([&] { imported.set_value(ImportAlertCsv(path, list, 100, host)); });
    auto got = imported.get_future();
    if (got.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
      ADD_FAILURE() << "still reading after 60 s";
      const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);  // lets the reader go
      if (fd >= 0) ::close(fd);
    }
    reader.join();
    EXPECT_FALSE(got.get());
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.rows[0].desc.symbol, "OLD");
    EXPECT_EQ(boxes, std::vector<std::string>{"Could not open file:" + path.string()});
  }
}

TEST_F(CsvFile, ImportSkipsBadDuplicateAndOverlongLinesAndStopsAtTheLimit) {
  std::string text = "whatever header\r\n\r\nA,1,0\r\nA,1,0,,,,Yellow,Yes,other note\r\nABC,0,0\r\n";
  text += "LONG,1,0,,,,Yellow,Yes," + std::string(4000, 'n') + "\r\n";
  for (int i = 0; i < 60; ++i) text += "S" + std::to_string(i) + ",1\r\n";
  Write(text);
  for (auto [limit, expected] : {std::pair<size_t, size_t>{50, 50}, {61, 61}, {100, 61}, {0, 1}}) {
    SCOPED_TRACE(limit);
    boxes.clear();
    logs.clear();
    ListModel list;
    size_t n = 0;
    ASSERT_TRUE(ImportAlertCsv(path, list, limit, host, &n));
    EXPECT_EQ(n, expected);
    EXPECT_EQ(list.rows.front().desc.symbol, "A");
    std::vector<std::string> shown;
    if (expected == limit || limit == 0) shown.push_back("Maximum number of Alert entries reached.");
    // The long line (line 6) comes before the limit unless the limit is 0; it is reported last.
    if (limit != 0)
      shown.push_back("Alerts not imported:\nline 6 longer than " + std::to_string(kAlertCsvMaxLine) +
                      " characters skipped");
    EXPECT_EQ(boxes, shown);
    if (limit >= 61) {
      ASSERT_EQ(logs.size(), 1u) << "the long line is skipped with one log line";
      EXPECT_NE(logs[0].find("line 6"), std::string::npos);
      EXPECT_EQ(list.rows.back().desc.symbol, "S59") << "reading goes on after it";
    }
  }
}

// A line whose price is not a number or whose volume does not fit is left out: logged with its
// line and shown to the trader once the file is read; the lines after it are read.
TEST_F(CsvFile, ImportReportsTheLinesItLeavesOut) {
  Write("header\r\nNAN1,nan\r\nNEG,-1\r\nBIG,0,99999999999999999999999\r\nGOOD,2.5\r\n");
  ListModel list;
  size_t n = 0;
  ASSERT_TRUE(ImportAlertCsv(path, list, 10, host, &n));
  EXPECT_EQ(n, 2u);
  ASSERT_EQ(list.rows.size(), 2u);
  EXPECT_EQ(list.rows[0].desc.symbol, "NEG");
  EXPECT_EQ(list.rows[1].desc.symbol, "GOOD");
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_NE(logs[0].find("line 2 refused"), std::string::npos) << logs[0];
  EXPECT_NE(logs[1].find("line 4 refused"), std::string::npos) << logs[1];
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind("Alerts not imported:", 0), 0u) << boxes[0];
  EXPECT_NE(boxes[0].find("line 2 refused"), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[0].find("line 4 refused"), std::string::npos) << boxes[0];
}

// Any non-zero price is an alert's: an index alert below zero and a large price come back
// from their own export.
TEST_F(CsvFile, NegativeAndLargePricesSurviveExportAndImport) {
  ListModel list;
  list.rows = {Entry(".DKIDX", -12.5, 0), Entry("PAST", 1000000000, 0), Entry("TOP", 999999999.9999, 0)};
  ASSERT_TRUE(ExportAlertCsv(path, list, host));
  EXPECT_NE(Read().find(".DKIDX,-12.50,0"), std::string::npos) << Read();
  ListModel back;
  ASSERT_TRUE(ImportAlertCsv(path, back, 10, host));
  ASSERT_EQ(back.rows.size(), 3u);
  EXPECT_EQ(back.rows[2].desc.symbol, ".DKIDX");
  EXPECT_EQ(back.rows[2].desc.price, -12.5);
  EXPECT_EQ(back.rows[1].desc.price, 1000000000);
  EXPECT_TRUE(logs.empty());
  EXPECT_TRUE(boxes.empty());
}

// A spreadsheet writes a note's line break inside quotes: the note comes back whole and the
// alerts after it are read. A quote inside a field, or one that never closes, joins nothing.
TEST_F(CsvFile, AQuotedLineBreakStaysInItsNote) {
  Write("header\r\n"
        "ONE,1,0,,,,Yellow,Yes,\"first line\r\nsecond \"\"part\"\"\r\nthird\",No,Bid,3\r\n"
        "TWO,2,0,,,,Yellow,Yes,5\" screen,Yes,Last,1\r\n"
        "THREE,3\r\n"
        "FOUR,4,0,,,,Yellow,Yes,\"never closed,Yes,Last,1\r\n"
        "FIVE,5\r\n");
  ListModel list;
  ASSERT_TRUE(ImportAlertCsv(path, list, 10, host));
  std::vector<std::string> symbols;
  for (const AlertEntry& e : list.rows) symbols.push_back(e.desc.symbol);
  EXPECT_EQ(symbols, (std::vector<std::string>{"ONE", "TWO", "THREE", "FOUR", "FIVE"}));
  ASSERT_EQ(list.rows.size(), 5u);
  EXPECT_EQ(list.rows[0].params.note, "\"first line\r\nsecond \"\"part\"\"\r\nthird\"");
  EXPECT_FALSE(list.rows[0].params.playSound);
  EXPECT_EQ(list.rows[0].params.soundIndex, 3);
  EXPECT_EQ(list.rows[1].params.note, "5\" screen");
  EXPECT_EQ(list.rows[3].params.note, "\"never closed");
  // Written again, the note's line breaks are escaped: the file keeps one line per alert.
  ASSERT_TRUE(ExportAlertCsv(path, list, host));
  const std::string text = Read();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6) << text;
}

// An export on a full disk reports failure and leaves the earlier file whole.
TEST_F(CsvFile, AFailedExportKeepsTheEarlierFile) {
  ListModel list;
  list.rows = {Entry("A", 1, 0)};
  ASSERT_TRUE(ExportAlertCsv(path, list, host));
  const std::string before = Read();
  for (int i = 0; i < 200; ++i) list.rows.push_back(Entry("S" + std::to_string(i), 1, 0, std::string(50, 'n')));
  {
    FileSizeLimit full(4096);
    EXPECT_FALSE(ExportAlertCsv(path, list, host));
  }
  EXPECT_EQ(Read(), before);
  EXPECT_EQ(boxes, (std::vector<std::string>{"Could not open file:" + path.string()}));
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find("Alerts export"), std::string::npos);
}

TEST_F(CsvFile, UnopenableFilesLeaveTheListAlone) {
  ListModel list;
  list.rows = {Entry("KEEP", 1, 0)};
  const std::filesystem::path missing = path.parent_path() / "no_such_dir_nb" / "x.csv";
  EXPECT_FALSE(ImportAlertCsv(missing, list, 10, host));
  EXPECT_FALSE(ExportAlertCsv(missing, list, host));
  EXPECT_EQ(boxes, (std::vector<std::string>{"Could not open file:" + missing.string(), "Could not open file:" + missing.string()}));
  EXPECT_EQ(list.rows.size(), 1u);
  EXPECT_EQ(DefaultAlertCsvName("trader"), "traderAlerts.csv");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

TEST(AlertCsvLine, FuzzCorpusReplays) {
  nbtest::ReplayCorpus(NB_ALERT_CSV_CORPUS, [](const uint8_t* d, size_t n) { LLVMFuzzerTestOneInput(d, n); });
  AlertEntry big = ParseAlertCsvLine("A,1,0,99999,300,0,Yellow,Yes");
  EXPECT_EQ(big.params.expiryYear, 32767);
  EXPECT_EQ(big.params.expiryMonth, 255);
  EXPECT_EQ(big.params.expiryDay, 1);
}

// Bounded mutations of the line corpus, and of whole files through the import (quoted line
// breaks joined, the limit kept). A line that reads as an alert is written and read back as
// the same alert, every field of it (the price to the four decimals written).
TEST(AlertCsvLine, MutatedCorpusRunsClean) {
  nbtest::RunMutations("alert-line", NB_ALERT_CSV_CORPUS, 20000, 151, [](const uint8_t* d, size_t n) {
    LLVMFuzzerTestOneInput(d, n);
    const AlertEntry once = ParseAlertCsvLine(std::string_view(reinterpret_cast<const char*>(d), n));
    if (once.desc.symbol.empty()) return;
    const std::string written = FormatAlertCsvLine(once);
    const AlertEntry twice = ParseAlertCsvLine(written);
    EXPECT_EQ(twice.desc.symbol, once.desc.symbol) << written;
    EXPECT_EQ(twice.desc.volume, once.desc.volume) << written;
    EXPECT_NEAR(twice.desc.price, once.desc.price, 0.00005) << written;  // the four decimals written
    EXPECT_TRUE(twice.params == once.params) << written;
  });
}

// The alerts a file holds, read record by record with the line reader: after the header, each
// non-empty line is a record, with the lines after it while a field that begins with '"' stays
// open (when it closes within the longest line; else the line stands alone). A record past
// the longest line, one that reads as no alert and a repeat are left out; `limit` at most.
std::vector<AlertEntry> AlertsOfFile(std::string_view text, size_t limit) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    std::string line(text.substr(at, end - at));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    at = end + 1;
  }
  // Whether a quoted field is open at the end of `s`, given whether one was at its start.
  auto open = [](std::string_view s, bool inside) {
    bool fieldStart = !inside;
    for (size_t i = 0; i < s.size(); ++i) {
      if (inside) {
        if (s[i] == '"') {
          if (i + 1 < s.size() && s[i + 1] == '"')
            ++i;
          else
            inside = false;
        }
        continue;
      }
      if (s[i] == '"' && fieldStart) inside = true;
      fieldStart = s[i] == ',';
    }
    return inside;
  };
  std::vector<AlertEntry> alerts;
  for (size_t i = 1; i < lines.size() && alerts.size() < limit; ++i) {
    std::string record = lines[i];
    if (record.empty()) continue;
    if (open(record, false)) {
      std::string joined = record;
      bool inside = true;
      size_t j = i;
      while (inside && joined.size() <= kAlertCsvMaxLine && j + 1 < lines.size()) {
        inside = open(lines[++j], true);
        joined += "\r\n" + lines[j];
      }
      if (!inside && joined.size() <= kAlertCsvMaxLine) {
        record = std::move(joined);
        i = j;
      }
    }
    if (record.size() > kAlertCsvMaxLine) continue;
    AlertEntry e = ParseAlertCsvLine(record);
    if (e.desc.symbol.empty()) continue;
    e.desc.direction = 0;
    if (std::none_of(alerts.begin(), alerts.end(), [&](const AlertEntry& a) { return a.desc == e.desc; }))
      alerts.push_back(std::move(e));
  }
  return alerts;
}

// Every alert the file holds is imported, field for field, in file order, and nothing else.
TEST_F(CsvFile, MutatedFilesImportEveryAlertTheyHold) {
  nbtest::RunMutations("alert-file", NB_ALERT_FILE_CORPUS, 800, 151, [&](const uint8_t* d, size_t n) {
    const std::string text(reinterpret_cast<const char*>(d), n);
    Write(text);
    ListModel list;
    ASSERT_TRUE(ImportAlertCsv(path, list, 3, host));
    const std::vector<AlertEntry> expected = AlertsOfFile(text, 3);
    ASSERT_EQ(list.rows.size(), expected.size()) << text;
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_TRUE(list.rows[i].desc == expected[i].desc) << i << ": " << list.rows[i].desc.symbol << "\n" << text;
      EXPECT_TRUE(list.rows[i].params == expected[i].params) << i << ": " << list.rows[i].desc.symbol << "\n" << text;
    }
  });
}

}  // namespace

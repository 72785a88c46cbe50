// End-to-end tests of --json: each case runs the built vormix on a tape
// written here twice, once with its text report and once with --json, in
// working directories of their own. Every line of the JSON is parsed with
// nlohmann-json, and the objects, turned back into the lines the text
// report prints, must give the text run's output byte for byte; the exit
// status, the files restored and the data of pfcat must be the same.

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "nlohmann/json.hpp"
#include "pfdump/disk_names.h"
#include "platform/system.h"
#include "tests/labelled_tape.h"
#include "tests/run_vormix.h"
#include "tools/tape_writer.h"

namespace vormix {
namespace {

using Json = nlohmann::json;

// The bytes of a JSON string: vormix writes each byte as the character of
// its value, U+0000 to U+00FF.
std::string BytesOf(const Json& value) {
  const std::string utf8 = value.get<std::string>();
  std::string bytes;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      bytes.push_back(static_cast<char>(lead));
      continue;
    }
    EXPECT_TRUE(lead == 0xC2 || lead == 0xC3) << "a character above U+00FF";
    const auto next = static_cast<unsigned char>(utf8[++i]);
    bytes.push_back(static_cast<char>(((lead & 0x1F) << 6) | (next & 0x3F)));
  }
  return bytes;
}

// Each line of stream parsed: one JSON object a line, of printable ASCII,
// the stream ending with a line feed.
std::vector<Json> ParseLines(const std::string& stream) {
  std::vector<Json> objects;
  size_t start = 0;
  while (start < stream.size()) {
    const size_t end = stream.find('\n', start);
    EXPECT_NE(end, std::string::npos) << "the last line has no line feed";
    if (end == std::string::npos) break;
    const std::string line = stream.substr(start, end - start);
    for (const char c : line) {
      EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "byte " << int{c} << ": " << line;
    }
    const Json object = Json::parse(line, nullptr, false);
    EXPECT_TRUE(object.is_object()) << line;
    if (object.is_object()) objects.push_back(object);
    start = end + 1;
  }
  return objects;
}

// The lines of text that are the reader's own messages, which beside a
// JSON report go to standard error, into *reader, the others into *rest.
void SplitReaderMessages(const std::string& text, std::string* reader,
                         std::string* rest) {
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    const size_t next = end == std::string::npos ? text.size() : end + 1;
    const std::string line = text.substr(start, next - start);
    const bool fromReader = line.rfind("*** Error: header len=", 0) == 0 ||
                            line.rfind("*** Warning: record ", 0) == 0;
    (fromReader ? *reader : *rest) += line;
    start = next;
  }
}

std::string Padded(const std::string& name) {
  return name + std::string(name.size() < 40 ? 40 - name.size() : 0, ' ');
}

// The disk name of a permanent-file name before the duplicate-name rule.
std::string PlainDiskName(std::string name) {
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  return name;
}

// The set that a file object's charset names, "words" for null. Without
// -t (namesCharset false) it is always null.
std::string CharsetOf(const Json& file, bool namesCharset) {
  EXPECT_TRUE(namesCharset || file["charset"].is_null()) << file;
  return file["charset"].is_null() ? "words"
                                   : file["charset"].get<std::string>();
}

// The lines of pflist for a file object; with namesCharset (-t given),
// each file's set after its words.
std::string ListLine(const Json& file, bool namesCharset) {
  std::string line =
      Padded(BytesOf(file["name"])) + " " + BytesOf(file["date"]);
  const std::string charset = CharsetOf(file, namesCharset);
  if (file["words"].is_null()) return line + "\n";
  char words[32];
  std::snprintf(words, sizeof words, " %10lld words",
                file["words"].get<long long>());
  line += words;
  if (namesCharset) line += ", " + charset;
  if (!file["eoi"].get<bool>()) line += " (no EOI flag)";
  if (file["bad_records"].get<bool>()) line += " (bad records)";
  return line + "\n";
}

// The lines of pfload (restores) or pfcat for a file object; with
// namesCharset (-t given), each file's set in its Copying line.
std::string CopyLines(const Json& file, bool restores, bool namesCharset) {
  const std::string name = BytesOf(file["name"]);
  const std::string charset = CharsetOf(file, namesCharset);
  std::string lines = "Copying " + name;
  if (namesCharset) {
    lines += charset == "words" ? " as words" : " as " + charset + " text";
  }
  lines += "\n";
  const std::string diskName = BytesOf(file["disk_name"]);
  // Windows' rules change some names (pfdump/disk_names.h).
  const std::string restoredName =
      RestoredDiskName(name.c_str(), kWindowsFileNames);
  if (restores && restoredName != PlainDiskName(name)) {
    lines += "*** Renamed: " + name + " restored as " + restoredName + "\n";
  }
  if (restores) {
    for (const Json& refused : file["refused"]) {
      lines += "*** Error: " + BytesOf(refused) + "\n";
    }
  }
  if (restores && diskName != restoredName) {
    lines += "*** Duplicate name: restored as " + diskName + "\n";
  }
  std::string error;
  if (restores && !file["error"].is_null()) error = BytesOf(file["error"]);
  const bool createFailed = error.rfind("cannot create ", 0) == 0;
  if (createFailed) lines += "*** Error: " + error + "\n";
  if (file["eoi"].get<bool>()) lines += "EOI flag encountered.\n";
  if (!error.empty() && !createFailed) lines += "*** Error: " + error + "\n";
  return lines;
}

// The text report that the objects of a run of action stand for: its
// lines, with those of the messages that share pfcat's standard error,
// then the stop line of standard error, if any, in *stopLine. namesCharset:
// the run was given -t.
std::string TextOf(const std::vector<Json>& objects, const std::string& action,
                   const std::string& path, const std::string& container,
                   std::string* stopLine, bool namesCharset = false) {
  std::string text;
  for (const Json& object : objects) {
    const std::string type = object["type"].get<std::string>();
    if (type == "tape") {
      EXPECT_EQ(BytesOf(object["path"]), path);
      EXPECT_EQ(object["container"], container);
      EXPECT_TRUE(object["compression"].is_null());
      text += (action == "pflist" ? "Dump of VRN " : "Loading from VRN ") +
              BytesOf(object["vrn"]) + ", created " +
              BytesOf(object["created"]) + "\n";
    } else if (type == "file") {
      text += action == "pflist"
                  ? ListLine(object, namesCharset)
                  : CopyLines(object, action == "pfload", namesCharset);
    } else if (type == "message") {
      text += BytesOf(object["text"]) + "\n";
    } else if (type == "end" && !object["stop"].is_null()) {
      *stopLine = "vormix: " + path + ": reading stopped at " +
                  BytesOf(object["stop"]) + "\n";
    }
  }
  return text;
}

// Every file in dir with its content.
std::map<std::string, std::string> FilesIn(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const std::string& name : ListDir(dir)) {
    files[name] = ReadFile(dir + "/" + name);
  }
  return files;
}

// The files of objects that are not whole: walked to no EOI flag, or, in
// pfload and pfcat, holding a record marked bad or not written whole.
int64_t IncompleteFiles(const std::vector<Json>& objects,
                        const std::string& action) {
  int64_t incomplete = 0;
  for (const Json& object : objects) {
    if (object["type"] != "file" || object["eoi"].is_null()) continue;
    const bool failed =
        action != "pflist" &&
        (object["bad_records"].get<bool>() ||
         (object.contains("written") && !object["written"].get<bool>()));
    incomplete += failed || !object["eoi"].get<bool>();
  }
  return incomplete;
}

struct JsonCase {
  std::string label;
  TapeWriter tape;
  std::vector<std::string> args;      // the action and its options
  std::vector<std::string> existing;  // files in the working directory
};

void PrintTo(const JsonCase& c, std::ostream* os) { *os << c.label; }

class JsonTest : public testing::TestWithParam<JsonCase> {
 protected:
  // Runs the case in a working directory of its own, named dir.
  RunResult Run(const std::string& dir, bool json) {
    const JsonCase& c = GetParam();
    const std::string work = root_.File(dir);
    MakeDir(work);
    for (const std::string& name : c.existing) {
      MakeDir(work + "/" + name);
    }
    std::vector<std::string> args = c.args;
    args.push_back(path());
    if (json) args.push_back("--json");
    RunOptions options;
    options.cwd = work;
    return RunVormix(args, options);
  }

  std::string path() const { return root_.File("tape.tap"); }

  ScratchDir root_;
};

TEST_P(JsonTest, ObjectsGiveTheTextOfTheSameRun) {
  const JsonCase& c = GetParam();
  ASSERT_TRUE(c.tape.WriteTo(path()));
  const std::string action = c.args[1];
  const RunResult text = Run("text", false);
  const RunResult json = Run("json", true);

  // pfcat keeps standard output for the data, and writes its report on
  // standard error.
  const bool onStderr = action == "pfcat";
  const std::string& report = onStderr ? json.err : json.out;
  const std::string& textReport = onStderr ? text.err : text.out;
  const std::vector<Json> objects = ParseLines(report);
  ASSERT_FALSE(objects.empty());

  // The tape first when its labels were read, a file object for each file,
  // and the end last; pfcat's messages may stand between them.
  int64_t files = 0;
  bool tape = false;
  for (size_t i = 0; i < objects.size(); ++i) {
    const std::string type = objects[i]["type"].get<std::string>();
    EXPECT_TRUE(type != "message" || onStderr) << report;
    EXPECT_EQ(type == "end", i + 1 == objects.size()) << report;
    if (type == "tape") {
      EXPECT_FALSE(tape) << report;
      EXPECT_EQ(files, 0) << report;
      tape = true;
    }
    if (type == "file") {
      EXPECT_TRUE(tape) << report;
    }
    files += type == "file";
  }
  const Json& end = objects.back();
  EXPECT_EQ(end["files"], files);
  EXPECT_EQ(end["incomplete"], IncompleteFiles(objects, action)) << report;
  EXPECT_EQ(end["status"], json.status);
  EXPECT_EQ(end["stopped_early"], !end["stop"].is_null());

  // The container read: tap, unless -f names another.
  const auto f = std::find(c.args.begin(), c.args.end(), "-f");
  const std::string container = f != c.args.end() ? *(f + 1) : "tap";
  const bool namesCharset =
      std::find(c.args.begin(), c.args.end(), "-t") != c.args.end();
  std::string stopLine;
  if (onStderr) {
    // The stop line of the text run follows its report on standard error.
    const std::string lines =
        TextOf(objects, action, path(), container, &stopLine, namesCharset);
    EXPECT_EQ(lines + stopLine, textReport);
    EXPECT_TRUE(json.out == text.out) << "pfcat's data differ";
  } else {
    // The reader's messages go to standard error, where the warnings stay;
    // the stop line is the end's.
    std::string readerLines;
    std::string textLines;
    SplitReaderMessages(textReport, &readerLines, &textLines);
    EXPECT_EQ(
        TextOf(objects, action, path(), container, &stopLine, namesCharset),
        textLines);
    std::string jsonReaderLines;
    std::string warnings;
    SplitReaderMessages(json.err, &jsonReaderLines, &warnings);
    EXPECT_EQ(jsonReaderLines, readerLines);
    EXPECT_EQ(warnings + stopLine, text.err);
  }
  EXPECT_EQ(json.status, text.status);

  const std::map<std::string, std::string> restored =
      FilesIn(root_.File("json"));
  EXPECT_EQ(restored, FilesIn(root_.File("text")));
  if (action != "pfload") return;
  for (const Json& object : objects) {
    if (object["type"] != "file" || !object["written"].get<bool>()) continue;
    const std::string diskName = BytesOf(object["disk_name"]);
    ASSERT_EQ(restored.count(diskName), 1u) << diskName;
    EXPECT_EQ(object["bytes"], restored.at(diskName).size());
    EXPECT_TRUE(object["error"].is_null());
  }
}

// The labels of a tape that is no dump tape: record 1 holds every kind of
// byte where the VRN stands.
TapeWriter HostileLabels() {
  Bytes volume(80, ' ');
  const Bytes vrn = {0x89, 0xFF, 0x7F, 0x01, '"', '\\'};
  std::copy(vrn.begin(), vrn.end(), volume.begin() + 4);
  TapeWriter tape;
  tape.Record(volume).Record(Bytes(80, 0x1B)).Record(Bytes(80, 0xC3));
  tape.Record(Bytes(80, 0));
  return tape;
}

const Words kA = RandomWords(3, 1);
const Words kB = RandomWords(700, 2);
const Words kC = RandomWords(1, 3);

TapeWriter SeveralFiles() {
  return Labelled()
      .PermanentFile("HELLO", "86120", kA)
      .PermanentFile("BIG FILE", "00060", kB, 100)
      .PermanentFile("", "84366", {})
      .PermanentFile("HELLO", "86121", kC)
      .PermanentFile("A/B", "99366", kA)
      .PermanentFile("HELLO", "86122", kB);
}

// Files of text in three sets, and words.
TapeWriter TextFiles() {
  return Labelled()
      .PermanentFile("PROGRAM", "86120", TextLineWords({"PROGRAM P", "END"}))
      .PermanentFile("Mixed", "86121", TextLineWords({"Mixed case", "text"}))
      .PermanentFile("ASCII", "86122", TwelveBitLineWords({"ASCII text"}))
      .PermanentFile("WORDS", "86123", RandomWords(200, 1));
}

// A file whose chain the image cuts short, after a whole one.
TapeWriter CutShort() {
  TapeWriter tape = Labelled().PermanentFile("WHOLE", "86001", kA);
  tape.WordRecord(CatalogEntry("CUT", "86002"));
  tape.Header(400).Raw(Bytes(100, 1));
  return tape;
}

// Names that need escapes: a quote, a backslash and a carriage return
// (display code 74).
TapeWriter QuotedNames() {
  Words entry = CatalogEntry("", "86001");
  entry[10] = DisplayWord("Q\"B\\");
  entry[11] = Word60{074} << 54;
  return Labelled()
      .WordRecord(entry)
      .WordRecord({ControlWord(0, 1), 5})
      .WordRecord({ControlWord(3, 0)});
}

// A padded tape whose second file's catalog entry the drive marked bad.
TapeWriter MarkedBad() {
  TapeWriter tape;
  tape.PadOddRecords().DumpLabels("VOL001", "86123");
  tape.PermanentFile("GOOD", "86001", kA);
  tape.ClassRecord(8, WordsToBytes(CatalogEntry("BAD", "86002")), true);
  tape.WordRecord({ControlWord(0, 1), 5}).WordRecord({ControlWord(3, 0)});
  return tape;
}

// A record whose trailer differs from its header, between two files.
TapeWriter TrailerMismatch() {
  TapeWriter tape = Labelled().PermanentFile("FIRST", "86001", kA);
  tape.RecordWithTrailer(Bytes(16, 0), 99);
  return tape.PermanentFile("SECOND", "86002", kC);
}

std::vector<JsonCase> Cases() {
  std::vector<JsonCase> cases;
  for (const std::string action : {"pflist", "pfload", "pfcat"}) {
    cases.push_back({action + "EveryFile", SeveralFiles(), {"-a", action}, {}});
    cases.push_back(
        {action + "Masked", SeveralFiles(), {"-a", action, "-m", "h*"}, {}});
    cases.push_back({action + "CutShort", CutShort(), {"-a", action}, {}});
    cases.push_back(
        {action + "QuotedNames", QuotedNames(), {"-a", action}, {}});
    cases.push_back(
        {action + "HostileLabels", HostileLabels(), {"-a", action}, {}});
    cases.push_back({action + "EmptyImage", TapeWriter(), {"-a", action}, {}});
    cases.push_back({action + "MaskMatchingNothing",
                     SeveralFiles(),
                     {"-a", action, "-m", "NONE"},
                     {}});
  }
  TapeWriter tpc(Container::kTpc);
  tpc.DumpLabels("VOL001", "86123").PermanentFile("HELLO", "86120", kA);
  cases.push_back({"pfloadTpc", tpc, {"-a", "pfload", "-f", "tpc"}, {}});
  cases.push_back(
      {"pflistVerified", SeveralFiles(), {"-a", "pflist", "-v"}, {}});
  cases.push_back(
      {"pflistVerifiedCutShort", CutShort(), {"-a", "pflist", "-v"}, {}});
  cases.push_back(
      {"pfloadAsText", SeveralFiles(), {"-a", "pfload", "-t", "display"}, {}});
  cases.push_back(
      {"pfcatAsText", SeveralFiles(), {"-a", "pfcat", "-t", "6/12"}, {}});
  // -t auto: each file's own set, or words.
  for (const std::string action : {"pflist", "pfload", "pfcat"}) {
    std::vector<std::string> args = {"-a", action, "-t", "auto"};
    if (action == "pflist") args.push_back("-v");
    cases.push_back({action + "AutoText", TextFiles(), args, {}});
  }
  cases.push_back({"pflistVerifiedAsText",
                   SeveralFiles(),
                   {"-a", "pflist", "-v", "-t", "8/12"},
                   {}});
  // The reader's warning shares pfcat's standard error with the report;
  // beside the others it goes to standard error.
  cases.push_back({"pfcatMarkedBad", MarkedBad(), {"-a", "pfcat", "-p"}, {}});
  cases.push_back({"pfloadMarkedBad", MarkedBad(), {"-a", "pfload", "-p"}, {}});
  cases.push_back({"pflistVerifiedMarkedBad",
                   MarkedBad(),
                   {"-a", "pflist", "-v", "-p"},
                   {}});
  cases.push_back(
      {"pflistTrailerMismatch", TrailerMismatch(), {"-a", "pflist"}, {}});
  cases.push_back(
      {"pfcatTrailerMismatch", TrailerMismatch(), {"-a", "pfcat"}, {}});
  // A directory at a file's name: it cannot be created, and the run's exit
  // status says so.
  cases.push_back({"pfloadCannotCreate",
                   SeveralFiles(),
                   {"-a", "pfload"},
                   {"BIG FILE", "HELLO.1"}});
  cases.push_back(
      {"pfloadKeeps", SeveralFiles(), {"-a", "pfload", "-k"}, {"HELLO"}});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Tapes, JsonTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<JsonCase>& info) {
                           return info.param.label;
                         });

// pfcat's data to a full disk (/dev/full): the text run says so in its last
// line on standard error, the JSON run in its last object, and both end
// with exit status 3.
TEST(JsonOutputFailureTest, PfcatsEndSaysTheDataCouldNotBeWritten) {
  ScratchDir dir;
  ASSERT_TRUE(SeveralFiles().WriteTo(dir.File("tape.tap")));
  RunOptions options;
  options.stdout_path = "/dev/full";
  std::vector<std::string> args = {"-a", "pfcat", dir.File("tape.tap")};
  const RunResult text = RunVormix(args, options);
  args.push_back("--json");
  const RunResult json = RunVormix(args, options);

  const std::string failure = "cannot write standard output: error 28";
  const std::string line = "vormix: " + failure + "\n";
  ASSERT_GE(text.err.size(), line.size());
  EXPECT_EQ(text.err.substr(text.err.size() - line.size()), line);
  EXPECT_EQ(text.status, 3);

  const std::vector<Json> objects = ParseLines(json.err);
  ASSERT_FALSE(objects.empty());
  std::string stopLine;
  EXPECT_EQ(
      TextOf(objects, "pfcat", dir.File("tape.tap"), "tap", &stopLine) + line,
      text.err);
  const Json& end = objects.back();
  EXPECT_EQ(end["type"], "end");
  EXPECT_EQ(end["error"], failure);
  EXPECT_EQ(end["status"], 3);
  EXPECT_EQ(json.status, 3);
}

// A restored file that a file-size limit cuts short: its bytes are those
// that reached the disk, not those of the permanent file.
TEST(JsonOutputFailureTest, PfloadsBytesAreThoseWritten) {
  if (kOnWindows) GTEST_SKIP() << "Windows has no file-size limit";
  ScratchDir dir;
  ASSERT_TRUE(SeveralFiles().WriteTo(dir.File("tape.tap")));
  RunOptions options;
  options.cwd = dir.path();
  options.file_size_limit = 2048;
  const RunResult json = RunVormix(
      {"-a", "pfload", "-m", "BIG FILE", "--json", dir.File("tape.tap")},
      options);
  const std::vector<Json> objects = ParseLines(json.out);
  ASSERT_EQ(objects.size(), 3u) << json.out;
  const Json& file = objects[1];
  EXPECT_EQ(file["error"], "cannot write BIG FILE: error 27");
  EXPECT_EQ(file["bytes"], 2048);
  EXPECT_EQ(ReadFile(dir.File("BIG FILE")).size(), 2048u);
  EXPECT_EQ(file["words"], kB.size());
  EXPECT_EQ(json.status, 3);
}

// An image or a directory that cannot be opened: the one object is the
// end, with the text report's message as its error.
TEST(JsonCannotOpenTest, EndsWithTheMessage) {
  ScratchDir dir;
  ASSERT_TRUE(Labelled().WriteTo(dir.File("tape.tap")));
  const std::string missing = dir.File("missing");
  const struct {
    std::vector<std::string> args;
    bool onStderr;
    std::string path;
  } kRuns[] = {
      {{"-a", "pflist", missing}, false, missing},
      {{"-a", "pfcat", missing}, true, missing},
      {{"-a", "pfload", "-C", missing, dir.File("tape.tap")}, false, missing},
  };
  for (const auto& run : kRuns) {
    std::vector<std::string> args = run.args;
    const RunResult text = RunVormix(args);
    args.push_back("--json");
    const RunResult json = RunVormix(args);
    const std::vector<Json> objects =
        ParseLines(run.onStderr ? json.err : json.out);
    ASSERT_EQ(objects.size(), 1u) << json.out << json.err;
    EXPECT_EQ(objects[0]["type"], "end");
    EXPECT_EQ(BytesOf(objects[0]["error"]) + "\n",
              run.onStderr ? text.err : text.out);
    EXPECT_EQ(objects[0]["status"], 2);
    EXPECT_EQ(json.status, 2);
    EXPECT_EQ(text.status, 2);
  }
}

// ------------------------------------------------------------------ scan

std::string Format(const char* format, ...)
    __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

long long Int(const Json& value) { return value.get<long long>(); }

// The label line of a label object, and the line after it when its block
// count is not the file's.
std::string LabelLines(const Json& label) {
  const std::string name = BytesOf(label["label"]);
  const long long at = Int(label["offset"]);
  if (name == "VOL1") {
    return Format("Label VOL1 at byte %lld: volume %s, owner %s\n", at,
                  BytesOf(label["volume"]).c_str(),
                  BytesOf(label["owner"]).c_str());
  }
  if (name == "HDR1") {
    return Format(
        "Label HDR1 at byte %lld: file %s, set %s, section %s, sequence %s, "
        "created %s\n",
        at, BytesOf(label["file"]).c_str(), BytesOf(label["set"]).c_str(),
        BytesOf(label["section"]).c_str(), BytesOf(label["sequence"]).c_str(),
        BytesOf(label["created"]).c_str());
  }
  if (!label.contains("blocks")) {
    return Format("Label %s at byte %lld\n", name.c_str(), at);
  }
  const std::string blocks = BytesOf(label["blocks"]);
  std::string lines =
      Format("Label %s at byte %lld: file %s, %s blocks\n", name.c_str(), at,
             BytesOf(label["file"]).c_str(), blocks.c_str());
  if (label.contains("file_records") &&
      std::stoll(blocks) != Int(label["file_records"])) {
    lines += Format(
        "*** Label %s at byte %lld counts %s blocks; the file holds %lld "
        "records\n",
        name.c_str(), at, blocks.c_str(), Int(label["file_records"]));
  }
  return lines;
}

// The line of scan that an object stands for; the end's summary line.
std::string ScanLine(const Json& object) {
  const std::string type = object["type"].get<std::string>();
  if (type == "file") {
    EXPECT_EQ(Int(object["last_record"]),
              Int(object["first_record"]) + Int(object["records"]) - 1);
    return Format(
        "File %lld at byte %lld: records %lld to %lld (%lld), lengths %lld "
        "to %lld\n",
        Int(object["file"]), Int(object["offset"]), Int(object["first_record"]),
        Int(object["last_record"]), Int(object["records"]),
        Int(object["shortest"]), Int(object["longest"]));
  }
  if (type == "mark") {
    return Format("Tape mark at byte %lld: record %lld\n",
                  Int(object["offset"]), Int(object["record"]));
  }
  if (type == "marker") {
    const std::string marker = object["marker"].get<std::string>();
    const long long at = Int(object["offset"]);
    if (marker == "erase gap") return Format("Erase gap at byte %lld\n", at);
    if (marker == "end of medium") {
      return Format("End of medium at byte %lld\n", at);
    }
    EXPECT_EQ(marker, "private marker");
    return Format("Private marker %08llX at byte %lld\n", Int(object["word"]),
                  at);
  }
  if (type == "private") {
    return Format("Private record of class %llX, %lld bytes, at byte %lld\n",
                  Int(object["class"]), Int(object["bytes"]),
                  Int(object["offset"]));
  }
  if (type == "damage")
    return "Damaged entry at " + BytesOf(object["at"]) + "\n";
  if (type == "skip") {
    return Format("*** Skipped %lld bytes at byte %lld\n", Int(object["bytes"]),
                  Int(object["offset"]));
  }
  if (type == "label") return LabelLines(object);
  if (type == "parity") {
    return Format("*** Record %lld at byte %lld has %lld parity errors\n",
                  Int(object["record"]), Int(object["offset"]),
                  Int(object["errors"]));
  }
  EXPECT_EQ(type, "end");
  return Format(
      "Image: %lld bytes; records: %lld, tape marks: %lld, damaged: %lld, "
      "marked bad: %lld; odd lengths: %lld with a pad byte, %lld without\n",
      Int(object["bytes"]), Int(object["records"]), Int(object["tape_marks"]),
      Int(object["damaged"]), Int(object["marked_bad"]), Int(object["padded"]),
      Int(object["unpadded"]));
}

struct ScanCase {
  std::string label;
  TapeWriter tape;
  std::vector<std::string> options;
};

void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.label; }

class ScanJsonTest : public testing::TestWithParam<ScanCase> {};

TEST_P(ScanJsonTest, ObjectsGiveTheTextOfTheSameRun) {
  const ScanCase& c = GetParam();
  ScratchDir dir;
  const std::string path = dir.File("tape.tap");
  ASSERT_TRUE(c.tape.WriteTo(path));
  std::vector<std::string> args = {"-a", "scan", path};
  args.insert(args.end(), c.options.begin(), c.options.end());
  const RunResult text = RunVormix(args);
  args.push_back("--json");
  const RunResult json = RunVormix(args);

  const std::vector<Json> objects = ParseLines(json.out);
  ASSERT_FALSE(objects.empty());
  std::string lines;
  for (size_t i = 0; i < objects.size(); ++i) {
    EXPECT_EQ(objects[i]["type"] == "end", i + 1 == objects.size());
    lines += ScanLine(objects[i]);
  }
  const Json& end = objects.back();
  // With "-f auto" scan names the container it took before anything else.
  const auto f = std::find(args.begin(), args.end(), "-f");
  if (f == args.end()) {
    EXPECT_EQ(end["container"], "tap");
  } else if (*(f + 1) == "auto") {
    lines = "Container: " + BytesOf(end["container"]) + "\n" + lines;
  } else {
    EXPECT_EQ(end["container"], *(f + 1));
  }
  std::string textLines;
  std::string readerMessages;
  SplitReaderMessages(text.out, &readerMessages, &textLines);
  EXPECT_EQ(lines, textLines);
  EXPECT_EQ(json.err, readerMessages);
  const std::string stopLine =
      end["stop"].is_null() ? ""
                            : "vormix: " + path + ": reading stopped at " +
                                  BytesOf(end["stop"]) + "\n";
  EXPECT_EQ(stopLine, text.err);
  EXPECT_EQ(end["status"], json.status);
  EXPECT_EQ(json.status, text.status);
}

TapeWriter LabelledFiles() {
  TapeWriter tape;
  tape.Record(VolumeLabel("VOL001", "OWNER"));
  tape.Record(FileLabel("HDR1", "DATA.FILE", "SET1", 1, 2, " 86123", 0));
  tape.TapeMark().Record(Bytes(100, 1)).Record(Bytes(51, 2)).TapeMark();
  tape.Record(FileLabel("EOF1", "DATA.FILE", "SET1", 1, 2, " 86123", 2));
  tape.Record(OtherLabel("UTL1")).TapeMark();
  tape.Record(Bytes(7, 3)).TapeMark();
  tape.Record(FileLabel("EOF1", "OTHER", "SET1", 1, 3, "024001", 5));
  return tape.TapeMark().TapeMark();
}

TapeWriter Padded() {
  TapeWriter tape;
  tape.PaddedRecord(Bytes(81, 1), 0x55).EraseGap().TapeMark();
  tape.ClassRecord(7, {}, true).ClassRecord(3, Bytes(9, 4), true);
  tape.ClassRecord(8, Bytes(40, 5), true).Record(Bytes(33, 6));
  return tape.EndOfMedium().Record(Bytes(10, 7));
}

TapeWriter Damaged() {
  TapeWriter tape;
  tape.Record(Bytes(30, 1)).RecordWithTrailer(Bytes(20, 2), 99);
  return tape.Record(Bytes(12, 3)).TapeMark().Header(9000).Raw(Bytes(40, 0));
}

// 7-track frames, some of whose parity bits are wrong (frame 00 needs bit
// 6 set).
TapeWriter WrongParity() {
  TapeWriter tape(Container::kP7b);
  tape.Record({0x00, 0x41, 0x00, 0x02}).TapeMark().Record({0x41, 0x42});
  return tape;
}

const ScanCase kScanCases[] = {
    {"Labels", LabelledFiles(), {}},
    {"Padded", Padded(), {"-p"}},
    {"DamageStopsReading", Damaged(), {}},
    {"DamageReadPast", Damaged(), {"-r"}},
    {"EmptyImage", TapeWriter(), {}},
    {"AutoContainer", LabelledFiles(), {"-f", "auto"}},
    {"ParityErrors", WrongParity(), {"-f", "p7b"}},
};

INSTANTIATE_TEST_SUITE_P(Tapes, ScanJsonTest, testing::ValuesIn(kScanCases),
                         [](const testing::TestParamInfo<ScanCase>& info) {
                           return info.param.label;
                         });

}  // namespace
}  // namespace vormix

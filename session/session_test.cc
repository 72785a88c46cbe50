#include "session/session.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "app/vormix.h"
#include "nlohmann/json.hpp"
#include "scan/picture_report.h"
#include "tests/captured_output.h"
#include "tests/labelled_tape.h"
#include "tests/scratch_dir.h"
#include "tools/tape_writer.h"

namespace vormix {
namespace {

using Words_ = std::vector<std::string>;

// A request with no name and no character set.
SessionRequest Plain(SessionAction action, int64_t record = 1) {
  SessionRequest request;
  request.action = action;
  request.record = record;
  return request;
}

struct CommandCase {
  const char* what;
  SessionImage image;
  SessionRequest request;
  Words_ words;
};

TEST(SessionCommandTest, GivesTheCommandLinesWords) {
  SessionImage flagged{"t.tap", "tpc", true, true, true};
  const CommandCase cases[] = {
      {"summary",
       {"t.tap"},
       Plain(SessionAction::kSummary),
       {"vormix", "-f", "auto", "-a", "scan", "--json", "t.tap"}},
      {"reader options",
       flagged,
       Plain(SessionAction::kSummary),
       {"vormix", "-f", "tpc", "-p", "-r", "-7", "-a", "scan", "--json",
        "t.tap"}},
      {"listing",
       {"t.tap"},
       Plain(SessionAction::kListing),
       {"vormix", "-f", "auto", "-a", "pflist", "-v", "--json", "t.tap"}},
      {"listing by mask",
       {"t.tap"},
       {SessionAction::kListing, "A*", ""},
       {"vormix", "-f", "auto", "-a", "pflist", "-v", "--json", "-m", "A*",
        "t.tap"}},
      {"a file's words",
       {"t.tap"},
       {SessionAction::kFileBytes, "A?B", ""},
       {"vormix", "-f", "auto", "-a", "pfcat", "--json", "-m", "A\\?B",
        "t.tap"}},
      {"a file's text",
       {"t.tap"},
       {SessionAction::kFileBytes, "AB", "6/12"},
       {"vormix", "-f", "auto", "-a", "pfcat", "--json", "-m", "AB", "-t",
        "6/12", "t.tap"}},
      {"every file restored",
       {"t.tap"},
       {SessionAction::kRestoreAll, "", "display"},
       {"vormix", "-f", "auto", "-a", "pfload", "--json", "-t", "display",
        "t.tap"}},
      {"record 1 raw",
       {"t.tap"},
       Plain(SessionAction::kDumpRaw, 1),
       {"vormix", "-f", "auto", "-a", "dumpraw", "-s", "0", "-n", "1",
        "t.tap"}},
      {"record 12 as ASCII-Fancy",
       {"t.tap"},
       Plain(SessionAction::kDumpAsciiFancy, 12),
       {"vormix", "-f", "auto", "-a", "dumpaf", "-s", "11", "-n", "1",
        "t.tap"}},
  };
  for (const CommandCase& c : cases) {
    EXPECT_EQ(SessionCommand(c.image, c.request), c.words) << c.what;
  }
}

TEST(ExactMaskTest, MakesEveryWildcardOrdinary) {
  EXPECT_EQ(ExactMask("PLAIN/NAME"), "PLAIN/NAME");
  EXPECT_EQ(ExactMask("A*B?C\\D"), "A\\*B\\?C\\\\D");
}

// A dump tape of three files whose names a mask would confuse: "A?" and
// "AB" (which "A?" matches), and "A*".
class SessionRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TapeWriter tape = Labelled();
    tape.PermanentFile("AB", "86120", {DisplayWord("FIRST")});
    tape.PermanentFile("A?", "86121", TextLineWords({"TWO", "LINES"}));
    tape.PermanentFile("A*", "86122", {DisplayWord("THIRD"), DisplayWord("X")});
    ASSERT_TRUE(tape.WriteTo(dir_.File("t.tap")));
    image_.path = dir_.File("t.tap");
  }

  // The run's status, standard output and standard error.
  struct Run {
    int status;
    std::string out;
    std::string errors;
  };
  Run RunRequest(const SessionRequest& request) {
    CapturedOutput out, errors;
    const int status = RunSession(image_, request, out.out(), errors.out());
    return {status, out.Text(), errors.Text()};
  }

  // The listing's files in tape order, each as the request of its bytes in
  // charset, as the page makes it from the file's row.
  std::vector<SessionRequest> FileRequests(const std::string& charset) {
    std::vector<SessionRequest> requests;
    std::istringstream lines(RunRequest(Plain(SessionAction::kListing)).out);
    for (std::string line; std::getline(lines, line);) {
      const nlohmann::json object = nlohmann::json::parse(line);
      if (object["type"] != "file") continue;
      SessionRequest request = Plain(SessionAction::kFileBytes,
                                     object["entry_record"].get<int64_t>());
      request.name = object["name"];
      request.charset = charset;
      requests.push_back(request);
    }
    return requests;
  }

  ScratchDir dir_;
  SessionImage image_;
};

// The file objects of a JSON report.
int FileObjects(const std::string& report) {
  int files = 0;
  for (size_t at = report.find("{\"type\":\"file\""); at != std::string::npos;
       at = report.find("{\"type\":\"file\"", at + 1)) {
    ++files;
  }
  return files;
}

TEST_F(SessionRunTest, ListingIsPflistsJsonLines) {
  const Run run = RunRequest(Plain(SessionAction::kListing));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
  const std::string path = "\"path\":" + nlohmann::json(image_.path).dump();
  EXPECT_NE(run.out.find(path), std::string::npos) << run.out;
  for (const char* name :
       {"\"name\":\"AB\"", "\"name\":\"A?\"", "\"name\":\"A*\""}) {
    EXPECT_NE(run.out.find(name), std::string::npos) << name;
  }
  EXPECT_NE(run.out.find("{\"type\":\"end\",\"files\":3,"), std::string::npos)
      << run.out;
}

TEST_F(SessionRunTest, FileBytesAreThoseOfTheOneFileNamed) {
  const std::vector<SessionRequest> files = FileRequests("");
  ASSERT_EQ(files.size(), 3u);
  // The word images of "A*" alone, though its name as a mask matches all
  // three files.
  const Run words = RunRequest(files[2]);
  EXPECT_EQ(words.status, 0);
  EXPECT_EQ(words.out.size(), 16u);
  EXPECT_NE(words.errors.find("\"name\":\"A*\""), std::string::npos);
  EXPECT_EQ(words.errors.find("\"name\":\"AB\""), std::string::npos)
      << words.errors;
  const Run text = RunRequest(FileRequests("display")[1]);
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.out, "TWO\nLINES\n");
}

// Two files of one name, with another between them, and damage after
// them: the listing tells them apart by their catalog entries, and each is
// restored under a name of its own.
class SameNamesTest : public SessionRunTest {
 protected:
  void SetUp() override {
    TapeWriter tape = Labelled();
    tape.PermanentFile("TWICE", "86120", TextLineWords({"FIRST COPY"}));
    tape.PermanentFile("OTHER", "86121", TextLineWords({"BETWEEN"}));
    tape.PermanentFile("TWICE", "86122",
                       TextLineWords({"SECOND COPY", "IS LONGER"}));
    tape.RecordWithTrailer(Bytes(20, 0x55), 0x55555555);
    ASSERT_TRUE(tape.WriteTo(dir_.File("twice.tap")));
    image_.path = dir_.File("twice.tap");
  }

  // The files that pfload restores from the image into restored, in set.
  void Restore(const ScratchDir& restored, const char* set) {
    CapturedOutput out, errors;
    const char* const argv[] = {"vormix",
                                "-a",
                                "pfload",
                                "-t",
                                set,
                                "-C",
                                restored.path().c_str(),
                                image_.path.c_str(),
                                nullptr};
    ASSERT_EQ(RunVormix(8, argv, out.out(), errors.out()), 0) << errors.Text();
  }
};

TEST_F(SameNamesTest, EachFilesBytesAreThoseOfItsRowAlone) {
  for (const char* set : {"display", "auto"}) {
    ScratchDir restored;
    Restore(restored, set);
    ASSERT_EQ(ListDir(restored.path()), (Words_{"OTHER", "TWICE", "TWICE.1"}));
    const std::vector<SessionRequest> files = FileRequests(set);
    ASSERT_EQ(files.size(), 3u);
    const char* const diskNames[] = {"TWICE", "OTHER", "TWICE.1"};
    for (size_t i = 0; i < files.size(); ++i) {
      const Run run = RunRequest(files[i]);
      EXPECT_EQ(run.status, 0) << diskNames[i];
      EXPECT_EQ(run.out, ReadFile(restored.File(diskNames[i])))
          << set << " " << diskNames[i];
      // The report names the one file, which is restored alone.
      EXPECT_EQ(FileObjects(run.errors), 1) << run.errors;
    }
  }
  // As words: the second "TWICE" has its own four words, not the first's two
  // before them.
  const Run second = RunRequest(FileRequests("")[2]);
  EXPECT_EQ(second.out.size(), 32u);
}

TEST_F(SameNamesTest, AFileIsReadUpToItsEndAlone) {
  // The listing reads to the damage; a file's run stops where the file
  // ends, before it.
  const std::string listing = RunRequest(Plain(SessionAction::kListing)).out;
  EXPECT_EQ(listing.find("\"stop\":null"), std::string::npos) << listing;
  for (const SessionRequest& request : FileRequests("display")) {
    const Run run = RunRequest(request);
    EXPECT_NE(run.errors.find("\"stop\":null"), std::string::npos)
        << run.errors;
  }
}

TEST_F(SameNamesTest, ARecordThatHoldsNoEntryOfTheNameGivesNoBytes) {
  const std::vector<SessionRequest> files = FileRequests("display");
  ASSERT_EQ(files.size(), 3u);
  // The name of the first, at the entry of the second; and record 1, a
  // label.
  SessionRequest elsewhere = files[0];
  elsewhere.record = files[1].record;
  SessionRequest label = files[0];
  label.record = 1;
  for (const SessionRequest& request : {elsewhere, label}) {
    const Run run = RunRequest(request);
    EXPECT_EQ(run.out, "") << request.record;
    EXPECT_EQ(FileObjects(run.errors), 0) << run.errors;
  }
}

TEST_F(SessionRunTest, DumpsShowTheRecordAsked) {
  const Run raw = RunRequest(Plain(SessionAction::kDumpRaw, 5));
  EXPECT_EQ(raw.status, 0);
  EXPECT_EQ(raw.out.rfind("Record 5 contains ", 0), 0u) << raw.out;
  EXPECT_EQ(raw.out.find("Record 6"), std::string::npos) << raw.out;
  // dumpaf has no heading: records 5 and 6 one by one are what the
  // command line shows of the two.
  const Run fifth = RunRequest(Plain(SessionAction::kDumpAsciiFancy, 5));
  const Run sixth = RunRequest(Plain(SessionAction::kDumpAsciiFancy, 6));
  EXPECT_NE(fifth.out, sixth.out);
  CapturedOutput both, errors;
  const char* const argv[] = {"vormix", "-a", "dumpaf", "-s",
                              "4",      "-n", "2",      image_.path.c_str(),
                              nullptr};
  EXPECT_EQ(RunVormix(8, argv, both.out(), errors.out()), 0);
  EXPECT_EQ(fifth.out + sixth.out, both.Text());
}

TEST_F(SessionRunTest, AnImageThatCannotBeOpenedIsTheReportsLastObject) {
  image_.path = dir_.File("missing.tap");
  const Run run = RunRequest(Plain(SessionAction::kSummary));
  EXPECT_EQ(run.status, 2);
  const std::string error =
      nlohmann::json("Cannot open " + image_.path + ": error 2").dump();
  EXPECT_NE(run.out.find(error.substr(0, error.size() - 1)), std::string::npos)
      << run.out << run.errors;
}

// An image of every kind of row: an ANSI label, records, tape marks and a
// record whose trailer is wrong, each row's offset taken from the writer
// as it lays the entry down.
class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string label(80, ' ');
    label.replace(0, 10, "VOL1TAPE01");
    const auto at = [&] { return static_cast<double>(tape_.bytes().size()); };
    label_ = at();
    tape_.Record(Bytes(label.begin(), label.end()));
    second_ = at();
    tape_.Record(Bytes(100, 0x11));
    firstMark_ = at();
    tape_.TapeMark();
    fourth_ = at();
    tape_.Record(Bytes(10, 0x22));
    damage_ = at();
    tape_.RecordWithTrailer(Bytes(20, 0x33), 21);
    afterDamage_ = at();
    tape_.Record(Bytes(30, 0x44));
    lastMark_ = at();
    tape_.TapeMark();
    end_ = at();
    ASSERT_TRUE(tape_.WriteTo(dir_.File("p.tap")));
    image_.path = dir_.File("p.tap");
  }

  struct Picture {
    int status;
    std::string summary;
    std::string errors;
    std::vector<PictureRow> rows;
  };
  Picture Draw() {
    CapturedOutput out, picture, errors;
    Picture drawn;
    drawn.status =
        RunSummaryAndPicture(image_, out.out(), picture.out(), errors.out());
    drawn.summary = out.Text();
    const std::string bytes = picture.Text();
    EXPECT_EQ(bytes.size() % kPictureRowBytes, 0u);
    drawn.rows.resize(bytes.size() / kPictureRowBytes);
    std::memcpy(drawn.rows.data(), bytes.data(),
                drawn.rows.size() * kPictureRowBytes);
    drawn.errors = errors.Text();
    return drawn;
  }

  // The summary as RunSession gives it alone, and its standard error.
  void ExpectTheSummarysRun(const Picture& drawn) {
    CapturedOutput out, errors;
    SessionRequest request;
    EXPECT_EQ(RunSession(image_, request, out.out(), errors.out()),
              drawn.status);
    EXPECT_EQ(drawn.summary, out.Text());
    EXPECT_EQ(drawn.errors, errors.Text());
  }

  ScratchDir dir_;
  TapeWriter tape_;
  SessionImage image_;
  double label_, second_, firstMark_, fourth_, damage_, afterDamage_, lastMark_,
      end_;
};

struct ExpectedRow {
  PictureKind kind;
  double offset;
  uint32_t bytes;
};

void ExpectRows(const std::vector<PictureRow>& rows,
                const std::vector<ExpectedRow>& expected, const char* what) {
  ASSERT_EQ(rows.size(), expected.size()) << what;
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].kind, expected[i].kind) << what << " row " << i;
    EXPECT_EQ(rows[i].offset, expected[i].offset) << what << " row " << i;
    EXPECT_EQ(rows[i].bytes, expected[i].bytes) << what << " row " << i;
  }
}

TEST_F(PictureTest, DrawsEveryEntryWhereItStandsUpToTheStop) {
  const Picture drawn = Draw();
  EXPECT_EQ(drawn.status, 0);
  ExpectTheSummarysRun(drawn);
  // Reading stops at the damaged record, which takes its 28 bytes; the
  // rest of the image is not read.
  const uint32_t damaged = static_cast<uint32_t>(afterDamage_ - damage_);
  ExpectRows(drawn.rows,
             {{PictureKind::kRecord, label_, 80},
              {PictureKind::kLabel, label_, 0},
              {PictureKind::kRecord, second_, 100},
              {PictureKind::kTapeMark, firstMark_, 0},
              {PictureKind::kRecord, fourth_, 10},
              {PictureKind::kDamage, damage_, damaged},
              {PictureKind::kStop, afterDamage_,
               static_cast<uint32_t>(end_ - afterDamage_)},
              {PictureKind::kEnd, end_, 0}},
             "stopped");
  // The damage row is the summary's damage object, which says where.
  const std::string at = "\"at\":\"byte " +
                         std::to_string(static_cast<int64_t>(damage_)) +
                         ", record 5: ";
  EXPECT_NE(drawn.summary.find(at), std::string::npos) << drawn.summary;
}

TEST_F(PictureTest, DrawsTheSkipAndTheRecordsAfterItWithMinusR) {
  image_.recover = true;
  const Picture drawn = Draw();
  EXPECT_EQ(drawn.status, 0);
  ExpectTheSummarysRun(drawn);
  const uint32_t damaged = static_cast<uint32_t>(afterDamage_ - damage_);
  ExpectRows(drawn.rows,
             {{PictureKind::kRecord, label_, 80},
              {PictureKind::kLabel, label_, 0},
              {PictureKind::kRecord, second_, 100},
              {PictureKind::kTapeMark, firstMark_, 0},
              {PictureKind::kRecord, fourth_, 10},
              {PictureKind::kDamage, damage_, damaged},
              {PictureKind::kSkip, damage_, damaged},
              {PictureKind::kRecord, afterDamage_, 30},
              {PictureKind::kTapeMark, lastMark_, 0},
              {PictureKind::kEnd, end_, 0}},
             "read on");
  // The record after the skip is record 5, as the mark after it, record 6,
  // says: the record and mark rows are the reader's records in order.
  EXPECT_NE(drawn.summary.find("{\"type\":\"mark\",\"offset\":" +
                               std::to_string(static_cast<int64_t>(lastMark_)) +
                               ",\"record\":6}"),
            std::string::npos)
      << drawn.summary;
}

TEST_F(PictureTest, AnImageThatCannotBeOpenedHasNoRows) {
  image_.path = dir_.File("missing.tap");
  const Picture drawn = Draw();
  EXPECT_EQ(drawn.status, 2);
  EXPECT_TRUE(drawn.rows.empty());
  ExpectTheSummarysRun(drawn);
}

}  // namespace
}  // namespace vormix

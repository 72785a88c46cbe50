#include "session/session.h"

#include <gtest/gtest.h>

#include <algorithm>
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

struct Picture {
  int status;
  std::string summary;
  std::string errors;
  std::vector<PictureRow> rows;
};

// The run's status and streams, its picture's bytes as rows.
Picture Drawn(int status, CapturedOutput& out, CapturedOutput& picture,
              CapturedOutput& errors) {
  Picture drawn;
  drawn.status = status;
  drawn.summary = out.Text();
  const std::string bytes = picture.Text();
  EXPECT_EQ(bytes.size() % kPictureRowBytes, 0u);
  drawn.rows.resize(bytes.size() / kPictureRowBytes);
  // An empty vector's data() may be null, which memcpy must not be given.
  if (!drawn.rows.empty()) {
    std::memcpy(drawn.rows.data(), bytes.data(),
                drawn.rows.size() * kPictureRowBytes);
  }
  drawn.errors = errors.Text();
  return drawn;
}

// The summary as RunSession gives it alone, and its standard error.
void ExpectTheSummarysRunOf(const SessionImage& image, const Picture& drawn) {
  CapturedOutput out, errors;
  SessionRequest request;
  EXPECT_EQ(RunSession(image, request, out.out(), errors.out()), drawn.status);
  EXPECT_EQ(drawn.summary, out.Text());
  EXPECT_EQ(drawn.errors, errors.Text());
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

  Picture Draw() {
    CapturedOutput out, picture, errors;
    Picture drawn;
    drawn.status =
        RunSummaryAndPicture(image_, out.out(), picture.out(), errors.out());
    return Drawn(drawn.status, out, picture, errors);
  }

  void ExpectTheSummarysRun(const Picture& drawn) {
    ExpectTheSummarysRunOf(image_, drawn);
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

// The summary and the picture of image, with budget rows for records and
// tape marks.
Picture DrawnWithin(const SessionImage& image, size_t budget) {
  CapturedOutput out, picture, errors;
  PictureReport rows(picture.out(), budget);
  const std::vector<std::string> words =
      SessionCommand(image, Plain(SessionAction::kSummary));
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  argv.push_back(nullptr);
  FaceChoices face;
  face.picture = &rows;
  const int status = RunVormix(static_cast<int>(words.size()), argv.data(),
                               out.out(), errors.out(), face);
  return Drawn(status, out, picture, errors);
}

// What the writer laid down, in order: a record (its length) or a tape
// mark (length 0).
struct Written {
  double offset;
  uint32_t length;
};

// An image of many short records and tape marks, a long stretch of marks
// alone, ANSI labels among them and a damaged record between them, each
// entry's offset taken from the writer as it lays it down.
class FoldedPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Label("VOL1TAPE01");
    Label("HDR1FILE01");
    for (uint32_t i = 0; i < 900; ++i) {
      if (i % 37 == 36) {
        Mark();
      } else {
        Record(1 + (i * 7) % 50);
      }
    }
    for (int i = 0; i < 150; ++i) Mark();
    Label("EOF1FILE01");
    beforeDamage_ = written_.size();
    damage_ = At();
    tape_.RecordWithTrailer(Bytes(20, 0x33), 21);
    afterDamage_ = At();
    for (uint32_t i = 0; i < 1000; ++i) {
      if (i % 53 == 52) {
        Mark();
      } else {
        Record(2 + (i * 11) % 90);
      }
    }
    end_ = At();
    ASSERT_TRUE(tape_.WriteTo(dir_.File("f.tap")));
    image_.path = dir_.File("f.tap");
  }

  double At() const { return static_cast<double>(tape_.bytes().size()); }
  void Record(uint32_t length) {
    written_.push_back({At(), length});
    tape_.Record(Bytes(length, 0x55));
  }
  void Mark() {
    written_.push_back({At(), 0});
    tape_.TapeMark();
  }
  void Label(const std::string& start) {
    std::string label(80, ' ');
    label.replace(0, start.size(), start);
    labels_.push_back(At());
    written_.push_back({At(), 80});
    tape_.Record(Bytes(label.begin(), label.end()));
  }

  Picture DrawWithin(size_t budget) { return DrawnWithin(image_, budget); }

  ScratchDir dir_;
  TapeWriter tape_;
  SessionImage image_;
  std::vector<Written> written_;
  std::vector<double> labels_;
  size_t beforeDamage_ = 0;  // the records and marks before the damage
  double damage_ = 0, afterDamage_ = 0, end_ = 0;
};

// What a walk of the rows found besides the records and tape marks.
struct Walked {
  std::vector<PictureRow> others;  // the rows of other kinds, in order
  std::vector<int64_t> runs;       // how many each run holds, in order
};

// Walks rows against written: each record and tape-mark row is the next
// entry written, each run as many as it says, from its first one's
// offset, with as many marks and its records' shortest and longest
// lengths; every entry once, in order, up to the count expected.
Walked ExpectEachEntryOnce(const std::vector<PictureRow>& rows,
                           const std::vector<Written>& written,
                           size_t expected) {
  Walked walked;
  size_t next = 0;  // the entry that the next row stands for
  for (size_t i = 0; i < rows.size(); ++i) {
    const PictureRow& row = rows[i];
    const std::string where = "row " + std::to_string(i);
    if (row.kind != PictureKind::kRecord &&
        row.kind != PictureKind::kTapeMark && row.kind != PictureKind::kRun) {
      walked.others.push_back(row);
      continue;
    }
    if (next >= expected) {
      ADD_FAILURE() << where << " stands past the last entry";
      return walked;
    }
    EXPECT_EQ(row.offset, written[next].offset) << where;
    if (row.kind != PictureKind::kRun) {
      EXPECT_EQ(row.kind == PictureKind::kTapeMark, written[next].length == 0)
          << where;
      EXPECT_EQ(row.bytes, written[next].length) << where;
      ++next;
      continue;
    }
    const size_t end = next + row.bytes;
    if (i + 3 >= rows.size() || end > expected) {
      ADD_FAILURE() << where << ": a run past the rows or the entries";
      return walked;
    }
    EXPECT_EQ(rows[i + 1].kind, PictureKind::kRunMarks) << where;
    EXPECT_EQ(rows[i + 2].kind, PictureKind::kRunShortest) << where;
    EXPECT_EQ(rows[i + 3].kind, PictureKind::kRunLongest) << where;
    for (size_t part = 1; part <= 3; ++part) {
      EXPECT_EQ(rows[i + part].offset, row.offset) << where;
    }
    uint32_t marks = 0, shortest = 0, longest = 0;
    for (; next < end; ++next) {
      const uint32_t length = written[next].length;
      if (length == 0) {
        ++marks;
        continue;
      }
      shortest = shortest == 0 ? length : std::min(shortest, length);
      longest = std::max(longest, length);
    }
    EXPECT_EQ(rows[i + 1].bytes, marks) << where;
    EXPECT_EQ(rows[i + 2].bytes, shortest) << where;
    EXPECT_EQ(rows[i + 3].bytes, longest) << where;
    walked.runs.push_back(row.bytes);
    i += 3;
  }
  EXPECT_EQ(next, expected) << "entries drawn";
  return walked;
}

TEST_F(FoldedPictureTest, FoldsRecordsAndMarksPastTheBudgetButNothingElse) {
  struct Case {
    const char* what;
    bool recover;
    size_t budget;
  };
  const Case cases[] = {
      {"stopped, folded", false, 256},
      {"read on, folded", true, 256},
      {"read on, folded often", true, 64},
      {"read on, within the budget", true, kPictureRowBudget},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    image_.recover = c.recover;
    const Picture drawn = DrawWithin(c.budget);
    EXPECT_EQ(drawn.status, 0);
    // Folding the picture leaves the summary as it is.
    ExpectTheSummarysRunOf(image_, drawn);
    const size_t entries = c.recover ? written_.size() : beforeDamage_;
    const Walked walked = ExpectEachEntryOnce(drawn.rows, written_, entries);
    // The labels, the damage, the skip or stop and the end stand where
    // they do, each label after its record's own row.
    std::vector<ExpectedRow> others;
    for (const double label : labels_) {
      others.push_back({PictureKind::kLabel, label, 0});
    }
    const uint32_t damaged = static_cast<uint32_t>(afterDamage_ - damage_);
    others.push_back({PictureKind::kDamage, damage_, damaged});
    if (c.recover) {
      others.push_back({PictureKind::kSkip, damage_, damaged});
    } else {
      others.push_back({PictureKind::kStop, afterDamage_,
                        static_cast<uint32_t>(end_ - afterDamage_)});
    }
    others.push_back({PictureKind::kEnd, end_, 0});
    ExpectRows(walked.others, others, c.what);
    for (size_t i = 1; i < drawn.rows.size(); ++i) {
      if (drawn.rows[i].kind != PictureKind::kLabel) continue;
      EXPECT_EQ(drawn.rows[i - 1].kind, PictureKind::kRecord) << i;
      EXPECT_EQ(drawn.rows[i - 1].offset, drawn.rows[i].offset) << i;
    }
    if (c.budget == kPictureRowBudget) {
      EXPECT_TRUE(walked.runs.empty());
      continue;
    }
    // Within the budget, and as finely folded at the end as at the start:
    // the runs of either half hold as many at most.
    EXPECT_LE(drawn.rows.size(), c.budget);
    ASSERT_GE(walked.runs.size(), 4u);
    const auto half = walked.runs.begin() + walked.runs.size() / 2;
    EXPECT_EQ(*std::max_element(walked.runs.begin(), half),
              *std::max_element(half, walked.runs.end()));
  }
}

// A fold that comes as a label's record is read leaves that record its
// row, which the label's row follows, whichever row of the budget it is.
TEST(FoldedPictureLabelTest, KeepsTheRecordOfALabelThatAFoldMeets) {
  for (size_t before = 14; before <= 17; ++before) {
    SCOPED_TRACE(before);
    ScratchDir dir;
    TapeWriter tape;
    for (size_t i = 0; i < before; ++i) tape.Record(Bytes(10, 0x11));
    const auto label = static_cast<double>(tape.bytes().size());
    std::string hdr1(80, ' ');
    hdr1.replace(0, 4, "HDR1");
    tape.Record(Bytes(hdr1.begin(), hdr1.end()));
    for (size_t i = 0; i < 40; ++i) tape.Record(Bytes(10, 0x22));
    ASSERT_TRUE(tape.WriteTo(dir.File("l.tap")));
    SessionImage image;
    image.path = dir.File("l.tap");
    const std::vector<PictureRow> rows = DrawnWithin(image, 16).rows;
    const auto at = std::find_if(rows.begin(), rows.end(), [](const auto& row) {
      return row.kind == PictureKind::kLabel;
    });
    ASSERT_NE(at, rows.end());
    ASSERT_NE(at, rows.begin());
    EXPECT_EQ(at->offset, label);
    EXPECT_EQ(at[-1].kind, PictureKind::kRecord);
    EXPECT_EQ(at[-1].offset, label);
    EXPECT_EQ(at[-1].bytes, 80u);
  }
}

}  // namespace
}  // namespace vormix

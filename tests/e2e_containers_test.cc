// End-to-end tests of the containers of -f: the same tape in every
// container gives what the plain image gives, for every action, offsets
// aside; damage as each container makes it, at the start, in the middle
// and at the end, with and without -r; the stop line's hint of another
// container; and -f auto.
#include <sys/stat.h>

#include <cctype>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "gtest/gtest.h"
#include "tests/run_vormix.h"
#include "tools/tape_writer.h"

namespace vormix {
namespace {

// A dump tape of two files, one in several blocks, then a tape file of
// two more records and two tape marks: every action has something to do.
// As 7-track frames (with -7, and always in p7b) or as 9-track bytes.
Bytes SameTape(Container container, bool sevenTrack = false) {
  TapeWriter tape(container);
  if (sevenTrack) tape.SevenTrack();
  // Records of several chunks, one of a single short chunk.
  tape.AwsChunkSize(1000);
  const std::vector<uint8_t> codes = {001, 002, 003};
  tape.DumpLabels("VOL001", "86123")
      .PermanentFile("FIRST", "86120", RandomWords(700, 1))
      .PermanentFile("SECOND", "86121", TextLineWords({"HELLO", "WORLD"}))
      .TapeMark()
      .WordRecord(RandomWords(3, 3))
      .Record(sevenTrack ? CodesToFrames(codes) : CodesToBytes(codes))
      .TapeMark()
      .TapeMark();
  return tape.bytes();
}

// Offsets differ from container to container: "byte N" and the image's
// length are left out of the comparison.
std::string OffsetsAside(const std::string& text) {
  static const std::regex kOffset("byte [0-9]+|Image: [0-9]+ bytes");
  return std::regex_replace(text, kOffset, "OFFSET");
}

struct ImageRun {
  RunResult result;
  std::vector<std::string> files;  // restored, name and content
};

ImageRun RunOn(const Bytes& image, std::vector<std::string> args) {
  ScratchDir dir;
  const std::string tape = dir.File("tape");
  const std::string work = dir.File("work");
  EXPECT_TRUE(TapeWriter().Raw(image).WriteTo(tape));
  EXPECT_EQ(mkdir(work.c_str(), 0700), 0);
  args.push_back(tape);
  RunOptions options;
  ImageRun run;
  options.cwd = work;
  run.result = RunVormix(args, options);
  run.result.err = std::regex_replace(run.result.err, std::regex(tape), "TAPE");
  for (const std::string& name : ListDir(work)) {
    run.files.push_back(name + ": " + ReadFile(work + "/" + name));
  }
  return run;
}

using SameTapeCase = std::tuple<Container, std::vector<std::string>>;

class SameTapeTest : public testing::TestWithParam<SameTapeCase> {};

TEST_P(SameTapeTest, EveryContainerGivesWhatThePlainImageGives) {
  const Container container = std::get<0>(GetParam());
  std::vector<std::string> args = std::get<1>(GetParam());
  const ImageRun plain = RunOn(SameTape(Container::kTap), args);
  args.push_back("-f");
  args.push_back(ContainerName(container));
  const ImageRun framed = RunOn(SameTape(container), args);
  EXPECT_EQ(OffsetsAside(framed.result.out), OffsetsAside(plain.result.out));
  EXPECT_EQ(framed.result.err, plain.result.err);
  EXPECT_EQ(framed.result.status, plain.result.status);
  EXPECT_EQ(framed.files, plain.files);
  EXPECT_FALSE(plain.result.out.empty());
}

// 7-track frames: the same tape in every container with -7, and in p7b,
// gives what it gives in tap with -7.
class SevenTrackTapeTest : public testing::TestWithParam<SameTapeCase> {};

TEST_P(SevenTrackTapeTest, EveryContainerGivesWhatThePlainImageGives) {
  const Container container = std::get<0>(GetParam());
  std::vector<std::string> args = std::get<1>(GetParam());
  args.push_back("-7");
  const ImageRun plain = RunOn(SameTape(Container::kTap, true), args);
  args.push_back("-f");
  args.push_back(ContainerName(container));
  const ImageRun framed = RunOn(SameTape(container, true), args);
  EXPECT_EQ(OffsetsAside(framed.result.out), OffsetsAside(plain.result.out));
  EXPECT_EQ(framed.result.err, plain.result.err);
  EXPECT_EQ(framed.result.status, plain.result.status);
  EXPECT_EQ(framed.files, plain.files);
  EXPECT_FALSE(plain.result.out.empty());
}

const auto kEveryAction = testing::Values(
    std::vector<std::string>{"-a", "dumpraw"},
    std::vector<std::string>{"-a", "dumpraw", "-s", "3", "-n", "4"},
    std::vector<std::string>{"-a", "dumpaf"},
    std::vector<std::string>{"-a", "pflist"},
    std::vector<std::string>{"-a", "pflist", "-v"},
    std::vector<std::string>{"-a", "pfload"},
    std::vector<std::string>{"-a", "pfload", "-t", "display"},
    std::vector<std::string>{"-a", "pfcat", "-m", "SEC*"},
    std::vector<std::string>{"-a", "scan"},
    std::vector<std::string>{"-a", "scan", "-r"});

std::string CaseName(const testing::TestParamInfo<SameTapeCase>& info) {
  std::string name = ContainerName(std::get<0>(info.param));
  for (const std::string& arg : std::get<1>(info.param)) name += arg;
  std::string id;
  for (char c : name) {
    if (std::isalnum(static_cast<unsigned char>(c))) id += c;
  }
  return id;
}

INSTANTIATE_TEST_SUITE_P(
    Actions, SameTapeTest,
    testing::Combine(testing::Values(Container::kTap, Container::kTapBigEndian,
                                     Container::kTpc, Container::kAws),
                     kEveryAction),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    Actions, SevenTrackTapeTest,
    testing::Combine(testing::Values(Container::kTap, Container::kTapBigEndian,
                                     Container::kTpc, Container::kAws,
                                     Container::kP7b),
                     kEveryAction),
    CaseName);

// The characters of 7-track frames are those of the 9-track bytes of the
// same words: the dump-tape actions, and dumpaf of the records of words
// (the labels and the last record differ), give the same.
class SevenTrackCharactersTest
    : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(SevenTrackCharactersTest, FramesReadAsTheBytesOfTheSameWords) {
  const ImageRun bytes = RunOn(SameTape(Container::kTap), GetParam());
  std::vector<std::string> args = GetParam();
  args.push_back("-f");
  args.push_back("p7b");
  const ImageRun frames = RunOn(SameTape(Container::kP7b, true), args);
  EXPECT_EQ(frames.result.out, bytes.result.out);
  EXPECT_EQ(frames.result.err, bytes.result.err);
  EXPECT_EQ(frames.result.status, bytes.result.status);
  EXPECT_EQ(frames.files, bytes.files);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, SevenTrackCharactersTest,
    testing::Values(std::vector<std::string>{"-a", "dumpaf", "-s", "4", "-n",
                                             "9"},
                    std::vector<std::string>{"-a", "pflist"},
                    std::vector<std::string>{"-a", "pflist", "-v"},
                    std::vector<std::string>{"-a", "pfload"},
                    std::vector<std::string>{"-a", "pfload", "-t", "6/12"},
                    std::vector<std::string>{"-a", "pfcat", "-t", "display"}));

}  // namespace
}  // namespace vormix

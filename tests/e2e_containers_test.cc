// End-to-end tests of the containers of -f: the same tape in every
// container gives what the plain image gives, for every action, offsets
// aside; damage as each container makes it, at the start, in the middle
// and at the end, with and without -r; the stop line's hint of another
// container; and -f auto.

#include <cctype>
#include <cstdio>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "gtest/gtest.h"
#include "platform/test_support.h"
#include "tape/compression.h"
#include "tests/run_vormix.h"
#include "tools/compressor.h"
#include "tools/tape_writer.h"

namespace vormix {
namespace {

// A dump tape of two files, one in several blocks, then a tape file of
// two more records and two tape marks: every action has something to do.
// As 7-track frames (with -7, and always in p7b) or as 9-track bytes.
// In aws and het, records are split into chunks of awsChunk bytes; in
// het, compressed as hetCompression says.
Bytes SameTape(Container container, bool sevenTrack = false,
               size_t awsChunk = 1000, uint16_t hetCompression = kHetZlib) {
  TapeWriter tape(container);
  if (sevenTrack) tape.SevenTrack();
  // Records of several chunks, one of a single short chunk.
  tape.AwsChunkSize(awsChunk).HetCompression(hetCompression);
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

// What scan says of the plain image, as the container gives it: tpc pads
// every odd-length record, so that scan counts them all with a pad byte.
std::string AsScanOf(Container container, const std::string& text) {
  if (container != Container::kTpc) return text;
  static const std::regex kOdd(
      "odd lengths: ([0-9]+) with a pad byte, ([0-9]+) without");
  std::smatch odd;
  if (!std::regex_search(text, odd, kOdd)) return text;
  const int all = std::stoi(odd[1]) + std::stoi(odd[2]);
  return odd.prefix().str() + "odd lengths: " + std::to_string(all) +
         " with a pad byte, 0 without" + odd.suffix().str();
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
  EXPECT_TRUE(MakeDir(work));
  args.push_back(tape);
  RunOptions options;
  ImageRun run;
  options.cwd = work;
  run.result = RunVormix(args, options);
  // The path as it is, not as a pattern: a Windows path holds backslashes.
  std::string& err = run.result.err;
  for (size_t at = 0; (at = err.find(tape, at)) != std::string::npos;) {
    err.replace(at, tape.size(), "TAPE");
  }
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
  EXPECT_EQ(OffsetsAside(framed.result.out),
            AsScanOf(container, OffsetsAside(plain.result.out)));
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
  EXPECT_EQ(OffsetsAside(framed.result.out),
            AsScanOf(container, OffsetsAside(plain.result.out)));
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
                                     Container::kTpc, Container::kAws,
                                     Container::kHet),
                     kEveryAction),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    Actions, SevenTrackTapeTest,
    testing::Combine(testing::Values(Container::kTap, Container::kTapBigEndian,
                                     Container::kTpc, Container::kAws,
                                     Container::kHet, Container::kP7b),
                     kEveryAction),
    CaseName);

// AWS records in chunks of any size, many more than a read sees at once
// among them, read as the same records in tap.
class AwsChunkSizeTest
    : public testing::TestWithParam<std::tuple<size_t, bool>> {};

TEST_P(AwsChunkSizeTest, ReadsTheRecordsOfTheTapImage) {
  const size_t chunk = std::get<0>(GetParam());
  const bool sevenTrack = std::get<1>(GetParam());
  for (std::vector<std::string> args :
       {std::vector<std::string>{"-a", "dumpraw"},
        std::vector<std::string>{"-a", "pflist", "-v"},
        std::vector<std::string>{"-a", "scan", "-r"}}) {
    SCOPED_TRACE(args[1]);
    if (sevenTrack) args.push_back("-7");
    const ImageRun plain = RunOn(SameTape(Container::kTap, sevenTrack), args);
    args.insert(args.end(), {"-f", "aws"});
    const ImageRun framed =
        RunOn(SameTape(Container::kAws, sevenTrack, chunk), args);
    EXPECT_EQ(OffsetsAside(framed.result.out), OffsetsAside(plain.result.out));
    EXPECT_EQ(framed.result.err, plain.result.err);
    EXPECT_EQ(framed.result.status, plain.result.status);
  }
}

INSTANTIATE_TEST_SUITE_P(Chunks, AwsChunkSizeTest,
                         testing::Combine(testing::Values(1, 3, 63, 64),
                                          testing::Bool()));

// HET records compressed with zlib or bzip2, or stored as they stand, in
// one chunk or many, read as the same records in tap.
class HetImageTest
    : public testing::TestWithParam<std::tuple<uint16_t, size_t>> {};

TEST_P(HetImageTest, ReadsTheRecordsOfTheTapImage) {
  const uint16_t compression = std::get<0>(GetParam());
  const size_t chunk = std::get<1>(GetParam());
  for (std::vector<std::string> args :
       {std::vector<std::string>{"-a", "dumpraw"},
        std::vector<std::string>{"-a", "pflist", "-v"},
        std::vector<std::string>{"-a", "scan", "-r"}}) {
    SCOPED_TRACE(args[1]);
    const ImageRun plain = RunOn(SameTape(Container::kTap), args);
    args.insert(args.end(), {"-f", "het"});
    const ImageRun framed =
        RunOn(SameTape(Container::kHet, false, chunk, compression), args);
    EXPECT_EQ(OffsetsAside(framed.result.out), OffsetsAside(plain.result.out));
    EXPECT_EQ(framed.result.err, plain.result.err);
    EXPECT_EQ(framed.result.status, plain.result.status);
  }
}

INSTANTIATE_TEST_SUITE_P(Compressions, HetImageTest,
                         testing::Combine(testing::Values(kHetZlib, kHetBzip2,
                                                          uint16_t{0}),
                                          testing::Values(0, 3, 1000)));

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
                    std::vector<std::string>{"-a", "pfcat", "-t", "display"},
                    std::vector<std::string>{"-a", "pfload", "-t", "auto"},
                    std::vector<std::string>{"-a", "pfcat", "-t", "auto"}));

// Which container reads an image: the hint of a stop at record 1, -f auto,
// and a -f word that names none.
TEST(ContainerChoiceTest, StopAtRecordOneNamesTheContainerThatReadsIt) {
  const ImageRun run = RunOn(SameTape(Container::kAws), {"-a", "dumpraw"});
  EXPECT_EQ(run.result.out,
            "*** Error: header len=80; trailer byte len=5251104\n");
  EXPECT_EQ(run.result.err,
            "vormix: TAPE: reading stopped at byte 0, record 1: the trailer "
            "differs from the header; -r reads on past damage; try -f aws\n");
  // Three records of a word or more are needed: a lone one is no sign.
  const ImageRun lone = RunOn(
      TapeWriter(Container::kTpc).WordRecord({1}).bytes(), {"-a", "dumpraw"});
  EXPECT_EQ(lone.result.err.find("try -f"), std::string::npos)
      << lone.result.err;
}

TEST(ContainerChoiceTest, AutoTakesTheContainerThatReadsFurthest) {
  for (const ContainerRow& word : kContainers) {
    // Without its libraries, a het image written here is an aws one.
    if (word.container == Container::kHet &&
        !TapeWriter::CompressesHetRecords()) {
      continue;
    }
    const bool sevenTrack = word.seven_track;
    const Bytes image = SameTape(word.container, sevenTrack);
    const ImageRun automatic = RunOn(image, {"-a", "scan", "-f", "auto"});
    const ImageRun named = RunOn(image, {"-a", "scan", "-f", word.name});
    EXPECT_EQ(automatic.result.out,
              std::string("Container: ") + word.name + "\n" + named.result.out);
    const ImageRun listed = RunOn(image, {"-a", "pflist", "-f", "auto"});
    EXPECT_EQ(listed.result.out.substr(0, 39),
              "Dump of VRN VOL001, created 1986-05-03\n")
        << word.name;
  }
}

// How vormix is given the image.
enum class Way { kFile, kPipe, kFifo };

std::string Quoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Standard output and standard error of vormix with args on the image in
// the file at path, given the way way, with "TAPE" for the path vormix is
// given. A pipe and a FIFO are fed by cat, through sh; a second open of
// the FIFO would wait for a writer that never comes, and timeout ends it.
std::string RunGiven(const std::string& path, Way way,
                     std::vector<std::string> args, const ScratchDir& dir) {
  const std::string fifo = dir.File("fifo");
  const std::string given = way == Way::kFile   ? path
                            : way == Way::kPipe ? "/dev/stdin"
                                                : fifo;
  args.push_back(given);
  std::string command = "timeout 20";
  for (const std::string& word : VormixCommand(args)) {
    command += " " + Quoted(word);
  }
  if (way == Way::kPipe) command = "cat " + Quoted(path) + " | " + command;
  if (way == Way::kFifo) {
    EXPECT_TRUE(MakeFifo(fifo));
    command = "cat " + Quoted(path) + " >" + Quoted(fifo) + " & " + command;
  }
  ProcessOptions options;
  options.stdout_path = dir.File("out");
  options.stderr_path = dir.File("err");
  const int status = RunProcess({"sh", "-c", command}, options);
  std::string text = "status " + std::to_string(status) + "\n" +
                     ReadFile(options.stdout_path) +
                     ReadFile(options.stderr_path);
  for (size_t at = 0; (at = text.find(given, at)) != std::string::npos;) {
    text.replace(at, given.size(), "TAPE");
  }
  std::remove(fifo.c_str());
  return text;
}

using ChoiceCase = std::tuple<Container, Compression>;

class ChoiceOnAnyStreamTest : public testing::TestWithParam<ChoiceCase> {};

// -f auto takes the image's container, and the hint of a stop at record 1
// under another container names it, whether the image is a file, a pipe
// or a FIFO, plain or compressed: the one stream is tried, not the path.
TEST_P(ChoiceOnAnyStreamTest, FileAPipeAndAFifoGetTheSameAnswer) {
  const Container container = std::get<0>(GetParam());
  const Compression compression = std::get<1>(GetParam());
  ScratchDir dir;
  if (!MakeFifo(dir.File("probe"))) GTEST_SKIP() << "no FIFO on this system";
  if (!CanDecompress(compression)) GTEST_SKIP() << "not read by this build";
  if (container == Container::kHet && !TapeWriter::CompressesHetRecords()) {
    GTEST_SKIP() << "het records are compressed by libraries this build lacks";
  }
  const ContainerRow& row = RowOf(container);
  Bytes image = SameTape(container, row.seven_track);
  if (compression != Compression::kNone) {
    Bytes packed;
    ASSERT_TRUE(Compress(compression, image, &packed));
    image = packed;
  }
  const std::string path = dir.File("tape");
  ASSERT_TRUE(TapeWriter().Raw(image).WriteTo(path));
  // A container under which record 1 cannot be read.
  const char* other = row.seven_track ? "tap" : "p7b";
  const std::vector<std::string> automatic = {"-a", "scan", "-f", "auto"};
  const std::vector<std::string> hinted = {"-a", "dumpraw", "-f", other};
  const std::string fromFile = RunGiven(path, Way::kFile, automatic, dir) +
                               RunGiven(path, Way::kFile, hinted, dir);
  EXPECT_EQ(fromFile.find(std::string("Container: ") + row.name + "\n"),
            std::string("status 0\n").size())
      << fromFile;
  EXPECT_NE(fromFile.find(std::string("; try -f ") + row.name + "\n"),
            std::string::npos)
      << fromFile;
  for (const Way way : {Way::kPipe, Way::kFifo}) {
    EXPECT_EQ(
        RunGiven(path, way, automatic, dir) + RunGiven(path, way, hinted, dir),
        fromFile)
        << (way == Way::kPipe ? "pipe" : "FIFO");
  }
}

std::vector<ChoiceCase> ChoiceCases() {
  std::vector<ChoiceCase> cases;
  for (const ContainerRow& row : kContainers) {
    cases.emplace_back(row.container, Compression::kNone);
    for (const Compression format : kCompressions) {
      cases.emplace_back(row.container, format);
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Containers, ChoiceOnAnyStreamTest,
                         testing::ValuesIn(ChoiceCases()),
                         [](const testing::TestParamInfo<ChoiceCase>& info) {
                           std::string name =
                               ContainerName(std::get<0>(info.param));
                           name += std::string("_") +
                                   CompressionName(std::get<1>(info.param));
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c)))
                               c = '_';
                           }
                           return name;
                         });

TEST(ContainerChoiceTest, FormatThatNamesNoContainerIsRefused) {
  for (const char* format : {"TAP", "tap-le", ""}) {
    const ImageRun run =
        RunOn(SameTape(Container::kTap), {"-a", "scan", "-f", format});
    EXPECT_EQ(run.result.out, "");
    EXPECT_EQ(run.result.err,
              "vormix: -f takes one of: tap, tap-be, tpc, aws, het, p7b, "
              "auto\n");
    EXPECT_EQ(run.result.status, 1);
  }
}

// Damage as each container makes it, at the start of the image, in its
// middle and at its end, read with and without -r: dumpraw of one-byte
// records (one-frame records in p7b), A, B and C. As in tap, an image cut
// short stops a read with -r too, with the stop line.
Bytes Letter(int n) { return {static_cast<uint8_t>(n << 2)}; }
Bytes Frame(int n) { return CodesToFrames({static_cast<uint8_t>(n)}); }

// What dumpraw shows for a one-character record of code, as record number;
// unit names what the record's one character is held in.
std::string OneCharDumpedAs(const char* unit, int number, int code) {
  char text[80];
  std::snprintf(text, sizeof text,
                "Record %d contains 1 %s (0 60-bit words):\n%02o  %c\n\n",
                number, unit, code, 'A' + code - 1);
  return text;
}
std::string DumpedAs(int number, int code) {
  return OneCharDumpedAs("8-bit bytes", number, code);
}
std::string FrameDumpedAs(int number, int code) {
  return OneCharDumpedAs("6-bit frames", number, code);
}

struct DamageCase {
  const char* name;
  Container container;
  bool recover;
  Bytes image;
  std::string out;
  std::string err;  // TAPE for the image's path
  // The image's records are compressed by zlib or bzip2.
  bool compressed = false;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class ContainerDamageTest : public testing::TestWithParam<DamageCase> {};

TEST_P(ContainerDamageTest, ReadsAsTheContainerHasIt) {
  const DamageCase& c = GetParam();
  if (c.compressed && !TapeWriter::CompressesHetRecords()) {
    GTEST_SKIP() << "het records are compressed by libraries this build lacks";
  }
  std::vector<std::string> args = {"-a", "dumpraw", "-f",
                                   ContainerName(c.container)};
  if (c.recover) args.push_back("-r");
  const ImageRun run = RunOn(c.image, args);
  EXPECT_EQ(run.result.out, c.out);
  EXPECT_EQ(run.result.err, c.err);
  EXPECT_EQ(run.result.status, 0);
}

const Container kTapBe = Container::kTapBigEndian;
const Container kTpc = Container::kTpc;
const Container kAws = Container::kAws;
const Container kHet = Container::kHet;
const Container kP7b = Container::kP7b;

TapeWriter In(Container container) { return TapeWriter(container); }

Bytes WithoutLast(size_t n, Bytes image) {
  image.resize(image.size() - n);
  return image;
}

// n pseudo-random bytes of 16 values, which compress to about half.
Bytes LowNibbles(size_t n) {
  Bytes bytes = RandomBytes(n, 7);
  for (uint8_t& byte : bytes) byte &= 0x0F;
  return bytes;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Damage, ContainerDamageTest,
    testing::Values(
        DamageCase{"TapBeStart", kTapBe, false,
            In(kTapBe).Header(5000).Record(Letter(1)).bytes(), "",
            "vormix: TAPE: reading stopped at byte 0, record 1: a record of "
            "5000 bytes is longer than 4096; -r reads on past damage\n"},
        DamageCase{"TapBeStartReadPast", kTapBe, true,
            In(kTapBe).Header(5000).Record(Letter(1)).bytes(),
            "*** Skipped 4 bytes at byte 0\n" + DumpedAs(1, 1), ""},
        DamageCase{"TapBeMiddle", kTapBe, false,
            In(kTapBe).Record(Letter(1)).RecordWithTrailer(Letter(2), 7)
                .Record(Letter(3)).bytes(),
            DumpedAs(1, 1) + "*** Error: header len=1; trailer byte len=7\n",
            "vormix: TAPE: reading stopped at byte 9, record 2: the trailer "
            "differs from the header; -r reads on past damage\n"},
        DamageCase{"TapBeMiddleReadPast", kTapBe, true,
            In(kTapBe).Record(Letter(1)).RecordWithTrailer(Letter(2), 7)
                .Record(Letter(3)).bytes(),
            DumpedAs(1, 1) + "*** Error: header len=1; trailer byte len=7\n"
                "*** Skipped 9 bytes at byte 9\n" + DumpedAs(2, 3), ""},
        DamageCase{"TapBeEnd", kTapBe, false,
            In(kTapBe).Record(Letter(1)).Header(8).Raw({1, 2}).bytes(),
            DumpedAs(1, 1),
            "vormix: TAPE: reading stopped at byte 9, record 2: the image "
            "ends inside a record\n"},
        DamageCase{"TapBeEndReadPast", kTapBe, true,
            In(kTapBe).Record(Letter(1)).Header(8).Raw({1, 2}).bytes(),
            DumpedAs(1, 1),
            "vormix: TAPE: reading stopped at byte 9, record 2: the image "
            "ends inside a record\n"},
        // A length of 5000, then records.
        DamageCase{"TpcStart", kTpc, false,
            In(kTpc).Raw({0x88, 0x13}).Record(Letter(1)).Record(Letter(2))
                .bytes(), "",
            "vormix: TAPE: reading stopped at byte 0, record 1: a record of "
            "5000 bytes is longer than 4096; -r reads on past damage\n"},
        DamageCase{"TpcStartReadPast", kTpc, true,
            In(kTpc).Raw({0x88, 0x13}).Record(Letter(1)).Record(Letter(2))
                .bytes(),
            "*** Skipped 2 bytes at byte 0\n" + DumpedAs(1, 1) +
                DumpedAs(2, 2), ""},
        DamageCase{"TpcMiddle", kTpc, false,
            In(kTpc).Record(Letter(1)).Raw({0x50, 0x14}).Record(Letter(2))
                .bytes(),
            DumpedAs(1, 1),
            "vormix: TAPE: reading stopped at byte 4, record 2: a record of "
            "5200 bytes is longer than 4096; -r reads on past damage\n"},
        DamageCase{"TpcMiddleReadPast", kTpc, true,
            In(kTpc).Record(Letter(1)).Raw({0x50, 0x14}).Record(Letter(2))
                .bytes(),
            DumpedAs(1, 1) + "*** Skipped 2 bytes at byte 4\n" +
                DumpedAs(2, 2), ""},
        // A length that runs past the end of the image.
        DamageCase{"TpcEnd", kTpc, false,
            In(kTpc).Record(Letter(1)).Raw({8, 0, 1, 2}).bytes(),
            DumpedAs(1, 1),
            "vormix: TAPE: reading stopped at byte 4, record 2: the image "
            "ends inside a record\n"},
        DamageCase{"TpcEndReadPast", kTpc, true,
            In(kTpc).Record(Letter(1)).Raw({8, 0, 1, 2}).bytes(),
            DumpedAs(1, 1),
            "vormix: TAPE: reading stopped at byte 4, record 2: the image "
            "ends inside a record\n"},
        // A chunk that starts no record.
        DamageCase{"AwsStart", kAws, false,
            In(kAws).Raw({1, 0, 0, 0, 0, 0, 9}).Record(Letter(1)).bytes(), "",
            "vormix: TAPE: reading stopped at byte 0, record 1: a chunk with "
            "flags 00 starts no record; -r reads on past damage\n"},
        DamageCase{"AwsStartReadPast", kAws, true,
            In(kAws).Raw({1, 0, 0, 0, 0, 0, 9}).Record(Letter(1)).bytes(),
            "*** Skipped 7 bytes at byte 0\n" + DumpedAs(1, 1), ""},
        // A chunk whose previous-length field is wrong.
        DamageCase{"AwsMiddle", kAws, false,
            In(kAws).Record(Letter(1)).WrongPreviousLength().Record(Letter(2))
                .Record(Letter(3)).bytes(),
            DumpedAs(1, 1),
            "vormix: TAPE: reading stopped at byte 7, record 2: a chunk names "
            "2 bytes for the chunk before it, which has 1; -r reads on past "
            "damage\n"},
        DamageCase{"AwsMiddleReadPast", kAws, true,
            In(kAws).Record(Letter(1)).WrongPreviousLength().Record(Letter(2))
                .Record(Letter(3)).bytes(),
            DumpedAs(1, 1) + "*** Skipped 7 bytes at byte 7\n" +
                DumpedAs(2, 3), ""},
        DamageCase{"AwsEnd", kAws, false,
            In(kAws).Record(Letter(1)).Raw({8, 0, 1, 0, 0xA0, 0, 1, 2})
                .bytes(),
            DumpedAs(1, 1),
            "vormix: TAPE: reading stopped at byte 7, record 2: the image "
            "ends inside a record\n"},
        DamageCase{"AwsEndReadPast", kAws, true,
            In(kAws).Record(Letter(1)).Raw({8, 0, 1, 0, 0xA0, 0, 1, 2})
                .bytes(),
            DumpedAs(1, 1),
            "vormix: TAPE: reading stopped at byte 7, record 2: the image "
            "ends inside a record\n"},
        // A record of 5000 bytes in 1-byte chunks, worded as in tap.
        DamageCase{"AwsTooLong", kAws, false,
            In(kAws).Record(Letter(1)).AwsChunkSize(1)
                .Record(Bytes(5000, 7)).Record(Letter(3)).bytes(),
            DumpedAs(1, 1),
            "vormix: TAPE: reading stopped at byte 7, record 2: a record of "
            "5000 bytes is longer than 4096; -r reads on past damage\n"},
        DamageCase{"AwsTooLongReadPast", kAws, true,
            In(kAws).Record(Letter(1)).AwsChunkSize(1)
                .Record(Bytes(5000, 7)).Record(Letter(3)).bytes(),
            DumpedAs(1, 1) + "*** Skipped 35000 bytes at byte 7\n" +
                DumpedAs(2, 3), ""},
        // The image ends in a later part of a record of many chunks.
        DamageCase{"AwsEndInManyChunks", kAws, false,
            WithoutLast(30, In(kAws).Record(Letter(1)).AwsChunkSize(1)
                .Record(Bytes(4000, 7)).bytes()),
            DumpedAs(1, 1),
            "vormix: TAPE: reading stopped at byte 7, record 2: the image "
            "ends inside a record\n"},
        // Bytes after the last entry that make no header.
        DamageCase{"TapHeaderCut", Container::kTap, false,
            In(Container::kTap).Record(Letter(1)).Raw({1, 0, 0}).bytes(),
            DumpedAs(1, 1),
            "vormix: TAPE: reading stopped at byte 9, record 2: the image "
            "ends inside a header\n"},
        DamageCase{"TapBeHeaderCutReadPast", kTapBe, true,
            In(kTapBe).Record(Letter(1)).Raw({0}).bytes(), DumpedAs(1, 1),
            "vormix: TAPE: reading stopped at byte 9, record 2: the image "
            "ends inside a header\n"},
        DamageCase{"TpcHeaderCut", kTpc, true,
            In(kTpc).Record(Letter(1)).Raw({0}).bytes(), DumpedAs(1, 1),
            "vormix: TAPE: reading stopped at byte 4, record 2: the image "
            "ends inside a header\n"},
        DamageCase{"AwsHeaderCut", kAws, false,
            In(kAws).Record(Letter(1)).Raw({0, 0, 1, 0, 0x40}).bytes(),
            DumpedAs(1, 1),
            "vormix: TAPE: reading stopped at byte 7, record 2: the image "
            "ends inside a header\n"},
        // A record that HET compressed, which aws does not read.
        DamageCase{"HetUnderAwsStart", kAws, true,
            In(kHet).Record(Bytes(200, 1)).Record(Letter(2)).bytes(), "",
            "vormix: TAPE: reading stopped at byte 0, record 1: a chunk with "
            "flags A1 holds compressed data; try -f het\n", true},
        DamageCase{"HetUnderAwsMiddle", kAws, false,
            In(kHet).Record(Letter(1)).HetCompression(kHetBzip2)
                .Record(Bytes(200, 1)).Record(Letter(3)).bytes(),
            DumpedAs(1, 1),
            "vormix: TAPE: reading stopped at byte 7, record 2: a chunk with "
            "flags A2 holds compressed data; try -f het\n", true},
        // Data that do not decompress end reading, also with -r.
        DamageCase{"HetUndecodable", kHet, true,
            In(kHet).Record(Letter(1)).Raw({4, 0, 1, 0, 0xA1, 0, 1, 2, 3, 4})
                .Record(Letter(3)).bytes(),
            DumpedAs(1, 1),
            "vormix: TAPE: reading stopped at byte 7, record 2: a record's "
            "zlib data cannot be decoded: incorrect header check\n", true},
        DamageCase{"HetCutBzip2", kHet, false,
            In(kHet).Record(Letter(1)).Raw({4, 0, 1, 0, 0xA2, 0, 'B', 'Z',
                                            'h', '9'}).bytes(),
            DumpedAs(1, 1),
            "vormix: TAPE: reading stopped at byte 7, record 2: a record's "
            "bzip2 data cannot be decoded: it is cut short\n", true},
        // Both compression bits.
        DamageCase{"HetNoSuchCompression", kHet, false,
            In(kHet).Record(Letter(1)).Raw({1, 0, 1, 0, 0xA3, 0, 1})
                .Record(Letter(3)).bytes(),
            DumpedAs(1, 1),
            "vormix: TAPE: reading stopped at byte 7, record 2: a chunk with "
            "flags A3 names no compression; -r reads on past damage\n"},
        // Longer than 4096 once decompressed.
        DamageCase{"HetTooLong", kHet, false,
            In(kHet).Record(Letter(1)).Record(Bytes(5000, 1))
                .Record(Letter(3)).bytes(),
            DumpedAs(1, 1),
            "vormix: TAPE: reading stopped at byte 7, record 2: a record of "
            "5000 bytes is longer than 4096; -r reads on past damage\n"},
        // The same, compressed into one chunk longer than a read holds.
        DamageCase{"HetTooLongInALongChunk", kHet, false,
            In(kHet).Record(Letter(1)).Record(LowNibbles(20000))
                .Record(Letter(3)).bytes(),
            DumpedAs(1, 1),
            "vormix: TAPE: reading stopped at byte 7, record 2: a record of "
            "20000 bytes is longer than 4096; -r reads on past damage\n"},
        // Frames before the first record's start.
        DamageCase{"P7bStart", kP7b, false,
            In(kP7b).Raw({0x01, 0x02}).Record(Frame(1)).bytes(), "",
            "vormix: TAPE: reading stopped at byte 0, record 1: frames before "
            "the first record's start; -r reads on past damage\n"},
        DamageCase{"P7bStartReadPast", kP7b, true,
            In(kP7b).Raw({0x01, 0x02}).Record(Frame(1)).bytes(),
            "*** Skipped 2 bytes at byte 0\n" + FrameDumpedAs(1, 1), ""},
        // A record of more than 8192 frames.
        DamageCase{"P7bMiddle", kP7b, false,
            In(kP7b).Record(Frame(1)).Record(CodesToFrames(
                std::vector<uint8_t>(8200, 2))).Record(Frame(3)).bytes(),
            FrameDumpedAs(1, 1),
            "vormix: TAPE: reading stopped at byte 1, record 2: a record of "
            "more than 8192 frames; -r reads on past damage\n"},
        DamageCase{"P7bMiddleReadPast", kP7b, true,
            In(kP7b).Record(Frame(1)).Record(CodesToFrames(
                std::vector<uint8_t>(8200, 2))).Record(Frame(3)).bytes(),
            FrameDumpedAs(1, 1) + "*** Skipped 8200 bytes at byte 1\n" +
                FrameDumpedAs(2, 3), ""},
        DamageCase{"P7bEnd", kP7b, false,
            In(kP7b).Record(Frame(1)).Record(CodesToFrames(
                std::vector<uint8_t>(8200, 2))).bytes(),
            FrameDumpedAs(1, 1),
            "vormix: TAPE: reading stopped at byte 1, record 2: a record of "
            "more than 8192 frames; -r reads on past damage\n"},
        DamageCase{"P7bEndReadPast", kP7b, true,
            In(kP7b).Record(Frame(1)).Record(CodesToFrames(
                std::vector<uint8_t>(8200, 2))).bytes(),
            FrameDumpedAs(1, 1) + "*** Skipped 8200 bytes at byte 1\n", ""}),
    [](const testing::TestParamInfo<DamageCase>& info) {
      return std::string(info.param.name);
    });
// clang-format on

}  // namespace
}  // namespace vormix

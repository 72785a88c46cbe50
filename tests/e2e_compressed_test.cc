// End-to-end tests of compressed images: every action reads the same tape
// compressed in every format as it reads the plain image; a stream that is
// damaged or cut short ends reading with the decompressor's words; and an
// image that is some other kind of file says so.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "nlohmann/json.hpp"
#include "tape/compression.h"
#include "tests/run_vormix.h"
#include "tools/compressor.h"
#include "tools/tape_writer.h"

namespace vormix {
namespace {

// Labels, two files of several records, a tape mark and a record after it.
Bytes SampleTape() {
  TapeWriter tape;
  tape.DumpLabels("VOL001", "86123")
      .PermanentFile("FIRST", "86120", RandomWords(1500, 1))
      .PermanentFile("SECOND", "86121", RandomWords(40, 2))
      .TapeMark()
      .Record(RandomBytes(77, 3));
  return tape.bytes();
}

const std::vector<std::vector<std::string>> kActions = {
    {"-a", "dumpraw"},        {"-a", "dumpraw", "-s", "3", "-n", "2"},
    {"-a", "dumpaf"},         {"-a", "pflist"},
    {"-a", "pflist", "-v"},   {"-a", "pfload"},
    {"-a", "pfcat"},          {"-a", "pfload", "-m", "SECOND"},
    {"-a", "scan"},           {"-r", "-p", "-a", "scan"},
    {"--json", "-a", "scan"}, {"--json", "-v", "-a", "pflist"},
};

struct ActionRun {
  RunResult result;
  std::map<std::string, std::string> files;  // what it restored
};

// args on the image at path, in a working directory of its own.
ActionRun RunOn(std::vector<std::string> args, const std::string& path) {
  ScratchDir cwd;
  args.push_back(path);
  RunOptions options;
  options.cwd = cwd.path();
  ActionRun run{RunVormix(args, options), {}};
  for (const std::string& name : ListDir(cwd.path())) {
    run.files[name] = ReadFile(cwd.File(name));
  }
  return run;
}

// What the plain image gives, as the compressed one shows it: scan's last
// line names the compression, and so do the JSON objects that have room
// for it.
std::string AsCompressed(std::string out, Compression format) {
  const std::string plain = "\"compression\":null";
  const std::string named =
      std::string("\"compression\":\"") + CompressionName(format) + "\"";
  for (size_t at = 0; (at = out.find(plain, at)) != std::string::npos;) {
    out.replace(at, plain.size(), named);
  }
  const size_t at = out.rfind("Image: ");
  if (at == std::string::npos) return out;
  const size_t end = out.find(';', at);
  return out.insert(
      end, std::string(", compressed with ") + CompressionName(format));
}

std::string NameOf(const testing::TestParamInfo<Compression>& info) {
  return CompressionName(info.param);
}

class CompressedImageTest : public testing::TestWithParam<Compression> {
 protected:
  // The image compressed in the test's format; when this build cannot
  // decompress the format, its magic and nothing more.
  Bytes Compressed(const Bytes& image) {
    Bytes packed;
    if (!CanDecompress(GetParam())) {
      const std::map<Compression, Bytes> magic = {
          {Compression::kGzip, {0x1F, 0x8B, 0x08, 0}},
          {Compression::kBzip2,
           {'B', 'Z', 'h', '9', 0x31, 0x41, 0x59, 0x26, 0x53, 0x59}},
          {Compression::kXz, {0xFD, '7', 'z', 'X', 'Z', 0}},
          {Compression::kZstd, {0x28, 0xB5, 0x2F, 0xFD}},
          {Compression::kCompress, {0x1F, 0x9D, 0x90}},
      };
      return magic.at(GetParam());
    }
    EXPECT_TRUE(Compress(GetParam(), image, &packed));
    return packed;
  }

  // path holding bytes.
  std::string Write(const Bytes& bytes) {
    const std::string path = dir_.File("tape");
    TapeWriter().Raw(bytes).WriteTo(path);
    return path;
  }

  ScratchDir dir_;
};

TEST_P(CompressedImageTest, EveryActionReadsWhatThePlainImageHolds) {
  const Bytes plain = SampleTape();
  const Bytes packed = Compressed(plain);
  for (const std::vector<std::string>& args : kActions) {
    SCOPED_TRACE(args[1] + " " + args.back());
    const ActionRun expected = RunOn(args, Write(plain));
    const ActionRun run = RunOn(args, Write(packed));
    if (!CanDecompress(GetParam())) {
      // The message on standard error, or with --json as the error of the
      // end object, the report's only one.
      const std::string message = WithTapePath(
          std::string("vormix: TAPE: compressed with ") +
              CompressionName(GetParam()) +
              ", which this build cannot read; decompress it first",
          dir_.File("tape"));
      const bool json = args[0] == "--json";
      EXPECT_EQ(run.result.err, json ? "" : message + "\n");
      EXPECT_EQ(run.result.out,
                json ? "{\"type\":\"end\",\"error\":" +
                           nlohmann::json(message).dump() +
                           ",\"stopped_early\":false,\"stop\":null,"
                           "\"status\":2}\n"
                     : "");
      EXPECT_EQ(run.result.status, 2);
      continue;
    }
    EXPECT_EQ(run.result.out, AsCompressed(expected.result.out, GetParam()));
    EXPECT_EQ(run.result.err, expected.result.err);
    EXPECT_EQ(run.result.status, expected.result.status);
    EXPECT_EQ(run.files, expected.files);
  }
}

// A file of two streams, as concatenating two compressed files makes:
// gzip members, bzip2 streams, xz streams and zstd frames are read as one
// image.
TEST_P(CompressedImageTest, StreamsOneAfterAnotherReadAsOneImage) {
  if (!CanDecompress(GetParam())) GTEST_SKIP() << "not read by this build";
  if (GetParam() == Compression::kCompress) {
    GTEST_SKIP() << "compress makes one stream of a file";
  }
  const Bytes plain = SampleTape();
  const size_t half = plain.size() / 2;
  Bytes packed = Compressed(Bytes(plain.begin(), plain.begin() + half));
  const Bytes second = Compressed(Bytes(plain.begin() + half, plain.end()));
  packed.insert(packed.end(), second.begin(), second.end());
  const ActionRun expected = RunOn({"-a", "scan"}, Write(plain));
  const ActionRun run = RunOn({"-a", "scan"}, Write(packed));
  EXPECT_EQ(run.result.out, AsCompressed(expected.result.out, GetParam()));
  EXPECT_EQ(run.result.err, "");
  EXPECT_EQ(run.result.status, 0);
}

// True when text begins with start.
bool StartsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() &&
         text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The last byte of each format's stream is part of its check of the data:
// the records read are those of the plain image, and reading then stops
// with the library's words for the check that failed.
TEST_P(CompressedImageTest, DamagedCheckStopsReading) {
  const std::map<Compression, std::string> damage = {
      {Compression::kGzip, "incorrect length check"},
      {Compression::kBzip2, "data integrity (CRC) error in data"},
      {Compression::kXz, "compressed data is corrupt"},
      {Compression::kZstd, "Restored data doesn't match checksum"},
  };
  if (!CanDecompress(GetParam()) || damage.count(GetParam()) == 0) {
    GTEST_SKIP() << "LZW has no check";
  }
  const Bytes plain = SampleTape();
  Bytes packed = Compressed(plain);
  packed.back() ^= 0xFF;
  const ActionRun expected = RunOn({"-a", "dumpraw"}, Write(plain));
  const ActionRun run = RunOn({"-a", "dumpraw"}, Write(packed));
  EXPECT_TRUE(StartsWith(expected.result.out, run.result.out));
  const std::string& err = run.result.err;
  EXPECT_TRUE(StartsWith(err, WithTapePath("vormix: TAPE: reading stopped at "
                                           "byte ",
                                           dir_.File("tape"))))
      << err;
  EXPECT_TRUE(
      EndsWith(err, std::string(": the ") + CompressionName(GetParam()) +
                        " stream is damaged: " + damage.at(GetParam()) + "\n"))
      << err;
  EXPECT_EQ(run.result.status, 0);
}

// A stream cut in two: what was read is what the plain image begins with,
// and the stop line says that the stream is cut short, also with -r, which
// cannot read past it.
TEST_P(CompressedImageTest, CutStreamStopsWithTheStopLine) {
  if (!CanDecompress(GetParam())) GTEST_SKIP() << "not read by this build";
  if (GetParam() == Compression::kCompress) {
    GTEST_SKIP() << "LZW marks no end: a cut stream is a shorter image";
  }
  const Bytes plain = SampleTape();
  Bytes packed = Compressed(plain);
  packed.resize(packed.size() / 2);
  const ActionRun expected = RunOn({"-a", "dumpraw"}, Write(plain));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-a", "dumpraw"},
        std::vector<std::string>{"-r", "-a", "dumpraw"}}) {
    const ActionRun run = RunOn(args, Write(packed));
    EXPECT_TRUE(StartsWith(expected.result.out, run.result.out));
    EXPECT_LT(run.result.out.size(), expected.result.out.size());
    const std::string& err = run.result.err;
    EXPECT_TRUE(StartsWith(err, WithTapePath("vormix: TAPE: reading stopped "
                                             "at byte ",
                                             dir_.File("tape"))))
        << err;
    EXPECT_TRUE(EndsWith(err, std::string(": the ") +
                                  CompressionName(GetParam()) +
                                  " stream is cut short\n"))
        << err;
    EXPECT_EQ(run.result.status, 0);
  }
}

// A tape of text records, which the compressors shrink many times over: a
// byte changed in the middle of the stream changes much of what follows.
Bytes TextTape() {
  TapeWriter tape;
  for (int i = 0; i < 300; ++i) {
    std::string line = "RECORD " + std::to_string(i) + " OF THE TEXT TAPE ";
    while (line.size() < 800) line += line;
    tape.Record(Bytes(line.begin(), line.begin() + 800 + i % 7));
  }
  return tape.bytes();
}

// Damage inside an xz or bzip2 stream shows in the records read before the
// stream's check finds it: the stop line tells it in the decompressor's
// words, where it first shows, and no line before blames the tape, with
// -r or without.
class StreamDamageTest : public CompressedImageTest {};

TEST_P(StreamDamageTest, IsToldInTheDecompressorsWords) {
  if (!CanDecompress(GetParam())) GTEST_SKIP() << "not read by this build";
  const Bytes plain = TextTape();
  Bytes packed = Compressed(plain);
  packed[packed.size() / 2] ^= 0x10;
  const ActionRun expected = RunOn({"-a", "dumpraw"}, Write(plain));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-a", "dumpraw"},
        std::vector<std::string>{"-r", "-a", "dumpraw"}}) {
    SCOPED_TRACE(args[0]);
    const ActionRun run = RunOn(args, Write(packed));
    EXPECT_EQ(run.result.out.find("*** "), std::string::npos)
        << run.result.out.substr(run.result.out.find("*** "), 100);
    EXPECT_LT(run.result.out.size(), expected.result.out.size());
    const std::string& err = run.result.err;
    EXPECT_TRUE(StartsWith(err, WithTapePath("vormix: TAPE: reading stopped "
                                             "at byte ",
                                             dir_.File("tape"))))
        << err;
    EXPECT_NE(err.find(std::string(": the ") + CompressionName(GetParam()) +
                       " stream is damaged: "),
              std::string::npos)
        << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(run.result.status, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, CompressedImageTest,
                         testing::ValuesIn(kCompressions), NameOf);
INSTANTIATE_TEST_SUITE_P(Formats, StreamDamageTest,
                         testing::Values(Compression::kXz, Compression::kBzip2),
                         NameOf);

// A zstd stream may begin with a skippable frame (magic 184D2A50 to
// 184D2A5F, a length, that many bytes), which zstd passes over.
TEST(ZstdImageTest, ASkippableFirstFrameIsZstd) {
  if (!CanDecompress(Compression::kZstd)) GTEST_SKIP() << "no libzstd";
  ScratchDir dir;
  const Bytes plain = SampleTape();
  for (uint8_t magic : {0x50, 0x5F}) {
    Bytes packed = {magic, 0x2A, 0x4D, 0x18, 3, 0, 0, 0, 'V', 'M', 'X'};
    Bytes frame;
    ASSERT_TRUE(Compress(Compression::kZstd, plain, &frame));
    packed.insert(packed.end(), frame.begin(), frame.end());
    TapeWriter().Raw(plain).WriteTo(dir.File("plain"));
    TapeWriter().Raw(packed).WriteTo(dir.File("packed"));
    const RunResult expected = RunVormix({"-a", "scan", dir.File("plain")});
    const RunResult run = RunVormix({"-a", "scan", dir.File("packed")});
    EXPECT_EQ(run.out, AsCompressed(expected.out, Compression::kZstd));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
  }
}

// A bzip2 stream whose first block's magic is damaged is a damaged bzip2
// stream, not an image to read as it stands.
TEST(Bzip2ImageTest, ADamagedBlockMagicIsTheStreams) {
  if (!CanDecompress(Compression::kBzip2)) GTEST_SKIP() << "no libbz2";
  ScratchDir dir;
  Bytes packed;
  ASSERT_TRUE(Compress(Compression::kBzip2, SampleTape(), &packed));
  packed[5] ^= 0x01;  // "BZh9", then the block's magic 314159265359
  TapeWriter().Raw(packed).WriteTo(dir.File("tape"));
  const RunResult run = RunVormix({"-a", "dumpraw", dir.File("tape")});
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, WithTapePath("vormix: TAPE: reading stopped at byte 0, "
                                  "record 1: the bzip2 stream is damaged: "
                                  "data integrity (CRC) error in data\n",
                                  dir.File("tape")));
  EXPECT_EQ(run.status, 0);
}

// ------------------------------------------------------ other kinds of file

struct LooksLikeCase {
  const char* name;
  Bytes image;
  std::string err;  // after "vormix: TAPE: reading stopped at byte 0,
                    // record 1: "
};

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes TarHeader() {
  Bytes header(1024, 0);
  const std::string name = "notes.txt";
  std::copy(name.begin(), name.end(), header.begin());
  const std::string magic = "ustar";
  std::copy(magic.begin(), magic.end(), header.begin() + 257);
  return header;
}

std::vector<LooksLikeCase> LooksLikeCases() {
  std::vector<LooksLikeCase> cases = {
      {"Zip", Text("PK\x03\x04\x14\x00\x00\x00\x08\x00"),
       "a record of 67324752 bytes is longer than 4096: this looks like a zip "
       "archive, not a tape image\n"},
      {"Tar", TarHeader(),
       "the header 65746F6E marks a private record: this looks like a tar "
       "archive, not a tape image\n"},
      {"Elf",
       Text("\x7F"
            "ELF\x02\x01\x01\x00\x00\x00\x00\x00"),
       "the header 464C457F marks a private record: this looks like an ELF "
       "binary, not a tape image\n"},
      {"Pdf", Text("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"),
       "the header 46445025 marks a private record: this looks like a PDF "
       "document, not a tape image\n"},
      {"Text", Text("Tape 7, read on 3 May 1986.\nNo errors.\n"),
       "the header 65706154 marks a private record: this looks like a text "
       "file, not a tape image\n"},
  };
  Bytes packedTar;
  if (Compress(Compression::kGzip, TarHeader(), &packedTar)) {
    cases.push_back({"GzipOfTar", packedTar, cases[1].err});
  }
  return cases;
}

void PrintTo(const LooksLikeCase& c, std::ostream* os) { *os << c.name; }

class LooksLikeTest : public testing::TestWithParam<LooksLikeCase> {};

TEST_P(LooksLikeTest, SaysWhatTheImageLooksLike) {
  const LooksLikeCase& c = GetParam();
  ScratchDir dir;
  const std::string path = dir.File("tape.tap");
  ASSERT_TRUE(TapeWriter().Raw(c.image).WriteTo(path));
  const RunResult run = RunVormix({"-a", "dumpraw", path});
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, WithTapePath("vormix: TAPE: reading stopped at byte 0, "
                                  "record 1: " +
                                      c.err,
                                  path));
  EXPECT_EQ(run.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, LooksLikeTest,
                         testing::ValuesIn(LooksLikeCases()),
                         [](const testing::TestParamInfo<LooksLikeCase>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace
}  // namespace vormix

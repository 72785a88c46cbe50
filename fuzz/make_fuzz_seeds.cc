// Writes the seed corpora of the fuzz targets into a directory: one
// folder per target (the four reader targets, dumpraw, dumpaf, pflist,
// pfload, scan, the five pfcat text targets and the container targets),
// each seed a tape image
// built like the tests' fixtures, for the action targets behind the
// command-line values that the target reads first.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tools/compressor.h"
#include "tools/tape_writer.h"

namespace vormix {
namespace {

struct Seed {
  std::string name;
  Bytes image;
};

Words Counting(Word60 count) {
  Words words;
  for (Word60 w = 0; w < count; ++w)
    words.push_back(w * 0123456701 & kWord60Mask);
  return words;
}

Bytes Filled(size_t size, uint8_t first) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<uint8_t>(first + 37 * i);
  return bytes;
}

TapeWriter Labelled() {
  TapeWriter tape;
  tape.DumpLabels("SAMPLE", "86123");
  return tape;
}

std::vector<Seed> Images() {
  std::vector<Seed> seeds;
  seeds.push_back(
      {"sample", Labelled()
                     .PermanentFile("HELLO", "86120", Counting(7))
                     .PermanentFile("TABLES", "86121", Counting(600))
                     .PermanentFile("EMPTY", "86122", {})
                     .TapeMark()
                     .bytes()});
  TapeWriter lengths;
  for (size_t size : {1, 3, 7, 8, 15, 80, 105, 240, 4096}) {
    lengths.Record(Filled(size, static_cast<uint8_t>(size))).TapeMark();
  }
  seeds.push_back({"record_lengths", lengths.bytes()});
  seeds.push_back(
      {"trailer_mismatch", TapeWriter()
                               .Record(Filled(8, 1))
                               .RecordWithTrailer(Filled(8, 2), 0xFFFFFFFF)
                               .Record(Filled(15, 3))
                               .bytes()});
  seeds.push_back({"pad_byte", TapeWriter()
                                   .Header(15)
                                   .Raw(Filled(15, 4))
                                   .Raw({0})
                                   .Raw({15, 0, 0, 0})
                                   .Record(Filled(8, 5))
                                   .bytes()});
  seeds.push_back(
      {"header_cut", TapeWriter().Record(Filled(8, 6)).Raw({8, 0}).bytes()});
  seeds.push_back(
      {"trailer_cut",
       TapeWriter().Header(8).Raw(Filled(8, 7)).Raw({8, 0}).bytes()});
  seeds.push_back(
      {"data_cut",
       TapeWriter().Record(Filled(8, 8)).Header(40).Raw(Filled(9, 9)).bytes()});
  seeds.push_back(
      {"too_long", TapeWriter().Header(4097).Raw(Filled(20, 10)).bytes()});
  seeds.push_back(
      {"all_ones",
       TapeWriter().Header(0xFFFFFFFF).Record(Filled(8, 11)).bytes()});
  seeds.push_back({"labels_only", Labelled().bytes()});
  seeds.push_back({"padded", TapeWriter()
                                 .PaddedRecord(Filled(15, 14), 0xA5)
                                 .Record(Filled(7, 15))
                                 .EraseGap()
                                 .ClassRecord(8, Filled(9, 16), true)
                                 .ClassRecord(3, Filled(5, 17), true)
                                 .Header(0x70000001)
                                 .TapeMark()
                                 .ClassRecord(0xE, Filled(40, 18), false)
                                 .Header(0x90000004)
                                 .PaddedRecord(Filled(21, 19))
                                 .EndOfMedium()
                                 .Record(Filled(8, 20))
                                 .bytes()});
  seeds.push_back(
      {"damage_to_recover", Labelled()
                                .RecordWithTrailer(Filled(80, 21), 81)
                                .Raw(Filled(13, 22))
                                .PermanentFile("AFTER", "86001", Counting(40))
                                .Header(5000)
                                .Record(Filled(3, 23))
                                .TapeMark()
                                .bytes()});
  seeds.push_back({"short_label", TapeWriter().Record(Filled(5, 12)).bytes()});

  // Records that give no words, and short catalog entries, after the labels.
  Words shortEntry = CatalogEntry("SHORT", "99366", 2);
  shortEntry.resize(12);
  seeds.push_back(
      {"short_records", Labelled()
                            .WordRecord(CatalogEntry("ONE", "00060", 2))
                            .TapeMark()
                            .Record(Filled(5, 13))
                            .WordRecord(shortEntry)
                            .WordRecord({ControlWord(3, 0)})
                            .bytes()});

  // A chain that runs across records and blocks that reach past a record.
  Words entry = CatalogEntry("CHAIN", "84366", 5);
  entry.resize(20);
  entry[6] = ControlWord(0, 13);
  Words overlong = {ControlWord(1, 40), 1, 2, 3};
  seeds.push_back(
      {"chain", Labelled()
                    .WordRecord(entry)
                    .WordRecord(overlong)
                    .WordRecord({ControlWord(2, 0), ControlWord(3, 5), 9})
                    .bytes()});

  // Names that must not leave the directory or name it.
  TapeWriter hostile = Labelled();
  for (const char* name :
       {"/ETC/PASSWD", "../UP", ".", "..", "", "A B", "A\rB"}) {
    hostile.PermanentFile(name, "70000", Counting(3));
  }
  seeds.push_back({"hostile_names", hostile.bytes()});

  // Text in each "-t" set: lines of 8 to 10 characters, empty lines, 6/12
  // pairs (one split across words and blocks), lone escapes, 12-bit text,
  // and a file that ends without a line end.
  std::vector<uint8_t> codes = TextCodes("ABCDEFGHI");
  for (const uint8_t code : {076, 001, 074, 004, 074, 003, 076}) {
    codes.push_back(code);
  }
  Words asciiWords;
  for (const char* five : {"Hello", ", wor", "ld\0\0\0"}) {
    Word60 word = 0;
    for (int k = 0; k < 5; ++k)
      word = word << 12 | static_cast<uint8_t>(five[k]);
    asciiWords.push_back(word);
  }
  seeds.push_back(
      {"text", Labelled()
                   .PermanentFile("LINES", "86120",
                                  TextLineWords({"ABCDEFGH", "ABCDEFGHI",
                                                 "ABCDEFGHIJ", "", "Lower:%"}),
                                  2)
                   .PermanentFile("PAIRS", "86121", CodesToWords(codes), 1)
                   .PermanentFile("ASCII", "86122", asciiWords)
                   .PermanentFile("OPEN", "86123", {DisplayWord("OPEN LINE.")})
                   .bytes()});
  return seeds;
}

// Seeds in a container (as 7-track frames with sevenTrack, and always in
// p7b): a dump tape, records of many lengths, and damage as the container
// makes it.
std::vector<Seed> ContainerImages(Container container, bool sevenTrack) {
  const auto writer = [&] {
    TapeWriter tape(container);
    if (sevenTrack) tape.SevenTrack();
    return tape;
  };
  std::vector<Seed> seeds;
  seeds.push_back(
      {"sample", writer()
                     .AwsChunkSize(1000)
                     .DumpLabels("SAMPLE", "86123")
                     .PermanentFile("HELLO", "86120", Counting(7))
                     .PermanentFile("TABLES", "86121", Counting(600))
                     .TapeMark()
                     .bytes()});
  TapeWriter lengths = writer();
  lengths.AwsChunkSize(100);
  for (size_t size : {1, 3, 7, 8, 15, 80, 105, 240, 4096}) {
    lengths.Record(Filled(size, static_cast<uint8_t>(size))).TapeMark();
  }
  seeds.push_back({"record_lengths", lengths.bytes()});
  seeds.push_back({"damage", writer()
                                 .Record(Filled(8, 1))
                                 .WrongPreviousLength()
                                 .Record(Filled(9, 2))
                                 .Raw(Filled(7, 3))
                                 .Record(Filled(15, 4))
                                 .Raw({0xFF, 0x0F})
                                 .bytes()});
  if (container == Container::kAws || container == Container::kHet) {
    // Records compressed whole with zlib and bzip2, in one chunk and in
    // many, beside one stored as it stands, as HET writes them: het reads
    // them, aws stops at the first.
    const Bytes text = CodesToBytes(TextCodes("PROGRAM HELLO PRINT *, 'HI'"));
    Bytes repeated;
    for (int i = 0; i < 40; ++i) {
      repeated.insert(repeated.end(), text.begin(), text.end());
    }
    seeds.push_back({"het", TapeWriter(Container::kHet)
                                .Record(repeated)
                                .Record(Filled(3, 5))
                                .HetCompression(kHetBzip2)
                                .AwsChunkSize(64)
                                .Record(repeated)
                                .TapeMark()
                                .HetCompression(0)
                                .Record(repeated)
                                .bytes()});
  }
  Bytes parity = CodesToFrames({1, 2, 3, 4, 5, 6, 7, 010, 011, 012, 013});
  parity[3] ^= kSevenTrackParityBit;
  seeds.push_back(
      {"labels",
       writer()
           .Record(VolumeLabel("TAPE01", "OWNER"))
           .Record(FileLabel("HDR1", "FILE", "SET", 1, 1, " 86001", 0))
           .TapeMark()
           .Record(parity)
           .TapeMark()
           .Record(FileLabel("EOF1", "FILE", "SET", 1, 1, " 86001", 2))
           .TapeMark()
           .EndOfMedium()
           .bytes()});
  return seeds;
}

struct Front {
  const char* name;
  std::string bytes;
};

bool WriteSeed(const std::string& path, const std::string& front,
               const Bytes& image) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written =
      std::fwrite(front.data(), 1, front.size(), file) == front.size() &&
      std::fwrite(image.data(), 1, image.size(), file) == image.size();
  return std::fclose(file) == 0 && written;
}

// Every image compressed in every format this build reads, and in zstd
// also after a skippable frame.
std::vector<Seed> Compressed(const std::vector<Seed>& images) {
  std::vector<Seed> seeds;
  for (const Seed& image : images) {
    for (const Compression format : kCompressions) {
      Bytes packed;
      if (Compress(format, image.image, &packed)) {
        seeds.push_back({image.name + "_" + CompressionName(format), packed});
      }
    }
    Bytes skippable = {0x50, 0x2A, 0x4D, 0x18, 2, 0, 0, 0, 'V', 'X'};
    Bytes frame;
    if (Compress(Compression::kZstd, image.image, &frame)) {
      skippable.insert(skippable.end(), frame.begin(), frame.end());
      seeds.push_back({image.name + "_zstd_skippable", skippable});
    }
  }
  return seeds;
}

bool WriteCorpus(const std::string& dir, const std::vector<Front>& fronts,
                 const std::vector<Seed>& images) {
  if (::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) return false;
  for (const Seed& seed : images) {
    for (const Front& front : fronts) {
      const std::string path = dir + "/" + seed.name + front.name;
      if (!WriteSeed(path, front.bytes, seed.image)) return false;
    }
  }
  return true;
}

}  // namespace
}  // namespace vormix

int main(int argc, char** argv) {
  using vormix::FuzzCommand;
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds directory\n");
    return 1;
  }
  const std::string dir = argv[1];
  const std::vector<vormix::Seed> images = vormix::Images();
  const std::vector<vormix::Front> dumps = {
      {"", FuzzCommand::Encode(nullptr, nullptr, nullptr)},
      {"_p_r", FuzzCommand::Encode(nullptr, nullptr, nullptr, true, true)},
      {"_r_n3", FuzzCommand::Encode(nullptr, "3", nullptr, false, true)},
      {"_s1_n2", FuzzCommand::Encode("1", "2", nullptr)},
      {"_s_n_wide",
       FuzzCommand::Encode(" -99999999999", "+2147483647x", nullptr)}};
  const std::vector<vormix::Front> files = {
      {"", FuzzCommand::Encode(nullptr, nullptr, nullptr)},
      {"_mask", FuzzCommand::Encode(nullptr, nullptr, "*A?\\*")},
      {"_p_r", FuzzCommand::Encode(nullptr, nullptr, nullptr, true, true)},
      {"_empty_mask", FuzzCommand::Encode("3", "1", "")}};
  bool written =
      (::mkdir(dir.c_str(), 0777) == 0 || errno == EEXIST) &&
      vormix::WriteCorpus(dir + "/read_record", {{"", ""}}, images) &&
      vormix::WriteCorpus(dir + "/read_padded", {{"", ""}}, images) &&
      vormix::WriteCorpus(dir + "/read_recover", {{"", ""}}, images) &&
      vormix::WriteCorpus(dir + "/read_padded_recover", {{"", ""}}, images) &&
      vormix::WriteCorpus(dir + "/scan", dumps, images) &&
      vormix::WriteCorpus(dir + "/compressed", dumps,
                          vormix::Compressed(images)) &&
      vormix::WriteCorpus(dir + "/dumpraw", dumps, images) &&
      vormix::WriteCorpus(dir + "/dumpaf", dumps, images) &&
      vormix::WriteCorpus(dir + "/pflist", files, images) &&
      vormix::WriteCorpus(dir + "/pfload", files, images) &&
      vormix::WriteCorpus(dir + "/pfcat_display", files, images) &&
      vormix::WriteCorpus(dir + "/pfcat_display63", files, images) &&
      vormix::WriteCorpus(dir + "/pfcat_6_12", files, images) &&
      vormix::WriteCorpus(dir + "/pfcat_8_12", files, images) &&
      vormix::WriteCorpus(dir + "/pfcat_auto", files, images);
  struct ContainerCorpus {
    const char* name;
    vormix::Container container;
    bool sevenTrack;
  };
  const ContainerCorpus containers[] = {
      {"container_tap_be", vormix::Container::kTapBigEndian, false},
      {"container_tpc", vormix::Container::kTpc, false},
      {"container_aws", vormix::Container::kAws, false},
      {"container_het", vormix::Container::kHet, false},
      {"container_p7b", vormix::Container::kP7b, true},
      {"container_tap_7", vormix::Container::kTap, true},
      {"container_auto", vormix::Container::kTpc, false}};
  for (const ContainerCorpus& corpus : containers) {
    if (!written) break;
    written = vormix::WriteCorpus(
        dir + "/" + corpus.name, dumps,
        vormix::ContainerImages(corpus.container, corpus.sevenTrack));
  }
  if (!written) {
    std::perror(dir.c_str());
    return 1;
  }
  return 0;
}

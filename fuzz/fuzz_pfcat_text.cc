// pfcat -t CHARSET (VORMIX_FUZZ_CHARSET, one target per character set)
// over the fuzzed image, with "-s", "-n", "-m", "-p" and "-r" from the
// input; then the text decoder over the image's bytes read as words, fed
// in pieces that the bytes choose, against a plain model that holds each
// whole line before it writes it.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/vormix.h"
#include "fuzz/fuzz_support.h"
#include "pfdump/charset.h"
#include "pfdump/text_decoder.h"
#include "tape/output.h"

namespace vormix {
namespace {

const char kCharsetName[] = VORMIX_FUZZ_CHARSET;

// An Output into an in-memory file, read back whole.
class MemoryOutput {
 public:
  MemoryOutput()
      : fd_(::memfd_create("vormix-fuzz-text", MFD_CLOEXEC)), out_(fd_) {
    Require(fd_ >= 0, "memfd_create failed");
  }
  ~MemoryOutput() { out_.Close(); }
  MemoryOutput(const MemoryOutput&) = delete;
  MemoryOutput& operator=(const MemoryOutput&) = delete;

  Output& out() { return out_; }

  std::string Bytes() {
    Require(out_.Flush() == 0, "cannot write the in-memory file");
    std::string bytes(static_cast<size_t>(::lseek(fd_, 0, SEEK_END)), '\0');
    Require(::pread(fd_, bytes.data(), bytes.size(), 0) ==
                static_cast<ssize_t>(bytes.size()),
            "cannot read the in-memory file");
    return bytes;
  }

 private:
  int fd_;
  Output out_;
};

// The model of the six-bit sets: the line's codes are gathered whole, its
// trailing 00 run dropped, and only then are pairs looked for.
int PairByte(int escape, int code) {
  if (escape == 076) {
    if (code >= 001 && code <= 032) return 'a' + code - 001;
    if (code >= 033 && code <= 037) return "{|}~\x7f"[code - 033];
    if (code >= 040) return code - 040;
    return -1;
  }
  const char* pairs = "\1@\2^\4:\7`";
  for (int i = 0; i < 8; i += 2) {
    if (pairs[i] == code) return pairs[i + 1];
  }
  return -1;
}

// Writes the line of codes, emptied afterwards. A line that a word ended
// is written even when nothing is left of it; the characters after the last
// line end only when some are left.
void WriteModelLine(Charset charset, bool ended, std::vector<int>& codes,
                    std::string& text) {
  static const char kDisplay[] =
      ":ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-*/()$= ,.#[]%\"_!&'?<>@\\^;";
  while (!codes.empty() && codes.back() == 0) codes.pop_back();
  if (codes.empty() && !ended) return;
  for (size_t i = 0; i < codes.size(); ++i) {
    const int code = codes[i];
    if (charset == Charset::kSixTwelve && (code == 074 || code == 076) &&
        i + 1 < codes.size() && PairByte(code, codes[i + 1]) >= 0) {
      text += static_cast<char>(PairByte(code, codes[++i]));
    } else if (charset == Charset::kDisplay63 && (code == 0 || code == 063)) {
      text += code == 0 ? ' ' : ':';
    } else {
      text += kDisplay[code];
    }
  }
  text += '\n';
  codes.clear();
}

std::string ModelText(Charset charset, const std::vector<Word60>& words) {
  std::string text;
  if (charset == Charset::kEightTwelve) {
    for (const Word60 word : words) {
      for (int k = 0; k < 5; ++k) {
        const int c = static_cast<int>(word >> (48 - 12 * k) & 07777);
        if (c != 0) text += static_cast<char>(c);
        if (c == 0 && k == 4) text += '\n';
      }
    }
    return text;
  }
  std::vector<int> line;
  for (const Word60 word : words) {
    for (int k = 0; k < 10; ++k) {
      line.push_back(static_cast<int>(word >> (54 - 6 * k) & 077));
    }
    if ((word & 07777) == 0) WriteModelLine(charset, true, line, text);
  }
  WriteModelLine(charset, false, line, text);
  return text;
}

// Bytes as words, eight bytes each, least significant first; bits 63..60
// are dropped from the word, and a word whose bit 63 was set ends a piece
// of the decoder's input.
void CheckDecoderAgainstModel(Charset charset, const uint8_t* bytes,
                              size_t size) {
  std::vector<Word60> words;
  std::vector<size_t> pieceEnds;
  for (size_t at = 0; at + 8 <= size; at += 8) {
    uint64_t raw = 0;
    std::memcpy(&raw, bytes + at, 8);
    words.push_back(raw & kWord60Mask);
    if (raw >> 63 != 0) pieceEnds.push_back(words.size());
  }
  pieceEnds.push_back(words.size());
  MemoryOutput decoded;
  TextDecoder decoder(charset, decoded.out());
  size_t from = 0;
  for (const size_t to : pieceEnds) {
    decoder.Decode(words.data() + from, static_cast<int32_t>(to - from));
    from = to;
  }
  decoder.Finish();
  Require(decoded.Bytes() == ModelText(charset, words),
          "the decoder's text differs from the model's");
}

// pfcat -t over the input's image and command line: the exit status, with
// the program's diagnostics kept off standard error.
int RunTextCat(const FuzzCommand& command) {
  const MemoryImage image(command.image(), command.image_size());
  const std::vector<const char*> argv =
      command.Argv("pfcat", image.path(), {"-t", kCharsetName});
  Output out(NullFd());
  const QuietStandardError quiet;
  const int status =
      RunVormix(static_cast<int>(argv.size()) - 1, argv.data(), out);
  return out.Flush() == 0 ? status : -1;
}

}  // namespace
}  // namespace vormix

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vormix;
  const int lowestFreeBefore = LowestFreeDescriptor();
  const FuzzCommand command(data, size);
  const int status = RunTextCat(command);
  Require(status == kExitActionRan || status == kExitIncomplete,
          "pfcat did not run");
  CheckDecoderAgainstModel(CharsetNamed(kCharsetName), command.image(),
                           command.image_size());
  CheckNoDescriptorLeak(lowestFreeBefore);
  return 0;
}

// pfcat -t CHARSET (VORMIX_FUZZ_CHARSET, one target per character set)
// over the fuzzed image, with "-s", "-n", "-m", "-p" and "-r" from the
// input; then the text decoder over the image's bytes read as words, fed
// in pieces that the bytes choose, against the same words in one piece
// and, in the six-bit sets, against the plain model that holds each whole
// line before it writes it (tools/text_model.h). auto, which names no set
// of its own, runs pfcat alone: the choice, the blocks it holds back and
// their copies under the sanitizers.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/vormix.h"
#include "base/output.h"
#include "fuzz/fuzz_support.h"
#include "pfdump/charset.h"
#include "pfdump/text_decoder.h"
#include "tools/text_model.h"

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
  // Once flushed, out_ has nothing left to write when it goes.
  ~MemoryOutput() {
    out_.Flush();
    ::close(fd_);
  }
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

// The text of words decoded in the pieces that end where pieceEnds says.
std::string DecodeInPieces(Charset charset, const Words& words,
                           const std::vector<size_t>& pieceEnds) {
  const vormix::Bytes bytes = WordsToBytes(words);
  const RecordWords record(bytes.data(), static_cast<int32_t>(bytes.size()));
  MemoryOutput decoded;
  TextDecoder decoder(charset, decoded.out());
  size_t from = 0;
  for (const size_t to : pieceEnds) {
    decoder.Decode(record, static_cast<int32_t>(from),
                   static_cast<int32_t>(to - from));
    from = to;
  }
  decoder.Finish();
  return decoded.Bytes();
}

// Bytes as words, eight bytes each, least significant first; bits 63..60
// are dropped from the word, and a word whose bit 63 was set ends a piece
// of the decoder's input. The text must not depend on the pieces, and in
// the six-bit sets must be the model's.
void CheckDecoder(Charset charset, const uint8_t* bytes, size_t size) {
  Words words;
  std::vector<size_t> pieceEnds;
  for (size_t at = 0; at + 8 <= size; at += 8) {
    uint64_t raw = 0;
    std::memcpy(&raw, bytes + at, 8);
    words.push_back(raw & kWord60Mask);
    if (raw >> 63 != 0) pieceEnds.push_back(words.size());
  }
  pieceEnds.push_back(words.size());
  const std::string text = DecodeInPieces(charset, words, pieceEnds);
  Require(text == DecodeInPieces(charset, words, {words.size()}),
          "the text depends on how the words are handed to the decoder");
  if (charset != Charset::kEightTwelve) {
    Require(text == WholeLineText(charset, words),
            "the decoder's text differs from the model's");
  }
}

// pfcat -t over the input's image and command line: the exit status, with
// the program's diagnostics kept off standard error.
int RunTextCat(const FuzzCommand& command) {
  Output out(NullFd());
  const int status = command.Run("pfcat", out, {"-t", kCharsetName});
  return out.Flush() == 0 ? status : -1;
}

}  // namespace
}  // namespace vormix

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vormix;
  const DescriptorLeakCheck leakCheck;
  const FuzzCommand command(data, size);
  const int status = RunTextCat(command);
  Require(status == kExitActionRan || status == kExitIncomplete,
          "pfcat did not run");
  const Charset charset = CharsetNamed(kCharsetName);
  if (charset != Charset::kAuto) {
    CheckDecoder(charset, command.image(), command.image_size());
  }
  return 0;
}

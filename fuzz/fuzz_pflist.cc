// pflist over the fuzzed image with "-s", "-n", "-m", "-p" and "-r" from
// the input,
// then the words and their images over a copy of the image's first bytes that
// is exactly as long as the record, so that a read past its end is caught.
#include <cstring>
#include <vector>

#include "app/vormix.h"
#include "base/output.h"
#include "fuzz/fuzz_support.h"
#include "pfdump/word_images.h"
#include "tape/tape_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vormix;
  const DescriptorLeakCheck leakCheck;
  const FuzzCommand command(data, size);
  Output out(NullFd());
  Require(command.Run("pflist", out) == kExitActionRan,
          "the listing did not run");
  const std::vector<uint8_t> record = command.FirstRecordBytes();
  const auto length = static_cast<int32_t>(record.size());
  const RecordWords buffer(record.data(), length);
  const int32_t words = buffer.count();
  const int64_t unusedBits = 8 * int64_t{length} - 60 * int64_t{words};
  Require(unusedBits >= 0 && unusedBits < 60, "wrong word count");
  std::vector<char> images(8 * static_cast<size_t>(words));
  WriteWordImages(buffer, 0, words, images.data());
  for (int32_t w = 0; w < words; ++w) {
    const Word60 word = buffer.word(w);
    Require(word <= kWord60Mask, "a word above 60 bits");
    Require(std::memcmp(images.data() + 8 * w, &word, 8) == 0,
            "a word image differs from its word");
  }
  Require(buffer.word(words) == 0, "a word past the count is not zero");
  return 0;
}

// Decompressors: ByteStreams that decompress a compressed image as it is
// read, from the ByteSource of its file, so that the record reader reads
// the decompressed image as it reads a plain one, in one pass and in
// bounded memory, whatever its length.
//
// Each format is decoded by the library of its own tool (zlib, libbz2,
// liblzma, libzstd; libarchive for compress, whose LZW no library of its
// own decodes), straight into the reader's buffer. A build takes the
// formats whose libraries it finds (cmake/compression.cmake), and
// kCompressionFormats (tape/compression.h) names their streams. A stream that
// is damaged or cut short ends there; its error() says so, in the
// library's words where it has any.
#ifndef VORMIX_TAPE_DECOMPRESSOR_H_
#define VORMIX_TAPE_DECOMPRESSOR_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tape/byte_source.h"
#include "tape/compression.h"

namespace vormix {

// One step of a library's streaming decoder, for DecodingStream.
class StreamDecoder {
 public:
  enum class Step {
    kGoesOn,   // more input or room is needed
    kEnd,      // a compressed stream ended
    kDamaged,  // the stream cannot be decoded: damage() says why
  };

  virtual ~StreamDecoder() = default;
  // Decodes from in (in_size bytes; 0 once the compressed file has ended,
  // so that the decoder may finish) into out, and says how many bytes it
  // took and gave.
  virtual Step Decode(const uint8_t* in, size_t in_size, uint8_t* out,
                      size_t out_size, size_t* consumed, size_t* produced) = 0;
  // Readies the decoder for a further stream, after kEnd with input left:
  // gzip members and bzip2 streams may follow each other in one file.
  virtual void Restart() = 0;
  // The library's words for why the stream is damaged.
  virtual const char* damage() const = 0;
};

// A ByteStream of what decoder decodes from input.
class DecodingStream : public ByteStream {
 public:
  DecodingStream(Compression compression, ByteSource& input,
                 std::unique_ptr<StreamDecoder> decoder);

  size_t Read(uint8_t* into, size_t room) override;
  const char* error() const override {
    return error_.empty() ? nullptr : error_.c_str();
  }
  // Decodes up to a few MiB ahead (kLookAhead), which the next Reads give.
  const char* ErrorAhead() override;

 private:
  // Decodes into into, up to room bytes, until the stream ends.
  size_t Decode(uint8_t* into, size_t room);

  const char* name_;
  ByteSource& input_;
  std::unique_ptr<StreamDecoder> decoder_;
  bool ended_ = false;
  std::string error_;
  // Bytes decoded ahead by ErrorAhead, from ahead_pos_ on not yet read.
  std::vector<uint8_t> ahead_;
  size_t ahead_pos_ = 0;
};

// The streams of the formats this build takes, each in a file of its own
// (FORMAT_decoder.cc) that kCompressionFormats names: the decompressed
// bytes of compressed, which must outlive the stream.
std::unique_ptr<ByteStream> MakeGzipStream(ByteSource& compressed);
std::unique_ptr<ByteStream> MakeBzip2Stream(ByteSource& compressed);
std::unique_ptr<ByteStream> MakeXzStream(ByteSource& compressed);
std::unique_ptr<ByteStream> MakeZstdStream(ByteSource& compressed);
std::unique_ptr<ByteStream> MakeCompressStream(ByteSource& compressed);

// The decoders of one block compressed whole, as a HET record is, by the
// libraries of this build that have such a form (CompressionFormat::
// make_block_decoder): zlib's own stream, and bzip2's.
std::unique_ptr<StreamDecoder> MakeZlibBlockDecoder();
std::unique_ptr<StreamDecoder> MakeBzip2BlockDecoder();

// Decodes the one stream of in (size bytes) into out, up to room bytes,
// through decoder; gives the decoded length, or -1 with why it cannot, in
// the library's words, or "it decodes to more than N bytes" when room is
// too small, or "it is cut short".
int64_t DecodeBlock(StreamDecoder& decoder, const uint8_t* in, size_t size,
                    uint8_t* out, size_t room, std::string* why);

}  // namespace vormix

#endif  // VORMIX_TAPE_DECOMPRESSOR_H_

// compress (.Z), through libarchive's compress filter on its raw format:
// LZW has no library of its own.
#include <archive.h>
#include <archive_entry.h>

#include <string>

#include "tape/decompressor.h"

namespace vormix {
namespace {

class CompressStream : public ByteStream {
 public:
  explicit CompressStream(ByteSource& input)
      : input_(input), archive_(archive_read_new()) {
    archive_read_support_filter_compress(archive_);
    archive_read_support_format_raw(archive_);
    archive_entry* entry = nullptr;
    if (archive_read_open(archive_, this, nullptr, GiveInput, nullptr) !=
            ARCHIVE_OK ||
        archive_read_next_header(archive_, &entry) != ARCHIVE_OK) {
      Failed();
    }
  }
  ~CompressStream() override { archive_read_free(archive_); }
  CompressStream(const CompressStream&) = delete;
  CompressStream& operator=(const CompressStream&) = delete;

  // LZW marks no end: a file cut short reads as a shorter image.
  size_t Read(uint8_t* into, size_t room) override {
    if (ended_) return 0;
    const la_ssize_t got = archive_read_data(archive_, into, room);
    if (got > 0) return static_cast<size_t>(got);
    if (got < 0) Failed();
    ended_ = true;
    return 0;
  }

  const char* error() const override {
    return error_.empty() ? nullptr : error_.c_str();
  }

 private:
  // libarchive's read callback: the bytes it was given last are taken,
  // and the next ones lent, valid until the next call.
  static la_ssize_t GiveInput(archive* /*archive*/, void* self,
                              const void** buffer) {
    CompressStream& stream = *static_cast<CompressStream*>(self);
    ByteSource& input = stream.input_;
    input.Advance(stream.lent_);
    if (input.Available() == 0) input.Ensure(1);
    stream.lent_ = input.Available();
    *buffer = input.Next();
    return static_cast<la_ssize_t>(stream.lent_);
  }

  void Failed() {
    const char* text = archive_error_string(archive_);
    error_ = std::string("the compress stream is damaged: ") +
             (text != nullptr ? text : "unreadable");
    ended_ = true;
  }

  ByteSource& input_;
  archive* archive_;
  size_t lent_ = 0;
  bool ended_ = false;
  std::string error_;
};

}  // namespace

std::unique_ptr<ByteStream> MakeCompressStream(ByteSource& compressed) {
  return std::make_unique<CompressStream>(compressed);
}

}  // namespace vormix

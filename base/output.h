// Output: a buffered writer on a file descriptor, for standard output and
// for restored disk files alike.
//
// Bytes are gathered in a large buffer and written out when it
// fills, on Flush and when the Output goes. The first failed write is
// remembered as an error number; from then on every byte given is dropped,
// so a caller can write on and look at error() once, when it is done.
//
// Two thin layers change what goes out, and only when asked: the bytes'
// presentation as the buffer is written out (base/text_presentation.h:
// control bytes shown as "cat -v" shows them, CR LF line ends), and the
// form of each Printf's message (a MessageForm, such as the JSON object of
// json/json_line.h).
//
// An Output never owns its descriptor: standard output and standard error
// stay open for whatever comes after, and the owner of any other closes it,
// once the Output has gone or after its last Flush.
#ifndef VORMIX_BASE_OUTPUT_H_
#define VORMIX_BASE_OUTPUT_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/page_buffer.h"
#include "base/text_presentation.h"

namespace vormix {

class Output {
 public:
  // The most that one Reserve may ask for.
  static constexpr size_t kCapacity = 256 * 1024;

  // Writes to fd, which must stay open while the Output holds bytes.
  explicit Output(int fd);
  // Writes out what is buffered and leaves fd open. A failure is only
  // remembered: a caller that must know calls Flush first.
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  void Write(const void* data, size_t n) {
    if (n <= kCapacity - used_) {
      std::memcpy(buffer_.get() + used_, data, n);
      used_ += n;
      if (by_lines_) DrainLines(n);
    } else {
      WriteSlow(data, n);
    }
  }

  void Put(char c) {
    if (used_ == kCapacity) Drain();
    buffer_[used_++] = c;
    if (by_lines_ && c == '\n') Drain();
  }

  // Room for up to n (at most kCapacity) bytes, to be filled in place and
  // then handed over with Commit.
  char* Reserve(size_t n) {
    if (n > kCapacity - used_) Drain();
    return buffer_.get() + used_;
  }
  void Commit(size_t n) {
    used_ += n;
    if (by_lines_) DrainLines(n);
  }

  // printf-style formatting of one message.
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // Writes the text of one Printf (its line feed included) on out in a form
  // of its own, with Write and Put.
  using MessageForm = void (*)(std::string_view text, Output& out);

  // When form is not null, each Printf's text goes to form in place of
  // out: for the messages that share a stream with a JSON report, whose
  // own lines are given with Write. Null by default: the text as it is.
  void WriteMessagesAs(MessageForm form) { message_form_ = form; }

  // Writes out what is buffered. Returns the error number of the first
  // failed write so far, 0 when every write has succeeded.
  int Flush();

  int error() const { return error_; }

  // Every byte given so far, written out or still in the buffer, dropped
  // after an error or not.
  int64_t bytes_given() const { return given_ + static_cast<int64_t>(used_); }

  // The bytes that have reached the file so far, as presented: what it
  // holds of this Output, which a failed write leaves short of those
  // given.
  int64_t bytes_written() const { return written_; }

  // The presentations of TextPresentation, which are off by default: every
  // byte goes out unchanged.
  void ShowControlBytes(bool on) { presentation_.ShowControlBytes(on); }

  // text, bytes from a tape to be written inside a line (a VRN, a label's
  // name): as it is, but where control bytes are shown, each line feed in
  // it as "^J", which would otherwise end the line there.
  std::string InLine(const char* text) const;
  void TranslateLineEnds(bool on) { presentation_.TranslateLineEnds(on); }

  // When on, what is buffered is written out as soon as it holds a whole
  // line: for a terminal and for standard error, where no line may wait
  // for the end of the run. Off by default: the buffer is written when it
  // fills.
  void WriteByLines(bool on) { by_lines_ = on; }

 private:
  void Drain();
  // Drains the buffer when its last n bytes hold a line feed.
  void DrainLines(size_t n);
  void WriteSlow(const void* data, size_t n);
  void WriteOut(const char* data, size_t n);
  void WriteAll(const char* data, size_t n);

  const int fd_;
  int error_ = 0;
  bool by_lines_ = false;
  MessageForm message_form_ = nullptr;
  size_t used_ = 0;
  int64_t given_ = 0;  // bytes given before those in the buffer
  int64_t written_ = 0;
  PageArray<char> buffer_;
  TextPresentation presentation_;
};

}  // namespace vormix

#endif  // VORMIX_BASE_OUTPUT_H_

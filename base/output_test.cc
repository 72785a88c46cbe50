#include "base/output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "gtest/gtest.h"
#include "platform/system.h"
#include "platform/test_support.h"
#include "tests/captured_output.h"
#include "tests/scratch_dir.h"

namespace vormix {
namespace {

std::string Pattern(size_t n, char first) {
  std::string text(n, ' ');
  for (size_t i = 0; i < n; ++i) text[i] = static_cast<char>(first + i % 26);
  return text;
}

// Each piece is counted in bytes_given() as it is given, whichever way it
// goes through the buffer.
TEST(OutputTest, KeepsTheOrderAcrossBufferBoundaries) {
  CapturedOutput captured;
  Output& out = captured.out();
  std::string expected;

  // Small pieces, then one write larger than the whole buffer.
  const std::string small = Pattern(1000, 'a');
  out.Write(small.data(), small.size());
  expected += small;
  const std::string huge = Pattern(Output::kCapacity + 12345, 'A');
  out.Write(huge.data(), huge.size());
  expected += huge;
  EXPECT_EQ(out.bytes_given(), static_cast<int64_t>(expected.size()));

  // Single characters across a refill.
  for (size_t i = 0; i < Output::kCapacity + 7; ++i) {
    out.Put(static_cast<char>('0' + i % 10));
    expected += static_cast<char>('0' + i % 10);
  }
  EXPECT_EQ(out.bytes_given(), static_cast<int64_t>(expected.size()));

  // Reservations that do not fit in what is left of the buffer.
  for (int round = 0; round < 40; ++round) {
    const std::string piece = Pattern(10000 + round, 'a');
    char* room = out.Reserve(piece.size() + 50);
    piece.copy(room, piece.size());
    out.Commit(piece.size());
    expected += piece;
  }
  EXPECT_EQ(out.bytes_given(), static_cast<int64_t>(expected.size()));

  // A message longer than the room Printf reserves first.
  const std::string path = Pattern(3000, 'k');
  out.Printf("Cannot open %s: error %d\n", path.c_str(), 2);
  expected += "Cannot open " + path + ": error 2\n";
  out.Put('!');
  expected += '!';

  EXPECT_EQ(out.Flush(), 0);
  EXPECT_EQ(out.bytes_given(), static_cast<int64_t>(expected.size()));
  const std::string text = captured.Text();
  ASSERT_EQ(text.size(), expected.size());
  EXPECT_TRUE(text == expected) << "the bytes differ";
}

// An Output that goes writes out what it holds, and leaves the descriptor
// to its owner: a later write through it still lands after those bytes.
TEST(OutputTest, WritesOutWhatIsBufferedWhenItGoesAndLeavesTheDescriptorOpen) {
  ScratchDir dir;
  const std::string path = dir.File("out");
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  {
    Output out(fd);
    out.Write("abc", 3);
    out.Put('\n');
  }
  EXPECT_EQ(write(fd, "d", 1), 1);
  EXPECT_EQ(close(fd), 0);
  EXPECT_EQ(ReadFile(path), "abc\nd");
}

// After the first failed write, nothing more reaches the descriptor: the
// full device is swapped for a file under the same number, and the file
// stays empty.
TEST(OutputTest, RemembersTheFirstErrorAndDropsLaterBytes) {
  if (kOnWindows) GTEST_SKIP() << "Windows has no full device";
  const int fd = open("/dev/full", O_WRONLY);
  if (fd < 0) GTEST_SKIP() << "no /dev/full";
  auto out = std::make_unique<Output>(fd);
  out->Write("lost", 4);
  EXPECT_EQ(out->Flush(), ENOSPC);
  EXPECT_EQ(out->error(), 28);

  ScratchDir dir;
  const std::string path = dir.File("after");
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(file, 0);
  ASSERT_EQ(dup2(file, fd), fd);
  close(file);

  const std::string more = Pattern(Output::kCapacity + 10, 'a');
  out->Write(more.data(), more.size());
  out->Put('x');
  out->Printf("%d\n", 5);
  EXPECT_EQ(out->Flush(), ENOSPC);
  out.reset();  // nor when it goes
  close(fd);
  EXPECT_EQ(ReadFile(path), "");
}

// The bytes 00 to FF, each followed by a dot.
std::string EveryByte() {
  std::string text;
  for (int c = 0; c < 256; ++c) {
    text += static_cast<char>(c);
    text += '.';
  }
  return text;
}

TEST(OutputTest, ShowsControlBytesOnlyWhenAsked) {
  for (bool show : {false, true}) {
    CapturedOutput captured;
    captured.out().ShowControlBytes(show);
    const std::string bytes = EveryByte();
    captured.out().Write(bytes.data(), bytes.size());
    EXPECT_EQ(captured.Text(), show ? ShownOnTerminal(bytes) : bytes) << show;
  }
}

// Every line feed becomes CR LF, on every way out and wherever it falls in
// the buffer (first, last, across the end of a buffer's worth); a carriage
// return alone stays; on a terminal the control bytes are shown as well.
TEST(OutputTest, TranslatesLineEndsOnEveryWayOut) {
  for (bool show : {false, true}) {
    CapturedOutput captured;
    Output& out = captured.out();
    out.ShowControlBytes(show);
    out.TranslateLineEnds(true);
    std::string bytes = "\nfirst\rlone\r\n" + EveryByte();
    for (size_t i = 0; i < Output::kCapacity + 3; ++i) {
      bytes += i % 3 == 0 ? '\n' : 'a';
    }
    const std::string huge = "\n" + Pattern(3 * Output::kCapacity, 'a') +
                             "\n\n" + std::string(Output::kCapacity, '\n');
    out.Write(bytes.data(), 7);
    for (size_t i = 7; i < bytes.size(); ++i) out.Put(bytes[i]);
    out.Write(huge.data(), huge.size());
    out.Printf("%s\n", "end");
    const std::string all = bytes + huge + "end\n";
    const std::string text = captured.Text();
    const std::string expected = WithCrLf(show ? ShownOnTerminal(all) : all);
    ASSERT_EQ(text.size(), expected.size()) << show;
    EXPECT_TRUE(text == expected) << "the bytes differ; show " << show;
  }
}

TEST(OutputTest, LeavesLineEndsAloneUnlessAsked) {
  CapturedOutput captured;
  captured.out().TranslateLineEnds(true);
  captured.out().TranslateLineEnds(false);
  captured.out().Write("a\nb\r\n", 5);
  EXPECT_EQ(captured.Text(), "a\nb\r\n");
}

TEST(OutputTest, ShowsControlBytesOnEveryWayOut) {
  CapturedOutput captured;
  Output& out = captured.out();
  out.ShowControlBytes(true);
  std::string expected;
  // Single bytes across a refill, and one write larger than the buffer.
  for (size_t i = 0; i < Output::kCapacity + 3; ++i) {
    out.Put(i % 2 == 0 ? '\r' : '\x9b');
    expected += i % 2 == 0 ? "^M" : "M-^[";
  }
  const std::string huge(Output::kCapacity + 5, '\x1b');
  out.Write(huge.data(), huge.size());
  for (size_t i = 0; i < huge.size(); ++i) expected += "^[";
  out.Printf("%s\n", "\x7f\t\xe9");
  expected += "^?\t\xe9\n";

  const std::string text = captured.Text();
  ASSERT_EQ(text.size(), expected.size());
  EXPECT_TRUE(text == expected) << "the bytes differ";
}

// What the pipe's read end holds now, without waiting.
std::string Available(int fd) {
  std::string text;
  char chunk[65536];
  for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) {
    text.append(chunk, static_cast<size_t>(n));
  }
  return text;
}

// By lines, each way of writing gives out what it buffered once a line
// feed is among it; otherwise nothing leaves before the buffer fills.
TEST(OutputTest, ByLinesWritesOutEachWholeLineAtOnce) {
  for (bool byLines : {true, false}) {
    int ends[2];
    if (!MakeUnwaitingPipe(ends, 2 * Output::kCapacity)) {
      GTEST_SKIP() << "Windows has no pipe that a read does not wait on";
    }
    {
      Output out(ends[1]);
      out.WriteByLines(byLines);
      std::string written;
      // What the pipe then holds: all written since the last line feed
      // went out, or nothing.
      const auto expect = [&](const std::string& text) {
        written += text;
        const std::string got = Available(ends[0]);
        EXPECT_TRUE(got == (byLines ? written : ""))
            << byLines << ": " << got.size() << " bytes after " << text.size();
        if (byLines) written.clear();
      };
      out.Write("part", 4);
      expect("");
      out.Put('\n');
      expect("part\n");
      out.Put('x');
      expect("");
      char* room = out.Reserve(8);
      std::memcpy(room, "y\nz", 3);
      out.Commit(3);
      expect("xy\nz");
      out.Printf("%d words\n", 5);
      expect("5 words\n");
      if (byLines) {
        // Past the buffer: a tail that holds a line feed goes out too.
        std::string huge(Output::kCapacity + 10, 'h');
        huge.back() = '\n';
        out.Write("w", 1);
        out.Write(huge.data(), huge.size());
        expect("w" + huge);
        out.Write(huge.data(), 100);
        expect("");
      }
    }
    ::close(ends[1]);
    ::close(ends[0]);
  }
}

}  // namespace
}  // namespace vormix

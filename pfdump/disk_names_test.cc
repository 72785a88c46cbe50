#include "pfdump/disk_names.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "pfdump/dump_tape.h"
#include "pfdump/restore.h"
#include "pfdump/text_report.h"
#include "platform/restore_directory.h"
#include "tests/captured_output.h"
#include "tests/scratch_dir.h"
#include "tools/tape_writer.h"

namespace vormix {
namespace {

TEST(DiskFileNameTest, ReplacesEachSlash) {
  EXPECT_EQ(DiskFileName("A/B/C"), "A_B_C");
  EXPECT_EQ(DiskFileName("PLAIN"), "PLAIN");
}

TEST(WindowsFileNameTest, ReplacesEachCharacterWindowsRefuses) {
  // The letters on both sides keep the device and trailing-character rules out of play.
  for (char c : std::string("<>:\"\\|?*")) {
    EXPECT_EQ(WindowsFileName(std::string("A") + c + "B"), "A_B") << c;
  }
  for (int c = 1; c <= 31; ++c) {
    EXPECT_EQ(WindowsFileName(std::string("A") + static_cast<char>(c) + "B"),
              "A_B")
        << c;
  }
  EXPECT_EQ(WindowsFileName("**??"), "____");
  // What Windows allows stays.
  const std::string allowed = "AZ09+-$=,#[]%_!&'@^;() X.Y";
  EXPECT_EQ(WindowsFileName(allowed), allowed);
}

TEST(WindowsFileNameTest, AppendsToATrailingDotOrBlank) {
  EXPECT_EQ(WindowsFileName("END."), "END._");
  EXPECT_EQ(WindowsFileName("END "), "END _");
  EXPECT_EQ(WindowsFileName("..."), "..._");
  EXPECT_EQ(WindowsFileName("A.B"), "A.B");
}

// The empty name, "." and ".." are refused on every system, with the
// error numbers that Linux gives them, not renamed into names Windows
// takes.
TEST(WindowsFileNameTest, LeavesTheNamesThatAreNoFileAlone) {
  struct Case {
    const char* name;
    int error;
  };
  const Case cases[] = {{"", ENOENT}, {".", EISDIR}, {"..", EISDIR},
                        {"...", 0},   {" ", 0},      {"A", 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(RefusedDiskName(c.name), c.error) << c.name;
    if (c.error != 0) {
      EXPECT_EQ(WindowsFileName(c.name), c.name);
    }
  }
}

TEST(WindowsFileNameTest, MarksEachReservedDeviceName) {
  std::vector<std::string> devices = {"CON", "PRN",    "AUX",
                                      "NUL", "CONIN$", "CONOUT$"};
  for (char n = '0'; n <= '9'; ++n) {
    devices.push_back(std::string("COM") + n);
    devices.push_back(std::string("LPT") + n);
  }
  for (const std::string& device : devices) {
    EXPECT_EQ(WindowsFileName(device), device + "_");
    EXPECT_EQ(WindowsFileName(device + ".X"), device + "_.X");
    EXPECT_EQ(WindowsFileName(device + ".X.Y"), device + "_.X.Y");
    // Windows drops the blanks before the dot, and takes the device.
    EXPECT_EQ(WindowsFileName(device + " .X"), device + "_ .X");
    EXPECT_EQ(WindowsFileName(device + "  .."), device + "_  .._");
    std::string lower = device;
    for (char& c : lower) c = static_cast<char>(std::tolower(c));
    EXPECT_EQ(WindowsFileName(lower), lower + "_");
  }
  EXPECT_EQ(WindowsFileName("Con"), "Con_");
  // Both rules: the device's mark, then the trailing dot's.
  EXPECT_EQ(WindowsFileName("CON."), "CON_._");
  for (const char* name : {"CONX", "XCON", "COMA", "LPT", "COM10", "CO", "COM",
                           "X.CON", "NULL", " CON", "CONIN", "CONIN$X"}) {
    EXPECT_EQ(WindowsFileName(name), name);
  }
}

// Unused only asks; a name counts as taken once Add is called.
TEST(DiskNamesTest, GivesTheFirstNumberedNameNotCreated) {
  DiskNames names(false);
  EXPECT_EQ(names.Unused("PF"), "PF");
  names.Add("PF");
  EXPECT_EQ(names.Unused("PF"), "PF.1");
  names.Add("PF.1");
  names.Add("PF.2");
  EXPECT_EQ(names.Unused("PF"), "PF.3");
  EXPECT_EQ(names.Unused("pf"), "pf");
}

// pflist's disk names are pfload's: a name that pfload refuses is created
// by none of its entries, and a second entry of it is refused as the first.
TEST(DiskNamesTest, GivesOutARefusedNameAgain) {
  DiskNames names(false);
  for (const char* name : {".", ".", "..", "..", "", "", "A/B", "A/B"}) {
    names.GiveOut(name);
  }
  EXPECT_EQ(names.GiveOut("."), ".");
  EXPECT_EQ(names.GiveOut(".."), "..");
  EXPECT_EQ(names.GiveOut(""), "");
  EXPECT_EQ(names.GiveOut("A/B"), "A_B.2");
}

TEST(DiskNamesTest, CaselessNamesThatDifferOnlyInCaseAreOne) {
  DiskNames names(true);
  names.Add("Pf");
  EXPECT_EQ(names.Unused("PF"), "PF.1");
  // The set holds "PF", yet the answer keeps the spelling asked for.
  EXPECT_EQ(names.Unused("pf"), "pf.1");
  names.Add("pF.1");
  EXPECT_EQ(names.Unused("PF"), "PF.2");
  EXPECT_EQ(names.Unused("OTHER"), "OTHER");
}

// pfload with Windows' names, as the Windows program restores: each
// changed name announced after its "Copying" line, then the duplicate
// rule on the names as restored.
TEST(WindowsNamesRestoreTest, RenamesAnnouncesAndNumbers) {
  const Words data = {1, 2, 3};
  TapeWriter writer;
  writer.DumpLabels("VOL001", "86123")
      .PermanentFile("A<B", "86100", data)
      .PermanentFile("CON", "86100", data)
      .PermanentFile("CON", "86100", data)
      .PermanentFile("AUX.X", "86100", data)
      .PermanentFile("A/B", "86100", data)
      .PermanentFile("A*B", "86100", data);
  ScratchDir dir;
  // Separate from the image's directory, so that the listing at the end holds restored files
  // alone.
  ScratchDir into;
  ASSERT_TRUE(writer.WriteTo(dir.File("image.tap")));
  CapturedOutput out;
  TapeImage tape(out.out());
  ASSERT_EQ(tape.Open(dir.File("image.tap").c_str()), 0);
  DumpLabels labels;
  // Takes the four label records off the tape, so the restore begins at the first catalog entry.
  ASSERT_NE(ReadDumpLabels(tape, &labels), 0);
  RestoreDirectory directory;
  ASSERT_EQ(directory.Open(into.path().c_str()), 0);
  RestoreOptions options;
  options.directory = &directory;
  // Set here so that the Windows rules apply on whatever platform runs the test.
  options.windows_names = true;
  TextCopyReport report(out.out());
  const DumpTapeResult result =
      RestorePermanentFiles(tape, labels, options, report);
  EXPECT_EQ(result.incomplete_files, 0);
  const std::string text = out.Text();
  const std::string copies = text.substr(text.find("Copying"));
  // A<B takes A_B. A/B reaches the same name by the slash rule alone, so it has no Renamed line,
  // and gets A_B.1; A*B is renamed, finds A_B and A_B.1 taken, and gets A_B.2.
  EXPECT_EQ(copies,
            "Copying A<B\n"
            "*** Renamed: A<B restored as A_B\n"
            "EOI flag encountered.\n"
            "Copying CON\n"
            "*** Renamed: CON restored as CON_\n"
            "EOI flag encountered.\n"
            "Copying CON\n"
            "*** Renamed: CON restored as CON_\n"
            "*** Duplicate name: restored as CON_.1\n"
            "EOI flag encountered.\n"
            "Copying AUX.X\n"
            "*** Renamed: AUX.X restored as AUX_.X\n"
            "EOI flag encountered.\n"
            "Copying A/B\n"
            "*** Duplicate name: restored as A_B.1\n"
            "EOI flag encountered.\n"
            "Copying A*B\n"
            "*** Renamed: A*B restored as A_B\n"
            "*** Duplicate name: restored as A_B.2\n"
            "EOI flag encountered.\n");
  EXPECT_EQ(ListDir(into.path()),
            (std::vector<std::string>{"AUX_.X", "A_B", "A_B.1", "A_B.2", "CON_",
                                      "CON_.1"}));
}

}  // namespace
}  // namespace vormix

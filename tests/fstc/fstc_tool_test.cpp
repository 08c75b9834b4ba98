// The tolmeda-fstc program as a user runs it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "fst/format.h"
#include "fst/reader.h"

namespace tolmeda::fstc {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void write_file(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Each test gets the program's path and a new private temporary folder, removed again in TearDown,
// so files() lists only what the test wrote and what the program left behind.
class FstcTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // Programs are in the build's bin folder, beside the tests' folder.
    const char* bin = std::getenv("TOLMEDA_BIN_DIR");
    // TOLMEDA_BIN_DIR wins when set; otherwise the path comes from the running test binary through
    // /proc/self/exe (two folders up, then bin), which needs a Linux-style /proc.
    program_ = (bin != nullptr ? fs::path(bin) : fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin") /
               "tolmeda-fstc";
    ASSERT_TRUE(fs::exists(program_)) << program_;
    // mkdtemp replaces the trailing XXXXXX in place, which is why it writes through
    // pattern.data(); on success pattern then names the created folder.
    std::string pattern = (fs::temp_directory_path() / "fstc-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the program in the test's folder with `arguments` (a shell word
  // list of our own making) and `stdin_text`; returns its exit status and
  // keeps its error output in errors_.
  int run(const std::string& arguments, const std::string& environment = "",
          const std::string& stdin_text = "") {
    // stdin is written even when empty, so the `<stdin` redirection always finds a file and the
    // program meets end of input at once.
    write_file(dir_ / "stdin", stdin_text);
    // `environment` is a prefix such as "VAR=value" set for this one command only; `arguments`
    // goes in unquoted so the shell splits it, and quotes inside it (as in '1 q') reach the shell.
    const std::string command = "cd '" + dir_.string() + "' && " + environment + " '" + program_.string() +
                                "' " + arguments + " <stdin >stdout 2>stderr";
    const int status = std::system(command.c_str());
    errors_ = read_file(dir_ / "stderr");
    // The redirection files are removed, and stdout is never read, so they never show up in
    // files() or in the tests' folder listings.
    fs::remove(dir_ / "stdin");
    fs::remove(dir_ / "stdout");
    fs::remove(dir_ / "stderr");
    // std::system returns a wait status: a normal exit gives its code, and a death by signal gives
    // -1, which no case expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Sorted, so the ElementsAre checks do not depend on directory iteration order.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // An empty optional means read_transducer did not accept the bytes; tests use has_value() as the
  // check that a valid network file was written.
  std::optional<vastrel::fst::TransducerFile> read_network(const std::string& name) {
    const std::string bytes = read_file(dir_ / name);
    return vastrel::fst::read_transducer(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  }

  fs::path program_;
  fs::path dir_;
  std::string errors_;
};

// One bad file fails the whole run with status 1 even though good.txt is fine; the listing at the
// end shows that neither new.fst nor any temporary file was left.
TEST_F(FstcTool, BadLineFailsTheWholeCompileAndWritesNothing) {
  write_file(dir_ / "good.txt", "a\tb\n");
  write_file(dir_ / "bad.txt", "a\tb\nab\n\tc\n");
  write_file(dir_ / "old.fst", "old bytes");
  EXPECT_EQ(run("-o new.fst good.txt bad.txt"), 1);
  EXPECT_THAT(errors_, HasSubstr("tolmeda-fstc: bad.txt:2: no TAB between the upper and the lower side\n"));
  EXPECT_THAT(errors_, HasSubstr("tolmeda-fstc: bad.txt:3: empty upper side\n"));
  EXPECT_THAT(errors_, HasSubstr("nothing written"));
  // An existing output must keep its old bytes when the compile fails.
  EXPECT_EQ(run("-o old.fst bad.txt"), 1);
  EXPECT_EQ(read_file(dir_ / "old.fst"), "old bytes");
  EXPECT_THAT(files(), ElementsAre("bad.txt", "good.txt", "old.fst"));
}

TEST_F(FstcTool, ReplacesTheOutputWholeKeepingItsMode) {
  write_file(dir_ / "pairs.txt", "a\tb\n");
  // The old file is far larger than the new network, so a leftover tail would make read_network
  // fail; it also gets a mode that the replacement must keep.
  write_file(dir_ / "out.fst", std::string(100000, 'x'));
  fs::permissions(dir_ / "out.fst", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_EQ(run("-o out.fst pairs.txt"), 0) << errors_;
  EXPECT_TRUE(read_network("out.fst").has_value());
  EXPECT_EQ(fs::status(dir_ / "out.fst").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_THAT(files(), ElementsAre("out.fst", "pairs.txt"));
}

// Two runs with the same SOURCE_DATE_EPOCH must give byte-identical files, and the header's
// numeric date and date text both come from that variable rather than the clock.
TEST_F(FstcTool, SameInputAndDateGiveTheSameBytes) {
  write_file(dir_ / "pairs.txt", "IZE/etxe\tetxe\nIZE/etxe+\tetxeak\n");
  ASSERT_EQ(run("-o one.fst pairs.txt", "SOURCE_DATE_EPOCH=1700000000"), 0) << errors_;
  ASSERT_EQ(run("-o two.fst pairs.txt", "SOURCE_DATE_EPOCH=1700000000"), 0) << errors_;
  EXPECT_EQ(read_file(dir_ / "one.fst"), read_file(dir_ / "two.fst"));
  const auto file = read_network("one.fst");
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(vastrel::fst::file_date_time(file->header.file_date), 1700000000);
  EXPECT_THAT(file->header.date_text, HasSubstr("November 14, 2023 22:13:20 GMT"));
}

TEST_F(FstcTool, RefusesADateTheReaderWouldRefuse) {
  write_file(dir_ / "pairs.txt", "a\tb\n");
  // Status 2 and no output file: the value is refused before anything is written.
  EXPECT_EQ(run("-o out.fst pairs.txt", "SOURCE_DATE_EPOCH=0"), 2);
  EXPECT_THAT(errors_, HasSubstr("SOURCE_DATE_EPOCH=\"0\" is not a file date"));
  EXPECT_THAT(files(), ElementsAre("pairs.txt"));
}

TEST_F(FstcTool, ConcatenatesFilesAndStandardInput) {
  write_file(dir_ / "a.txt", "a\tx\n");
  write_file(dir_ / "b.txt", "b\ty");  // no final line end
  // "-" reads standard input at that place among the files; -v prints the counts on error output.
  // b.txt has no final line end and stdin ends in CRLF, yet three lines are counted.
  ASSERT_EQ(run("-o out.fst -v a.txt - b.txt", "", "c\tz\r\n"), 0) << errors_;
  EXPECT_THAT(errors_, HasSubstr("3 lines, 3 pairs (0 duplicates)"));
  const auto file = read_network("out.fst");
  ASSERT_TRUE(file.has_value());
  ASSERT_EQ(file->networks.size(), 1u);
  // One atom per distinct symbol: two per file, six in all.
  EXPECT_EQ(file->networks[0].atoms.size(), 6u);  // a x c z b y
}

TEST_F(FstcTool, WritesPropertiesAndLayout) {
  write_file(dir_ / "pairs.txt", "a1\tb\n");
  ASSERT_EQ(run("-o out.fst --layout compact4 --blocking-symbols '1 q' --property 'AUTHOR=us' "
                "--int-property VECTORIZE-N=1 pairs.txt"),
            0)
      << errors_;
  // "1" is a symbol (from "a1") and "q" is not, so only q gets a warning, yet both are stored: the
  // property's sequence has two elements.
  EXPECT_THAT(errors_, HasSubstr("warning: blocking symbol \"q\" is not a symbol of the network"));
  EXPECT_THAT(errors_, Not(HasSubstr("\"1\"")));
  const auto file = read_network("out.fst");
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->header.file_type, vastrel::fst::format::kFileTypeCompacted);
  const auto& net = file->networks.at(0);
  EXPECT_TRUE(net.compacted);
  ASSERT_NE(net.property("BLOCKING-SYMBOLS"), nullptr);
  const auto& blocking = net.property("BLOCKING-SYMBOLS")->value;
  EXPECT_EQ(blocking.root().type, vastrel::fst::format::kObjectSequence);
  ASSERT_EQ(blocking.root().elements.size(), 2u);
  ASSERT_NE(net.property("AUTHOR"), nullptr);
  EXPECT_EQ(net.property("AUTHOR")->value.root().type, vastrel::fst::format::kObjectString);
  ASSERT_NE(net.property("VECTORIZE-N"), nullptr);
  EXPECT_EQ(net.property("VECTORIZE-N")->value.root().integer, 1);
}

TEST_F(FstcTool, ReportsWhatItCannotDo) {
  write_file(dir_ / "pairs.txt", "a\tb\n");
  struct Case {
    const char* name;
    std::string arguments;
    int status;
    const char* error;
  };
  // Status 2 is for misuse of the command line and 1 for input or output failures; every case must
  // leave the folder holding only pairs.txt.
  const Case cases[] = {
      {"no input", "-o out.fst", 2, "no input file"},
      {"unknown option", "--fast -o out.fst pairs.txt", 2, "unknown option --fast"},
      {"missing input", "-o out.fst missing.txt", 1, "cannot open missing.txt"},
      {"no such folder", "-o nowhere/out.fst pairs.txt", 1, "cannot create a temporary file beside nowhere/out.fst"},
      {"empty input", "-o out.fst -", 1, "no pairs to compile; nothing written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run(c.arguments), c.status);
    EXPECT_THAT(errors_, HasSubstr(c.error));
    EXPECT_THAT(files(), ElementsAre("pairs.txt"));
  }
}

}  // namespace
}  // namespace tolmeda::fstc

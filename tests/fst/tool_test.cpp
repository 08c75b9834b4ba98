/*
 * Runs the command-line tool as a child process on transducer files built by the fixtures, and
 * checks its standard output and exit status for lookup, generation, dump, info and convert, and
 * for inputs it must refuse. SetUp finds the binary and makes a folder for each test. write puts
 * file bytes in that folder. run feeds the input through a file redirected to standard input and
 * collects standard output through popen. TearDown removes the folder. Standard error is thrown
 * away, so only standard output is ever compared.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "fixtures.h"

namespace vastrel::fst {
namespace {

using testing::file_of;
using testing::net;

class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Programs are in the build's bin folder, beside the tests' folder.
    const char* bin = std::getenv("TOLMEDA_BIN_DIR");
    // The environment variable takes precedence. Without it, the path comes from the running test
    // binary, found through /proc/self/exe: two folders up from it, then bin/tolmeda-fst.
    tool_ = bin != nullptr ? std::string(bin) + "/tolmeda-fst"
                           : (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() /
                              "bin/tolmeda-fst")
                                 .string();
    // A folder per test and process: ctest runs tests side by side.
    dir_ = ::testing::TempDir() + "fst_tool_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
           "_" + std::to_string(getpid()) + "/";
    // create_directories makes any missing parent folders and does nothing if the folder already
    // exists.
    std::filesystem::create_directories(dir_);
  }

  // Writes the bytes as a binary file in this test's folder and returns the full path, ready to
  // put on a command line.
  std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = dir_ + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  // Runs the tool with `args` and `input` on its standard input; returns its
  // standard output and sets status.
  std::string run(const std::string& args, const std::string& input, int& status) {
    const std::string in = dir_ + "tool_input.txt";
    // Each call overwrites the same input file. The shell redirects it into the tool, so popen
    // only has to read.
    std::ofstream(in, std::ios::binary) << input;
    // Standard error goes to /dev/null, so a failing run is seen only as empty output plus a
    // non-zero status.
    std::FILE* p = popen((tool_ + " " + args + " < " + in + " 2>/dev/null").c_str(), "r");
    std::string out;
    char buf[4096];
    // Reads until fread returns 0, which is end of output. Output larger than the buffer is
    // appended in pieces.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    // pclose returns the wait status, not the bare exit code. The tests only compare it with zero,
    // which holds only for a normal exit with code 0.
    status = pclose(p);
    return out;
  }

  // Removes the folder with everything written into it, including tool_input.txt.
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string tool_, dir_;
};

TEST_F(ToolTest, LooksWordsUpAndDumps) {
  // Arc lines read "from to label" and lone numbers mark final states. A lower side of 0 means
  // nothing is output, so +N:0 analyses "etxe" as "etxe+N".
  const NetworkDescription analyser = net("0 1 etxe\n1 2 +N:0\n1 3 +Adj:0\n0 4 lan\n4 5 +N:ak\n2\n3\n5\n");
  const std::string standard = write("standard.fst", file_of({analyser}));
  const std::string compact = write("compact.fst", file_of({analyser}, Layout::kCompact3));
  // Each answer is the word, a tab and one result per line, then a blank line. An unknown word
  // such as "ez" gets "+?". The "\r" in "lanak\r\n" is dropped before lookup. In the dump, the
  // empty side shows as @0@ and identity arcs repeat the symbol.
  struct Case {
    const char* name;
    std::string args;
    std::string input;
    std::string want;
  } cases[] = {
      {"analysis", "lookup " + standard, "etxe\nlanak\r\nez\n",
       "etxe\tetxe+N\netxe\tetxe+Adj\n\nlanak\tlan+N\n\nez\t+?\n\n"},
      {"compacted file", "lookup " + compact, "etxe\n", "etxe\tetxe+N\netxe\tetxe+Adj\n\n"},
      {"generation", "lookup --generate " + standard, "lan+N\n", "lan+N\tlanak\n\n"},
      {"dump", "dump " + compact, "",
       "0\t1\tetxe\tetxe\n0\t4\tlan\tlan\n1\t2\t+N\t@0@\n1\t3\t+Adj\t@0@\n2\n3\n4\t5\t+N\tak\n5\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts at a non-zero value, so the check below really tests what run stored.
    int status = -1;
    EXPECT_EQ(run(c.args, c.input, status), c.want);
    EXPECT_EQ(status, 0);
  }
}

TEST_F(ToolTest, ReportsFilesItCannotRead) {
  // Each case, a corrupt header read by two commands, a missing file and an unknown command, must
  // print nothing on standard output and exit non-zero.
  auto broken = file_of({net("0 1 a\n1\n")});
  broken[19] = 1;  // reserved header bytes
  const std::string path = write("broken.fst", broken);
  for (const std::string& args : {"info " + path, "lookup " + path, "dump " + dir_ + "missing.fst", std::string("frobnicate")}) {
    SCOPED_TRACE(args);
    int status = 0;
    EXPECT_EQ(run(args, "", status), "");
    EXPECT_NE(status, 0);
  }
}

TEST_F(ToolTest, RefusesToDumpOrConvertOverlappingCompactedStates) {
  // Kind 1 by hand: 100 arcs "a" to final states, none marked last, each
  // leading to the next, so every state's arcs run on into the next one's.
  std::string block(1, '\x01');
  for (int i = 0; i < 100; ++i) {
    block.push_back('\x40');  // final
    block.push_back(static_cast<char>(block.size() + 1));
  }
  // The record fields are built with the fixture encoders and end with the block length followed
  // by the block itself.
  const std::string body = testing::num(101) + testing::num(100) + testing::num(1 << 9) + testing::num(0) +
                           testing::num(1) + testing::num(2) + testing::str("a") + testing::num(1) + testing::num(2) +
                           testing::num(2) + testing::num(2) + testing::num(1) + testing::num(static_cast<long long>(block.size())) + block;
  const std::string path = write("overlap.fst", testing::file_from_records(testing::record(body), 1));
  // Both commands must notice the overlap, print nothing and fail. The convert case also names an
  // output file in the test folder.
  for (const std::string& args : {"dump " + path, "convert --layout standard " + path + " " + dir_ + "out.fst"}) {
    SCOPED_TRACE(args);
    int status = 0;
    EXPECT_EQ(run(args, "", status), "");
    EXPECT_NE(status, 0);
  }
}

TEST_F(ToolTest, CutsOffAHostileWordAndGoesOnWithTheNext) {
  // A run of "*" makes the search branch at every star, on any network.
  const std::string path = write("a.fst", file_of({net("0 1 a\n1\n")}));
  const std::string stars(100, '*');
  int status = -1;
  // The starred word is answered as unknown, and the tool still analyses "a" on the next line and
  // exits with status 0.
  EXPECT_EQ(run("lookup " + path, stars + "\na\n", status), stars + "\t+?\n\na\ta\n\n");
  EXPECT_EQ(status, 0);
}

TEST_F(ToolTest, ShowsHeaderAndNetworks) {
  // The BLOCKING-SYMBOLS list property is added so that info has to print list values, quoted and
  // in parentheses.
  NetworkDescription n = net("0 1 a\n1\n");
  n.properties.emplace_back("BLOCKING-SYMBOLS", PropertyValue{std::vector<std::string>{"#"}});
  const std::string path = write("info.fst", file_of({n, net("0")}, Layout::kCompact1));
  int status = -1;
  const std::string out = run("info " + path, "", status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find("type: 101\n"), std::string::npos) << out;
  EXPECT_NE(out.find("networks: 2\n"), std::string::npos);
  EXPECT_NE(out.find("network 1: compacted, kind 1, "), std::string::npos);
  EXPECT_NE(out.find("  BLOCKING-SYMBOLS = (\"#\")\n"), std::string::npos);
  // The second network, net("0"), is a single final start state with no arcs.
  EXPECT_NE(out.find("network 2: compacted, kind 1, 2-byte block, 1 states, 0 arcs, 0 labels, 0 atoms, flags 0x300, "
                     "start final\n"),
            std::string::npos);
}

}  // namespace
}  // namespace vastrel::fst

// tolmeda-fst: shows what a transducer file holds and looks words up in it.
//
//   tolmeda-fst info FILE
//   tolmeda-fst dump FILE
//   tolmeda-fst lookup [--generate] FILE  < words
//   tolmeda-fst convert --layout standard|compact0..compact4 FILE OUT
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <unistd.h>

#include "fst/describe.h"
#include "fst/format.h"
#include "fst/lookup.h"
#include "fst/reader.h"
#include "fst/writer.h"
#include "platform/huge_heap.h"

namespace {

using namespace vastrel::fst;

// Printed on stdout for --help and on stderr by usage(); the exit statuses it lists are the ones
// main and the commands return.
constexpr const char* kUsage =
    "usage: tolmeda-fst info FILE\n"
    "       tolmeda-fst dump FILE\n"
    "       tolmeda-fst lookup [--generate] FILE   (words on standard input, one a line)\n"
    "       tolmeda-fst convert --layout standard|compact0|compact1|compact2|compact3|compact4 FILE OUT\n"
    "  info: the file's header and networks; dump: each network as AT&T text;\n"
    "  lookup: each word's analyses (--generate: its forms), a blank line after each;\n"
    "  convert: the same networks written in another layout.\n"
    "  Exit status: 0 done, 1 the file cannot be read or written, 2 bad usage.\n";

// Returns 2, the bad-usage status, so a caller can end with `return usage();`, as convert does for
// an unknown layout name.
int usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

// Reports its own failure on stderr, so callers only return 1; an open failure names the errno
// reason, a read failure does not.
bool read_bytes(const std::string& path, std::vector<std::uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    std::fprintf(stderr, "tolmeda-fst: cannot open '%s': %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  if (!read_whole_file(f, bytes)) {
    std::fprintf(stderr, "tolmeda-fst: cannot read '%s'\n", path.c_str());
    return false;
  }
  return true;
}

// Nothing when the bytes cannot be read or read_transducer gives nothing; the reader is handed
// stderr and the path for its own messages.
std::optional<TransducerFile> read_file(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (!read_bytes(path, bytes)) return std::nullopt;
  auto file = read_transducer(bytes, ReadOptions{stderr, false, path});
  if (!file) std::fprintf(stderr, "tolmeda-fst: reading '%s' failed\n", path.c_str());
  return file;
}

// The description of network `index` (from 0) of the file at `path`, or
// nothing, said on stderr, when its states cannot be told apart.
std::optional<NetworkDescription> described(const TransducerFile& file, std::size_t index,
                                            const std::string& path) {
  std::string error;
  NetworkDescription d = describe(file.networks[index], &error);
  if (error.empty()) return d;
  // Networks are numbered from 1 in the message, as info numbers them.
  std::fprintf(stderr, "tolmeda-fst: network %zu of '%s': %s\n", index + 1, path.c_str(), error.c_str());
  return std::nullopt;
}

// Cuts the text at its first zero byte, so "ab\0cd" prints as "ab".
std::string printable(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\0') break;
    out.push_back(c);
  }
  return out;
}

int info(const std::string& path) {
  auto file = read_file(path);
  if (!file) return 1;
  const FileHeader& h = file->header;
  // The header's date goes through file_date_time and is shown in local time, beside the header's
  // own date text.
  const std::time_t date = static_cast<std::time_t>(file_date_time(h.file_date));
  std::tm local{};
  localtime_r(&date, &local);
  std::printf("file: %s\n", path.c_str());
  std::printf("length: %u\ntype: %u\nversion: %u\n", h.file_length, h.file_type, h.file_version);
  std::printf("date: %s (text \"%s\")\n", format::format_file_date(local).c_str(), printable(h.date_text).c_str());
  if (h.copyright_location != 0) std::printf("copyright: %s\n", printable(h.copyright).c_str());
  std::printf("networks: %u\n", h.network_count);
  for (std::size_t i = 0; i < file->networks.size(); ++i) {
    const Network& n = file->networks[i];
    std::printf("network %zu: ", i + 1);
    // For a compacted network the kind is the block's first byte, or -1 when the block is empty.
    if (n.compacted)
      std::printf("compacted, kind %d, %zu-byte block, ", n.block.empty() ? -1 : n.block[0], n.block.size());
    else
      std::printf("standard, ");
    // Compacted networks report their recorded state and arc counts; standard ones count their
    // final flags and their arcs.
    std::printf("%lld states, %lld arcs, %zu labels, %zu atoms, flags 0x%x%s\n",
                static_cast<long long>(n.compacted ? n.recorded_states : static_cast<long long>(n.final.size())),
                static_cast<long long>(n.compacted ? n.recorded_arcs : static_cast<long long>(n.arcs.size())),
                n.labels.size(), n.atoms.size(), n.flags, n.start_final() ? ", start final" : "");
    for (const Property& p : n.properties)
      std::printf("  %s = %s\n", text_from_raw(p.name).c_str(), object_text(p.value).c_str());
  }
  if (file->stopped_early) std::printf("(reading stopped at a record without states)\n");
  return 0;
}

int dump(const std::string& path) {
  auto file = read_file(path);
  if (!file) return 1;
  for (std::size_t i = 0; i < file->networks.size(); ++i) {
    // A "--" line goes between networks, none before the first.
    if (i > 0) std::fputs("--\n", stdout);
    const auto d = described(*file, i, path);
    // Networks already printed stay on stdout; the first that cannot be described ends the dump
    // with status 1.
    if (!d) return 1;
    std::fputs(to_att(*d).c_str(), stdout);
  }
  return 0;
}

// Standard input read in large blocks.  Before each read the output is
// flushed, so that a program that writes a word and waits gets its answer,
// while a list of words costs one write per block rather than one per word.
class LineReader {
 public:
  // The next line without its line end ("\n" or "\r\n"); false at the end of
  // the input.
  bool next(std::string_view& line) {
    for (;;) {
      // Searching from scanned_ skips bytes already found free of "\n", so a long line is not
      // searched again after each fill.
      const std::size_t newline = buffer_.find('\n', scanned_);
      if (newline != std::string::npos) {
        // The view points into buffer_, so it holds only until the next call, whose fill may move
        // or erase those bytes.
        line = std::string_view(buffer_).substr(begin_, newline - begin_);
        begin_ = scanned_ = newline + 1;
        // Only one "\r", the one right before the "\n", is dropped.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return true;
      }
      // No line end in what is buffered; the partial line from begin_ waits for more input.
      scanned_ = buffer_.size();
      if (ended_) {
        // At the end of input a last line without "\n" is still returned; when nothing is left,
        // reading is done.
        if (begin_ == buffer_.size()) return false;
        line = std::string_view(buffer_).substr(begin_);
        begin_ = scanned_ = buffer_.size();
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return true;
      }
      fill();
    }
  }

 private:
  // 64 KiB asked of each read.
  static constexpr std::size_t kBlock = 1 << 16;

  void fill() {
    // Flushing before a read that may block hands out the answers to every word read so far.
    std::fflush(stdout);
    // Dropping the consumed lines moves the partial one to the front: with "ab\ncd", begin_ 3 and
    // scanned_ 5, the buffer becomes "cd" with begin_ 0 and scanned_ 2.
    buffer_.erase(0, begin_);
    scanned_ -= begin_;
    begin_ = 0;
    const std::size_t had = buffer_.size();
    buffer_.resize(had + kBlock);
    ssize_t got;
    do {
      got = ::read(STDIN_FILENO, buffer_.data() + had, kBlock);
    } while (got < 0 && errno == EINTR);
    // On an error or at the end the buffer shrinks back to what it held; either way the input
    // counts as ended.
    buffer_.resize(had + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    if (got <= 0) ended_ = true;
  }

  std::string buffer_;
  std::size_t begin_ = 0;    // start of the next line
  std::size_t scanned_ = 0;  // no line end before this
  bool ended_ = false;
};

int lookup(const std::string& path, Direction direction) {
  std::unique_ptr<NetworkSet> set;
  Kit& k = kit();
  {
    // The bytes live only in this block, for the loading.
    std::vector<std::uint8_t> bytes;
    if (!read_bytes(path, bytes)) return 1;
    k.initialise();
    k.set_loop_limit(false);
    k.set_progress_display(false);
    // Words on standard input are anyone's: a run of "*" must not keep the
    // search going for hours.
    k.set_visit_budget(kSearchVisitBudget);
    set = k.load_for_lookup(bytes);
  }
  if (!set) {
    std::fprintf(stderr, "tolmeda-fst: '%s' holds no network to look words up in\n", path.c_str());
    return 1;
  }
  LineReader input;
  std::string_view word;
  std::string out;
  // Each word's answer is built whole in `out` and written with one fwrite.
  while (input.next(word)) {
    out.clear();
    // `found` is the number of results; each result adds a line of the word, TAB and the text.
    const int found = k.search_texts(k.tokenize(*set, direction, word), *set, direction, [&](const char* text, int) {
      // Up to the first zero byte, as a symbol's text with one in it prints.
      out += word;
      out += '\t';
      out += text;
      out += '\n';
    });
    // Flushing first puts the earlier words' answers ahead of this warning when both streams go to
    // one place.
    if (k.budget_exhausted()) {
      std::fflush(stdout);
      std::fprintf(stderr, "tolmeda-fst: the search for '%.*s' stopped after %llu steps; results may be missing\n",
                   static_cast<int>(word.size()), word.data(), static_cast<unsigned long long>(kSearchVisitBudget));
    }
    // A word without results gets the line "word TAB +?".
    if (found == 0) {
      out += word;
      out += "\t+?\n";
    }
    // A blank line closes each word's block, with or without results.
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stdout);
  }
  // A failed final flush makes the status 1.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int convert(const std::string& layout_name, const std::string& in, const std::string& out_path) {
  // The names accepted by --layout and the layouts they select.
  static const std::pair<const char*, Layout> kLayouts[] = {
      {"standard", Layout::kStandard}, {"compact0", Layout::kCompact0}, {"compact1", Layout::kCompact1},
      {"compact2", Layout::kCompact2}, {"compact3", Layout::kCompact3}, {"compact4", Layout::kCompact4}};
  const Layout* layout = nullptr;
  for (const auto& [name, l] : kLayouts)
    if (layout_name == name) layout = &l;
  // An unknown layout name is bad usage, status 2, found before the input is read.
  if (layout == nullptr) return usage();
  auto file = read_file(in);
  if (!file) return 1;
  // Every network is described before the output is opened, so a network that cannot be described
  // leaves no output file behind.
  std::vector<NetworkDescription> networks;
  for (std::size_t i = 0; i < file->networks.size(); ++i) {
    auto d = described(*file, i, in);
    if (!d) return 1;
    networks.push_back(std::move(*d));
  }
  std::ofstream out(out_path, std::ios::binary);
  if (!out) {
    std::fprintf(stderr, "tolmeda-fst: cannot create '%s': %s\n", out_path.c_str(), std::strerror(errno));
    return 1;
  }
  std::string error;
  if (!write_transducer_file(out, networks, *layout, &error)) {
    std::fprintf(stderr, "tolmeda-fst: writing '%s' failed: %s\n", out_path.c_str(), error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Called first, before any allocation in main.
  tolmeda::platform::use_huge_pages_for_heap();
  std::vector<std::string> args(argv + 1, argv + argc);
  // A lone --help or -h goes to stdout with status 0, or 1 if the flush fails.
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(kUsage, stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  // Commands are matched by their exact argument count; anything else is bad usage.
  if (args.size() == 2 && args[0] == "info") return info(args[1]);
  if (args.size() == 2 && args[0] == "dump") return dump(args[1]);
  // Plain lookup analyses each word; with --generate it generates forms instead.
  if (args.size() == 2 && args[0] == "lookup") return lookup(args[1], Direction::kAnalysis);
  if (args.size() == 3 && args[0] == "lookup" && args[1] == "--generate") return lookup(args[2], Direction::kGeneration);
  if (args.size() == 5 && args[0] == "convert" && args[1] == "--layout") return convert(args[2], args[3], args[4]);
  return usage();
}

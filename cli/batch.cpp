#include "cli/batch.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "platform/text.h"

namespace tolmeda::cli {
namespace {

constexpr std::size_t kReadBlockBytes = 64 * 1024;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Lines of a file descriptor, read in blocks.  A line longer than the bound
// is reported as too long and its bytes are dropped as they come, so that no
// input makes the buffer grow past a block and a bounded line.
class LineReader {
 public:
  enum class Status { kLine, kEnd, kReadError };

  LineReader(int fd, std::size_t max_line) : fd_(fd), max_line_(max_line), buffer_(kReadBlockBytes + max_line + 1) {}

  // The next line, without its LF and without a CR before it.  `too_long`
  // tells that the line was longer than the bound; `line` is then empty.
  // `before_wait` runs before every read of the input.
  Status next(std::string_view& line, bool& too_long, const std::function<void()>& before_wait) {
    too_long = false;
    for (;;) {
      const char* start = buffer_.data() + begin_;
      const std::size_t held = end_ - begin_;
      if (const void* lf = std::memchr(start + scanned_, '\n', held - scanned_)) {
        const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
        begin_ += length + 1;
        scanned_ = 0;
        if (skipping_) {
          skipping_ = false;
          too_long = true;
          line = {};
          return Status::kLine;
        }
        line = trim_line_end(std::string_view(start, length));
        if (line.size() > max_line_) {
          too_long = true;
          line = {};
        }
        return Status::kLine;
      }
      scanned_ = held;
      if (held > max_line_ + 1) {
        // No line end within reach: the line is too long whatever follows.
        // Its bytes are dropped up to its LF.
        skipping_ = true;
        begin_ = end_ = scanned_ = 0;
      }
      if (at_end_) {
        if (begin_ == end_ && !skipping_) return Status::kEnd;
        // The last line has no LF.
        line = skipping_ ? std::string_view() : trim_line_end(std::string_view(start, held));
        too_long = skipping_ || line.size() > max_line_;
        if (too_long) line = {};
        skipping_ = false;
        begin_ = end_ = scanned_ = 0;
        return Status::kLine;
      }
      if (!fill(before_wait)) return Status::kReadError;
    }
  }

  int error() const { return error_; }

 private:
  static std::string_view trim_line_end(std::string_view line) {
    return line.ends_with('\r') ? line.substr(0, line.size() - 1) : line;
  }

  // Moves what is held to the front and reads one more block.
  bool fill(const std::function<void()>& before_wait) {
    if (begin_ > 0) {
      std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
      end_ -= begin_;
      begin_ = 0;
    }
    before_wait();
    const std::size_t room = std::min(kReadBlockBytes, buffer_.size() - end_);
    for (;;) {
      const ssize_t n = ::read(fd_, buffer_.data() + end_, room);
      if (n > 0) {
        end_ += static_cast<std::size_t>(n);
        return true;
      }
      if (n == 0) {
        at_end_ = true;
        return true;
      }
      if (errno != EINTR) {
        error_ = errno;
        return false;
      }
    }
  }

  int fd_;
  std::size_t max_line_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;    // the first byte not yet handed out
  std::size_t end_ = 0;      // the end of what was read
  std::size_t scanned_ = 0;  // bytes after begin_ known to hold no LF
  bool skipping_ = false;    // dropping the rest of a line too long
  bool at_end_ = false;
  int error_ = 0;
};

}  // namespace

std::string describe(LineProblem problem) {
  switch (problem) {
    case LineProblem::kNone:
      return {};
    case LineProblem::kEmpty:
      return message(Message::kEmptyLine);
    case LineProblem::kNotUtf8:
      return message(Message::kLineNotUtf8);
    case LineProblem::kControlCharacter:
      return message(Message::kControlCharacter);
    case LineProblem::kTooLong:
      break;
  }
  return message(Message::kLineTooLong, {std::to_string(kMaxBatchLineBytes)});
}

std::string_view problem_code(LineProblem problem) {
  switch (problem) {
    case LineProblem::kNone:
      return {};
    case LineProblem::kEmpty:
      return "empty";
    case LineProblem::kNotUtf8:
      return "not-utf8";
    case LineProblem::kControlCharacter:
      return "control-character";
    case LineProblem::kTooLong:
      break;
  }
  return "too-long";
}

LineProblem line_problem(std::string_view line) {
  if (platform::trim_spaces(line).empty()) return LineProblem::kEmpty;
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return LineProblem::kControlCharacter;
  }
  if (platform::is_ascii(line)) return LineProblem::kNone;
  for (platform::Utf8Reader reader(line); !reader.done();) {
    if (reader.next() == platform::kInvalidCodePoint) return LineProblem::kNotUtf8;
  }
  return LineProblem::kNone;
}

void print_refusal(std::size_t line, LineProblem problem, bool json, std::ostream& out) {
  if (json) {
    out << "{\"line\": " << line << ", \"error\": " << platform::json_string(describe(problem))
        << ", \"reason\": \"" << problem_code(problem) << "\"}\n";
  } else {
    out << message(Message::kLineNotAWord, {describe(problem)}) << '\n';
  }
}

int run_batch(int input, std::ostream& out, std::ostream& err, const WordAnswer& answer, const LineRefusal& refuse) {
  LineReader reader(input, kMaxBatchLineBytes);
  bool output_failed = false;
  const auto flush = [&] {
    if (!out.flush()) output_failed = true;
  };
  bool all_found = true;
  std::size_t number = 0;
  std::string_view line;
  bool too_long = false;
  for (;;) {
    const LineReader::Status status = reader.next(line, too_long, flush);
    // The program says why when it ends (a failed stream stays failed).
    if (output_failed || !out) return kExitOutput;
    if (status == LineReader::Status::kEnd) break;
    if (status == LineReader::Status::kReadError) {
      out.flush();
      err << "tolmeda: " << message(Message::kInputNotRead, {std::strerror(reader.error())}) << '\n';
      return kExitUsage;
    }
    ++number;
    if (number == 1 && line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
    const LineProblem problem = too_long ? LineProblem::kTooLong : line_problem(line);
    if (problem == LineProblem::kNone) {
      if (!answer(line, out)) all_found = false;
      continue;
    }
    all_found = false;
    refuse(number, problem, out);
    err << "tolmeda: " << message(Message::kBatchLine, {std::to_string(number), describe(problem)}) << '\n';
  }
  flush();
  if (output_failed) return kExitOutput;
  return all_found ? kExitSuccess : kExitNotFound;
}

}  // namespace tolmeda::cli

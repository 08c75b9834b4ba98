// tolmeda-fstc: compiles lists of (upper, lower) string pairs into a
// transducer file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "fst/writer.h"
#include "tools/fstc/compiler.h"
#include "tools/fstc/options.h"

namespace tolmeda::fstc {
namespace {

// Exit status 1 means the input, the build or the writing failed; 2 means the command line could
// not be parsed; `run` returns 0 on success.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Writes `bytes` to `path` through a temporary file beside it, so that the
// path holds either its old content or the whole new file, never a part.
bool write_atomically(const std::string& path, std::string_view bytes, std::string* error) {
  // The temporary name sits in the same directory as `path`, so the final rename stays on one file
  // system and replaces the file in one step.
  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    *error = "cannot create a temporary file beside " + path + ": " + std::strerror(errno);
    return false;
  }
  auto fail = [&](const char* what) {
    *error = std::string(what) + " " + temporary + ": " + std::strerror(errno);
    ::close(fd);
    ::unlink(temporary.c_str());
    return false;
  };
  // `write` may take fewer bytes than asked, so the loop drops what was written and tries again
  // with the rest; a call cut short by a signal (EINTR) is simply retried.
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail("cannot write");
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  // mkstemp makes the file private; give it the mode of the file it
  // replaces, or the mode a new file would get.
  struct stat old {};
  mode_t mode;
  if (::stat(path.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    // `umask` can only be read by setting it, so it is set to 0 and put straight back. For
    // example, a mask of 022 gives 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd, mode) != 0) return fail("cannot set the mode of");
  // The data is flushed to disk before the rename, so the name never points at a file whose
  // content has not reached the disk.
  if (::fsync(fd) != 0) return fail("cannot write");
  if (::close(fd) != 0) {
    *error = "cannot write " + temporary + ": " + std::strerror(errno);
    ::unlink(temporary.c_str());
    return false;
  }
  // Until this rename succeeds, `path` keeps its old content; on failure the temporary file is
  // removed.
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    *error = "cannot rename " + temporary + " to " + path + ": " + std::strerror(errno);
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

// Every input is read even after one fails; `&& ok` comes after the call so that the call is never
// skipped. Errors from all sources are gathered first and printed together at the end.
bool read_inputs(const Options& options, PairCompiler* compiler) {
  std::vector<std::string> errors;
  bool ok = true;
  for (const std::string& input : options.inputs) {
    if (input == "-") {
      // Standard input is not closed after reading, unlike opened files.
      ok = compiler->add_stream(stdin, "(standard input)", &errors) && ok;
      continue;
    }
    std::FILE* file = std::fopen(input.c_str(), "rb");
    if (file == nullptr) {
      errors.push_back("cannot open " + input + ": " + std::strerror(errno));
      ok = false;
      continue;
    }
    ok = compiler->add_stream(file, input, &errors) && ok;
    std::fclose(file);
  }
  for (const std::string& error : errors) std::cerr << "tolmeda-fstc: " << error << "\n";
  return ok;
}

// Any property whose value is a list of strings counts as a list of blocking symbols. Each entry
// is checked against the network's atoms by a linear scan and only produces a warning, never a
// failure.
void warn_unknown_blocking_symbols(const Options& options, const vastrel::fst::NetworkDescription& net) {
  for (const auto& [name, value] : options.properties) {
    const auto* symbols = std::get_if<std::vector<std::string>>(&value.value);
    if (symbols == nullptr) continue;
    for (const std::string& symbol : *symbols) {
      bool known = false;
      for (const std::string& atom : net.atoms) known = known || atom == symbol;
      if (!known) std::cerr << "tolmeda-fstc: warning: blocking symbol \"" << symbol << "\" is not a symbol of the network\n";
    }
  }
}

int run(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  Options options;
  std::string error;
  if (!parse_options(args, std::getenv("SOURCE_DATE_EPOCH"), &options, &error)) {
    std::cerr << "tolmeda-fstc: " << error << "\n" << "Try 'tolmeda-fstc --help'.\n";
    return kExitUsage;
  }
  if (options.help) {
    std::cout << kUsage;
    return 0;
  }

  // The writer takes a list of networks; this tool always writes exactly one.
  std::vector<vastrel::fst::NetworkDescription> networks(1);
  CompileStats stats;
  {
    // The compiler's memory goes before the file is made.
    PairCompiler compiler(options.compile);
    if (!read_inputs(options, &compiler)) {
      std::cerr << "tolmeda-fstc: nothing written\n";
      return kExitFailure;
    }
    if (!compiler.build(&networks[0], &error)) {
      std::cerr << "tolmeda-fstc: " << error << "; nothing written\n";
      return kExitFailure;
    }
    stats = compiler.stats();
  }
  // Properties come from the options, not the compiler, so they are attached after the build.
  networks[0].properties = options.properties;
  warn_unknown_blocking_symbols(options, networks[0]);

  std::ostringstream bytes;
  // Without a time from the options, the file is stamped with the current time.
  const std::int64_t file_time = options.file_time ? *options.file_time : std::time(nullptr);
  if (!vastrel::fst::write_transducer_file(bytes, networks, options.layout, file_time, &error)) {
    std::cerr << "tolmeda-fstc: " << error << "; nothing written\n";
    return kExitFailure;
  }
  // The serialised bytes now hold everything that is needed, so the networks are freed before the
  // file is written.
  networks.clear();
  if (!write_atomically(options.output, bytes.view(), &error)) {
    std::cerr << "tolmeda-fstc: " << error << "\n";
    return kExitFailure;
  }
  if (options.verbose) {
    // `stats` was copied out before the compiler was destroyed, so it is still valid here.
    const CompileStats& s = stats;
    std::cerr << "tolmeda-fstc: " << s.lines << " lines, " << s.pairs << " pairs (" << s.duplicates
              << " duplicates), " << s.symbols << " symbols, " << s.labels << " labels, " << s.states
              << " states, " << s.arcs << " arcs (" << s.order_arcs << " tree arcs added for the order), "
              << bytes.view().size() << " bytes written to "
              << options.output << "\n";
  }
  return 0;
}

}  // namespace
}  // namespace tolmeda::fstc

// Any exception from `run` ends with status 1; `bad_alloc` is caught before `std::exception`
// because it derives from it.
int main(int argc, char** argv) {
  try {
    return tolmeda::fstc::run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::cerr << "tolmeda-fstc: out of memory; nothing written\n";
  } catch (const std::exception& e) {
    std::cerr << "tolmeda-fstc: " << e.what() << "; nothing written\n";
  }
  return tolmeda::fstc::kExitFailure;
}

// libFuzzer target for the lemma rules of both lemmatizers over a small real
// transducer.  The input's first line is the word; the other lines are pairs
// "analysis TAB word form" in the transducer compiler's syntax, compiled here
// into the network that both libraries load from a file, as they load their
// own.  Whatever the analyses hold, the result is "Ez du lema aurkitu" or at
// most 30 entries, each "category/lemma" of at most 49 characters with no
// separator inside.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "lemmatizer/exports/library.h"
#include "lemmatizer/lemmas/lemma_extraction.h"
#include "peers/orvendal/french_lemmas.h"
#include "tools/fstc/compiler.h"

namespace {

void require(bool condition) {
  if (!condition) __builtin_trap();
}

const std::string& network_path() {
  static const std::string path = [] {
    std::string folder = (std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : "/tmp") + "/lemma_rules_fuzz.XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) std::abort();
    return folder + "/network.fst";
  }();
  return path;
}

void require_lemma_list(std::string_view list) {
  if (list == vastrel::lemmas::kNoLemma) return;
  int entries = 0;
  std::size_t pos = 0;
  while (true) {
    const std::size_t end = std::min(list.find(',', pos), list.size());
    const std::string_view entry = list.substr(pos, end - pos);
    require(!entry.empty() && entry.size() < vastrel::lemmas::kLemmaEntrySize);
    require(entry.find('/') != std::string_view::npos);
    ++entries;
    if (end == list.size()) break;
    pos = end + 1;
  }
  require(entries <= vastrel::lemmas::kMaxLemmas);
}

template <class Rules>
void lemmatize_with(const std::string& path, const std::string& word) {
  static vastrel::exports::Library<Rules> library;
  if (library.load(path.c_str()) != 1) return;
  require_lemma_list(library.lemmatize(word.c_str()));
  library.release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t first_line = std::min(input.find('\n'), input.size());
  const std::string word(input.substr(0, first_line));
  if (word.find('\0') != std::string::npos) return 0;  // the libraries take a C string
  const std::string_view pairs = input.substr(std::min(input.size(), first_line + 1));

  tolmeda::fstc::PairCompiler compiler;
  std::vector<std::string> errors;
  if (!compiler.add_text(pairs, "fuzz", &errors)) return 0;
  vastrel::fst::NetworkDescription network;
  std::string error;
  if (!compiler.build(&network, &error)) return 0;
  {
    std::ofstream out(network_path(), std::ios::binary | std::ios::trunc);
    if (!vastrel::fst::write_transducer_file(out, {network}, vastrel::fst::Layout::kStandard, 0, &error)) return 0;
  }
  lemmatize_with<vastrel::lemmas::LemmaExtractor>(network_path(), word);
  lemmatize_with<orvendal::FrenchLemmatizer>(network_path(), word);
  return 0;
}

// Compiling a list of (upper, lower) string pairs into a minimal transducer.
//
// Each pair becomes one path of labels: its two symbol strings aligned (see
// Alignment).  The paths are laid out as a tree in the order the pairs came
// in, and the tree is then minimised bottom-up by hashing states with their
// ordered arcs.
//
// Order promise (ArcOrder::kFirstAppearance): a depth-first search that
// follows the arcs of each state in order meets the pairs that share an
// upper side in the order they were added, and likewise the pairs that share
// a lower side.  Only those pairs tie the order of a state's arcs; the other
// arcs are sorted by label, so that states that differ only in the order of
// untied arcs merge.  Where the ties of a state contradict each other, the
// later pair gets an arc of its own (the network is then not deterministic on
// labels at that state).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fst/writer.h"
#include "tools/fstc/pair_syntax.h"

namespace tolmeda::fstc {

enum class Alignment {
  // Symbol by symbol from the start; the shorter side is padded with epsilons
  // at its end.
  kLeft,
  // The common prefix symbol by symbol, then the rest of the upper side
  // against epsilons, then epsilons against the rest of the lower side.
  kSplit,
  // Equal symbols lined up (a longest common subsequence, equal symbols
  // matched as soon as they meet), the stretches between them aligned from
  // the left.
  kIdentity,
};

enum class ArcOrder {
  kFirstAppearance,  // arcs in the order of the pairs (see the order promise)
  kByLabel,          // arcs, labels and atoms sorted by their names' bytes
};

struct CompileOptions {
  Alignment alignment = Alignment::kLeft;
  ArcOrder arc_order = ArcOrder::kFirstAppearance;
};

struct CompileStats {
  std::uint64_t lines = 0;       // pair lines read
  std::uint64_t pairs = 0;       // distinct pairs
  std::uint64_t duplicates = 0;  // lines that repeated an earlier pair
  std::uint64_t labels_on_paths = 0;
  // Arcs the tree got beside an arc of the same label to keep the order
  // promise (before minimisation).
  std::uint64_t order_arcs = 0;
  std::uint32_t symbols = 0;
  std::uint32_t labels = 0;
  std::uint32_t states = 0;
  std::uint64_t arcs = 0;
};

// The lookup holds symbols as signed 16-bit numbers shared with its own
// special symbols; a network must leave room for them.
inline constexpr std::uint32_t kMaxSymbols = 32000;
// The lookup keeps the path under search in a buffer of this many labels.
inline constexpr std::uint32_t kMaxPathLabels = 10000;
// Errors reported before the compiler stops listing them.
inline constexpr std::size_t kMaxReportedErrors = 20;

class PairCompiler {
 public:
  explicit PairCompiler(CompileOptions options = {});
  ~PairCompiler();
  PairCompiler(const PairCompiler&) = delete;
  PairCompiler& operator=(const PairCompiler&) = delete;

  // Adds every pair line of a stream (read to its end), or of a text; `name`
  // is the file name used in messages.  A bad line adds
  // "NAME:LINE: reason" to *errors (up to kMaxReportedErrors in all) and the
  // reading goes on; returns false when any line of this source was bad.
  bool add_stream(std::FILE* in, std::string_view name, std::vector<std::string>* errors);
  bool add_text(std::string_view text, std::string_view name, std::vector<std::string>* errors);

  // Adds one pair of already parsed sides.  Returns false with the reason in
  // *error (too many symbols, too long a path, input too large).
  bool add_pair(const SymbolList& upper, const SymbolList& lower, std::string* error);

  // Builds the minimal network of every pair added so far.  Returns false
  // with the reason in *error when there is no pair.
  bool build(vastrel::fst::NetworkDescription* out, std::string* error);

  const CompileStats& stats() const { return stats_; }

 private:
  class Impl;
  bool add_line(std::string_view line, std::string_view name, std::uint64_t number,
                std::vector<std::string>* errors);

  CompileOptions options_;
  CompileStats stats_;
  std::size_t errors_seen_ = 0;
  SymbolList upper_;
  SymbolList lower_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tolmeda::fstc

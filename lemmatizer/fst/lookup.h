// Looking words up in a loaded transducer file.
//
// A Kit holds the settings and the buffers of the lookup: the token sequence,
// the path of the search and the result counter are reused by every call, so
// a lookup allocates nothing once the buffers have grown.  One search at a
// time per Kit; the lemmatizers use the process-wide kit().
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "network.h"
#include "reader.h"
#include "search_tables.h"

namespace vastrel::fst {

inline constexpr std::size_t kPathLimit = 10000;     // labels on one search path
inline constexpr std::size_t kMinTokenBuffer = 80;   // entries of the token buffer at least
inline constexpr int kTextCap = 200;                 // the lemmatizers' cap for a path's text
// Steps (state entries and arcs read) one search may take, for callers that
// look up words they did not choose.  A word of the lexicon takes a few
// thousand even on a large transducer; hostile input (runs of "*", "&" with
// "*") can make the depth-first search take exponential time, and is cut off
// here with the results found so far.
inline constexpr std::uint64_t kSearchVisitBudget = 2'000'000;

// Analysis matches the input on the lower side and yields the upper side;
// generation the other way round.
enum class Direction : std::uint8_t { kAnalysis, kGeneration };
inline Side input_side(Direction d) { return d == Direction::kAnalysis ? Side::kLower : Side::kUpper; }
inline Side output_side(Direction d) { return d == Direction::kAnalysis ? Side::kUpper : Side::kLower; }

// A byte trie from the root's 256 entries down, cutting text into symbols.
class InputTable {
 public:
  // Enters the name of `symbol`; its last node carries the symbol.
  void add(SymbolId symbol);
  // Gives byte 0 the empty symbol and, when `other` is set, every other byte
  // from 2 up without a symbol at the root "**OTHER**".
  void finish(bool other);
  // Cuts `text` into symbols by longest match into `out` (which must hold
  // text.size() + 1 entries) and ends it with kNoSymbol; returns the count
  // of symbols.
  std::size_t tokenize(std::string_view text, SymbolId* out) const;

 private:
  struct Node {
    SymbolId symbol = kNoSymbol;
    std::uint8_t byte = 0;
    std::uint32_t first_child = 0;  // 0: none
    std::uint32_t next_sibling = 0;
  };
  std::uint32_t child(std::uint32_t node, std::uint8_t b) const;
  std::uint32_t make_child(std::uint32_t node, std::uint8_t b);

  std::array<std::uint32_t, 256> root_{};  // 0: no node
  std::vector<Node> nodes_{Node{}};        // nodes_[0] is unused
  // For each first byte that no longer symbol starts: the symbol that byte
  // alone is cut into; kNoSymbol for the others.  Made by finish().
  std::array<SymbolId, 256> single_{};
  bool singles_made_ = false;
};

// What loading a file for lookup gives.
struct NetworkSet {
  Network lookup;               // the file's first network
  std::vector<Network> others;  // the rest, in file order
  InputTable generation_input;  // upper side of the lookup network
  InputTable analysis_input;    // lower side of the last network
  std::vector<std::uint8_t> blocking;  // by symbol id
  // What the search of a standard lookup network reads: its shape, and its
  // arcs by input in each direction (analysis, then generation).  The arc
  // inputs are made on the first search, the rest once searches have taken
  // about as many steps as it costs.
  mutable SearchShape search_shape;
  mutable std::array<SearchTables, 2> search_tables;

  // Whether a label of the lookup network reads "**OTHER**" on the input
  // side of each direction (analysis, then generation).  Where none does,
  // text cut into OTHER (bytes outside the alphabet) matches no path.
  std::array<bool, 2> reads_other{};

  bool is_blocking(SymbolId s) const {
    return s >= 0 && static_cast<std::size_t>(s) < blocking.size() && blocking[static_cast<std::size_t>(s)];
  }
  // Whether no path can accept `tokens` in `direction` because one of them
  // is OTHER and the network never reads it.
  bool cannot_accept(std::span<const SymbolId> tokens, Direction direction) const {
    if (reads_other[static_cast<std::size_t>(direction)]) return false;
    // Every token is looked at: a word has few, and a loop that does not
    // stop at the first OTHER has no branch to guess wrong.
    std::size_t i = 0;
    unsigned other = 0;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(kOther);
    __m128i seen = _mm_setzero_si128();
    for (; tokens.size() - i >= 8; i += 8)
      seen = _mm_or_si128(seen, _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(tokens.data() + i)), wanted));
    other = static_cast<unsigned>(_mm_movemask_epi8(seen));
#endif
    for (; i < tokens.size(); ++i) other |= tokens[i] == kOther ? 1u : 0u;
    return other != 0;
  }
};

// A non-owning reference to a callable; cheap to pass, never allocates.
template <class Signature>
class FunctionRef;
template <class R, class... Args>
class FunctionRef<R(Args...)> {
 public:
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, FunctionRef>>>
  FunctionRef(F&& f)  // NOLINT: implicit on purpose
      : object_(const_cast<void*>(static_cast<const void*>(&f))), call_([](void* o, Args... args) -> R {
          return (*static_cast<std::remove_reference_t<F>*>(o))(std::forward<Args>(args)...);
        }) {}
  R operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

 private:
  void* object_;
  R (*call_)(void*, Args...);
};

// Receives the labels of one result's path, from the start state on.
using ResultCallback = FunctionRef<void(std::span<const Label>)>;
// Receives the text of one result's path on the output side, as
// path_to_text writes it with a cap of kTextCap: zero-terminated, and
// `length` is kTextCap when the text was cut.
using TextCallback = FunctionRef<void(const char* text, int length)>;

inline constexpr const char* kUnsupportedKindMessage =
    "Sorry.  That kind of compression isn't supported by INFL.\n";

class Kit {
 public:
  Kit();
  ~Kit();
  Kit(const Kit&) = delete;
  Kit& operator=(const Kit&) = delete;

  // Interns the special symbols (once per process) and "&".  Idempotent.
  void initialise();

  void set_loop_limit(bool on) { loop_limit_ = on; }
  bool loop_limit() const { return loop_limit_; }
  // At most this many steps, state entries and arcs read, per search (0: no
  // limit, the default).
  // The search order makes some hostile networks take exponential time; the
  // lemmatizers and the fuzz target set one.
  void set_visit_budget(std::uint64_t entries) { visit_budget_ = entries; }
  // Whether the last search ended because it used up the visit budget; its
  // results may then be incomplete.
  bool budget_exhausted() const { return budget_exhausted_; }
  // Whether a search may take the faster way of the common case (a standard
  // network, no wildcard in the input, the loop limit off): the same results
  // in the same order, and the budget runs out at the same step.  On by
  // default; switched off only to compare the two ways.
  void set_fast_path(bool on) { fast_path_ = on; }
  void set_progress_display(bool on) { progress_ = on; }
  bool progress_display() const { return progress_; }
  // Where the kit's messages go: errors and warnings, and the few lines that
  // go to the standard output.  Default stderr and stdout.
  void set_streams(std::FILE* errors, std::FILE* output) {
    errors_ = errors;
    output_ = output;
  }

  // Reads a whole file for lookup and closes it.  Returns nothing when the
  // file holds no network or reading failed (the reader's message written).
  std::unique_ptr<NetworkSet> load_for_lookup(std::FILE* file);
  std::unique_ptr<NetworkSet> load_for_lookup(std::span<const std::uint8_t> bytes);
  // Builds the set from networks already read (the first is the lookup one).
  std::unique_ptr<NetworkSet> make_set(std::vector<Network> networks);

  // Cuts `text` into symbols with the input table of `direction`.  The
  // result lives in the kit's token buffer until the next call; it ends with
  // kNoSymbol.  Refused while a search runs (gives just kNoSymbol).
  std::span<SymbolId> tokenize(const NetworkSet& set, Direction direction, std::string_view text);

  // Searches the lookup network for every path that accepts `tokens` on the
  // input side of `direction` and calls `on_result` once per path, in search
  // order.  Returns the number of results.  A search started from inside a
  // callback is refused and returns 0.  An exception from `on_result` ends
  // the search and passes on to the caller.
  int search(std::span<SymbolId> tokens, const NetworkSet& set, Direction direction, ResultCallback on_result);

  // The same search, handing on the text of each result's path on the
  // output side of `direction` instead of its labels.  The text lives in the
  // kit until the callback returns.
  int search_texts(std::span<SymbolId> tokens, const NetworkSet& set, Direction direction, TextCallback on_text);

  // Inside a callback: the number of the current result (1 for the first).
  int result_number() const { return results_; }
  // Inside a callback: ends the search after this result.
  void stop_search() { go_on_ = false; }

 private:
  template <class View>
  void run(View& view, std::span<SymbolId> tokens, const NetworkSet& set, Direction direction,
           ResultCallback on_result);
  // The same search for the common case: a standard network, no wildcard in
  // the tokens, no loop limit.  Gives the same results in the same order and
  // counts the same steps against the budget.
  // Returns the steps it took (the subtrees passed by counted at most).
  std::uint64_t run_plain(std::uint32_t count, const NetworkSet& set, Direction direction,
                          ResultCallback on_result);
  bool plain(std::span<SymbolId> tokens, std::uint32_t& count, SymbolId*& ended);
  struct PlainFrame;
  std::uint64_t subtree_steps(const NetworkSet& set, const SearchTables& tables, std::uint32_t state,
                              std::uint32_t token, std::uint64_t limit);
  bool push_label(const Label& label);
  void path_too_long();
  // Leaves the kit ready for the next search, however this one ended.
  void finish_search(std::span<SymbolId> tokens);

  bool loop_limit_ = false;
  bool progress_ = false;
  bool star_rule_ = true;
  bool fast_path_ = true;
  bool go_on_ = true;
  bool searching_ = false;
  bool budget_exhausted_ = false;
  int results_ = 0;
  std::uint64_t visit_budget_ = 0;
  SymbolId any_ = kNoSymbol;
  SymbolId star_ = kNoSymbol;
  // Set while search_texts runs: the plain search then writes the texts
  // itself, from the label texts of its tables.
  const TextCallback* text_sink_ = nullptr;
  std::FILE* errors_ = stderr;
  std::FILE* output_ = stdout;

  std::vector<SymbolId> tokens_;
  std::unique_ptr<Label[]> path_;
  std::size_t path_size_ = 0;
  std::vector<std::uint8_t> visits_;  // entries per state on the current path (loop limit)
  struct Frames;
  std::unique_ptr<Frames> frames_;
};

// The process-wide kit of this library.
Kit& kit();

// Writes the text of `path` on `side` into `out` (zero-terminated; `out`
// holds `cap` bytes) and returns its length, or `cap` when the next symbol
// would have made the text `cap` characters or longer: the text then ends
// before that symbol.
int path_to_text(std::span<const Label> path, Side side, char* out, int cap);

}  // namespace vastrel::fst

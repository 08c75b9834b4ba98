#include "lookup.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "format.h"
#include "views.h"

namespace vastrel::fst {

namespace f = format;

// --- Input tables ----------------------------------------------------------

std::uint32_t InputTable::child(std::uint32_t node, std::uint8_t b) const {
  for (std::uint32_t c = nodes_[node].first_child; c != 0; c = nodes_[c].next_sibling)
    if (nodes_[c].byte == b) return c;
  return 0;
}

std::uint32_t InputTable::make_child(std::uint32_t node, std::uint8_t b) {
  if (std::uint32_t c = child(node, b)) return c;
  const auto c = static_cast<std::uint32_t>(nodes_.size());
  Node n;
  n.byte = b;
  n.next_sibling = nodes_[node].first_child;
  nodes_.push_back(n);
  nodes_[node].first_child = c;
  return c;
}

void InputTable::add(SymbolId symbol) {
  singles_made_ = false;
  const std::string& name = symbols().text(symbol);
  if (name.empty()) return;
  auto b = static_cast<std::uint8_t>(name[0]);
  if (root_[b] == 0) {
    root_[b] = static_cast<std::uint32_t>(nodes_.size());
    Node n;
    n.byte = b;
    nodes_.push_back(n);
  }
  std::uint32_t node = root_[b];
  for (std::size_t i = 1; i < name.size(); ++i) node = make_child(node, static_cast<std::uint8_t>(name[i]));
  nodes_[node].symbol = symbol;
}

void InputTable::finish(bool other) {
  auto give = [this](std::uint8_t b, SymbolId s, bool only_if_empty) {
    if (root_[b] == 0) {
      root_[b] = static_cast<std::uint32_t>(nodes_.size());
      Node n;
      n.byte = b;
      nodes_.push_back(n);
    } else if (only_if_empty && nodes_[root_[b]].symbol != kNoSymbol) {
      return;
    }
    nodes_[root_[b]].symbol = s;
  };
  give(0, kEpsilon, false);
  if (other)
    for (int b = 2; b < 256; ++b) give(static_cast<std::uint8_t>(b), kOther, true);
  // A byte without a node, or whose node has no children, is cut alone.
  for (int b = 0; b < 256; ++b) {
    const std::uint32_t node = root_[static_cast<std::size_t>(b)];
    SymbolId& single = single_[static_cast<std::size_t>(b)];
    if (node == 0)
      single = kOther;
    else if (nodes_[node].first_child == 0)
      single = nodes_[node].symbol != kNoSymbol ? nodes_[node].symbol : kOther;
    else
      single = kNoSymbol;
  }
  singles_made_ = true;
}

std::size_t InputTable::tokenize(std::string_view text, SymbolId* out) const {
  std::size_t count = 0;
  std::size_t i = 0;
  const std::size_t n = text.size();
  const bool singles = singles_made_;
  while (i < n) {
    if (singles) {
      const SymbolId single = single_[static_cast<std::uint8_t>(text[i])];
      if (single != kNoSymbol) {
        out[count++] = single;
        ++i;
        continue;
      }
    }
    std::uint32_t node = root_[static_cast<std::uint8_t>(text[i])];
    SymbolId best = kNoSymbol;
    std::size_t best_end = 0;
    std::size_t j = i;
    while (node != 0) {
      ++j;
      if (nodes_[node].symbol != kNoSymbol) {
        best = nodes_[node].symbol;
        best_end = j;
      }
      if (j == n || nodes_[node].first_child == 0) break;
      node = child(node, static_cast<std::uint8_t>(text[j]));
    }
    if (best != kNoSymbol) {
      out[count++] = best;
      i = best_end;
    } else {
      out[count++] = kOther;
      i = std::max(j, i + 1);
    }
  }
  out[count] = kNoSymbol;
  return count;
}

// --- Search ----------------------------------------------------------------

namespace {

using views::CompactView;
using views::Cursor;
using views::StandardView;
using views::StateRef;

enum class Stage : std::uint8_t { kEnter, kStarSkipped, kStarRepeated, kArcs };

struct Frame {
  StateRef state;
  Cursor cursor;
  Label pending_label;
  StateRef pending_target;
  std::uint32_t token = 0;
  std::uint32_t path_size = 0;
  Stage stage = Stage::kEnter;
  bool repeat = false;
  bool counted = false;
  bool pending = false;
};

static_assert(kEpsilon == 0, "the arc scan tests the empty symbol as zero");

// The first arc in [pos, end) that the plain search follows with `token`: one
// whose input symbol is the empty symbol or `token` (kEpsilon when the tokens
// are used up); `end` when there is none.  Reads up to kInputPadding entries
// past `end`.
inline std::uint32_t next_followed(const SymbolId* input, std::uint32_t pos, std::uint32_t end, SymbolId token) {
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi16(token);
  const __m128i empty = _mm_setzero_si128();
  auto hits_at = [&](std::uint32_t at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(input + at));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, wanted), _mm_cmpeq_epi16(v, empty))));
  };
  for (; end - pos >= 8; pos += 8)
    if (const unsigned hits = hits_at(pos)) return pos + (static_cast<unsigned>(__builtin_ctz(hits)) >> 1);
  if (pos < end) {
    const unsigned hits = hits_at(pos) & ((1u << (2 * (end - pos))) - 1);
    if (hits != 0) return pos + (static_cast<unsigned>(__builtin_ctz(hits)) >> 1);
  }
  return end;
#else
  for (; pos < end; ++pos)
    if (input[pos] == token || input[pos] == kEpsilon) return pos;
  return end;
#endif
}

// The arcs among [pos, pos + 8) before `end` that the plain search follows
// with `token` (as next_followed), as bit i for arc pos + i.  Reads up to
// kInputPadding entries past `end`, which is not below `pos`.
inline unsigned followed_in_block(const SymbolId* input, std::uint32_t pos, std::uint32_t end, SymbolId token) {
  // Without a branch: whether a state has fewer than eight arcs left
  // follows no pattern.
  const std::uint32_t left = std::min<std::uint32_t>(end - pos, 8);
  const unsigned keep = (1u << left) - 1;
#if defined(__SSE2__)
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(input + pos));
  const __m128i hit = _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(token)), _mm_cmpeq_epi16(v, _mm_setzero_si128()));
  // Each 16-bit lane is all ones or all zeros: packed to bytes, one bit each.
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(hit, _mm_setzero_si128()))) & keep;
#else
  unsigned hits = 0;
  for (unsigned i = 0; i < 8; ++i)
    if (input[pos + i] == token || input[pos + i] == kEpsilon) hits |= 1u << i;
  return hits & keep;
#endif
}

}  // namespace

// A state of the plain search and where its next arc is read.  The frame
// at depth d was entered with a path of d labels; the arc before `next` of
// each frame below it is the path.
//
// The arcs are read eight at a time: `hits` holds those of the block at
// `block` that are followed and come at or after `next`, so that coming
// back to a state after a path below it reads nothing again.
struct Kit::PlainFrame {
  std::uint32_t next;   // the next arc to read
  std::uint32_t end;    // after the state's last arc
  std::uint32_t token;  // the next token to match
  std::uint32_t block;  // the first arc of the block read last
  unsigned hits;        // the followed arcs of that block not taken yet, one bit each
};

// Subtrees the plain search passed by are counted exactly in batches of at
// most this many.
constexpr std::size_t kMaxPassed = 4096;

struct Kit::Frames {
  std::vector<Frame> stack;
  // The plain search's frames, one per label of the path and one more; a
  // copy of its tokens when they have no end mark; the frames that count the
  // steps of a subtree (made when first needed); the subtrees passed by and
  // not counted yet, as (state, token).
  std::unique_ptr<PlainFrame[]> plain{new PlainFrame[kPathLimit + 1]};
  std::vector<SymbolId> plain_tokens;
  // The tokens the plain search reads: the caller's, or plain_tokens.
  const SymbolId* plain_input = nullptr;
  std::unique_ptr<PlainFrame[]> counting;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> passed;
  // The text of the result search_texts hands on, and room for a copy of
  // a label's text of full padding past its end.
  std::array<char, kTextCap + kLabelTextPadding> text{};
};

Kit::Kit()
    : path_(new Label[kPathLimit]),
      frames_(std::make_unique<Frames>()) {
  tokens_.resize(kMinTokenBuffer, kNoSymbol);
}
Kit::~Kit() = default;

Kit& kit() {
  static Kit instance;
  return instance;
}

void Kit::initialise() {
  any_ = symbols().intern(AtomKind::kString, raw_from_text(kAnyName));
  star_ = symbols().find(AtomKind::kString, raw_from_text(kStarName));
}

void Kit::path_too_long() {
  std::fprintf(errors_, "\n*** Recursion exceeds limit (%d). Aborting...\n", static_cast<int>(kPathLimit));
  go_on_ = false;
}

bool Kit::push_label(const Label& label) {
  if (path_size_ >= kPathLimit) {
    path_too_long();
    return false;
  }
  path_[path_size_++] = label;
  return true;
}

template <class View>
void Kit::run(View& view, std::span<SymbolId> tokens, const NetworkSet& set, Direction direction,
              ResultCallback on_result) {
  const Side in = input_side(direction);
  const std::vector<Label>& labels = view.labels();
  std::vector<Frame>& stack = frames_->stack;
  stack.clear();
  if (loop_limit_) visits_.assign(view.key_space(), 0);
  const std::size_t token_count = tokens.size();
  auto token_at = [&](std::uint32_t i) { return i < token_count ? tokens[i] : kNoSymbol; };

  auto enter = [&](const StateRef& s, std::uint32_t token, bool repeat) {
    Frame fr;
    fr.state = s;
    fr.token = token;
    fr.repeat = repeat;
    fr.path_size = static_cast<std::uint32_t>(path_size_);
    stack.push_back(fr);
  };
  auto leave = [&]() {
    Frame& fr = stack.back();
    if (fr.counted) --visits_[fr.state.id];
    path_size_ = fr.path_size;
    stack.pop_back();
  };

  std::uint64_t entries = 0;
  enter(view.start(), 0, false);
  while (!stack.empty()) {
    Frame& fr = stack.back();
    switch (fr.stage) {
      case Stage::kEnter: {
        if (visit_budget_ != 0 && ++entries > visit_budget_) {
          go_on_ = false;
          budget_exhausted_ = true;
        }
        if (loop_limit_) {
          if (fr.state.id >= visits_.size() || visits_[fr.state.id] >= 2) {
            leave();
            break;
          }
          ++visits_[fr.state.id];
          fr.counted = true;
        }
        if (!go_on_) {
          leave();
          break;
        }
        const SymbolId current = token_at(fr.token);
        if (current == kNoSymbol) {
          if (view.is_final(fr.state)) {
            ++results_;
            on_result(std::span<const Label>(path_.get(), path_size_));
          }
          // Only epsilon arcs can be followed from here.
          fr.stage = Stage::kArcs;
          fr.cursor = view.begin(fr.state);
        } else if (star_rule_ && star_ != kNoSymbol && token_at(fr.token + 1) == star_) {
          fr.stage = Stage::kStarSkipped;
          const StateRef s = fr.state;
          const std::uint32_t after = fr.token + 2;
          enter(s, after, false);
        } else {
          fr.stage = Stage::kArcs;
          fr.cursor = view.begin(fr.state);
        }
        break;
      }
      case Stage::kStarSkipped: {
        if (!go_on_) {
          leave();
          break;
        }
        tokens[fr.token + 1] = tokens[fr.token];
        fr.stage = Stage::kStarRepeated;
        const StateRef s = fr.state;
        const std::uint32_t copy = fr.token + 1;
        enter(s, copy, true);
        break;
      }
      case Stage::kStarRepeated:
        tokens[fr.token + 1] = star_;
        leave();
        break;
      case Stage::kArcs: {
        path_size_ = fr.path_size;
        if (!go_on_) {
          leave();
          break;
        }
        if (fr.pending) {
          fr.pending = false;
          const Label label = fr.pending_label;
          const StateRef target = fr.pending_target;
          const std::uint32_t token = fr.token;
          if (push_label(label)) enter(target, token, true);
          break;
        }
        const SymbolId current = token_at(fr.token);
        std::uint32_t index;
        StateRef target;
        bool descended = false;
        while (view.next(fr.cursor, index, target)) {
          // Arcs read count against the budget as entries do: a state of
          // many arcs entered many times costs their product.
          if (visit_budget_ != 0 && ++entries > visit_budget_) {
            go_on_ = false;
            budget_exhausted_ = true;
            break;
          }
          const Label& label = labels[index];
          const SymbolId input = label.on(in);
          if (input == kEpsilon) {
            if (fr.repeat && set.is_blocking(label.upper)) continue;
            if (!push_label(label)) break;
            const std::uint32_t token = fr.token;
            const bool repeat = fr.repeat;
            enter(target, token, repeat);
            descended = true;
            break;
          }
          // Repeat mode never reaches the end of the tokens: it always
          // holds a copy of the current one.
          if (current == kNoSymbol) continue;
          if (input == current || (current == any_ && !set.is_blocking(label.upper))) {
            if (!push_label(label)) break;
            if (fr.repeat) {
              fr.pending = true;
              fr.pending_label = label;
              fr.pending_target = target;
            }
            const std::uint32_t token = fr.token + 1;
            enter(target, token, false);
            descended = true;
            break;
          }
        }
        if (!descended) leave();
        break;
      }
    }
  }
}

// The general search above, for tokens without wildcards and with the loop
// limit off, on the flat arrays of a standard network.
//
// It passes by a state from which no final state can be reached with as
// many input symbols as there are tokens left, or which cannot read the
// next token, itself or after arcs that read nothing: nothing below it can
// be a result.  The budget still runs out where the general search's does.  The
// steps are counted as there, one per state entered and one per arc read
// (the arcs skipped between two arcs followed count as read), and a subtree
// passed by counts as the size of its tree of paths, an upper bound.  Only
// when that bound leaves the budget in doubt are the subtrees passed by
// counted exactly, by walking them as the general search would.  A state
// that cannot read the next token counts exactly at once: the general search
// enters it and the states its empty arcs lead to, and reads all their arcs.
//
// Until the searches of a network have taken about as many steps as the
// network has states and arcs, nothing is passed by: the table that tells which states lead nowhere costs a pass over the whole network,
// which a process that looks up a word or two never earns back.
std::uint64_t Kit::run_plain(std::uint32_t count, const NetworkSet& set, Direction direction,
                             ResultCallback on_result) {
  const Network& net = set.lookup;
  const SearchTables& tables = set.search_tables[static_cast<std::size_t>(direction)];
  const SymbolId* input = tables.arc_inputs.data();
  const Reach* reach = tables.reach.empty() ? nullptr : tables.reach.data();
  const std::uint32_t* closure = tables.closure_steps.data();
  const std::uint32_t* bounds = set.search_shape.subtree_steps.data();
  const SymbolId* tokens = frames_->plain_input;
  const Arc* arcs = net.arcs.data();
  const std::uint32_t* first_arc = net.first_arc.data();
  const std::uint8_t* final = net.final.data();
  const bool limited = visit_budget_ != 0;
  const std::uint64_t budget = limited ? visit_budget_ : std::numeric_limits<std::uint64_t>::max();
  PlainFrame* const bottom = frames_->plain.get();
  auto& passed_list = frames_->passed;
  passed_list.clear();
  std::uint64_t steps = 0;   // exactly as the general search, but for the subtrees passed by
  std::uint64_t passed = 0;  // at most this many for those

  auto count_passed = [&]() {
    for (const auto& [state, token] : passed_list) {
      if (steps > budget) break;
      steps += subtree_steps(set, tables, state, token, budget - steps);
    }
    passed_list.clear();
    passed = 0;
  };
  auto within_budget = [&]() {
    if (steps + passed <= budget) return true;
    count_passed();
    if (steps <= budget) return true;
    budget_exhausted_ = true;
    go_on_ = false;
    return false;
  };
  const TextCallback* text_sink = text_sink_;
  const std::uint32_t* label_start = tables.label_start.data();
  const char* label_text = tables.label_text.data();
  char* const text = frames_->text.data();
  auto report = [&](const PlainFrame* top) {
    ++results_;
    if (text_sink != nullptr) {
      // As path_to_text writes the labels' texts, without the labels.  The
      // tables are read through copies held here: the bytes written could
      // otherwise be any of the variables the search shares with this.
      const Arc* const path_arcs = arcs;
      const std::uint32_t* const starts = label_start;
      const char* const texts = label_text;
      char* const out = text;
      const PlainFrame* const path_end = top;
      std::uint32_t at = 0;
      bool cut = false;
      for (const PlainFrame* f = bottom; f < path_end; ++f) {
        const std::uint32_t label = path_arcs[f->next - 1].label;
        const std::uint32_t from = starts[label];
        const std::uint32_t size = starts[label + 1] - from;
        if (at + size >= static_cast<std::uint32_t>(kTextCap)) {
          cut = true;
          break;
        }
        // Most labels spell one character or none: eight bytes are copied
        // whatever the size, into the room the text and the label texts
        // keep past their ends.
        if (size <= kLabelTextPadding)
          std::memcpy(out + at, texts + from, kLabelTextPadding);
        else
          std::memcpy(out + at, texts + from, size);
        at += size;
      }
      text[at] = '\0';
      (*text_sink)(text, cut ? kTextCap : static_cast<int>(at));
      return;
    }
    std::size_t depth = 0;
    for (const PlainFrame* f = bottom; f < top; ++f) path_[depth++] = net.labels[arcs[f->next - 1].label];
    on_result(std::span<const Label>(path_.get(), depth));
  };

  steps = 1;
  if (!within_budget()) return steps;
  PlainFrame* top = bottom;
  *top = {first_arc[0], first_arc[1], 0, first_arc[0], followed_in_block(input, first_arc[0], first_arc[1], tokens[0])};
  if (count == 0 && final[0]) {
    report(top);
    if (!go_on_) return steps;
  }
  // The start state's arcs come from their lists by the first token.
  const bool listed = tables.start.made;
  const std::uint32_t* start_next = nullptr;
  const std::uint32_t* start_end = nullptr;
  if (listed) tables.start.list(tokens[0], &start_next, &start_end);
  for (;;) {
    // The budget is checked where it can change what is seen: before a
    // state is entered (so before a result) and at the end.  Between two
    // checks the search only reads the arcs of the states on its path.
    std::uint32_t arc;
    if (top == bottom && listed) {
      arc = start_next != start_end ? *start_next++ : top->end;
    } else {
      while (top->hits == 0 && top->end - top->block > 8) {
        top->block += 8;
        top->hits = followed_in_block(input, top->block, top->end, tokens[top->token]);
      }
      if (top->hits != 0) {
        arc = top->block + static_cast<std::uint32_t>(__builtin_ctz(top->hits));
        top->hits &= top->hits - 1;
      } else {
        arc = top->end;
      }
    }
    if (arc == top->end) {
      steps += arc - top->next;
      if (top == bottom) {
        within_budget();
        return steps;
      }
      --top;
      continue;
    }
    steps += arc - top->next + 1;  // the arcs read up to this one
    top->next = arc + 1;
    if (top - bottom >= static_cast<std::ptrdiff_t>(kPathLimit)) {
      if (!within_budget()) return steps;
      path_too_long();
      return steps;
    }
    const std::uint32_t token = top->token + (input[arc] != kEpsilon ? 1 : 0);
    const std::uint32_t target = arcs[arc].target;
    if (reach != nullptr) {
      const Reach r = reach[target];
      const bool too_short = (r.lengths & length_bit(count - token)) == 0;
      const bool unreadable = (r.first & first_bit(tokens[token])) == 0;
      // One branch for both: most states entered pass both tests.
      if (too_short | unreadable) {
        // The state cannot read the next token, nor can the states its
        // empty arcs lead to: a search there enters just those states,
        // reads all their arcs and finds nothing.  Its steps are known
        // exactly.
        if (unreadable) {
          steps += closure[target];
          continue;
        }
        if (!limited) continue;
        if (bounds[target] == kUnknownSteps) {
          if (!within_budget()) return steps;
          steps += subtree_steps(set, tables, target, token, budget - steps);
        } else {
          passed += bounds[target];
          passed_list.emplace_back(target, token);
          if (passed_list.size() == kMaxPassed) count_passed();
        }
        continue;
      }
    }
    ++steps;  // entering its state
    if (!within_budget()) return steps;
    ++top;
    const std::uint32_t first = first_arc[target];
    const std::uint32_t end = first_arc[target + 1];
    // The state's arcs are read next: their targets are asked for early.
    __builtin_prefetch(arcs + first);
    *top = {first, end, token, first, followed_in_block(input, first, end, tokens[token])};
    if (token == count && final[target]) {
      report(top);
      if (!go_on_) return steps;
    }
  }
}

// The steps the general search takes in the subtree of `state` entered with
// `token`, a subtree without results that holds no path longer than the
// path limit; stops counting once they exceed `limit`.
std::uint64_t Kit::subtree_steps(const NetworkSet& set, const SearchTables& tables, std::uint32_t state,
                                 std::uint32_t token, std::uint64_t limit) {
  if (!frames_->counting) frames_->counting.reset(new PlainFrame[kPathLimit + 1]);
  const SymbolId* input = tables.arc_inputs.data();
  const SymbolId* tokens = frames_->plain_input;
  const Arc* arcs = set.lookup.arcs.data();
  const std::uint32_t* first_arc = set.lookup.first_arc.data();
  PlainFrame* const bottom = frames_->counting.get();
  PlainFrame* top = bottom;
  *top = {first_arc[state], first_arc[state + 1], token, 0, 0};
  std::uint64_t steps = 1;
  while (steps <= limit) {
    const std::uint32_t arc = next_followed(input, top->next, top->end, tokens[top->token]);
    if (arc == top->end) {
      steps += arc - top->next;
      if (top == bottom) break;
      --top;
      continue;
    }
    steps += arc - top->next + 2;  // the arcs read up to this one, and the state it leads to
    top->next = arc + 1;
    const std::uint32_t target = arcs[arc].target;
    const std::uint32_t next_token = top->token + (input[arc] != kEpsilon ? 1 : 0);
    ++top;
    *top = {first_arc[target], first_arc[target + 1], next_token, 0, 0};
  }
  return steps;
}

// Whether the plain search serves `tokens` (no wildcard among them); if so,
// sets `count` to their number and makes them readable to it, ended by the
// empty symbol: in place when they end with kNoSymbol, which `ended` then
// points to and search() puts back; otherwise as a copy.
bool Kit::plain(std::span<SymbolId> tokens, std::uint32_t& count, SymbolId*& ended) {
  std::size_t n = 0;
#if defined(__SSE2__)
  // Eight tokens at a time up to the first end mark or wildcard.
  const __m128i end_mark = _mm_set1_epi16(kNoSymbol);
  const __m128i star = _mm_set1_epi16(star_);
  const __m128i any = _mm_set1_epi16(any_);
  for (; tokens.size() - n >= 8; n += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tokens.data() + n));
    const __m128i stop = _mm_or_si128(_mm_cmpeq_epi16(v, end_mark), _mm_or_si128(_mm_cmpeq_epi16(v, star), _mm_cmpeq_epi16(v, any)));
    if (const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(stop))) {
      // Straight to the first of them: two mask bits a token.
      n += static_cast<unsigned>(__builtin_ctz(mask)) >> 1;
      break;
    }
  }
#endif
  for (; n < tokens.size() && tokens[n] != kNoSymbol; ++n)
    if (tokens[n] == star_ || tokens[n] == any_) return false;
  if (n >= std::numeric_limits<std::uint32_t>::max()) return false;
  count = static_cast<std::uint32_t>(n);
  if (n < tokens.size()) {
    ended = &tokens[n];
    *ended = kEpsilon;
    frames_->plain_input = tokens.data();
    return true;
  }
  std::vector<SymbolId>& copy = frames_->plain_tokens;
  copy.assign(tokens.begin(), tokens.end());
  copy.push_back(kEpsilon);
  frames_->plain_input = copy.data();
  return true;
}

int Kit::search(std::span<SymbolId> tokens, const NetworkSet& set, Direction direction, ResultCallback on_result) {
  if (searching_) return 0;
  searching_ = true;
  go_on_ = true;
  budget_exhausted_ = false;
  results_ = 0;
  path_size_ = 0;
  if (star_ == kNoSymbol || any_ == kNoSymbol) {
    star_ = symbols().find(AtomKind::kString, raw_from_text(kStarName));
    any_ = symbols().find(AtomKind::kString, raw_from_text(kAnyName));
  }
  const Network& net = set.lookup;
  try {
    std::uint32_t count = 0;
    SymbolId* ended = nullptr;
    // The end of the tokens is marked again however the search ends.
    struct EndMark {
      SymbolId*& at;
      ~EndMark() {
        if (at != nullptr) *at = kNoSymbol;
      }
    } end_mark{ended};
    if (fast_path_ && !net.compacted && !loop_limit_ && plain(tokens, count, ended)) {
      SearchTables& tables = set.search_tables[static_cast<std::size_t>(direction)];
      if (!tables.ready(net)) prepare_inputs(net, input_side(direction), tables);
      if (tables.reach_due(net)) prepare_reach(net, kPathLimit, set.search_shape, tables);
      const std::uint64_t steps = run_plain(count, set, direction, on_result);
      if (!tables.reach_tried) tables.unpruned_steps += std::min(steps, kSearchVisitBudget);
    } else if (!net.compacted) {
      StandardView view(net);
      run(view, tokens, set, direction, on_result);
    } else if (net.block.empty()) {
      // A block without bytes holds no arcs: only the start state.
      if (net.start_final() && (tokens.empty() || tokens[0] == kNoSymbol)) {
        ++results_;
        on_result(std::span<const Label>(path_.get(), 0));
      }
    } else {
      const int kind = net.block[0];
      if (kind <= f::kKindMaxFileKind) {
        CompactView view(net, kind);
        run(view, tokens, set, direction, on_result);
      } else if (kind == f::kKindUnsupported || kind == f::kKindAddress) {
        // Kind 99 holds memory addresses of the program that wrote it; read
        // from a file they point nowhere, so it is refused like kind 100.
        std::fputs(kUnsupportedKindMessage, output_);
      } else {
        std::fprintf(errors_, "** ERROR: %s in '%s' (%d) **\n", "Bad first byte", "INIT_COMPACT_NET_GLOBALS", kind);
      }
    }
  } catch (const std::bad_alloc&) {
    // The frame stack could not grow: the results so far stay reported.
    std::fprintf(errors_, "** ERROR: %s in '%s' (%d) **\n", "Out of memory", "search", 0);
    finish_search(tokens);
    return results_;
  } catch (...) {
    // The caller's callback threw: the kit is left ready for the next search.
    finish_search(tokens);
    throw;
  }
  finish_search(tokens);
  return results_;
}

void Kit::finish_search(std::span<SymbolId> tokens) {
  // Stars a repeated star step took out of the tokens go back in.
  for (auto& fr : frames_->stack)
    if (fr.stage == Stage::kStarRepeated) tokens[fr.token + 1] = star_;
  frames_->stack.clear();
  path_size_ = 0;
  searching_ = false;
}

int Kit::search_texts(std::span<SymbolId> tokens, const NetworkSet& set, Direction direction, TextCallback on_text) {
  if (searching_) return 0;
  const Side side = output_side(direction);
  char* const text = frames_->text.data();
  // The plain search writes the texts itself; the others give labels.
  auto on_result = [&](std::span<const Label> path) { on_text(text, path_to_text(path, side, text, kTextCap)); };
  struct Sink {
    const TextCallback*& at;
    ~Sink() { at = nullptr; }
  } sink{text_sink_};
  text_sink_ = &on_text;
  return search(tokens, set, direction, on_result);
}

// --- Tokens and loading ----------------------------------------------------

std::span<SymbolId> Kit::tokenize(const NetworkSet& set, Direction direction, std::string_view text) {
  static SymbolId refused[1] = {kNoSymbol};
  if (searching_) return {refused, 1};
  if (tokens_.size() < text.size() + 1) tokens_.resize(text.size() + 1);
  const InputTable& table = direction == Direction::kAnalysis ? set.analysis_input : set.generation_input;
  const std::size_t n = table.tokenize(text, tokens_.data());
  return {tokens_.data(), n + 1};
}

namespace {

constexpr std::string_view kDefaultBlocking[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8",
                                                 "9", "#", "<", ">", "'", ".", "(", ")", "/"};

void mark_blocking(std::vector<std::uint8_t>& marks, std::string_view raw) {
  for (AtomKind kind : {AtomKind::kInteger, AtomKind::kCharacter, AtomKind::kString, AtomKind::kSymbol}) {
    const SymbolId s = symbols().find(kind, raw);
    if (s != kNoSymbol) marks[static_cast<std::size_t>(s)] = 1;
  }
}

void build_input_table(InputTable& table, const Network& net, Side side, SymbolId any, SymbolId star) {
  bool other = false;
  // Each symbol is entered once: a label list can name one long symbol many
  // times, and walking its name for every label would take their product.
  std::vector<std::uint8_t> entered(symbols().size(), 0);
  for (const Label& label : net.labels) {
    if (!net.in_alphabet(label)) continue;
    if (!label.pair && label.upper == kOther) other = true;
    if (!label.pair && (label.upper == kEpsilon || label.upper == kOther)) continue;
    const SymbolId s = label.on(side);
    if (s == kEpsilon || s == kOther || s < 0) continue;
    if (static_cast<std::size_t>(s) < entered.size()) {
      if (entered[static_cast<std::size_t>(s)]) continue;
      entered[static_cast<std::size_t>(s)] = 1;
    }
    table.add(s);
  }
  if (any != kNoSymbol) table.add(any);
  if (star != kNoSymbol) table.add(star);
  table.finish(other);
}

bool vectorized(const Network& net) {
  const Property* p = net.property("VECTORIZE-N");
  return p != nullptr && p->value.root().type == f::kObjectInteger && p->value.root().integer >= 1;
}

}  // namespace

std::unique_ptr<NetworkSet> Kit::make_set(std::vector<Network> networks) {
  if (networks.empty()) return nullptr;
  initialise();
  auto set = std::make_unique<NetworkSet>();
  set->lookup = std::move(networks.front());
  for (std::size_t i = 1; i < networks.size(); ++i) set->others.push_back(std::move(networks[i]));
  for (std::size_t i = 0; i < set->others.size(); ++i) {
    if (!vectorized(set->others[i])) {
      std::fprintf(errors_, "WARNING: Transducer %d not vectorized, ", static_cast<int>(i + 1));
      std::fputs(" needs :VECTORIZE-N 1 property\n", errors_);
      break;
    }
  }
  for (const Label& label : set->lookup.labels) {
    const bool both = !label.pair && label.upper == kOther;
    if (both || label.lower == kOther) set->reads_other[static_cast<std::size_t>(Direction::kAnalysis)] = true;
    if (both || label.upper == kOther) set->reads_other[static_cast<std::size_t>(Direction::kGeneration)] = true;
  }
  build_input_table(set->generation_input, set->lookup, Side::kUpper, any_, star_);
  const Network& analysis = set->others.empty() ? set->lookup : set->others.back();
  build_input_table(set->analysis_input, analysis, Side::kLower, any_, star_);

  set->blocking.assign(symbols().size(), 0);
  const Property* p = set->lookup.property("BLOCKING-SYMBOLS");
  if (p != nullptr && p->value.root().type == f::kObjectSequence &&
      p->value.root().element_type == f::kObjectString) {
    for (std::uint32_t e : p->value.root().elements) mark_blocking(set->blocking, p->value.nodes[e].name);
  } else {
    for (std::string_view name : kDefaultBlocking) mark_blocking(set->blocking, raw_from_text(name));
  }
  return set;
}

std::unique_ptr<NetworkSet> Kit::load_for_lookup(std::span<const std::uint8_t> bytes) {
  initialise();
  std::optional<TransducerFile> file = read_transducer(bytes, ReadOptions{errors_, progress_});
  if (!file || file->stopped_early) return nullptr;
  try {
    return make_set(std::move(file->networks));
  } catch (const std::bad_alloc&) {
    std::fprintf(errors_, "** ERROR: %s in '%s' (%d) **\n", "Out of memory", "load", 0);
    return nullptr;
  }
}

std::unique_ptr<NetworkSet> Kit::load_for_lookup(std::FILE* file) {
  std::vector<std::uint8_t> bytes;
  if (!read_whole_file(file, bytes)) return nullptr;
  return load_for_lookup(bytes);
}

// --- Text --------------------------------------------------------------------

int path_to_text(std::span<const Label> path, Side side, char* out, int cap) {
  if (cap <= 0) return cap;
  std::size_t length = 0;
  const SymbolTable& table = symbols();
  for (const Label& label : path) {
    const SymbolId s = label.on(side);
    if (s == kEpsilon) continue;
    const std::string& name = table.text(s);
    if (length + name.size() >= static_cast<std::size_t>(cap)) {
      out[length] = '\0';
      return cap;
    }
    if (name.size() == 1)
      out[length] = name[0];
    else
      std::memcpy(out + length, name.data(), name.size());
    length += name.size();
  }
  out[length] = '\0';
  return static_cast<int>(length);
}

}  // namespace vastrel::fst

#include "tools/fstc/compiler.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <numeric>
#include <span>
#include <unordered_map>

namespace tolmeda::fstc {
namespace {

using vastrel::fst::NetworkDescription;

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint32_t kEpsilon = 0;  // symbol 0 is the empty symbol
// How far the compiler looks for an arc that keeps the order promise: the
// arcs of one label tried for a pair, and the ties followed to see whether
// one arc must come after another.  Past these it gives the pair an arc of
// its own, which is always right, so that no input makes the search long.
constexpr std::uint32_t kMaxArcsTried = 4;
constexpr std::uint32_t kMaxTiesFollowed = 256;
// Labels of two symbols below this number are found in a flat table.
constexpr std::uint32_t kLabelCacheSide = 256;
// Bytes read from a stream at a time.
constexpr std::size_t kReadChunk = 1 << 20;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// Pairs whose identity alignment would need a larger table are aligned from
// the left instead (the table's entries then also fit 16 bits).
constexpr std::size_t kMaxAlignmentCells = std::size_t{1} << 20;

std::uint64_t mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

std::uint64_t hash_words(const std::uint32_t* words, std::size_t count) {
  std::uint64_t h = 0x9e3779b97f4a7c15ULL ^ count;
  for (std::size_t i = 0; i < count; ++i) h = mix(h ^ words[i]) + i;
  return h;
}

// An open-addressing table of ids keyed by what they stand for.  Each slot
// holds an id with 32 bits of its hash, so that most mismatches are told
// without looking at what the id stands for, and growing needs no rehashing.
class IdTable {
 public:
  explicit IdTable(std::size_t expected = 0) {
    std::size_t size = 1 << 10;
    while (size < expected * 2) size *= 2;
    slots_.assign(size, 0);
  }

  // Starts loading the slot where `hash` is looked up first.
  void prefetch(std::uint64_t hash) const {
    __builtin_prefetch(&slots_[static_cast<std::uint32_t>(hash ^ (hash >> 32)) & (slots_.size() - 1)]);
  }

  // Returns the id stored for something equal to `id`'s subject (same(other)
  // says whether `other` stands for it), or stores `id` and returns it.
  template <class Same>
  std::uint32_t find_or_add(std::uint64_t hash, std::uint32_t id, Same same) {
    const auto tag = static_cast<std::uint32_t>(hash ^ (hash >> 32));
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = tag & mask;
    for (; slots_[slot] != 0; slot = (slot + 1) & mask) {
      const auto stored = static_cast<std::uint32_t>(slots_[slot]) - 1;
      if (static_cast<std::uint32_t>(slots_[slot] >> 32) == tag && same(stored)) return stored;
    }
    slots_[slot] = (static_cast<std::uint64_t>(tag) << 32) | (static_cast<std::uint64_t>(id) + 1);
    if (++size_ * 2 > slots_.size()) grow();
    return id;
  }

 private:
  void grow() {
    std::vector<std::uint64_t> old(slots_.size() * 2, 0);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const std::uint64_t entry : old) {
      if (entry == 0) continue;
      std::size_t slot = (entry >> 32) & mask;
      while (slots_[slot] != 0) slot = (slot + 1) & mask;
      slots_[slot] = entry;
    }
  }

  std::vector<std::uint64_t> slots_;  // (tag << 32) | (id + 1); 0 is free
  std::size_t size_ = 0;
};

struct TransparentHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Label strings stored back to back in blocks of bounded size, so that
// growing never copies more than one block.  A string never straddles two
// blocks; its position is its block's number and its offset in the block.
class LabelArena {
 public:
  static constexpr unsigned kBlockBits = 20;
  static constexpr std::uint32_t kBlockSize = 1u << kBlockBits;
  static constexpr std::size_t kMaxBlocks = std::size_t{1} << (32 - kBlockBits);
  static_assert(kMaxPathLabels <= kBlockSize && kMaxPathLabels <= 0xFFFF);

  bool has_room(std::uint32_t count) const { return fits_last_block(count) || blocks_.size() < kMaxBlocks; }

  // Stores `count` labels (at most kBlockSize; has_room(count) must hold)
  // and returns their position.
  std::uint32_t add(const std::uint32_t* labels, std::uint32_t count) {
    if (!fits_last_block(count)) blocks_.emplace_back();
    std::vector<std::uint32_t>& block = blocks_.back();
    const auto position = static_cast<std::uint32_t>(((blocks_.size() - 1) << kBlockBits) | block.size());
    block.insert(block.end(), labels, labels + count);
    total_ += count;
    return position;
  }
  const std::uint32_t* at(std::uint32_t position) const {
    return blocks_[position >> kBlockBits].data() + (position & (kBlockSize - 1));
  }
  std::uint64_t size() const { return total_; }

 private:
  bool fits_last_block(std::uint32_t count) const {
    return !blocks_.empty() && blocks_.back().size() + count <= kBlockSize;
  }

  std::vector<std::vector<std::uint32_t>> blocks_;
  std::uint64_t total_ = 0;
};

// A pair on its way through the tree: where its labels lie, and the groups of
// pairs sharing its upper and its lower side (kNone when it shares neither).
struct Item {
  std::uint32_t start;
  std::uint32_t length;
  std::uint32_t upper_group;
  std::uint32_t lower_group;
};

struct Arc {
  std::uint32_t label;
  std::uint32_t target;
};

// For each group of pairs sharing a side: the arc that the group's latest
// pair took out of the node being expanded (the node's stamp tells whether
// the mark is from this node).
class GroupMarks {
 public:
  void reset(std::uint32_t groups) {
    stamp_.assign(groups, 0);
    arc_.assign(groups, 0);
  }
  // The arc the latest pair of `group` took here, or kNone.
  std::uint32_t latest(std::uint32_t group, std::uint32_t stamp) const {
    return group != kNone && stamp_[group] == stamp ? arc_[group] : kNone;
  }
  void note(std::uint32_t group, std::uint32_t stamp, std::uint32_t arc) {
    if (group == kNone) return;
    arc_[group] = arc;
    stamp_[group] = stamp;
  }

 private:
  std::vector<std::uint32_t> stamp_;
  std::vector<std::uint32_t> arc_;
};

// The register of minimised states: each distinct (final, ordered arcs) is
// stored once.
class StateRegister {
 public:
  StateRegister() : arc_begin_{0} {}

  std::uint32_t intern(bool final, const Arc* arcs, std::size_t count) {
    std::uint64_t h = final ? 0x51ed270b27a1f5a3ULL : 0x2545f4914f6cdd1dULL;
    for (std::size_t i = 0; i < count; ++i) {
      h = mix(h ^ ((static_cast<std::uint64_t>(arcs[i].label) << 32) | arcs[i].target)) + i;
    }
    const auto fresh = static_cast<std::uint32_t>(final_.size());
    const std::uint32_t state =
        table_.find_or_add(h, fresh, [&](std::uint32_t s) { return same(s, final, arcs, count); });
    if (state == fresh) {
      final_.push_back(final ? 1 : 0);
      arcs_.insert(arcs_.end(), arcs, arcs + count);
      arc_begin_.push_back(arcs_.size());
    }
    return state;
  }

  std::uint32_t state_count() const { return static_cast<std::uint32_t>(final_.size()); }
  bool final(std::uint32_t s) const { return final_[s] != 0; }
  const Arc* arcs_begin(std::uint32_t s) const { return arcs_.data() + arc_begin_[s]; }
  const Arc* arcs_end(std::uint32_t s) const { return arcs_.data() + arc_begin_[s + 1]; }
  std::uint64_t arc_count() const { return arcs_.size(); }

  // Frees the hash table once no state is added any more.
  void seal() { table_ = IdTable(); }

 private:
  bool same(std::uint32_t s, bool final, const Arc* arcs, std::size_t count) const {
    if ((final_[s] != 0) != final || arc_begin_[s + 1] - arc_begin_[s] != count) return false;
    const Arc* mine = arcs_.data() + arc_begin_[s];
    for (std::size_t i = 0; i < count; ++i) {
      if (mine[i].label != arcs[i].label || mine[i].target != arcs[i].target) return false;
    }
    return true;
  }

  std::vector<std::uint8_t> final_;
  std::vector<std::uint64_t> arc_begin_;
  std::vector<Arc> arcs_;
  IdTable table_;
};

}  // namespace

class PairCompiler::Impl {
 public:
  explicit Impl(CompileOptions options) : options_(options) {
    symbol_names_.emplace_back();  // the empty symbol
    byte_symbol_.fill(kNone);
  }

  bool add_pair(const SymbolList& upper, const SymbolList& lower, std::string* error,
                CompileStats* stats);
  bool build(NetworkDescription* out, std::string* error, CompileStats* stats);

 private:
  bool intern_side(const SymbolList& side, std::vector<std::uint32_t>* ids, std::string* error);
  std::uint32_t intern_label(std::uint32_t upper, std::uint32_t lower);
  void align(const std::vector<std::uint32_t>& upper, const std::vector<std::uint32_t>& lower);
  void append_left(std::span<const std::uint32_t> upper, std::span<const std::uint32_t> lower);
  std::uint32_t pair_count() const { return static_cast<std::uint32_t>(pair_position_.size()); }
  const std::uint32_t* labels_of(std::uint32_t pair) const { return labels_.at(pair_position_[pair]); }
  std::uint32_t length_of(std::uint32_t pair) const { return pair_length_[pair]; }
  bool same_path(std::uint32_t pair, const std::uint32_t* path, std::size_t length) const {
    return length_of(pair) == length && std::equal(path, path + length, labels_of(pair));
  }

  std::vector<std::uint32_t> side_groups(bool upper_side) const;
  std::vector<std::uint32_t> label_ranks() const;
  std::uint32_t build_tree(StateRegister* states, const std::vector<std::uint32_t>& ranks);
  std::uint32_t expand(std::uint32_t begin, std::uint32_t end, std::uint32_t depth,
                       const std::vector<std::uint32_t>& ranks, bool* final);
  std::uint32_t chain(StateRegister* states, const Item& item, std::uint32_t depth);
  void order_arcs(std::uint32_t first_child, std::uint32_t count, std::uint32_t first_before);
  bool has_later(std::uint32_t a, std::uint32_t b) const;
  bool leads_to(std::uint32_t from, std::uint32_t to);

  CompileOptions options_;

  // Symbols: 0 is the empty symbol, the others in order of first appearance.
  std::vector<std::string> symbol_names_;
  std::array<std::uint32_t, 256> byte_symbol_;
  std::unordered_map<std::string, std::uint32_t, TransparentHash, std::equal_to<>> name_symbol_;

  // Labels in order of first appearance.
  std::vector<std::uint32_t> label_upper_;
  std::vector<std::uint32_t> label_lower_;
  std::vector<std::uint32_t> label_cache_;  // cache_side_ squared entries
  std::uint32_t cache_side_ = 0;
  std::unordered_map<std::uint32_t, std::uint32_t> label_map_;

  // The distinct pairs in input order: pair p's labels lie at
  // pair_position_[p] in labels_.
  LabelArena labels_;
  std::vector<std::uint32_t> pair_position_;
  std::vector<std::uint16_t> pair_length_;
  IdTable distinct_pairs_;
  bool distinct_pairs_released_ = false;

  // Scratch of add_pair.
  std::vector<std::uint32_t> upper_ids_;
  std::vector<std::uint32_t> lower_ids_;
  std::vector<std::uint32_t> path_;
  std::vector<std::uint16_t> common_;

  // Scratch of build_tree.
  struct Child {
    std::uint32_t label;
    std::uint32_t begin;
    std::uint32_t end;
    std::uint32_t state;
  };
  std::vector<Item> items_;
  std::vector<Item> sorted_items_;
  std::vector<std::uint32_t> child_of_;
  std::vector<std::uint32_t> bucket_;
  std::vector<Child> children_;
  std::vector<std::uint32_t> label_stamp_;
  std::vector<std::uint32_t> label_child_;
  GroupMarks upper_marks_;
  GroupMarks lower_marks_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> order_;
  // Pairs (earlier child, later child) that the order promise puts on the
  // children of the nodes on the current path, each node's pairs together.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> before_;
  std::vector<std::uint32_t> waiting_;
  // The node being expanded: later_[c] lists the children that must come
  // after child c.
  std::vector<std::vector<std::uint32_t>> later_;
  std::vector<std::uint32_t> next_of_label_;  // the next child with the same label, or kNone
  std::vector<std::uint32_t> visited_;
  std::vector<std::uint32_t> visit_stack_;
  std::uint32_t visit_stamp_ = 0;
  std::vector<Arc> arc_scratch_;
  std::uint32_t stamp_ = 0;
  std::uint64_t order_arcs_ = 0;
};

bool PairCompiler::Impl::intern_side(const SymbolList& side, std::vector<std::uint32_t>* ids,
                                     std::string* error) {
  ids->clear();
  for (std::size_t i = 0; i < side.size(); ++i) {
    const std::string_view name = side[i];
    std::uint32_t* slot = nullptr;
    if (name.size() == 1) {
      slot = &byte_symbol_[static_cast<unsigned char>(name[0])];
      if (*slot != kNone) {
        ids->push_back(*slot);
        continue;
      }
    } else if (auto found = name_symbol_.find(name); found != name_symbol_.end()) {
      ids->push_back(found->second);
      continue;
    }
    if (symbol_names_.size() > kMaxSymbols) {
      *error = "more than " + std::to_string(kMaxSymbols) + " distinct symbols";
      return false;
    }
    const auto symbol = static_cast<std::uint32_t>(symbol_names_.size());
    symbol_names_.emplace_back(name);
    if (slot != nullptr) {
      *slot = symbol;
    } else {
      name_symbol_.emplace(std::string(name), symbol);
    }
    ids->push_back(symbol);
  }
  return true;
}

std::uint32_t PairCompiler::Impl::intern_label(std::uint32_t upper, std::uint32_t lower) {
  const std::uint32_t larger = std::max(upper, lower);
  if (larger >= cache_side_ && larger < kLabelCacheSide) {
    // The table grows with the symbols, so that a short list never pays for
    // a large one.
    cache_side_ = std::bit_ceil(larger + 1);
    label_cache_.assign(cache_side_ * cache_side_, kNone);
    for (std::uint32_t label = 0; label < label_upper_.size(); ++label) {
      if (label_upper_[label] < cache_side_ && label_lower_[label] < cache_side_) {
        label_cache_[label_upper_[label] * cache_side_ + label_lower_[label]] = label;
      }
    }
  }
  std::uint32_t* slot;
  if (larger < cache_side_) {
    slot = &label_cache_[upper * cache_side_ + lower];
  } else {
    slot = &label_map_.try_emplace(upper * (kMaxSymbols + 1) + lower, kNone).first->second;
  }
  if (*slot == kNone) {
    *slot = static_cast<std::uint32_t>(label_upper_.size());
    label_upper_.push_back(upper);
    label_lower_.push_back(lower);
  }
  return *slot;
}

// Symbol by symbol, the shorter side padded with epsilons at its end.
void PairCompiler::Impl::append_left(std::span<const std::uint32_t> upper, std::span<const std::uint32_t> lower) {
  const std::size_t longer = std::max(upper.size(), lower.size());
  for (std::size_t i = 0; i < longer; ++i) {
    path_.push_back(intern_label(i < upper.size() ? upper[i] : kEpsilon, i < lower.size() ? lower[i] : kEpsilon));
  }
}

void PairCompiler::Impl::align(const std::vector<std::uint32_t>& upper,
                               const std::vector<std::uint32_t>& lower) {
  path_.clear();
  const std::size_t n = upper.size(), m = lower.size();
  switch (options_.alignment) {
    case Alignment::kLeft:
      append_left(upper, lower);
      return;
    case Alignment::kSplit: {
      std::size_t common = 0;
      while (common < n && common < m && upper[common] == lower[common]) {
        path_.push_back(intern_label(upper[common], upper[common]));
        ++common;
      }
      for (std::size_t i = common; i < n; ++i) path_.push_back(intern_label(upper[i], kEpsilon));
      for (std::size_t i = common; i < m; ++i) path_.push_back(intern_label(kEpsilon, lower[i]));
      return;
    }
    case Alignment::kIdentity:
      break;
  }
  if ((n + 1) * (m + 1) > kMaxAlignmentCells) {
    append_left(upper, lower);
    return;
  }
  // common_[i * (m + 1) + j]: length of a longest common subsequence of
  // upper[i..] and lower[j..].
  const std::size_t row = m + 1;
  common_.assign((n + 1) * row, 0);
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = m; j-- > 0;) {
      common_[i * row + j] = upper[i] == lower[j]
                                 ? static_cast<std::uint16_t>(common_[(i + 1) * row + j + 1] + 1)
                                 : std::max(common_[(i + 1) * row + j], common_[i * row + j + 1]);
    }
  }
  // Equal symbols are matched as soon as they meet; otherwise the upper side
  // steps on when that loses nothing.  The stretches between matches are
  // aligned from the left.
  const std::span<const std::uint32_t> u(upper), l(lower);
  std::size_t i = 0, j = 0, gap_upper = 0, gap_lower = 0;
  while (i < n && j < m) {
    if (upper[i] == lower[j]) {
      append_left(u.subspan(gap_upper, i - gap_upper), l.subspan(gap_lower, j - gap_lower));
      path_.push_back(intern_label(upper[i], upper[i]));
      gap_upper = ++i;
      gap_lower = ++j;
    } else if (common_[(i + 1) * row + j] >= common_[i * row + j + 1]) {
      ++i;
    } else {
      ++j;
    }
  }
  append_left(u.subspan(gap_upper), l.subspan(gap_lower));
}

bool PairCompiler::Impl::add_pair(const SymbolList& upper, const SymbolList& lower,
                                  std::string* error, CompileStats* stats) {
  if (!intern_side(upper, &upper_ids_, error) || !intern_side(lower, &lower_ids_, error)) return false;
  align(upper_ids_, lower_ids_);
  if (path_.size() > kMaxPathLabels) {
    *error = "pair of " + std::to_string(path_.size()) + " aligned symbols; the lookup follows at most " +
             std::to_string(kMaxPathLabels);
    return false;
  }
  const std::uint32_t fresh = pair_count();
  if (!labels_.has_room(static_cast<std::uint32_t>(path_.size())) || fresh + 1 == kNone) {
    *error = "input too large";
    return false;
  }
  if (distinct_pairs_released_) {
    // build() let the table go; pairs added after it need it again.
    distinct_pairs_ = IdTable(pair_count());
    for (std::uint32_t p = 0; p < pair_count(); ++p) {
      distinct_pairs_.find_or_add(hash_words(labels_of(p), length_of(p)), p, [](std::uint32_t) { return false; });
    }
    distinct_pairs_released_ = false;
  }
  const std::uint32_t pair =
      distinct_pairs_.find_or_add(hash_words(path_.data(), path_.size()), fresh,
                                  [&](std::uint32_t p) { return same_path(p, path_.data(), path_.size()); });
  if (pair != fresh) {
    ++stats->duplicates;
    return true;
  }
  pair_position_.push_back(labels_.add(path_.data(), static_cast<std::uint32_t>(path_.size())));
  pair_length_.push_back(static_cast<std::uint16_t>(path_.size()));
  ++stats->pairs;
  return true;
}

// Numbers the pairs' upper (or lower) strings: pairs with the same string get
// the same group, and a string that only one pair has gets kNone.
std::vector<std::uint32_t> PairCompiler::Impl::side_groups(bool upper_side) const {
  const std::vector<std::uint32_t>& side = upper_side ? label_upper_ : label_lower_;
  auto hash_of = [&](std::uint32_t pair) {
    std::uint64_t h = 0x27d4eb2f165667c5ULL;
    const std::uint32_t* labels = labels_of(pair);
    for (std::uint32_t i = 0; i < length_of(pair); ++i) {
      if (side[labels[i]] != kEpsilon) h = mix(h ^ side[labels[i]]) + 1;
    }
    return h;
  };
  auto same_side = [&](std::uint32_t a, std::uint32_t b) {
    const std::uint32_t* la = labels_of(a);
    const std::uint32_t* lb = labels_of(b);
    std::uint32_t i = 0, j = 0;
    const std::uint32_t na = length_of(a), nb = length_of(b);
    for (;;) {
      while (i < na && side[la[i]] == kEpsilon) ++i;
      while (j < nb && side[lb[j]] == kEpsilon) ++j;
      if (i == na || j == nb) return i == na && j == nb;
      if (side[la[i]] != side[lb[j]]) return false;
      ++i;
      ++j;
    }
  };
  const std::uint32_t n = pair_count();
  std::vector<std::uint32_t> group(n, kNone);
  std::vector<std::uint32_t> size;
  {
    // Maps a pair to the first pair with the same side.
    IdTable first(n);
    // Hashes are taken a batch ahead so that the table's slots can be
    // fetched while the batch before is looked up.
    constexpr std::uint32_t kBatch = 32;
    std::array<std::uint64_t, kBatch> hashes;
    for (std::uint32_t pair = 0; pair < n; ++pair) {
      if (pair % kBatch == 0) {
        for (std::uint32_t i = 0; i < kBatch && pair + i < n; ++i) {
          hashes[i] = hash_of(pair + i);
          first.prefetch(hashes[i]);
        }
      }
      const std::uint32_t same = first.find_or_add(hashes[pair % kBatch], pair,
                                                   [&](std::uint32_t other) { return same_side(other, pair); });
      if (same == pair) {
        group[pair] = static_cast<std::uint32_t>(size.size());
        size.push_back(1);
      } else {
        group[pair] = group[same];
        ++size[group[pair]];
      }
    }
  }
  for (std::uint32_t& g : group) {
    if (size[g] == 1) g = kNone;
  }
  return group;
}

// With ArcOrder::kByLabel: the place of every label when labels are sorted by
// the bytes of their upper, then their lower symbol name.  Empty otherwise.
std::vector<std::uint32_t> PairCompiler::Impl::label_ranks() const {
  if (options_.arc_order != ArcOrder::kByLabel) return {};
  std::vector<std::uint32_t> order(label_upper_.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    const std::string& ua = symbol_names_[label_upper_[a]];
    const std::string& ub = symbol_names_[label_upper_[b]];
    if (ua != ub) return ua < ub;
    return symbol_names_[label_lower_[a]] < symbol_names_[label_lower_[b]];
  });
  std::vector<std::uint32_t> rank(order.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) rank[order[i]] = i;
  return rank;
}

// Splits the pairs items_[begin, end), which share their first `depth`
// labels (and their way through the tree so far), by the arc each takes
// next.  Sets *final when one of them ends here, leaves the children in
// children_ (in arc order) with their ranges of items_, and returns how many
// there are.
std::uint32_t PairCompiler::Impl::expand(std::uint32_t begin, std::uint32_t end, std::uint32_t depth,
                                         const std::vector<std::uint32_t>& ranks, bool* final) {
  const bool ordered = options_.arc_order == ArcOrder::kFirstAppearance;
  const std::uint32_t stamp = ++stamp_;
  const auto first_child = static_cast<std::uint32_t>(children_.size());
  std::uint32_t count = 0;
  *final = false;
  for (std::uint32_t i = begin; i < end; ++i) {
    const Item& item = items_[i];
    if (item.length == depth) {
      *final = true;
      child_of_[i] = kNone;
      continue;
    }
    const std::uint32_t label = labels_.at(item.start)[depth];
    std::uint32_t latest[2] = {kNone, kNone};
    if (ordered) {
      latest[0] = upper_marks_.latest(item.upper_group, stamp);
      latest[1] = lower_marks_.latest(item.lower_group, stamp);
    }
    // The earlier pairs with the same upper or lower side must stay ahead of
    // this one: their latest arc must come before the arc this pair takes,
    // or be that arc with this pair going on beyond it (ending on their way
    // would report it before them).  The pair takes the first arc of its
    // label that allows it, or else an arc of its own.
    const bool ends = item.length == depth + 1;
    std::uint32_t child = label_stamp_[label] == stamp ? label_child_[label] : kNone;
    std::uint32_t last_of_label = kNone;
    for (std::uint32_t tried = 0; child != kNone; child = next_of_label_[child], ++tried) {
      last_of_label = child;
      if (tried == kMaxArcsTried) {
        while (next_of_label_[last_of_label] != kNone) last_of_label = next_of_label_[last_of_label];
        child = kNone;
        break;
      }
      bool fits = true;
      for (const std::uint32_t earlier : latest) {
        if (earlier == kNone) continue;
        if (earlier == child ? ends : !has_later(earlier, child) && leads_to(child, earlier)) {
          fits = false;
          break;
        }
      }
      if (fits) break;
    }
    if (child == kNone) {
      child = count++;
      if (later_.size() < count) {
        later_.resize(count);
        next_of_label_.resize(count);
      }
      later_[child].clear();
      next_of_label_[child] = kNone;
      if (last_of_label == kNone) {
        label_stamp_[label] = stamp;
        label_child_[label] = child;
      } else {
        next_of_label_[last_of_label] = child;
        ++order_arcs_;
      }
      children_.push_back({label, 0, 0, kNone});
    }
    child_of_[i] = child;
    if (ordered) {
      for (const std::uint32_t earlier : latest) {
        if (earlier != kNone && earlier != child && !has_later(earlier, child)) {
          later_[earlier].push_back(child);
          before_.emplace_back(earlier, child);
        }
      }
      upper_marks_.note(item.upper_group, stamp, child);
      lower_marks_.note(item.lower_group, stamp, child);
    }
  }
  if (!ordered && count > 1) {
    order_.clear();
    for (std::uint32_t c = 0; c < count; ++c) order_.emplace_back(ranks[children_[first_child + c].label], c);
    std::sort(order_.begin(), order_.end());
    // bucket_ maps a child's creation number to its place.
    bucket_.resize(count);
    arc_scratch_.clear();
    for (std::uint32_t place = 0; place < count; ++place) {
      bucket_[order_[place].second] = place;
      arc_scratch_.push_back({children_[first_child + order_[place].second].label, kNone});
    }
    for (std::uint32_t place = 0; place < count; ++place) {
      children_[first_child + place].label = arc_scratch_[place].label;
    }
    for (std::uint32_t i = begin; i < end; ++i) {
      if (child_of_[i] != kNone) child_of_[i] = bucket_[child_of_[i]];
    }
  }
  // Stable counting sort of the items by child; the one that ends here first.
  bucket_.assign(count + 2, 0);
  for (std::uint32_t i = begin; i < end; ++i) ++bucket_[child_of_[i] == kNone ? 1 : child_of_[i] + 2];
  for (std::uint32_t c = 1; c < count + 2; ++c) bucket_[c] += bucket_[c - 1];
  for (std::uint32_t c = 0; c < count; ++c) {
    children_[first_child + c].begin = begin + bucket_[c + 1];
    children_[first_child + c].end = begin + bucket_[c + 2];
  }
  for (std::uint32_t i = begin; i < end; ++i) {
    const std::uint32_t b = child_of_[i] == kNone ? 0 : child_of_[i] + 1;
    sorted_items_[begin + bucket_[b]++] = items_[i];
  }
  std::copy(sorted_items_.begin() + begin, sorted_items_.begin() + end, items_.begin() + begin);
  return count;
}

// Puts the arcs of a node's children (children_[first_child, +count)) into
// arc_scratch_ in the order they get in the network.  In the order of the
// pairs, only the pairs before_[first_before, end) hold: the arcs are sorted
// by label and target except where one of them must come first, so that
// nodes that differ only in the order of arcs that no promise ties go to the
// same state.
void PairCompiler::Impl::order_arcs(std::uint32_t first_child, std::uint32_t count, std::uint32_t first_before) {
  arc_scratch_.clear();
  for (std::uint32_t c = 0; c < count; ++c) {
    const Child& child = children_[first_child + c];
    arc_scratch_.push_back({child.label, child.state});
  }
  if (options_.arc_order != ArcOrder::kFirstAppearance || count < 2) return;
  const auto arc_less = [](const Arc& a, const Arc& b) {
    return a.label != b.label ? a.label < b.label : a.target < b.target;
  };
  if (before_.size() == first_before) {
    std::sort(arc_scratch_.begin(), arc_scratch_.end(), arc_less);
    return;
  }
  // The smallest arc of those whose earlier arcs are all placed, in turn.
  const auto edges = std::span(before_).subspan(first_before);
  std::sort(edges.begin(), edges.end());
  waiting_.assign(count, 0);
  for (const auto& edge : edges) ++waiting_[edge.second];
  const auto later = [&](std::uint32_t a, std::uint32_t b) { return arc_less(arc_scratch_[b], arc_scratch_[a]); };
  std::vector<std::uint32_t>& ready = bucket_;
  ready.clear();
  for (std::uint32_t c = 0; c < count; ++c) {
    if (waiting_[c] == 0) ready.push_back(c);
  }
  std::make_heap(ready.begin(), ready.end(), later);
  std::vector<Arc> placed;
  placed.reserve(count);
  while (!ready.empty()) {
    std::pop_heap(ready.begin(), ready.end(), later);
    const std::uint32_t c = ready.back();
    ready.pop_back();
    placed.push_back(arc_scratch_[c]);
    auto edge = std::lower_bound(edges.begin(), edges.end(), std::pair<std::uint32_t, std::uint32_t>(c, 0));
    for (; edge != edges.end() && edge->first == c; ++edge) {
      if (--waiting_[edge->second] == 0) {
        ready.push_back(edge->second);
        std::push_heap(ready.begin(), ready.end(), later);
      }
    }
  }
  // A pair that would close a cycle got an arc of its own instead, so every
  // child is placed.
  arc_scratch_.swap(placed);
}

// Whether `b` must already come after `a` by itself (not through others);
// a long list is not searched (false: the tie may be noted twice).
bool PairCompiler::Impl::has_later(std::uint32_t a, std::uint32_t b) const {
  const std::vector<std::uint32_t>& list = later_[a];
  return list.size() <= kMaxTiesFollowed && std::find(list.begin(), list.end(), b) != list.end();
}

// Whether the arcs of the node being expanded must put `to` after `from`, or
// may have to (true when the ties are too many to follow).
bool PairCompiler::Impl::leads_to(std::uint32_t from, std::uint32_t to) {
  if (visited_.size() < later_.size()) visited_.resize(later_.size(), 0);
  if (++visit_stamp_ == 0) {
    std::fill(visited_.begin(), visited_.end(), 0);
    visit_stamp_ = 1;
  }
  const std::uint32_t mark = visit_stamp_;
  visit_stack_.assign(1, from);
  visited_[from] = mark;
  std::uint32_t budget = kMaxTiesFollowed;
  while (!visit_stack_.empty()) {
    const std::uint32_t c = visit_stack_.back();
    visit_stack_.pop_back();
    if (c == to) return true;
    for (const std::uint32_t next : later_[c]) {
      if (budget-- == 0) return true;
      if (visited_[next] != mark) {
        visited_[next] = mark;
        visit_stack_.push_back(next);
      }
    }
  }
  return false;
}

// The states of a single pair from `depth` on: a chain ending in a final state.
std::uint32_t PairCompiler::Impl::chain(StateRegister* states, const Item& item, std::uint32_t depth) {
  std::uint32_t state = states->intern(true, nullptr, 0);
  for (std::uint32_t d = item.length; d > depth; --d) {
    const Arc arc{labels_.at(item.start)[d - 1], state};
    state = states->intern(false, &arc, 1);
  }
  return state;
}

std::uint32_t PairCompiler::Impl::build_tree(StateRegister* states, const std::vector<std::uint32_t>& ranks) {
  const std::uint32_t n = pair_count();
  const bool ordered = options_.arc_order == ArcOrder::kFirstAppearance;
  std::vector<std::uint32_t> upper_group, lower_group;
  std::uint32_t groups_upper = 0, groups_lower = 0;
  if (ordered) {
    upper_group = side_groups(true);
    lower_group = side_groups(false);
    for (std::uint32_t g : upper_group) {
      if (g != kNone) groups_upper = std::max(groups_upper, g + 1);
    }
    for (std::uint32_t g : lower_group) {
      if (g != kNone) groups_lower = std::max(groups_lower, g + 1);
    }
  }
  items_.resize(n);
  for (std::uint32_t p = 0; p < n; ++p) {
    items_[p] = {pair_position_[p], length_of(p), ordered ? upper_group[p] : kNone,
                 ordered ? lower_group[p] : kNone};
  }
  upper_group = {};
  lower_group = {};
  sorted_items_.resize(n);
  child_of_.resize(n);
  label_stamp_.assign(label_upper_.size(), 0);
  label_child_.assign(label_upper_.size(), 0);
  order_arcs_ = 0;
  upper_marks_.reset(groups_upper);
  lower_marks_.reset(groups_lower);

  // Depth-first over the tree, with an explicit stack: a node is expanded
  // into its children, the children are built, then the node is registered.
  struct Frame {
    std::uint32_t depth;
    bool final;
    std::uint32_t first_child;
    std::uint32_t child_count;
    std::uint32_t next;
    std::uint32_t first_before;
  };
  std::vector<Frame> frames;
  children_.clear();
  before_.clear();
  Frame root{0, false, 0, 0, 0, 0};
  root.child_count = expand(0, n, 0, ranks, &root.final);
  frames.push_back(root);
  for (;;) {
    Frame& frame = frames.back();
    if (frame.next < frame.child_count) {
      Child& child = children_[frame.first_child + frame.next];
      if (child.end - child.begin == 1) {
        child.state = chain(states, items_[child.begin], frame.depth + 1);
        ++frame.next;
        continue;
      }
      Frame next{frame.depth + 1, false, static_cast<std::uint32_t>(children_.size()), 0, 0,
                 static_cast<std::uint32_t>(before_.size())};
      const std::uint32_t begin = child.begin, end = child.end;
      next.child_count = expand(begin, end, next.depth, ranks, &next.final);
      frames.push_back(next);
      continue;
    }
    order_arcs(frame.first_child, frame.child_count, frame.first_before);
    const std::uint32_t state = states->intern(frame.final, arc_scratch_.data(), arc_scratch_.size());
    children_.resize(frame.first_child);
    before_.resize(frame.first_before);
    frames.pop_back();
    if (frames.empty()) return state;
    Frame& parent = frames.back();
    children_[parent.first_child + parent.next].state = state;
    ++parent.next;
  }
}

bool PairCompiler::Impl::build(NetworkDescription* out, std::string* error, CompileStats* stats) {
  if (pair_count() == 0) {
    *error = "no pairs to compile";
    return false;
  }
  // The table of distinct pairs is not needed to build; its memory is.
  distinct_pairs_ = IdTable();
  distinct_pairs_released_ = true;
  const std::vector<std::uint32_t> ranks = label_ranks();
  StateRegister states;
  const std::uint32_t root = build_tree(&states, ranks);
  states.seal();
  items_ = {};
  sorted_items_ = {};
  child_of_ = {};

  // Atoms and labels: in order of first appearance, or sorted by name.
  const auto symbol_count = static_cast<std::uint32_t>(symbol_names_.size());
  std::vector<std::uint32_t> atom_order(symbol_count - 1);
  std::iota(atom_order.begin(), atom_order.end(), 1);
  if (options_.arc_order == ArcOrder::kByLabel) {
    std::sort(atom_order.begin(), atom_order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return symbol_names_[a] < symbol_names_[b]; });
  }
  std::vector<int> local(symbol_count, vastrel::fst::kEpsilonAtom);
  out->atoms.clear();
  for (std::uint32_t i = 0; i < atom_order.size(); ++i) {
    local[atom_order[i]] = static_cast<int>(i) + 2;
    out->atoms.push_back(symbol_names_[atom_order[i]]);
  }
  const auto label_count = static_cast<std::uint32_t>(label_upper_.size());
  std::vector<std::uint32_t> label_number(label_count);
  if (ranks.empty()) {
    std::iota(label_number.begin(), label_number.end(), 0);
  } else {
    label_number = ranks;
  }
  out->labels.assign(label_count, {});
  for (std::uint32_t l = 0; l < label_count; ++l) {
    out->labels[label_number[l]] = {local[label_upper_[l]], local[label_lower_[l]]};
  }

  // States: the root was registered last; numbering them backwards puts it at
  // 0 and every state before the states it leads to.
  const std::uint32_t state_count = states.state_count();
  if (root != state_count - 1) {
    *error = "internal error: the start state was not built last";
    return false;
  }
  out->final.assign(state_count, 0);
  out->first_arc.assign(state_count + 1, 0);
  out->arcs.clear();
  out->arcs.reserve(states.arc_count());
  for (std::uint32_t s = 0; s < state_count; ++s) {
    const std::uint32_t old = state_count - 1 - s;
    out->final[s] = states.final(old) ? 1 : 0;
    for (const Arc* arc = states.arcs_begin(old); arc != states.arcs_end(old); ++arc) {
      out->arcs.push_back({label_number[arc->label], state_count - 1 - arc->target});
    }
    out->first_arc[s + 1] = static_cast<std::uint32_t>(out->arcs.size());
  }

  stats->symbols = symbol_count - 1;
  stats->labels = label_count;
  stats->states = state_count;
  stats->arcs = out->arcs.size();
  stats->labels_on_paths = labels_.size();
  stats->order_arcs = order_arcs_;
  return true;
}

PairCompiler::PairCompiler(CompileOptions options)
    : options_(options), impl_(std::make_unique<Impl>(options)) {}

PairCompiler::~PairCompiler() = default;

bool PairCompiler::add_pair(const SymbolList& upper, const SymbolList& lower, std::string* error) {
  return impl_->add_pair(upper, lower, error, &stats_);
}

bool PairCompiler::build(NetworkDescription* out, std::string* error) {
  return impl_->build(out, error, &stats_);
}

bool PairCompiler::add_line(std::string_view line, std::string_view name, std::uint64_t number,
                            std::vector<std::string>* errors) {
  ++stats_.lines;
  std::string reason;
  bool ok;
  if (number == 1 && line.starts_with(kUtf8Bom)) {
    reason = "UTF-8 byte-order mark; the input must be Windows-1252";
    ok = false;
  } else {
    ok = parse_pair_line(line, &upper_, &lower_, &reason) && impl_->add_pair(upper_, lower_, &reason, &stats_);
  }
  if (ok) return true;
  if (errors_seen_ < kMaxReportedErrors) {
    errors->push_back(std::string(name) + ":" + std::to_string(number) + ": " + reason);
  } else if (errors_seen_ == kMaxReportedErrors) {
    errors->push_back("too many errors; the rest are not listed");
  }
  ++errors_seen_;
  return false;
}

bool PairCompiler::add_text(std::string_view text, std::string_view name, std::vector<std::string>* errors) {
  bool ok = true;
  std::uint64_t number = 0;
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    const std::string_view line = text.substr(0, newline);
    ok = add_line(line, name, ++number, errors) && ok;
    if (newline == std::string_view::npos) break;
    text.remove_prefix(newline + 1);
  }
  return ok;
}

bool PairCompiler::add_stream(std::FILE* in, std::string_view name, std::vector<std::string>* errors) {
  bool ok = true;
  std::uint64_t number = 0;
  std::string pending;  // a line cut by the end of a chunk
  std::vector<char> chunk(kReadChunk);
  for (;;) {
    const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), in);
    std::string_view data(chunk.data(), got);
    while (!data.empty()) {
      const std::size_t newline = data.find('\n');
      if (newline == std::string_view::npos) {
        pending.append(data);
        break;
      }
      if (pending.empty()) {
        ok = add_line(data.substr(0, newline), name, ++number, errors) && ok;
      } else {
        pending.append(data.substr(0, newline));
        ok = add_line(pending, name, ++number, errors) && ok;
        pending.clear();
      }
      data.remove_prefix(newline + 1);
    }
    if (got < chunk.size()) break;
  }
  if (std::ferror(in)) {
    errors->push_back(std::string(name) + ": read error: " + std::strerror(errno));
    return false;
  }
  if (!pending.empty()) ok = add_line(pending, name, ++number, errors) && ok;
  return ok;
}

}  // namespace tolmeda::fstc

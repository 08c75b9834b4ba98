// Result collection of the lemma extraction's lookups (templates on the
// buffer size).
#pragma once

#include <cstdio>

namespace vastrel::lemmas {
namespace detail {

// Collects analyses: result 1 empties the text; a capped analysis adds
// nothing; later results are preceded by ",".  Stops the search when the
// buffer is full, so that no analysis is ever written in part.
template <std::size_t N>
class AnalysisCollector : public ResultSink {
 public:
  explicit AnalysisCollector(FixedText<N>& out) : out_(out) {}
  bool result(int k, std::string_view text, bool capped) override {
    if (k == 1) out_.clear();
    if (capped) return true;
    if (out_.size() + (k > 1 ? 1 : 0) + text.size() > N) return false;
    if (k > 1) out_.append(",");
    out_.append(text);
    return true;
  }

 private:
  FixedText<N>& out_;
};

// Collects generated forms after the first `keep` characters of the text.
// Only the count and the first form matter to the rules, so forms that no
// longer fit are counted and dropped.
template <std::size_t N>
class GenerationCollector : public ResultSink {
 public:
  GenerationCollector(FixedText<N>& out, std::size_t keep) : out_(out), keep_(keep) {}
  bool result(int k, std::string_view text, bool capped) override {
    if (k == 1) out_.truncate(keep_);
    if (capped) std::fputs(kResultBufferTooSmall.data(), stderr);
    if (k > 1) out_.append(",");
    out_.append(text);
    return true;
  }

 private:
  FixedText<N>& out_;
  std::size_t keep_;
};

}  // namespace detail

template <std::size_t N>
int LemmaExtractor::analyse_word(int slot, std::string_view input, FixedText<N>& out) {
  detail::AnalysisCollector<N> collector(out);
  return lookup_.search(slot, Direction::kAnalysis, input, collector);
}

template <std::size_t N>
int LemmaExtractor::generate_forms(int slot, std::string_view input, FixedText<N>& out,
                                   std::size_t keep) {
  detail::GenerationCollector<N> collector(out, keep);
  return lookup_.search(slot, Direction::kGeneration, input, collector);
}

}  // namespace vastrel::lemmas

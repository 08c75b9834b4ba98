// The batch form of the word commands (`tolmeda lookup -`, `tolmeda
// lemmatize -`): one word a line from an input, one result a word, with the
// add-in's data loaded once for all of them.
//
// Lines end with LF; a CR before it is dropped, and so is a UTF-8 byte order
// mark at the very start; the last line needs no LF.  A line is a word unless
// it is empty (or only spaces), is not UTF-8, holds a control character or is
// longer than kMaxBatchLineBytes; such a line gets an error result of its own
// and the batch goes on.  A line too long is skipped without being held in
// memory.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace tolmeda::cli {

// Longer lines are not words: no dictionary word comes near it.
inline constexpr std::size_t kMaxBatchLineBytes = 1024;

// Why a line is not a word.
enum class LineProblem { kNone, kEmpty, kNotUtf8, kControlCharacter, kTooLong };

// A short text for a problem in the language of this run ("lerro hutsa",
// "ligne vide", ...); empty for kNone.
std::string describe(LineProblem problem);
// A name for a problem that does not change with the interface language, for
// programs reading the JSON results: "empty", "not-utf8", "control-character",
// "too-long"; empty for kNone.
std::string_view problem_code(LineProblem problem);

// The problem of a line's text (without its line end), kNone for a word.
// kTooLong is found by the reader, not here.
LineProblem line_problem(std::string_view line);

// The result of a line that is not a word: the object
// {"line": N, "error": "<describe>", "reason": "<problem_code>"} on a line of
// its own with `json`, else the message kLineNotAWord with the problem.
void print_refusal(std::size_t line, LineProblem problem, bool json, std::ostream& out);

// Answers one word: prints its result to the output and returns whether the
// word was found.
using WordAnswer = std::function<bool(std::string_view word, std::ostream& out)>;
// Prints the result of a line that is not a word (line counted from 1).
using LineRefusal = std::function<void(std::size_t line, LineProblem problem, std::ostream& out)>;

// Reads the lines of the file descriptor `input` to its end, answering each
// in order, and returns the exit status: 0 when every line was a word that
// was found (also for no line at all), 1 when a word was not found or a line
// was not a word, 2 when the input could not be read, 4 when the output could
// not be written (the batch stops there).  The output is flushed before every
// wait for input, so that a program feeding the words one at a time gets
// each answer before it sends the next.  Each refused line is also reported on
// `err` with its number.
int run_batch(int input, std::ostream& out, std::ostream& err, const WordAnswer& answer, const LineRefusal& refuse);

}  // namespace tolmeda::cli

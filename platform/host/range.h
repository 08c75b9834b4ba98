// A stretch of a document: the host's Range, which is also the selection.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform::host {

// Units of Next and Previous, with the host's numbers.
enum class Unit : std::int32_t { kCharacter = 1, kWord = 2, kSentence = 3 };

// "Language not known": the language identifier of a range whose characters
// are in more than one language.
inline constexpr std::int32_t kLanguageUndefined = 9999999;

class Ranges;

// Positions count characters from the start of the document; text is UTF-8
// and a paragraph mark is "\r".  Every call on a range of a closed document
// raises kErrObjectDeleted.
class Range {
 public:
  virtual ~Range() = default;

  // The characters of the range.  The selection is the exception the host
  // makes: when empty, its text is the one character at the cursor.
  virtual std::string Text() const = 0;
  virtual std::int32_t Start() const = 0;
  virtual std::int32_t End() const = 0;
  // Moving one end past the other moves both, as the host does.
  virtual void SetStart(std::int32_t start) = 0;
  virtual void SetEnd(std::int32_t end) = 0;

  // The language of the characters (of the character at the cursor when
  // empty), or kLanguageUndefined when they are in several.
  virtual std::int32_t LanguageID() const = 0;

  // The whole words, sentences or characters that the range touches; an
  // empty range touches the one unit at its position.
  virtual std::unique_ptr<Ranges> Words() const = 0;
  virtual std::unique_ptr<Ranges> Sentences() const = 0;
  virtual std::unique_ptr<Ranges> Characters() const = 0;

  // The count-th unit after the range's last unit, or before its first one;
  // empty (Nothing) when the document has no such unit.
  virtual std::unique_ptr<Range> Next(Unit unit, std::int32_t count) const = 0;
  virtual std::unique_ptr<Range> Previous(Unit unit, std::int32_t count) const = 0;

  // Makes the range the document's selection.
  virtual void Select() = 0;
};

// Words, Sentences, Characters: an ordered collection indexed from 1.
class Ranges {
 public:
  virtual ~Ranges() = default;
  virtual std::int32_t Count() const = 0;
  // Raises kErrNoSuchMember outside 1..Count().
  virtual std::unique_ptr<Range> Item(std::int32_t index) const = 0;
  std::unique_ptr<Range> First() const { return Item(1); }
  std::unique_ptr<Range> Last() const { return Item(Count()); }
};

}  // namespace platform::host

/*
 * Checks how a found entry becomes an answer. marker_at recognises a marker at a position,
 * kept_record_length chooses how much of a record fits in a given room, and write_answer joins
 * headword, TAB and record into a NUL-terminated buffer. The cut rules are pinned down by
 * hand-counted lengths. The WriteAnswer fixture gives every write a heap buffer of exactly
 * kAnswerBufferBytes.
 */
#include "peers/menkarot/answer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "peers/menkarot/format.h"
#include "peers/menkarot/markers.h"

namespace menkarot {
namespace {

TEST(Markers, FoundWhateverTheirLetterCase) {
  struct Case {
    const char* name;
    std::string_view text;
    std::size_t pos;
    bool found;
    Marker marker;
  };
  const Case cases[] = {
      {"upper", "x<KM_EO1>", 1, true, Marker::kKmEo1},
      {"lower", "x<km_eo1>", 1, true, Marker::kKmEo1},
      {"mixed", "<Kat>", 0, true, Marker::kKat},
      {"item is not a block", "<K>", 0, true, Marker::kK},
      {"block is not an item", "<KM>", 0, true, Marker::kKm},
      {"unknown", "<KX>", 0, false, Marker::kK},
      {"unterminated", "<KM_EO", 0, false, Marker::kK},
      {"not at a bracket", "a<A>", 0, false, Marker::kK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // marker_at matches only when c.pos sits on a '<'. The reported length must equal the marker's
    // own text, so "x<KM_EO1>" at 1 gives 8.
    const auto m = marker_at(c.text, c.pos);
    ASSERT_EQ(m.has_value(), c.found);
    if (c.found) {
      EXPECT_EQ(m->marker, c.marker);
      EXPECT_EQ(m->length, marker_text(c.marker).size());
    }
  }
}

// Expected lengths are counted by hand on the records.
TEST(KeptRecordLength, CutsAtTheLargestWholeUnitThatFits) {
  // The first <KM> starts at 18 and the second at 24, and the only section marker <A> starts at
  // 68. With room 30 no section cut exists, so the cut falls before the second sense block.
  const std::string long_block = "x<KAT><AEO><AMS>b1<KM>b2<KM>" + std::string(40, 'b') + "<A>z";
  struct Case {
    const char* name;
    std::string record;
    std::size_t room;
    std::size_t want;
  };
  // Section and sense-block cuts fall where their marker starts, item cuts just after a whole <K>.
  // In "aa<K>bb<K>cc" with room 8 the second <K> spans bytes 7 to 9 and does not fit, so the cut
  // follows the first <K>, at 5.
  const Case cases[] = {
      {"fits whole", "abc<A>def", 9, 9},
      {"fits with room to spare", "abc", 100, 3},
      {"before the last section that fits", "aaaa<A>bbbb<H>cccc", 15, 11},
      {"section marker exactly at the limit", "aaaa<A>bbbb", 4, 4},
      {"section markers in lower case", "aaaa<a>bbbb<h>cccc", 12, 11},
      {"whole sense blocks of a long first section", long_block, 30, 24},
      {"whole items of a long first sense block", "c<KAT><AEO><AMS><KM_EO1><KM_MS1>e1<K>e2<K>eeeeeeee<LAT>",
       47, 42},
      {"an item marker cut by the limit does not count", "aa<K>bb<K>cc", 8, 5},
      {"no boundary: at the limit", std::string(16, 'a'), 5, 5},
      {"never inside a marker", "aaaa<KM_EO1>bbbb", 7, 4},
      {"marker ending at the limit is kept", "aaaa<B>bbbb", 7, 7},
      {"leading section marker is no cut", "<A>aaaaaaaa", 5, 5},
      {"no room", "abc", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kept_record_length(c.record, c.room), c.want);
  }
}

// The buffer is allocated at exactly its size so that the sanitizer sees any
// byte written past it.
class WriteAnswer : public ::testing::Test {
 protected:
  std::unique_ptr<char[]> buffer_ = std::make_unique<char[]>(kAnswerBufferBytes);
  std::string text() const { return std::string(buffer_.get()); }
};

TEST_F(WriteAnswer, WritesHeadwordTabRecordAndNul) {
  // The returned count is the text length without the NUL: 4 headword bytes, the TAB and 9 record
  // bytes make 14.
  EXPECT_EQ(write_answer("etxe", "iz.<KAT>x", buffer_.get()), 14);
  EXPECT_EQ(text(), "etxe\tiz.<KAT>x");
}

TEST_F(WriteAnswer, EmptyRecordGivesHeadwordAndTab) {
  EXPECT_EQ(write_answer("h", "", buffer_.get()), 2);
  EXPECT_EQ(text(), "h\t");
}

TEST_F(WriteAnswer, FillsTheBufferExactlyWhenTheEntryFits) {
  // A one-byte headword and its TAB leave kMaxAnswerTextBytes - 2 bytes, so this record fills the
  // text exactly and the NUL lands at index kMaxAnswerTextBytes.
  const std::string record(kMaxAnswerTextBytes - 2, 'r');
  EXPECT_EQ(write_answer("h", record, buffer_.get()), static_cast<int>(kMaxAnswerTextBytes));
  EXPECT_EQ(buffer_[kMaxAnswerTextBytes], '\0');
  EXPECT_EQ(text(), "h\t" + record);
}

TEST_F(WriteAnswer, CutsOneByteTooMany) {
  // One byte over with no marker to cut at, the record loses only its last byte.
  const std::string record(kMaxAnswerTextBytes - 1, 'r');
  EXPECT_EQ(write_answer("h", record, buffer_.get()), static_cast<int>(kMaxAnswerTextBytes));
  EXPECT_EQ(text(), "h\t" + record.substr(0, record.size() - 1));
}

TEST_F(WriteAnswer, LongEntryEndsWithItsLastWholeSection) {
  // Each section is 958 bytes. Cutting before the fourth <A> keeps 4 × 958 + 3 × 3 = 3841 bytes,
  // while keeping five sections would need 4802.
  const std::string section = "iz.<KAT><AEO><AMS><KM_EO1><KM_MS1>" + std::string(900, 'e') +
                              "<K><LAT><KM_EO2><KM_MS2>";
  std::string record = section;
  for (int i = 0; i < 5; ++i) record += "<A>" + section;
  const int n = write_answer("egin", record, buffer_.get());
  ASSERT_LE(n, static_cast<int>(kMaxAnswerTextBytes));
  // n must equal the position of the NUL, so the count and the written text agree.
  EXPECT_EQ(static_cast<std::size_t>(n), std::strlen(buffer_.get()));
  // Four sections and their three markers fit in 4090 bytes, five do not.
  EXPECT_EQ(text(), "egin\t" + record.substr(0, 4 * section.size() + 3 * 3));
}

TEST_F(WriteAnswer, LongestHeadwordLeavesTheRestToTheRecord) {
  // Even the longest headword leaves room: the 5000-byte record, having no markers, is cut at the
  // limit and fills the text to its maximum.
  const std::string headword(kMaxHeadwordBytes, 'h');
  const std::string record(5000, 'r');
  EXPECT_EQ(write_answer(headword, record, buffer_.get()), static_cast<int>(kMaxAnswerTextBytes));
  EXPECT_EQ(text().size(), kMaxAnswerTextBytes);
}

}  // namespace
}  // namespace menkarot

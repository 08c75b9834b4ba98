// The structure of a consulted record as JSON, for `lookup --json`: what the
// record reader found, field by field, beside the lines the window shows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "addin/core/consult.h"
#include "addin/ui/consultation.h"

namespace tolmeda::cli {

// The BCP 47 tag of a text language: "eu" for Basque, "fr" for any other
// (the lookup direction follows the same rule).
std::string_view language_tag(std::int32_t language);
// The tag of the other language of the dictionary.
std::string_view target_tag(std::int32_t language);

// Appends the members "region_labels" and "sections" of one category of a
// lemma as the lists show it (a leading ", " included): the category text's
// region labels, then each section body of the category, in record order,
// with its notes and sense blocks.
void append_category_structure(const quorvane::core::ConsultResult& result,
                               const quorvane::ui::LemmaEntry::Category& category, std::string& out);

}  // namespace tolmeda::cli

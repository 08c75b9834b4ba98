// Full names of the category abbreviations that translation records use:
// Basque ones in Basque-to-French records, French ones in French-to-Basque
// records.  The tables live in the code; no file is read.
#pragma once

#include <memory>

#include "platform/ordered_map.h"

namespace quorvane::core {

class Kategoriak {
 public:
  // Builds both maps anew, in table order.
  void Kargatu();
  // Drops both maps.
  void deskargatu();

  // Basque abbreviation to Basque name (26 entries), French abbreviation to
  // French name (57 entries).  While no maps are held, an empty map: every
  // lookup gives the empty text.
  const platform::OrderedMap& kategoriak1() const;
  const platform::OrderedMap& kategoriak2() const;

 private:
  std::unique_ptr<platform::OrderedMap> basque_;
  std::unique_ptr<platform::OrderedMap> french_;
};

// The add-in's one instance, created on first use.
Kategoriak& kategoriak_instance();

}  // namespace quorvane::core

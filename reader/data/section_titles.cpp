#include "reader/data/builtin_items.h"

// Section s of the data file is shown under title s.
extern const IndexedArray<const char*, 1, kSectionCount> section_titles = {{"Article", "Newsletter", "Memberlist"}};

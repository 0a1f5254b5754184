// Test support: fresh pools and data fields on top of a data base made by startupDataBase().
#pragma once

#include <cstdint>

namespace kovran::test {

// Releases the pools that are allocated, allocates and sets up all four with WORDS words
// each, and sets up the data-field manager.
void freshDataFields(int64_t words);

}  // namespace kovran::test

// FailingAlloc.h: a test-only global operator new that can be told to fail
// at its N-th call, to show what each operation does when memory runs out.
// Linking support/FailingAlloc.cpp into a test binary replaces every form
// of operator new and delete for the whole binary, library code included.
#ifndef RECIPLINE_TESTS_FAILINGALLOC_H
#define RECIPLINE_TESTS_FAILINGALLOC_H

#include <cstddef>
#include <functional>

namespace failalloc {

// Makes the n-th allocation from now fail (1 = the next one); 0 disarms.
void FailAt(size_t n);
// Allocations counted since the last FailAt.
size_t Count();
// True when the armed failure has happened.
bool Fired();
// Bytes allocated through operator new and not yet freed, as the C
// runtime's heap sizes the blocks: what the binary holds at the moment.
size_t LiveBytes();

// Runs op with the n-th allocation failing for n = 1, 2, ... until a run
// completes without reaching its failure point; check is called after every
// run with n and whether the failure fired. Returns the number of failure
// points exercised.
size_t Sweep(const std::function<void()>& op, const std::function<void(size_t n, bool fired)>& check);

}  // namespace failalloc

#endif

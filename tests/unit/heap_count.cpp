/*
 * Replaces the global operator new and delete with malloc and free, and counts each thread's calls
 * to new between a HeapCount's construction and its destruction.
 */
#include "tests/unit/heap_count.h"

#include <cstdlib>
#include <new>

namespace {

thread_local bool counting = false;
thread_local int counted = 0;

}  // namespace

void* operator new(std::size_t size) {
  if (counting) ++counted;
  // malloc(0) may return null, which would look like a failure, so a size of 0 asks for one byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

HeapCount::HeapCount() {
  counted = 0;
  counting = true;
}

HeapCount::~HeapCount() { counting = false; }

int HeapCount::allocations() const { return counted; }

// Counts the heap allocations that this thread makes while a HeapCount lives, through the test
// program's replacement of operator new.
#pragma once

class HeapCount {
 public:
  HeapCount();
  ~HeapCount();
  HeapCount(const HeapCount&) = delete;
  HeapCount& operator=(const HeapCount&) = delete;

  int allocations() const;
};

#include "platform/soft/gdi/handles.h"

#include <array>
#include <atomic>
#include <mutex>

#include "platform/soft/test_hooks.h"

namespace {

// Windows allows a process 65,536 GDI objects at most; so do we. Chunks never move once made,
// so a look-up needs no lock.
constexpr unsigned chunkSize = 256;
constexpr unsigned chunkCount = 256;

struct Chunk {
  std::array<GdiSlot, chunkSize> slots;
};

struct GdiTable {
  std::mutex mutex;  // guards allocation, freeing and the free list
  std::array<std::atomic<Chunk*>, chunkCount> chunks{};
  std::vector<unsigned> freeSlots;
  unsigned used = 0;  // slots ever handed out; those below are in chunks that exist

  ~GdiTable() {
    for (auto& chunk : chunks) delete chunk.load();
  }
};

GdiTable& table() {
  static GdiTable instance;
  return instance;
}

// A handle is (generation << indexBits) | (index + 1): never null, and different for every reuse.
// With 64 bits, the index has the low half and the generation the high one. With 32 bits, the
// index has the 17 bits that 65,536 slots need beside the null handle, and the generation the
// 15 left, so a stale handle is refused until its slot has been reused 32,768 times.
constexpr int handleBits = sizeof(std::uintptr_t) * 8;
constexpr int indexBits = handleBits >= 64 ? 32 : 17;
constexpr std::uintptr_t indexMask = (std::uintptr_t{1} << indexBits) - 1;
constexpr std::uintptr_t generationMask = (std::uintptr_t{1} << (handleBits - indexBits)) - 1;
static_assert(chunkSize * chunkCount <= indexMask);

HGDIOBJ makeHandle(unsigned index, unsigned generation) {
  const auto value = ((generation & generationMask) << indexBits) | (index + 1u);
  return reinterpret_cast<HGDIOBJ>(value);
}

// The slot's index that `handle` names; any value, for a handle that names none.
unsigned indexOf(HGDIOBJ handle) {
  return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(handle) & indexMask) - 1u;
}

GdiSlot* slotAt(unsigned index) {
  // The acquire pairs with the release store in allocateGdiSlot, so a thread that sees the chunk's
  // pointer also sees its constructed slots.
  Chunk* chunk = table().chunks[index / chunkSize].load(std::memory_order_acquire);
  return chunk ? &chunk->slots[index % chunkSize] : nullptr;
}

}  // namespace

HGDIOBJ allocateGdiSlot(GdiKind kind, bool stock, GdiSlot*& slot) {
  GdiTable& t = table();
  std::lock_guard lock(t.mutex);
  unsigned index;
  if (!t.freeSlots.empty()) {
    index = t.freeSlots.back();
    t.freeSlots.pop_back();
  } else {
    // All 65,536 slots are in use, so the caller gets null and `slot` is not set.
    if (t.used == chunkSize * chunkCount) return nullptr;
    index = t.used++;
    auto& chunk = t.chunks[index / chunkSize];
    if (!chunk.load(std::memory_order_relaxed)) chunk.store(new Chunk, std::memory_order_release);
  }
  slot = slotAt(index);
  slot->generation++;
  slot->kind = kind;
  slot->stock = stock;
  slot->selections = 0;
  slot->deletePending = false;
  return makeHandle(index, slot->generation);
}

GdiSlot* findGdiSlot(HGDIOBJ handle, GdiKind kind) {
  const unsigned index = indexOf(handle);
  if (index >= chunkSize * chunkCount) return nullptr;
  GdiSlot* slot = slotAt(index);
  const auto generation = reinterpret_cast<std::uintptr_t>(handle) >> indexBits;
  if (!slot || slot->kind == GdiKind::none || (slot->generation & generationMask) != generation) {
    return nullptr;
  }
  if (kind != GdiKind::none && slot->kind != kind) return nullptr;
  return slot;
}

void freeGdiSlot(HGDIOBJ handle) {
  GdiTable& t = table();
  std::lock_guard lock(t.mutex);
  GdiSlot* slot = findGdiSlot(handle);
  if (!slot) return;
  slot->kind = GdiKind::none;
  slot->bitmap.reset();
  slot->dc = DeviceContext{};
  slot->palette.reset();
  t.freeSlots.push_back(indexOf(handle));
}

GdiObjectCounts countGdiObjects() {
  GdiTable& t = table();
  std::lock_guard lock(t.mutex);
  GdiObjectCounts counts;
  for (unsigned index = 0; index < t.used; ++index) {
    // Indexes below `used` have a chunk, so slotAt is not null here; freed slots are still visited
    // and fall under GdiKind::none.
    const GdiSlot& slot = *slotAt(index);
    if (slot.stock) continue;
    switch (slot.kind) {
      case GdiKind::dc: counts.dcs++; break;
      case GdiKind::bitmap: counts.bitmaps++; break;
      case GdiKind::pen: counts.pens++; break;
      case GdiKind::brush: counts.brushes++; break;
      case GdiKind::palette: counts.palettes++; break;
      case GdiKind::none: break;
    }
  }
  return counts;
}

// The per-instance sequence data: one flat 256-byte block that the host keeps in
// a memory handle, hands back with every command and stores with the project.
// Flat (no pointers), so the stored form and the live form are the same bytes.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>

namespace kova {

struct KOVASequenceData {
  uint8_t imageSlot[120];   // reserved image slot; zero in every block KOVA writes
  uint8_t imageSlotFlag;    // reserved flag of the image slot; zero
  uint8_t zero121[83];
  uint8_t uiInitialized;    // 1 once the panel update has folded this instance's sliders
  uint8_t zero205[3];
  // Written at creation and carried through flattening; read by nothing.
  int32_t reserved208;      // -1
  int32_t reserved212;
  int32_t reserved216;
  int32_t reserved220;
  float reserved224;        // 1.0
  int32_t reserved228;
  float reserved232;        // 1.0
  int32_t reserved236;
  int32_t reserved240;
  float reserved244;        // 1.0
  float reserved248;        // 1.0
  int32_t reserved252;
};

static_assert(std::endian::native == std::endian::little, "the stored block is little-endian");
static_assert(sizeof(KOVASequenceData) == 256);
static_assert(offsetof(KOVASequenceData, imageSlot) == 0);
static_assert(offsetof(KOVASequenceData, imageSlotFlag) == 120);
static_assert(offsetof(KOVASequenceData, zero121) == 121);
static_assert(offsetof(KOVASequenceData, uiInitialized) == 204);
static_assert(offsetof(KOVASequenceData, zero205) == 205);
static_assert(offsetof(KOVASequenceData, reserved208) == 208);
static_assert(offsetof(KOVASequenceData, reserved212) == 212);
static_assert(offsetof(KOVASequenceData, reserved216) == 216);
static_assert(offsetof(KOVASequenceData, reserved220) == 220);
static_assert(offsetof(KOVASequenceData, reserved224) == 224);
static_assert(offsetof(KOVASequenceData, reserved228) == 228);
static_assert(offsetof(KOVASequenceData, reserved232) == 232);
static_assert(offsetof(KOVASequenceData, reserved236) == 236);
static_assert(offsetof(KOVASequenceData, reserved240) == 240);
static_assert(offsetof(KOVASequenceData, reserved244) == 244);
static_assert(offsetof(KOVASequenceData, reserved248) == 248);
static_assert(offsetof(KOVASequenceData, reserved252) == 252);

inline constexpr uint64_t kSequenceDataSize = sizeof(KOVASequenceData);
// Re-set-up clears the image slot (bytes 0..119); flattening also clears its flag (0..120).
inline constexpr size_t kResetupClearBytes = offsetof(KOVASequenceData, imageSlotFlag);
inline constexpr size_t kFlattenClearBytes = offsetof(KOVASequenceData, zero121);

// A block as set-up creates it.
KOVASequenceData FreshSequenceData();

}  // namespace kova

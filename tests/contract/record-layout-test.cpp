// The records and tables that cross the module boundary, field by field and slot by slot:
// a reordered member or a slot lost from a table moves an offset even where a size stays.
// The Win32 offsets are the contract; the native ones are the same layout with 8-byte
// pointers, which the host stand-in relies on.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "interface/effect-interface.h"
#include "interface/host-services.h"
#include "interface/identifiers.h"
#include "interface/inverse-palette.h"
#include "interface/module-entry.h"
#include "interface/param-entry.h"
#include "interface/pixel-view.h"
#include "interface/rect.h"
#include "interface/sprite-record.h"

namespace tessera {
namespace {

#if defined(_WIN32) && defined(__i386__)
constexpr bool kWin32 = true;
#else
constexpr bool kWin32 = false;
#endif

struct FieldCase {
  const char* name;
  std::size_t offset;  // as compiled
  std::size_t win32;   // the contract's
  std::size_t native;  // 64-bit pointers
};

void ExpectOffsets(const FieldCase* cases, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const FieldCase& c = cases[i];
    EXPECT_EQ(c.offset, kWin32 ? c.win32 : c.native) << c.name;
  }
}
template <std::size_t N>
void ExpectOffsets(const FieldCase (&cases)[N]) {
  ExpectOffsets(cases, N);
}

#define TESSERA_FIELD(Type, member, win32, native) {#Type "::" #member, offsetof(Type, member), win32, native}

TEST(RecordLayoutTest, PlainRecordsKeepTheirFieldOffsets) {
  const FieldCase cases[] = {
      TESSERA_FIELD(Guid, data1, 0, 0),
      TESSERA_FIELD(Guid, data2, 4, 4),
      TESSERA_FIELD(Guid, data3, 6, 6),
      TESSERA_FIELD(Guid, data4, 8, 8),
      TESSERA_FIELD(ClassInfoEntry, classId, 0, 0),
      TESSERA_FIELD(ClassInfoEntry, classVersion, 16, 16),
      TESSERA_FIELD(ClassInfoEntry, interfaceId, 20, 20),
      TESSERA_FIELD(ClassInfoEntry, interfaceVersion, 36, 36),
      TESSERA_FIELD(HostValue, word0, 0, 0),
      TESSERA_FIELD(HostValue, word1, 4, 4),
      TESSERA_FIELD(HostPoint, v, 0, 0),
      TESSERA_FIELD(HostPoint, h, 4, 4),
      TESSERA_FIELD(HostRect, top, 0, 0),
      TESSERA_FIELD(HostRect, left, 4, 4),
      TESSERA_FIELD(HostRect, bottom, 8, 8),
      TESSERA_FIELD(HostRect, right, 12, 12),
      TESSERA_FIELD(ParamEntry, symbol, 0, 0),
      TESSERA_FIELD(ParamEntry, type, 4, 4),
      TESSERA_FIELD(ParamEntry, id, 8, 8),
      TESSERA_FIELD(Rect, left, 0, 0),
      TESSERA_FIELD(Rect, top, 4, 4),
      TESSERA_FIELD(Rect, right, 8, 8),
      TESSERA_FIELD(Rect, bottom, 12, 12),
      TESSERA_FIELD(Rect, height, 16, 16),
      TESSERA_FIELD(Rect, width, 20, 20),
      TESSERA_FIELD(Rect, area, 24, 24),
      TESSERA_FIELD(Rect, centreH, 28, 28),
      TESSERA_FIELD(Rect, centreV, 32, 32),
      TESSERA_FIELD(Rect, tag, 36, 36),
      TESSERA_FIELD(SpriteRecord, opaqueThreshold, 0, 0),
      TESSERA_FIELD(SpriteRecord, transparentThreshold, 4, 4),
      TESSERA_FIELD(SpriteRecord, rects, 8, 8),
      TESSERA_FIELD(InversePalette, owner, 0, 0),
      TESSERA_FIELD(InversePalette, entries, 4, 8),
      TESSERA_FIELD(InversePalette, count, 8, 16),
      TESSERA_FIELD(InversePalette, entrySize, 12, 20),
      TESSERA_FIELD(InversePalette, redOffset, 16, 24),
      TESSERA_FIELD(InversePalette, greenOffset, 20, 28),
      TESSERA_FIELD(InversePalette, blueOffset, 24, 32),
      TESSERA_FIELD(InversePalette, flagsOffset, 28, 36),
      TESSERA_FIELD(InversePalette, distance, 32, 40),
      TESSERA_FIELD(InversePalette, inverseTable, 36, 48),
      TESSERA_FIELD(InstanceHeader, callback, 0, 0),
      TESSERA_FIELD(InstanceHeader, allocator, 4, 8),
      TESSERA_FIELD(EffectInterface, ops, 0, 0),
      TESSERA_FIELD(EffectInterface, owner, 4, 8),
      TESSERA_FIELD(EffectInterface, referenceCount, 8, 16),
      TESSERA_FIELD(HostServices, values, 0, 0),
      TESSERA_FIELD(HostServices, allocator, 4, 8),
      TESSERA_FIELD(HostServices, lists, 8, 16),
  };
  ExpectOffsets(cases);
}

TEST(RecordLayoutTest, RecordsKeepTheirSizes) {
  const FieldCase cases[] = {
      {"Guid", sizeof(Guid), 16, 16},
      {"ClassInfoEntry", sizeof(ClassInfoEntry), 40, 40},
      {"HostValue", sizeof(HostValue), 8, 8},
      {"ParamEntry", sizeof(ParamEntry), 12, 12},
      {"Rect", sizeof(Rect), 40, 40},
      {"SpriteRecord", sizeof(SpriteRecord), 36, 64},
      {"InversePalette", sizeof(InversePalette), 40, 56},
      {"EffectInterface", sizeof(EffectInterface), 12, 24},
      {"PixelView", sizeof(PixelView), 112, 120},
  };
  ExpectOffsets(cases);
}

// PixelView has a table of virtual operations, so offsetof does not apply to it: its
// fields are measured on an object.
std::size_t OffsetIn(const PixelView& view, const void* field) {
  return static_cast<std::size_t>(static_cast<const unsigned char*>(field) -
                                  reinterpret_cast<const unsigned char*>(&view));
}

TEST(RecordLayoutTest, PixelViewFieldsFollowItsTable) {
  const PixelView view(0, 0, 1, 1);
  const FieldCase cases[] = {
      {"bounds", OffsetIn(view, &view.bounds), 4, 8},
      {"bytesPerPixel", OffsetIn(view, &view.bytesPerPixel), 44, 48},
      {"rowPad", OffsetIn(view, &view.rowPad), 48, 52},
      {"backStep", OffsetIn(view, &view.backStep), 52, 56},
      {"rowBytes", OffsetIn(view, &view.rowBytes), 56, 60},
      {"negRowBytes", OffsetIn(view, &view.negRowBytes), 60, 64},
      {"wholeImage", OffsetIn(view, &view.wholeImage), 64, 68},
      {"depth", OffsetIn(view, &view.depth), 104, 108},
      {"base", OffsetIn(view, &view.base), 108, 112},
  };
  ExpectOffsets(cases);
}

// Slot n of a table sits n pointers from its start.
struct SlotCase {
  const char* name;
  std::size_t offset;
  std::size_t slot;
};

#define TESSERA_SLOT(Ops, member, slot) {#Ops "::" #member, offsetof(Ops, member), slot}

TEST(RecordLayoutTest, EveryNamedSlotSitsAtItsIndex) {
  using Slots = ObjectSlots<EffectInterface>;
  const SlotCase cases[] = {
      TESSERA_SLOT(Slots, QueryInterface, 0),
      TESSERA_SLOT(Slots, AddRef, 1),
      TESSERA_SLOT(Slots, Release, 2),
      TESSERA_SLOT(EffectInterfaceOps, GetCapabilities, 3),
      TESSERA_SLOT(EffectInterfaceOps, GetHelpText, 4),
      TESSERA_SLOT(EffectInterfaceOps, HitTest, 5),
      TESSERA_SLOT(EffectInterfaceOps, GetDisplayName, 6),
      TESSERA_SLOT(EffectInterfaceOps, GetSetName, 7),
      TESSERA_SLOT(EffectInterfaceOps, GetParamTable, 8),
      TESSERA_SLOT(EffectInterfaceOps, GetSymbol, 9),
      TESSERA_SLOT(EffectInterfaceOps, Reserved, 10),
      TESSERA_SLOT(EffectInterfaceOps, Render, 11),
      TESSERA_SLOT(EffectInterfaceOps, RenderPlanes, 12),
      TESSERA_SLOT(EffectInterfaceOps, GetChangesAlpha, 13),
      TESSERA_SLOT(EffectInterfaceOps, NeedsFrame, 14),
      TESSERA_SLOT(EffectInterfaceOps, IsAtRest, 15),
      TESSERA_SLOT(EffectInterfaceOps, SetParams, 16),
      TESSERA_SLOT(EffectInterfaceOps, CallFunction, 17),
      TESSERA_SLOT(EffectInterfaceOps, Stop, 18),
      TESSERA_SLOT(EffectInterfaceOps, Resume, 19),
      TESSERA_SLOT(EffectInterfaceOps, Reset, 20),
      TESSERA_SLOT(HostAllocatorOps, Alloc, 3),
      TESSERA_SLOT(HostAllocatorOps, Free, 4),
      TESSERA_SLOT(HostCallbackOps, BeginUsingResources, 5),
      TESSERA_SLOT(HostCallbackOps, EndUsingResources, 6),
      TESSERA_SLOT(ValueInterfaceOps, StringToSymbol, 8),
      TESSERA_SLOT(ValueInterfaceOps, ValueType, 10),
      TESSERA_SLOT(ValueInterfaceOps, ValueRelease, 12),
      TESSERA_SLOT(ValueInterfaceOps, ValueToInteger, 13),
      TESSERA_SLOT(ValueInterfaceOps, ValueToSymbol, 14),
      TESSERA_SLOT(ValueInterfaceOps, ValueToFloat, 15),
      TESSERA_SLOT(ValueInterfaceOps, ValueToPoint, 20),
      TESSERA_SLOT(ValueInterfaceOps, ValueToRect, 21),
      TESSERA_SLOT(ValueInterfaceOps, IntegerToValue, 22),
      TESSERA_SLOT(ValueInterfaceOps, SymbolToValue, 23),
      TESSERA_SLOT(ValueInterfaceOps, FloatToValue, 24),
      TESSERA_SLOT(ValueInterfaceOps, PointToValue, 27),
      TESSERA_SLOT(ValueInterfaceOps, RectToValue, 28),
      TESSERA_SLOT(ListInterfaceOps, GetPropByKey, 10),
      TESSERA_SLOT(RegistryDictionaryOps, Put, 6),
      TESSERA_SLOT(RegistryCacheOps, AddRegistryEntry, 7),
      TESSERA_SLOT(RegistrationInterfaceOps, Register, 3),
  };
  for (const SlotCase& c : cases) EXPECT_EQ(c.offset, c.slot * sizeof(void*)) << c.name;
}

TEST(RecordLayoutTest, TablesEndAtTheirLastSlot) {
  const SlotCase cases[] = {
      {"EffectInterfaceOps", sizeof(EffectInterfaceOps), 21},
      {"HostAllocatorOps", sizeof(HostAllocatorOps), 5},
      {"HostCallbackOps", sizeof(HostCallbackOps), 7},
      {"ValueInterfaceOps", sizeof(ValueInterfaceOps), 29},
      {"ListInterfaceOps", sizeof(ListInterfaceOps), 11},
      {"RegistryDictionaryOps", sizeof(RegistryDictionaryOps), 7},
      {"RegistryCacheOps", sizeof(RegistryCacheOps), 8},
      {"RegistrationInterfaceOps", sizeof(RegistrationInterfaceOps), 4},
  };
  for (const SlotCase& c : cases) EXPECT_EQ(c.offset, c.slot * sizeof(void*)) << c.name;
}

}  // namespace
}  // namespace tessera

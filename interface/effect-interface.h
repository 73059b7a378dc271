// EffectInterface: the 21 operations that the host calls on every effect instance.
//
// The interface object is {ops, owner instance, reference count}. Outputs are pointers to
// 32-bit values. All operations run on the host's thread, one call at a time per instance.
#pragma once

#include <cstdint>

#include "interface/calling-convention.h"
#include "interface/error-codes.h"
#include "interface/host-services.h"
#include "interface/inverse-palette.h"
#include "interface/object-slots.h"
#include "interface/param-entry.h"
#include "interface/pixel-view.h"
#include "interface/rect.h"
#include "interface/sprite-record.h"

namespace tessera {

// Every instance begins with the platform's part, filled by the platform at creation.
struct InstanceHeader {
  HostCallback* callback;    // the instance's services; its references are the instance's
  HostAllocator* allocator;  // what the instance allocates comes from here and goes back here
};

// Alpha run list: per row, segments of three counts (transparent, translucent, opaque);
// a segment of three zeros ends the row. Rows top first.
using RunCount = std::uint16_t;

struct EffectInterface;
struct EffectInterfaceOps {
  ObjectSlots<EffectInterface> object;  // slots 0 to 2

  // Slot 3: writes 1 to both flags.
  ErrorCode(TESSERA_CALL* GetCapabilities)(EffectInterface* self, std::int32_t* flagA,
                                           std::int32_t* flagB, std::int32_t unused);
  // Slot 4: the help text, zero-terminated, lines separated by carriage returns, in memory
  // of the services' allocator (the host frees it); none when missing. Always answers 0.
  ErrorCode(TESSERA_CALL* GetHelpText)(EffectInterface* self, char** text, HostServices* services);
  // Slot 5: the coverage byte under (h, v) of the sprite as the effect draws it (effects
  // that keep alpha write nothing). Answers 0.
  ErrorCode(TESSERA_CALL* HitTest)(EffectInterface* self, PixelView* alpha, std::int32_t v,
                                   std::int32_t h, std::int32_t* coverage, SpriteRecord* record);
  // Slots 6 and 7: copies of the display name and the set name in the services' memory;
  // kErrOutOfMemory leaves the output untouched.
  ErrorCode(TESSERA_CALL* GetDisplayName)(EffectInterface* self, char** text, HostServices* services);
  ErrorCode(TESSERA_CALL* GetSetName)(EffectInterface* self, char** text, HostServices* services);
  // Slot 8: the instance's parameter table (owned by the instance) and its row count;
  // built on first use. kErrOutOfMemory: no table, count 0.
  ErrorCode(TESSERA_CALL* GetParamTable)(EffectInterface* self, ParamEntry** table,
                                         std::int32_t* count, HostServices* services);
  // Slot 9: the effect's symbol.
  ErrorCode(TESSERA_CALL* GetSymbol)(EffectInterface* self, Symbol* symbol, std::int32_t unused);
  // Slot 10: answers 0 and does nothing.
  ErrorCode(TESSERA_CALL* Reserved)(EffectInterface* self, std::int32_t unused1, std::int32_t unused2);
  // Slot 11: draws one frame onto the destination and advances the animation by one frame.
  // `update` is in destination coordinates on entry and in sprite coordinates on return.
  ErrorCode(TESSERA_CALL* Render)(EffectInterface* self, PixelView* destination, PixelView* colour,
                                  Rect* update, PixelView* alpha, const RunCount* runs,
                                  InversePalette* palette, std::int32_t blendLevel,
                                  std::int32_t drawFlag, std::int32_t clipArgument,
                                  std::int32_t copyFlag, SpriteRecord* record);
  // Slot 12: draws one frame into a colour plane (3+ bytes per pixel) and an alpha plane.
  ErrorCode(TESSERA_CALL* RenderPlanes)(EffectInterface* self, PixelView* colourPlane,
                                        PixelView* alphaPlane, PixelView* colour, PixelView* alpha,
                                        Rect* update, const RunCount* runs, InversePalette* palette,
                                        std::int32_t blendLevel, std::int32_t drawFlag,
                                        std::int32_t clipArgument, SpriteRecord* record);
  // Slot 13: 1 when the effect changes the sprite's alpha.
  ErrorCode(TESSERA_CALL* GetChangesAlpha)(EffectInterface* self, std::int32_t* flag, std::int32_t unused);
  // Slot 14: 1 when another frame must be drawn.
  ErrorCode(TESSERA_CALL* NeedsFrame)(EffectInterface* self, std::int32_t* flag, std::int32_t clipArgument);
  // Slot 15: 1 when the picture no longer changes by itself.
  ErrorCode(TESSERA_CALL* IsAtRest)(EffectInterface* self, std::int32_t* flag, std::int32_t clipArgument);
  // Slot 16: applies a Lingo property list. The redraw flag is always set; the state-change
  // flag when an animation starts from rest or a static change ends one.
  ErrorCode(TESSERA_CALL* SetParams)(EffectInterface* self, const HostValue* properties,
                                     std::int32_t unused1, std::int32_t unused2,
                                     HostServices* services, std::int32_t* stateChange,
                                     std::int32_t* redraw);
  // Slot 17: a custom Lingo function. args[first] is the first argument after the sprite and
  // the effect symbol; the result goes to `result`. kErrNoSuchFunction for unknown names.
  ErrorCode(TESSERA_CALL* CallFunction)(EffectInterface* self, Symbol function,
                                        std::int32_t argCount, HostValue* args, std::int32_t first,
                                        HostValue* result, HostServices* services,
                                        std::int32_t* stateChange, std::int32_t* redraw);
  // Slots 18 and 19: freeze and continue the animation.
  ErrorCode(TESSERA_CALL* Stop)(EffectInterface* self, std::int32_t unused1, std::int32_t* redraw,
                                std::int32_t unused2);
  ErrorCode(TESSERA_CALL* Resume)(EffectInterface* self, std::int32_t unused1, std::int32_t* redraw,
                                  std::int32_t unused2);
  // Slot 20: every animation field back to its creation value.
  ErrorCode(TESSERA_CALL* Reset)(EffectInterface* self, std::int32_t unused, std::int32_t* redraw,
                                 std::int32_t* second);
};

struct EffectInterface {
  const EffectInterfaceOps* ops;
  void* owner;                 // the effect instance
  std::int32_t referenceCount; // starts at 1
};

constexpr int kEffectSlotCount = 21;
static_assert(sizeof(EffectInterfaceOps) == kEffectSlotCount * sizeof(void*), "21 slots");
#if defined(_WIN32) && defined(__i386__)
static_assert(sizeof(EffectInterface) == 12, "interface objects are 12 bytes");
#endif

}  // namespace tessera

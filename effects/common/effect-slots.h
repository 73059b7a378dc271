// The 21-slot EffectInterface table of an effect class, generated from the class.
//
// An effect class E is a plain struct (no constructors, no default member initialisers:
// the platform hands over raw memory) that begins with the InstanceHeader and has the
// shared fields `animMode`, `numFrames`, `done`, `symbol` and `params`. It provides
//   static constexpr EffectTraits kTraits;
//   static ErrorCode Init(E&);                     // creation values; the symbol is set
//   static void Cleanup(E&);                       // what destruction returns besides the table
//   static ErrorCode ApplyParams(E&, const HostValue* list, HostServices*, std::int32_t* stateChange);
//   static ErrorCode Draw(E&, const RenderRequest&);
//   static void ResetAnimation(E&);                // creation values of the animation fields
// and, when its traits say so,
//   static ErrorCode DrawPlanes(E&, const PlaneRequest&);
//   static void HitTest(E&, PixelView* alpha, std::int32_t v, std::int32_t h,
//                       std::int32_t* coverage, SpriteRecord*);
//   static ErrorCode CallFunction(E&, Symbol, std::int32_t count, HostValue* args,
//                                 std::int32_t first, HostValue* result, HostServices*,
//                                 std::int32_t* stateChange, std::int32_t* redraw);
// Everything the nine classes share is written once, here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compositing/kernel-tier.h"
#include "compositing/render-skeleton.h"
#include "effects/common/effect-traits.h"
#include "effects/common/host-strings.h"
#include "effects/common/plane-request.h"
#include "framework/interface-object.h"
#include "framework/param-table.h"
#include "framework/timeline.h"
#include "interface/effect-interface.h"

namespace tessera {

template <class E>
struct EffectSlots {
  // Create and Destroy receive a bare pointer and read the header through it, so the header has to
  // sit at offset 0.
  static_assert(offsetof(E, header) == 0, "every instance begins with the platform's part");

  static E& Self(EffectInterface* self) { return *static_cast<E*>(self->owner); }
  // Valid only for pointers that are the address of an InterfaceObject; the reference-counting
  // slots rely on this.
  static InterfaceObject* Object(EffectInterface* self) { return reinterpret_cast<InterfaceObject*>(self); }
  // Output flags may be null and are then skipped. The table, count, symbol and interface outputs
  // do not go through here and must be valid pointers.
  static void Write(std::int32_t* flag, std::int32_t value) {
    if (flag != nullptr) *flag = value;
  }

  // --- creation and destruction -------------------------------------------------------

  static ErrorCode TESSERA_CALL Create(void* instance) {
    // The header must already be filled in, because its callback is used before anything else is
    // set. The value interface is needed just long enough to turn the symbol name into a symbol.
    E& e = *static_cast<E*>(instance);
    HostCallback* callback = e.header.callback;
    void* found = nullptr;
    const ErrorCode asked = callback->ops->object.QueryInterface(callback, &kValueInterfaceId, &found);
    if (asked != kOk) return asked;
    auto* values = static_cast<ValueInterface*>(found);
    // Set before the conversion, whose result is not checked: if it writes nothing, the symbol
    // stays 0 and not whatever the raw memory held.
    e.symbol = 0;
    values->ops->StringToSymbol(values, E::kTraits.symbolName, &e.symbol);
    // Marks the table as not yet built. The memory arrives raw, and EnsureParamTable and
    // ReleaseParamTable are later given this field.
    e.params = nullptr;
    const ErrorCode initialised = E::Init(e);
    // Gives back the reference obtained from QueryInterface, whether or not Init succeeded; Init's
    // own result is what the caller gets.
    values->ops->object.Release(values);
    return initialised;
  }

  // Returns the parameter table to the header's allocator, then lets the class give back what it
  // holds. The instance memory itself is not freed here.
  static ErrorCode TESSERA_CALL Destroy(void* instance) {
    E& e = *static_cast<E*>(instance);
    ReleaseParamTable(e.params, e.header.allocator);
    E::Cleanup(e);
    return kOk;
  }

  // --- slots 0 to 2 -------------------------------------------------------------------

  static ErrorCode TESSERA_CALL QueryInterface(EffectInterface* self, const Guid* id, void** out) {
    // Both accepted ids lead to the same owner and the same table. Any other id stores null and
    // answers kErrNoInterface.
    if (SameGuid(*id, kEffectInterfaceId) || SameGuid(*id, kUnknownInterfaceId))
      return CreateInterfaceObject(self->owner, &kOps, out);
    *out = nullptr;
    return kErrNoInterface;
  }
  // The count belongs to the interface object, not to the effect instance behind it.
  static std::uint32_t TESSERA_CALL AddRef(EffectInterface* self) { return InterfaceAddRef(Object(self)); }
  static std::uint32_t TESSERA_CALL Release(EffectInterface* self) { return InterfaceRelease(Object(self)); }

  // --- descriptive queries ------------------------------------------------------------

  static ErrorCode TESSERA_CALL GetCapabilities(EffectInterface*, std::int32_t* a, std::int32_t* b,
                                                std::int32_t) {
    Write(a, 1);
    Write(b, 1);
    return kOk;
  }
  // Needs the instance, unlike the two name queries below, because the help text is found by id
  // through the header's callback.
  static ErrorCode TESSERA_CALL GetHelpText(EffectInterface* self, char** text, HostServices* services) {
    return CopyHelpTextToHost(Self(self).header.callback, E::kTraits.helpTextId, text, services);
  }
  static ErrorCode TESSERA_CALL GetDisplayName(EffectInterface*, char** text, HostServices* services) {
    return CopyStringToHost(E::kTraits.displayName, text, services);
  }
  static ErrorCode TESSERA_CALL GetSetName(EffectInterface*, char** text, HostServices* services) {
    return CopyStringToHost(kSetName, text, services);
  }
  // The table stays in the instance and is released by Destroy, so the caller borrows it and must
  // not use it after that. When building fails the count is 0, which keeps a caller from walking
  // any rows.
  static ErrorCode TESSERA_CALL GetParamTable(EffectInterface* self, ParamEntry** table,
                                              std::int32_t* count, HostServices* services) {
    E& e = Self(self);
    const ErrorCode built = EnsureParamTable(e.params, E::kTraits.params, E::kTraits.paramCount, services);
    *table = e.params;
    *count = built == kOk ? E::kTraits.paramCount : 0;
    return built;
  }
  static ErrorCode TESSERA_CALL GetSymbol(EffectInterface* self, Symbol* symbol, std::int32_t) {
    *symbol = Self(self).symbol;
    return kOk;
  }
  static ErrorCode TESSERA_CALL Reserved(EffectInterface*, std::int32_t, std::int32_t) { return kOk; }
  static ErrorCode TESSERA_CALL GetChangesAlpha(EffectInterface*, std::int32_t* flag, std::int32_t) {
    Write(flag, E::kTraits.changesAlpha);
    return kOk;
  }

  // --- drawing ------------------------------------------------------------------------

  static ErrorCode TESSERA_CALL Render(EffectInterface* self, PixelView* destination, PixelView* colour,
                                       Rect* update, PixelView* alpha, const RunCount* runs,
                                       InversePalette* palette, std::int32_t blendLevel,
                                       std::int32_t drawFlag, std::int32_t clipArgument,
                                       std::int32_t copyFlag, SpriteRecord* record) {
    const RenderRequest request{destination, colour,   update,       alpha,    runs,  palette,
                                blendLevel,  drawFlag, clipArgument, copyFlag, record};
    NoteKernelTier(KernelTierKind::kNone);
    return E::Draw(Self(self), request);
  }
  static ErrorCode TESSERA_CALL RenderPlanes(EffectInterface* self, PixelView* colourPlane,
                                             PixelView* alphaPlane, PixelView* colour, PixelView* alpha,
                                             Rect* update, const RunCount* runs, InversePalette* palette,
                                             std::int32_t blendLevel, std::int32_t drawFlag,
                                             std::int32_t clipArgument, SpriteRecord* record) {
    if constexpr (E::kTraits.hasPlanes) {
      const PlaneRequest request{colourPlane, alphaPlane, colour,   alpha,        update, runs,
                                 palette,     blendLevel, drawFlag, clipArgument, record};
      NoteKernelTier(KernelTierKind::kNone);
      return E::DrawPlanes(Self(self), request);
    } else {
      (void)self, (void)colourPlane, (void)alphaPlane, (void)colour, (void)alpha, (void)update;
      (void)runs, (void)palette, (void)blendLevel, (void)drawFlag, (void)clipArgument, (void)record;
      return kOk;
    }
  }
  static ErrorCode TESSERA_CALL HitTest(EffectInterface* self, PixelView* alpha, std::int32_t v,
                                        std::int32_t h, std::int32_t* coverage, SpriteRecord* record) {
    if constexpr (E::kTraits.hasHitTest) {
      E::HitTest(Self(self), alpha, v, h, coverage, record);
    } else {
      (void)self, (void)alpha, (void)v, (void)h, (void)coverage, (void)record;
    }
    return kOk;
  }

  // --- animation state ----------------------------------------------------------------

  // The static marker: a pending static change is reported once.
  static bool TakeStaticChange(E& e) {
    // The marker occupies numFrames in place of a real count. Taking it leaves 0, a count that HSB
    // and RGB raise to 1 before fitting a pass.
    if (e.numFrames != kStaticChangePending) return false;
    e.numFrames = 0;
    return true;
  }
  // This query changes state: with done at 1 and a static change pending, the first call under a
  // static rule writes 1 and the next writes 0. Calling it an extra time would lose the pending
  // change.
  static ErrorCode TESSERA_CALL NeedsFrame(EffectInterface* self, std::int32_t* flag, std::int32_t clip) {
    E& e = Self(self);
    bool needed = false;
    switch (E::kTraits.needsFrame) {
      case NeedsFrameRule::kRunningOrStatic: needed = e.done == 0; break;
      case NeedsFrameRule::kRunningClipOrStatic: needed = e.done == 0 || clip == kClipSnapshot; break;
      case NeedsFrameRule::kRunning: needed = e.done == 0; break;
      case NeedsFrameRule::kAlways: needed = true; break;
    }
    // Only these two rules consume the marker; under kRunning and kAlways the short-circuit below
    // leaves numFrames alone.
    const bool staticRule = E::kTraits.needsFrame == NeedsFrameRule::kRunningOrStatic ||
                            E::kTraits.needsFrame == NeedsFrameRule::kRunningClipOrStatic;
    // The marker is cleared whenever it is seen, even when the flag is already 1.
    if (staticRule && TakeStaticChange(e)) needed = true;
    Write(flag, needed ? 1 : 0);
    return kOk;
  }
  // Not the inverse of NeedsFrame: a static effect with done at 0 gets 1 from both under
  // kStaticOrDone and kRunningOrStatic. This one only reads the instance, so it can be asked
  // repeatedly.
  static ErrorCode TESSERA_CALL IsAtRest(EffectInterface* self, std::int32_t* flag, std::int32_t clip) {
    const E& e = Self(self);
    bool rest = false;
    switch (E::kTraits.atRest) {
      case AtRestRule::kStaticOrDone: rest = e.animMode == kModeStatic || e.done == 1; break;
      case AtRestRule::kStaticOrDoneUnlessClip:
        // The clip test covers both conditions, so a snapshot request finds even a static effect
        // not at rest.
        rest = (e.animMode == kModeStatic || e.done == 1) && clip != kClipSnapshot;
        break;
      case AtRestRule::kDoneUnlessClip: rest = e.done == 1 && clip != kClipSnapshot; break;
      case AtRestRule::kStatic: rest = e.animMode == kModeStatic; break;
      case AtRestRule::kNever: rest = false; break;
    }
    Write(flag, rest ? 1 : 0);
    return kOk;
  }
  // Writes 1 or nothing, never 0, so the caller has to initialise the flag to tell the cases
  // apart.
  static void WriteRedraw(RedrawRule rule, const E& e, std::int32_t* redraw) {
    if (rule == RedrawRule::kAlways || (rule == RedrawRule::kWhenAnimated && e.animMode != kModeStatic))
      Write(redraw, 1);
  }
  // Only `done` changes. The frame position and profiles stay as they were, so Resume has them to
  // continue from.
  static ErrorCode TESSERA_CALL Stop(EffectInterface* self, std::int32_t, std::int32_t* redraw, std::int32_t) {
    E& e = Self(self);
    e.done = 1;
    WriteRedraw(E::kTraits.stopRedraw, e, redraw);
    return kOk;
  }
  // Clears `done` in static mode too, after which NeedsFrame answers 1 again under the rules that
  // test it.
  static ErrorCode TESSERA_CALL Resume(EffectInterface* self, std::int32_t, std::int32_t* redraw, std::int32_t) {
    E& e = Self(self);
    e.done = 0;
    WriteRedraw(E::kTraits.resumeRedraw, e, redraw);
    return kOk;
  }
  // Asks for a redraw whatever the mode, unlike Stop and Resume, which follow their redraw rule.
  // The second flag is left untouched unless the traits ask for it.
  static ErrorCode TESSERA_CALL Reset(EffectInterface* self, std::int32_t, std::int32_t* redraw,
                                      std::int32_t* second) {
    E::ResetAnimation(Self(self));
    Write(redraw, 1);
    if (E::kTraits.resetWritesSecondFlag) Write(second, 1);
    return kOk;
  }

  // --- properties and functions -------------------------------------------------------

  static ErrorCode TESSERA_CALL SetParams(EffectInterface* self, const HostValue* properties, std::int32_t,
                                          std::int32_t, HostServices* services, std::int32_t* stateChange,
                                          std::int32_t* redraw) {
    E& e = Self(self);
    // Written before the steps that can fail, so a redraw is requested even when an error is
    // returned.
    Write(redraw, 1);
    // Has to come before ApplyParams, which looks up each property by the symbol in its table row.
    // If the table cannot be built, the class never sees the list and its settings stay as they
    // were.
    const ErrorCode built = EnsureParamTable(e.params, E::kTraits.params, E::kTraits.paramCount, services);
    if (built != kOk) return built;
    return E::ApplyParams(e, properties, services, stateChange);
  }
  static ErrorCode TESSERA_CALL CallFunction(EffectInterface* self, Symbol function, std::int32_t count,
                                             HostValue* args, std::int32_t first, HostValue* result,
                                             HostServices* services, std::int32_t* stateChange,
                                             std::int32_t* redraw) {
    // A class without functions answers with an error here, whereas missing planes or hit testing
    // answer kOk. `result` and both flags are then left unwritten.
    if constexpr (E::kTraits.hasFunctions) {
      return E::CallFunction(Self(self), function, count, args, first, result, services, stateChange, redraw);
    } else {
      (void)self, (void)function, (void)count, (void)args, (void)first, (void)result;
      (void)services, (void)stateChange, (void)redraw;
      return kErrNoSuchFunction;
    }
  }

  // Entries are matched to the platform's slots by position alone. Stop and Resume share one
  // signature, as do NeedsFrame and IsAtRest, so exchanging either pair would compile and misroute
  // calls. QueryInterface hands out the address of this table, which is static and so outlives the
  // interface objects using it.
  static constexpr EffectInterfaceOps kOps = {
      {&QueryInterface, &AddRef, &Release},
      &GetCapabilities, &GetHelpText, &HitTest,   &GetDisplayName, &GetSetName, &GetParamTable,
      &GetSymbol,       &Reserved,    &Render,    &RenderPlanes,   &GetChangesAlpha,
      &NeedsFrame,      &IsAtRest,    &SetParams, &CallFunction,   &Stop,       &Resume,
      &Reset,
  };
};

}  // namespace tessera

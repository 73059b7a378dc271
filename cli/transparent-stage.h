// --background none: the effect's result with its alpha, as if drawn on a transparent stage.
// The host draws on opaque stages only, so the result is taken from the calls that give it:
//   - an effect that changes alpha draws through RenderPlanes, whose colour and alpha
//     planes are its result;
//   - any other effect draws through Render with the copy flag (its colours unblended,
//     onto a black stage of the chosen size) and the frame takes the sprite's own alpha
//     where the sprite lands (centred on the stage), inside the update rectangle; every
//     other pixel is transparent.
#pragma once

#include <optional>

#include "host/host.h"
#include "host/preview.h"
#include "interface/rect.h"

namespace tessera::cli {

// Chooses the calls above for the effect.
void DrawOnTransparentStage(const host::EffectDescription& effect, host::PreviewSetup& setup);

// True when the frame's alpha comes from the sprite (the effect keeps alpha).
bool TakesSpriteAlpha(const host::EffectDescription& effect);

// Gives the frame the sprite's alpha where the sprite lands and within the update
// rectangle (none: the whole stage), 0 elsewhere.
void PlaceSpriteAlpha(host::RgbaPicture& frame, const host::RgbaPicture& sprite, const std::optional<Rect>& update);

}  // namespace tessera::cli

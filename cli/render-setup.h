// The preview that `tessera render` options describe, shared by the tool and the browser
// page so both read sprites, stages and palette files, and take every option, alike.
#pragma once

#include <cstdint>

#include "cli/render-options.h"
#include "host/host.h"
#include "host/preview.h"

namespace tessera::cli {

// Files read (a sprite or stage larger than `maxSide` on a side is refused), the sample
// sprite when none is given. Throws UsageError for a file that cannot be read.
host::PreviewSetup SetupFrom(const RenderOptions& options, std::int32_t maxSide = kMaxImageSide);

// The preview of `effect` that the options describe: SetupFrom, after refusing --planes for
// an effect that draws no planes, drawn as on a transparent stage for --background none.
host::PreviewSetup SetupFor(const RenderOptions& options, const host::EffectDescription& effect,
                            std::int32_t maxSide = kMaxImageSide);

}  // namespace tessera::cli

// The class table, in the order the platform sees it. Each effect's row names its class
// identifier, the instance size the platform allocates on Win32, and its registry keys in
// the order they are written.
#include "module/class-table.h"

#include "effects/colour/hsb.h"
#include "effects/colour/rgb.h"
#include "effects/geometric/magnify.h"
#include "effects/geometric/rotate.h"
#include "effects/geometric/swirl.h"
#include "effects/pattern/lineskip.h"
#include "effects/pattern/mosaic.h"
#include "effects/texture/seurat.h"
#include "effects/texture/snow.h"
#include "module/effect-row.h"
#include "module/registration-class.h"

namespace tessera {
namespace {

// InstanceSize returns this number only on 32-bit Windows, where the build fails if
// RegistrationInstance outgrows it. Other builds report sizeof instead.
constexpr std::uint32_t kRegistrationSize = 28;

// Key order is write order. RegisterEffects goes through a row from its first key and gives up at
// the first refusal other than the Shockwave flag, so a key placed later may never be written.
constexpr RegistryKey kRgbRegistry[] = {
    StringKey(kSymbolKey, "rgb"),      StringKey(kDisplayNameKey, "RGB"), StringKey(kMovieKey, kSetName),
    IntegerKey(kArchitectureKey, 1),   IntegerKey(kMyVersionKey, 1),      BooleanKey(kShockwaveKey, 1),
};
constexpr RegistryKey kMagnifyRegistry[] = {
    StringKey(kSymbolKey, "magnify"), StringKey(kDisplayNameKey, "Magnify"), StringKey(kMovieKey, kSetName),
    IntegerKey(kArchitectureKey, 1),  IntegerKey(kMyVersionKey, 1),          BooleanKey(kShockwaveKey, 1),
};
// Ten keys. The zeros of wM and hM are still written as entries, because PutKey passes the address
// of the integer and does not test its value.
constexpr RegistryKey kRotateRegistry[] = {
    StringKey(kSymbolKey, "rotate"), StringKey(kDisplayNameKey, "Rotate"), StringKey(kMovieKey, kSetName),
    IntegerKey(kArchitectureKey, 1), IntegerKey(kMyVersionKey, 1),         BooleanKey(kShockwaveKey, 1),
    IntegerKey(kChangesAlphaKey, 1), IntegerKey("wM", 0),                  IntegerKey("hM", 0),
    IntegerKey("hyM", 1),
};
constexpr RegistryKey kMosaicRegistry[] = {
    StringKey(kSymbolKey, "mosaic"),  StringKey(kDisplayNameKey, "Mosaic"), StringKey(kMovieKey, kSetName),
    IntegerKey(kArchitectureKey, 1),  IntegerKey(kMyVersionKey, 1),         BooleanKey(kShockwaveKey, 1),
};
// EffectRow takes the key count from the array bound, so rows may differ in length: five keys
// here, six for RGB, ten for Rotate. No count needs changing when a key is added.
constexpr RegistryKey kSwirlRegistry[] = {
    StringKey(kSymbolKey, "swirl"), StringKey(kDisplayNameKey, "Swirl"), StringKey(kMovieKey, kSetName),
    BooleanKey(kShockwaveKey, 1),   IntegerKey(kChangesAlphaKey, 1),
};
// The registry spells Line Skip's names apart from the instance's "lineskip" and "LineSkip".
constexpr RegistryKey kLineSkipRegistry[] = {
    StringKey(kSymbolKey, "lineSkip"), StringKey(kDisplayNameKey, "Line Skip"), StringKey(kMovieKey, kSetName),
    BooleanKey(kShockwaveKey, 1),      IntegerKey(kChangesAlphaKey, 1),
};
constexpr RegistryKey kSnowRegistry[] = {
    StringKey(kSymbolKey, "snow"), StringKey(kDisplayNameKey, "Snow"), StringKey(kMovieKey, kSetName),
    BooleanKey(kShockwaveKey, 1),
};
constexpr RegistryKey kHsbRegistry[] = {
    StringKey(kSymbolKey, "hsb"), StringKey(kDisplayNameKey, "HSB"), StringKey(kMovieKey, kSetName),
    BooleanKey(kShockwaveKey, 1),
};
constexpr RegistryKey kSeuratRegistry[] = {
    StringKey(kSymbolKey, "seurat"), StringKey(kDisplayNameKey, "Seurat"), StringKey(kMovieKey, kSetName),
    BooleanKey(kShockwaveKey, 1),    IntegerKey(kChangesAlphaKey, 1),
};

}  // namespace

// Each walk yields the rows in this order. The registration row alone has no registry keys, and
// RegisterEffects passes over it by that null pointer. The number given to EffectRow is the size
// reported on 32-bit Windows; adding fields to an effect beyond it stops that build.
const ClassRow kClassTable[] = {
    {&kRegistrationClassId, InstanceSize<RegistrationInstance, kRegistrationSize>(), &CreateRegistration,
     &DestroyRegistration, &kRegistrationInterfaceId, &CreateRegistrationInterface, nullptr, 0},
    EffectRow<RGBEffect, 128>(kRGBEffectClassId, kRgbRegistry),
    EffectRow<MagnifyEffect, 128>(kMagnifyEffectClassId, kMagnifyRegistry),
    EffectRow<RotateEffect, 2216>(kRotateEffectClassId, kRotateRegistry),
    EffectRow<MosaicEffect, 104>(kMosaicEffectClassId, kMosaicRegistry),
    EffectRow<SwirlEffect, 2164>(kSwirlEffectClassId, kSwirlRegistry),
    EffectRow<LineSkipEffect, 92>(kLineSkipEffectClassId, kLineSkipRegistry),
    EffectRow<SnowEffect, 2156>(kSnowEffectClassId, kSnowRegistry),
    EffectRow<HSBEffect, 144>(kHSBEffectClassId, kHsbRegistry),
    EffectRow<SeuratEffect, 2148>(kSeuratEffectClassId, kSeuratRegistry),
};
// Computed here because the header declares kClassTable without a bound, so sizeof cannot be
// applied to it elsewhere. One registration row and nine effects give 10.
const int kClassCount = static_cast<int>(sizeof(kClassTable) / sizeof(kClassTable[0]));

}  // namespace tessera

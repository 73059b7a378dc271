#include "effects/colour/hsb.h"

#include "compositing/kernel-dispatch.h"
#include "effects/colour/hsb-colour-model.h"
#include "effects/colour/hsb-rule.h"
#include "framework/pass.h"

namespace tessera {
namespace {

constexpr int kHue = 0;
constexpr int kSat = 1;
constexpr int kBright = 2;
constexpr int kShiftRows[kHsbChannels] = {kHsbHueShift, kHsbSatShift, kHsbBrightShift};
constexpr int kStartRows[kHsbChannels] = {kHsbStartHue, kHsbStartSat, kHsbStartBright};
constexpr int kEndRows[kHsbChannels] = {kHsbEndHue, kHsbEndSat, kHsbEndBright};
constexpr int kForceRows[kHsbChannels] = {kHsbForceHue, kHsbForceSat, kHsbForceBright};

// What one property list gives; absent values are kNoValue.
struct HsbProps {
  std::int32_t mode;
  std::int32_t numFrames;
  std::int32_t shift[kHsbChannels];  // the end values of a pass
  std::int32_t start[kHsbChannels];
  std::int32_t easeIn;
  std::int32_t easeOut;
  std::int32_t force[kHsbChannels];
};

HsbProps ReadProps(const HSBEffect& e, const HostValue* list, HostServices* services) {
  const auto read = [&](int row) { return PropInteger(list, e.params[row].symbol, services); };
  HsbProps p{};
  p.mode = PropAnimMode(list, e.params[kHsbAnimMode].symbol, services);
  p.numFrames = read(kHsbNumFrames);
  for (int i = 0; i < kHsbChannels; ++i) p.shift[i] = read(kShiftRows[i]);
  for (int i = 0; i < kHsbChannels; ++i) p.start[i] = read(kStartRows[i]);
  p.easeIn = read(kHsbEaseIn);
  p.easeOut = read(kHsbEaseOut);
  // The shift name takes precedence over its "end" twin.
  for (int i = 0; i < kHsbChannels; ++i)
    if (!Present(p.shift[i])) p.shift[i] = read(kEndRows[i]);
  for (int i = 0; i < kHsbChannels; ++i) p.force[i] = read(kForceRows[i]);
  return p;
}

// A frame count made positive; -2^31 has no positive twin and becomes 2^31 - 1.
std::int32_t PositiveFrames(std::int32_t n) {
  if (n >= 0) return n;
  return n == INT32_MIN ? INT32_MAX : -n;
}

// The creation values of everything Reset restores.
void RestoreCreationValues(HSBEffect& e) {
  StandStillTimeline(e);
  for (int i = 0; i < kHsbChannels; ++i) {
    e.profile[i].speed = 0.0f;
    e.base[i] = 0;
    e.force[i] = kNoValue;
  }
}

void SetStaticShifts(HSBEffect& e, const HsbProps& p, std::int32_t* stateChange) {
  BeginStaticChange(e, stateChange);
  for (int i = 0; i < kHsbChannels; ++i) {
    if (Present(p.shift[i])) {
      e.base[i] = p.shift[i];
      e.force[i] = kNoValue;
    }
  }
  // A forced value wins over a shift given in the same list.
  for (int i = 0; i < kHsbChannels; ++i) {
    if (Present(p.force[i])) {
      e.base[i] = p.force[i];
      e.force[i] = p.force[i];
    }
  }
}

void StartShiftPass(HSBEffect& e, const HsbProps& p, std::int32_t* stateChange) {
  std::int32_t end[kHsbChannels];
  DefaultPassEnds(e, end, stateChange);
  if (Present(p.numFrames)) e.numFrames = p.numFrames;
  for (int i = 0; i < kHsbChannels; ++i) {
    if (Present(p.start[i])) {
      e.base[i] = p.start[i];
      e.force[i] = kNoValue;
    }
  }
  for (int i = 0; i < kHsbChannels; ++i)
    if (Present(p.shift[i])) end[i] = p.shift[i];
  if (Present(p.easeIn)) e.ease.easeIn = p.easeIn;
  if (Present(p.easeOut)) e.ease.easeOut = p.easeOut;
  // A forced channel animates from F to F plus its end value. A channel shifted until now
  // keeps its end relative to F; one already forced ends on F unless an end is given.
  for (int i = 0; i < kHsbChannels; ++i) {
    const std::int32_t forced = p.force[i];
    if (!Present(forced)) continue;
    e.base[i] = forced;
    end[i] = Present(e.force[i]) ? forced : Add32(end[i], forced);
    e.force[i] = forced;
    if (Present(p.shift[i])) end[i] = Add32(forced, p.shift[i]);
  }
  if (e.numFrames == 0) e.numFrames = 1;
  std::int32_t hueDistance = 0;
  if (p.mode == kModeInfinite) {
    // One whole turn per pass, backwards when numFrames is negative, whatever the hue end.
    hueDistance = e.numFrames < 0 ? -hsb_model::kTurn : hsb_model::kTurn;
    e.numFrames = PositiveFrames(e.numFrames);
  } else {
    e.numFrames = PositiveFrames(e.numFrames);
    hueDistance = Sub32(end[kHue], e.base[kHue]);
  }
  FitEaseProfile(e.numFrames, hueDistance, e.ease, e.profile[kHue]);
  FitEaseProfile(e.numFrames, Sub32(end[kSat], e.base[kSat]), e.ease, e.profile[kSat]);
  FitEaseProfile(e.numFrames, Sub32(end[kBright], e.base[kBright]), e.ease, e.profile[kBright]);
  RunPass(e, p.mode);
}

// Colour views of depth 24 or 32 are read as three bytes a pixel; with fewer bytes per
// pixel that read would run past the pixel (and the row), so such a frame draws nothing.
bool ReadsPastPixel(const PixelView& colour) {
  constexpr std::int32_t kByteDepth = 24;
  return colour.depth >= kByteDepth && colour.bytesPerPixel < kWideBytesPerPixel;
}

}  // namespace

ErrorCode HSBEffect::Init(HSBEffect& e) {
  for (int i = 0; i < kHsbChannels; ++i) {
    e.profile[i] = EaseProfile{};
    e.current[i] = 0;
  }
  RestoreCreationValues(e);
  return kOk;
}

void HSBEffect::ResetAnimation(HSBEffect& e) { RestoreCreationValues(e); }

ErrorCode HSBEffect::ApplyParams(HSBEffect& e, const HostValue* list, HostServices* services,
                                 std::int32_t* stateChange) {
  HsbProps p = ReadProps(e, list, services);
  if (!Present(p.mode)) p.mode = e.animMode;
  if (p.mode == kModeStatic) {
    SetStaticShifts(e, p, stateChange);
  } else if (p.mode == kModeRange || p.mode == kModeInfinite || p.mode == kModePendulum) {
    StartShiftPass(e, p, stateChange);
  }
  return kOk;
}

ErrorCode HSBEffect::Draw(HSBEffect& e, const RenderRequest& request) {
  RenderParts parts(request, PlaceRender(request));
  StepEasedValues(e);
  const HsbFrame values = HsbFrameOf(e.current[kHue], e.current[kSat], e.current[kBright], Present(e.force[kHue]),
                                     Present(e.force[kSat]), Present(e.force[kBright]));
  e.current[kHue] = values.hue;
  e.current[kSat] = values.sat;
  e.current[kBright] = values.bright;
  if (parts.Empty()) return kOk;
  const KernelArgs args = parts.Args();
  if (ReadsPastPixel(*args.colour)) return kOk;
  const auto choice =
      RecolourKernels<HsbRule, HsbFrame>::Select(parts.family(), *args.colour, *args.destination, args.palette);
  if (choice.kernel != nullptr) choice.kernel(args, values);
  return kOk;
}

}  // namespace tessera

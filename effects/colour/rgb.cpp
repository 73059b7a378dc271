#include "effects/colour/rgb.h"

#include "compositing/kernel-dispatch.h"
#include "effects/colour/rgb-shift-rule.h"
#include "framework/pass.h"

namespace tessera {
namespace {

constexpr int kShiftRows[kRgbChannels] = {kRgbRedShift, kRgbGreenShift, kRgbBlueShift};
constexpr int kStartRows[kRgbChannels] = {kRgbStartRed, kRgbStartGreen, kRgbStartBlue};
constexpr int kEndRows[kRgbChannels] = {kRgbEndRed, kRgbEndGreen, kRgbEndBlue};

void StandStill(RGBEffect& e) {
  StandStillTimeline(e);
  for (int i = 0; i < kRgbChannels; ++i) e.base[i] = 0;
}

}  // namespace

ErrorCode RGBEffect::Init(RGBEffect& e) {
  StandStill(e);
  for (int i = 0; i < kRgbChannels; ++i) {
    e.profile[i] = EaseProfile{};
    e.current[i] = 0;
  }
  return kOk;
}

// Clears only the speed of each profile, unlike Init, which must fill whole profiles because the
// instance starts as raw memory.
void RGBEffect::ResetAnimation(RGBEffect& e) {
  StandStill(e);
  for (EaseProfile& p : e.profile) p.speed = 0.0f;
}

ErrorCode RGBEffect::ApplyParams(RGBEffect& e, const HostValue* list, HostServices* services,
                                 std::int32_t* stateChange) {
  const auto symbol = [&e](int row) { return e.params[row].symbol; };
  std::int32_t mode = PropAnimMode(list, symbol(kRgbAnimMode), services);
  const std::int32_t numFrames = PropInteger(list, symbol(kRgbNumFrames), services);
  std::int32_t shift[kRgbChannels];
  std::int32_t start[kRgbChannels];
  for (int i = 0; i < kRgbChannels; ++i) shift[i] = PropInteger(list, symbol(kShiftRows[i]), services);
  for (int i = 0; i < kRgbChannels; ++i) start[i] = PropInteger(list, symbol(kStartRows[i]), services);
  const std::int32_t easeIn = PropInteger(list, symbol(kRgbEaseIn), services);
  const std::int32_t easeOut = PropInteger(list, symbol(kRgbEaseOut), services);
  // The end names stand in for absent shifts, read in the order red, blue, green.
  constexpr int kEndReadOrder[kRgbChannels] = {0, 2, 1};
  // An end name is looked up only when the shift name is absent: redShift 10 beside endRed 50
  // gives 10.
  for (int i : kEndReadOrder)
    if (!Present(shift[i])) shift[i] = PropInteger(list, symbol(kEndRows[i]), services);
  // A list without animMode keeps the current mode, so redShift alone moves a static shift or
  // starts a new pass, depending on the effect. A mode outside the four tested below changes
  // nothing and still answers kOk.
  if (!Present(mode)) mode = e.animMode;

  if (mode == kModeStatic) {
    BeginStaticChange(e, stateChange);
    for (int i = 0; i < kRgbChannels; ++i)
      if (Present(shift[i])) e.base[i] = shift[i];
  } else if (mode == kModeRange || mode == kModeInfinite || mode == kModePendulum) {
    std::int32_t target[kRgbChannels];
    DefaultPassEnds(e, target, stateChange);
    if (Present(numFrames)) e.numFrames = numFrames;
    for (int i = 0; i < kRgbChannels; ++i) {
      if (Present(start[i])) e.base[i] = start[i];
      if (Present(shift[i])) target[i] = shift[i];
    }
    if (Present(easeIn)) e.ease.easeIn = easeIn;
    if (Present(easeOut)) e.ease.easeOut = easeOut;
    if (e.numFrames == 0) e.numFrames = 1;
    // Runs after the start values and the frame count are settled, since both feed the fit. Start
    // 10 with shift 50 fits a distance of 40.
    for (int i = 0; i < kRgbChannels; ++i)
      FitEaseProfile(e.numFrames, Sub32(target[i], e.base[i]), e.ease, e.profile[i]);
    RunPass(e, mode);
  }
  return kOk;
}

ErrorCode RGBEffect::Draw(RGBEffect& e, const RenderRequest& request) {
  RenderParts parts(request, PlaceRender(request));
  StepEasedValues(e);
  const RgbShifts shifts{e.current[0], e.current[1], e.current[2]};
  if (parts.Empty()) return kOk;
  const KernelArgs args = parts.Args();
  const auto choice = RecolourKernels<RgbShiftRule, RgbShifts>::Select(parts.family(), *args.colour,
                                                                       *args.destination, args.palette);
  if (choice.kernel != nullptr) choice.kernel(args, shifts);
  return kOk;
}

}  // namespace tessera

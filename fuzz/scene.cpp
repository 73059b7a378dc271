#include "fuzz/scene.h"

#include <string>

#include "fuzz/fuzz-session.h"
#include "host/run-list.h"

namespace tessera::fuzz {
namespace {

constexpr std::int32_t kMaxSprite = 40;
constexpr std::int32_t kMaxStage = 56;
// Now and then a view wider than two spans of lanes, so that a row's later spans are drawn.
constexpr std::int32_t kMaxWide = 2 * kSpanPixels + 9;
constexpr std::int32_t kMaxOrigin = 30;
// Lies outside 0 to 255, so a coverage left unwritten can be told from a written one.
constexpr std::int32_t kCoverageSentinel = -77777;

// The instruction sets a scene's calls may use, best first; the processor may lack some.
constexpr LaneIsa kSceneIsas[] = {LaneIsa::kAvx2, LaneIsa::kSse2, LaneIsa::kScalar};

template <std::size_t N>
host::ImageFormat PickFormat(Input& in, const host::ImageFormat (&formats)[N], Decision d = Decision::kFree) {
  host::ImageFormat f = formats[in.Pick(static_cast<int>(N), d)];
  f.extraRowBytes = in.Usually(70) ? 0 : in.Pick(8);
  return f;
}

std::int32_t Size(Input& in, std::int32_t most, Decision d = Decision::kFree) {
  switch (in.Pick(kSizeKinds, d)) {
    case kSizeEmptyOrOne: return in.Pick(2);
    case kSizeTiny: return in.Int(2, 4);
    case kSizeWide: return in.Int(1, kMaxWide, d);
    default: return in.Int(1, most, d);
  }
}
std::int32_t Origin(Input& in) { return in.Usually(50) ? 0 : in.Int(-kMaxOrigin, kMaxOrigin); }

// The stage's row padding: the last choice pads by a page more, so that stage rows of a page
// or more (whose next row the resampling kernels ask for ahead) are drawn too; the pad keeps
// its remainder, and the input reads as it did.
constexpr int kStagePadChoices = 4;
constexpr std::int32_t kPageBytes = 4096;
std::int32_t StagePad(Input& in) {
  const std::int32_t pad = in.Pick(kStagePadChoices);
  return pad == kStagePadChoices - 1 ? pad + kPageBytes : pad;
}

std::unique_ptr<host::Image> MakeImage(Input& in, std::int32_t w, std::int32_t h, host::ImageFormat f) {
  return std::make_unique<host::Image>(w, h, f, Origin(in), Origin(in));
}
std::unique_ptr<Window> MakeWindow(Input& in, std::int32_t w, std::int32_t h, host::ImageFormat f) {
  return std::make_unique<Window>(w, h, f, Origin(in), Origin(in));
}

void FillRandom(host::Image& image, Bulk& bulk) {
  const std::int32_t bpp = image.Format().bytesPerPixel;
  for (std::int32_t y = 0; y < image.Height(); ++y)
    for (std::int32_t x = 0; x < image.Width(); ++x)
      for (std::int32_t i = 0; i < bpp; ++i) image.At(x, y)[i] = bulk.Byte();
}

// Alpha with runs of each class: transparent, translucent and opaque in a chosen mix.
void FillAlpha(host::Image& alpha, Input& in, Bulk& bulk) {
  const int clear = in.Pick(100, Decision::kAlphaMix), solid = in.Pick(100, Decision::kAlphaMix);
  const int runLength = 1 + in.Pick(8, Decision::kAlphaMix);
  std::uint8_t value = 0;
  for (std::int32_t y = 0; y < alpha.Height(); ++y)
    for (std::int32_t x = 0; x < alpha.Width(); ++x) {
      if (x % runLength == 0) {
        const int roll = static_cast<int>(bulk.Next() % 100);
        value = roll < clear ? 0 : roll < clear + solid ? 255 : static_cast<std::uint8_t>(1 + bulk.Next() % 254);
      }
      alpha.At(x, y)[0] = value;
    }
}

template <class View>
void MaybeDropMemory(Input& in, View& image) {
  if (in.Chance(3)) image.DropMemory();
}

std::string Text(const Rect& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
         std::to_string(r.bottom) + ")";
}

template <class View>
std::string Text(const View& image) {
  const host::ImageFormat& f = image.Format();
  return std::to_string(image.Width()) + "x" + std::to_string(image.Height()) + " at " + Text(image.View().bounds) +
         " depth " + std::to_string(f.depth) + " bytes " + std::to_string(f.bytesPerPixel) + " pad " +
         std::to_string(f.extraRowBytes) + (image.View().base == nullptr ? " no memory" : "");
}

template <class View>
std::string Where(const char* call, const View& image) {
  return std::string(call) + ": " + Text(image);
}

}  // namespace

Scene::Scene(Input& in, InversePalette* palette)
    : palette_(palette), bulk_(in.Bits64()), isa_(kSceneIsas[in.Pick(static_cast<int>(std::size(kSceneIsas)), Decision::kLaneIsa)]) {
  const std::int32_t w = Size(in, kMaxSprite, Decision::kSpriteSize), h = Size(in, kMaxSprite, Decision::kSpriteSize);
  alpha_ = MakeImage(in, w, h, PickFormat(in, kAlphaFormats, Decision::kAlphaFormat));
  const bool sameSize = in.Usually(75);
  const host::ImageFormat colourFormat = PickFormat(in, kFormats, Decision::kColourFormat);
  colour_ = MakeImage(in, sameSize ? w : Size(in, kMaxSprite), sameSize ? h : Size(in, kMaxSprite), colourFormat);
  host::ImageFormat stageFormat =
      in.Usually(60, Decision::kStageFormat) ? colourFormat : PickFormat(in, kFormats, Decision::kStageFormat);
  stageFormat.extraRowBytes = StagePad(in);
  const std::int32_t sw = Size(in, kMaxStage, Decision::kStageSize), sh = Size(in, kMaxStage, Decision::kStageSize);
  stage_ = MakeWindow(in, sw, sh, stageFormat);
  const bool planeIsStage = in.Usually(70);
  const std::int32_t pw = planeIsStage ? sw : Size(in, kMaxStage), ph = planeIsStage ? sh : Size(in, kMaxStage);
  colourPlane_ = MakeWindow(in, pw, ph, PickFormat(in, kPlaneFormats, Decision::kPlaneFormat));
  const bool alphaLikePlane = in.Usually(80);
  alphaPlane_ = MakeWindow(in, alphaLikePlane ? pw : Size(in, kMaxStage), alphaLikePlane ? ph : Size(in, kMaxStage),
                          host::ImageFormat{8, 1, in.Pick(4)});

  // Now and then the colour view lies in the stage's or the colour plane's own memory, as a
  // host may hand a sprite that is drawn onto itself.
  const int meet = in.Pick(kMeetChoices, Decision::kMeet);
  if (meet == kColourOnStage || meet == kColourOnPlane) {
    // The colour format stays its own: the view reads the other's bytes as its pixels, as
    // many of them as the other's rows hold.
    const Window& on = meet == kColourOnStage ? *stage_ : *colourPlane_;
    const Rect& b = on.View().bounds;
    const std::int32_t fits = b.width * on.Format().bytesPerPixel / colourFormat.bytesPerPixel;
    sharedColour_.reset(new SharedView(on.View(), Rect(b.left, b.top, b.left + std::min(w, b.width),
                                                      b.top + std::min(h, b.height))));
    PixelView& v = *sharedColour_;
    v.bounds = Rect(b.left, b.top, b.left + std::min(w, fits), v.bounds.bottom);
    v.bytesPerPixel = colourFormat.bytesPerPixel;
    v.depth = colourFormat.depth;
    v.rowPad = v.rowBytes - v.bounds.width * v.bytesPerPixel;
    v.backStep = v.negRowBytes - v.bounds.width * v.bytesPerPixel;
  }
  FillAlpha(*alpha_, in, bulk_);
  FillRandom(*colour_, bulk_);
  stage_->Fill(bulk_);
  for (host::Image* image : {alpha_.get(), colour_.get()}) MaybeDropMemory(in, *image);
  for (Window* window : {stage_.get(), colourPlane_.get(), alphaPlane_.get()}) MaybeDropMemory(in, *window);
  for (int i = 0; i < SpriteRecord::kRectSlots; ++i) record_.rects[i] = nullptr;
}

std::string Scene::Describe() const {
  const std::string colour = sharedColour_ != nullptr ? "in the memory of another view at " + Text(sharedColour_->bounds)
                                                     : Text(*colour_);
  return "stage " + Text(*stage_) + "; colour " + colour + "; alpha " + Text(*alpha_) + "; colour plane " +
         Text(*colourPlane_) + "; alpha plane " + Text(*alphaPlane_) + "; update " + Text(asked_) + "; runs " +
         (useRuns_ ? std::to_string(runs_.size()) + " counts" : std::string("none")) + "; blend " +
         std::to_string(blendLevel_) + " draw " + std::to_string(drawFlag_) + " clip " + std::to_string(clip_) +
         " copy " + std::to_string(copyFlag_) + " lanes " + std::to_string(static_cast<int>(isa_)) + " thresholds " + std::to_string(record_.opaqueThreshold) + "/" +
         std::to_string(record_.transparentThreshold);
}

// Half the time the stage keeps what the last frame left, so the next render draws over it.
void Scene::NewFrame(Input& in) {
  if (in.Chance(50)) stage_->Fill(bulk_);
}

Rect Scene::ChooseUpdate(Input& in, const Rect& t) {
  constexpr std::int32_t kMargin = 8;
  switch (in.Pick(20, Decision::kUpdate)) {
    case 0:
    case 1: {  // wholly outside
      const std::int32_t dx = t.width + in.Int(0, kMargin), dy = in.Int(-kMargin, kMargin);
      return Rect(t.left + dx, t.top + dy, t.right + dx, t.bottom + dy);
    }
    case 2: return Rect(t.right, t.bottom, t.left - in.Pick(3), t.top - in.Pick(3));  // inverted
    case 3: return Rect(in.AnyInt(), in.AnyInt(), in.AnyInt(), in.AnyInt());
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10: {  // a part, maybe reaching past the edges
      const std::int32_t l = t.left + in.Int(-kMargin, t.width + kMargin);
      const std::int32_t top = t.top + in.Int(-kMargin, t.height + kMargin);
      return Rect(l, top, l + in.Int(0, t.width + kMargin), top + in.Int(0, t.height + kMargin));
    }
    default: return Rect(t.left, t.top, t.right, t.bottom);
  }
}

void Scene::ChooseRuns(Input& in) {
  useRuns_ = !in.Chance(15, Decision::kRunList);
  runs_ = host::BuildRunList(*alpha_);
  const int mode = in.Pick(10, Decision::kRunList);
  if (mode == 0) {
    // Rows of random segments: counts that fall short of the width, overshoot it, or are
    // empty; each row still ends with its terminating segment.
    runs_.clear();
    for (std::int32_t y = 0; y < alpha_->Height(); ++y) {
      for (int n = in.Pick(4); n > 0; --n) {
        RunCount c[3];
        for (RunCount& v : c)
          v = static_cast<RunCount>(in.Chance(20) ? in.Int(0, 65535) : in.Int(0, alpha_->Width() + 2));
        if (c[0] == 0 && c[1] == 0 && c[2] == 0) c[2] = 1;
        runs_.insert(runs_.end(), c, c + 3);
      }
      runs_.insert(runs_.end(), {0, 0, 0});
    }
  } else if (mode == 1 && !runs_.empty()) {
    // The alpha's own list with some counts changed, row ends kept where they were.
    for (int n = 1 + in.Pick(4); n > 0; --n) {
      const std::size_t segment = static_cast<std::size_t>(in.Pick(static_cast<int>(runs_.size() / 3)));
      RunCount* c = &runs_[segment * 3];
      if (c[0] == 0 && c[1] == 0 && c[2] == 0) continue;
      c[in.Pick(3)] = static_cast<RunCount>(in.Chance(20) ? in.Int(0, 65535) : in.Int(0, alpha_->Width() + 2));
      if (c[0] == 0 && c[1] == 0 && c[2] == 0) c[2] = 1;
    }
  }
  runs_.shrink_to_fit();  // so that a read past the list's end meets the sanitizer
}

void Scene::ChooseRequest(Input& in) {
  blendLevel_ = in.Usually(60, Decision::kBlend)   ? 255
                : in.Usually(80, Decision::kBlend) ? in.Int(0, 255, Decision::kBlend)
                                                   : in.AnyInt(Decision::kBlend);
  drawFlag_ = in.Usually(85) ? 1 : in.Usually(70) ? 0 : in.AnyInt();
  clip_ = in.Usually(60) ? 0 : in.Usually(60) ? 2 : in.Chance(50) ? 1 : in.AnyInt();
  copyFlag_ = in.Usually(80, Decision::kCopy) ? 0 : in.Usually(80, Decision::kCopy) ? 1 : in.AnyInt();
  record_.opaqueThreshold = in.Usually(80) ? 255 : in.Usually(70) ? in.Int(-2, 257) : in.AnyInt();
  record_.transparentThreshold = in.Usually(80) ? 0 : in.Usually(70) ? in.Int(-2, 257) : in.AnyInt();
  for (int i = 0; i < SpriteRecord::kRectSlots; ++i) {
    std::int32_t* slot = &slots_[static_cast<std::size_t>(i) * kSlotStride];
    for (int g = 0; g < kSlotStride; ++g) slot[g] = kGuardWord;
    // Slot 7 is where HitTest centres the sprite: a rectangle near the stage.
    const Rect& s = stage_->View().bounds;
    slot[kSlotGuard + 0] = s.left + in.Int(-4, 4);
    slot[kSlotGuard + 1] = s.top + in.Int(-4, 4);
    slot[kSlotGuard + 2] = s.right + in.Int(-4, 4);
    slot[kSlotGuard + 3] = s.bottom + in.Int(-4, 4);
    record_.rects[i] = in.Usually(97) ? slot + kSlotGuard : nullptr;
  }
  ChooseRuns(in);
}

// Compares the slots with their copy from before the call. a and b are the slots the call may
// write, counted from 1 while the array counts from 0; 0 stands for none, and one slot is allowed
// by passing it twice.
void Scene::CheckRecord(const std::array<std::int32_t, kSlotStride * SpriteRecord::kRectSlots>& before, int a,
                        int b) {
  for (int i = 0; i < SpriteRecord::kRectSlots; ++i) {
    const bool writable = i + 1 == a || i + 1 == b;
    for (int w = 0; w < kSlotStride; ++w) {
      const std::size_t at = static_cast<std::size_t>(i) * kSlotStride + w;
      // Guard words are compared in writable slots too, so a write that runs over the end of an
      // allowed rectangle is still caught.
      const bool guard = w < kSlotGuard || w >= kSlotGuard + kSlotWords;
      if (guard || !writable)
        FUZZ_CHECK(slots_[at] == before[at], "record slot " + std::to_string(i + 1) + " word " + std::to_string(w));
    }
  }
}

// After a render the module names the tier it drew with: "none", "plain" or a vector tier
// with its instruction set.
void Scene::CheckKernelTier() const {
  const Session& s = Session::Get();
  if (!s.ReportsKernelTier()) return;
  const char* tier = s.KernelTier();
  FUZZ_CHECK(tier != nullptr && *tier != '\0', "no kernel tier after a render");
  const std::string name = tier;
  if (name == "none" || name == "plain") return;
  const bool avx2 = name.size() > 4 && name.compare(name.size() - 4, 4, "avx2") == 0;
  const bool sse2 = name.size() > 4 && name.compare(name.size() - 4, 4, "sse2") == 0;
  FUZZ_CHECK(avx2 || sse2 || name.find("scalar") != std::string::npos, "kernel tier " + name);
}

PixelView& Scene::Colour() { return sharedColour_ != nullptr ? *sharedColour_ : colour_->View(); }

void Scene::CheckSources(const std::vector<std::uint8_t>& colour, const std::vector<std::uint8_t>& alpha) {
  // A colour view in a destination's memory is checked as the destination.
  if (sharedColour_ == nullptr)
    FUZZ_CHECK(colour_->Untouched() && colour_->Pixels() == colour, Where("the colour view was written", *colour_));
  FUZZ_CHECK(alpha_->Untouched() && alpha_->Pixels() == alpha, Where("the alpha view was written", *alpha_));
}

void Scene::Render(Input& in, host::EffectInstance& effect, const host::CountingAllocator& allocator) {
  ChooseRequest(in);
  update_ = ChooseUpdate(in, stage_->View().bounds);
  asked_ = update_;
  const Rect& asked = asked_;
  const auto stage = stage_->Pixels(), colour = colour_->Pixels(), alpha = alpha_->Pixels();
  const auto slots = slots_;
  const std::int32_t opaque = record_.opaqueThreshold, transparent = record_.transparentThreshold;
  const std::int64_t failures = allocator.FailedAllocations();
  Session::Get().LowerLaneIsa(isa_);
  const ErrorCode e = effect.Ops().Render(effect.Interface(), &stage_->View(), &Colour(), &update_,
                                          &alpha_->View(), useRuns_ ? runs_.data() : nullptr, palette_,
                                          blendLevel_, drawFlag_, clip_, copyFlag_, &record_);
  const bool allocationFailed = allocator.FailedAllocations() != failures;
  FUZZ_CHECK(e == kOk || (allocationFailed && e == kErrOutOfMemory), "Render answered " + std::to_string(e));
  CheckKernelTier();
  FUZZ_CHECK(stage_->Untouched(), Where("Render wrote past the destination", *stage_));
  FUZZ_CHECK(!stage_->ChangedOutside(stage, asked), Where("Render wrote outside the update rectangle", *stage_));
  if (e == kErrOutOfMemory) FUZZ_CHECK(stage_->Pixels() == stage, "a render without memory drew");
  CheckSources(colour, alpha);
  CheckRecord(slots, SpriteRecord::kBoxSlot, SpriteRecord::kBoxSlot);
  FUZZ_CHECK(record_.opaqueThreshold == opaque && record_.transparentThreshold == transparent, "thresholds written");
}

void Scene::RenderPlanes(Input& in, host::EffectInstance& effect, bool changesAlpha,
                         const host::CountingAllocator& allocator) {
  ChooseRequest(in);
  if (in.Chance(30)) {
    for (Window* plane : {colourPlane_.get(), alphaPlane_.get()}) plane->Fill(bulk_);
  }
  update_ = ChooseUpdate(in, colourPlane_->View().bounds);
  asked_ = update_;
  const auto stage = stage_->Pixels(), colour = colour_->Pixels(), alpha = alpha_->Pixels();
  const auto colourPlane = colourPlane_->Pixels(), alphaPlane = alphaPlane_->Pixels();
  const auto slots = slots_;
  const std::int64_t failures = allocator.FailedAllocations();
  Session::Get().LowerLaneIsa(isa_);
  const ErrorCode e = effect.Ops().RenderPlanes(effect.Interface(), &colourPlane_->View(), &alphaPlane_->View(),
                                                &Colour(), &alpha_->View(), &update_,
                                                useRuns_ ? runs_.data() : nullptr, palette_, blendLevel_, drawFlag_,
                                                clip_, &record_);
  // Effects that keep per-frame tables may be refused their memory on a first frame.
  const bool allocationFailed = allocator.FailedAllocations() != failures;
  FUZZ_CHECK(e == kOk || (allocationFailed && e == kErrOutOfMemory), "RenderPlanes answered " + std::to_string(e));
  CheckKernelTier();
  if (e == kErrOutOfMemory)
    FUZZ_CHECK(colourPlane_->Pixels() == colourPlane && alphaPlane_->Pixels() == alphaPlane,
               "a plane render without memory drew");
  const Rect anywhere(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
  FUZZ_CHECK(colourPlane_->Untouched() && alphaPlane_->Untouched(), "RenderPlanes wrote past a plane's image");
  const bool outside =
      colourPlane_->ChangedOutside(colourPlane, anywhere) || alphaPlane_->ChangedOutside(alphaPlane, anywhere);
  FUZZ_CHECK(!outside, Where("RenderPlanes wrote outside the colour plane", *colourPlane_) + "; " +
                          Where("or the alpha plane", *alphaPlane_));
  FUZZ_CHECK(stage_->Pixels() == stage, "RenderPlanes wrote the stage");
  CheckSources(colour, alpha);
  if (changesAlpha) {
    CheckRecord(slots, SpriteRecord::kBoxSlot, SpriteRecord::kPlaneBoxSlot);
  } else {
    FUZZ_CHECK(colourPlane_->Pixels() == colourPlane && alphaPlane_->Pixels() == alphaPlane,
               "an effect that keeps alpha drew planes");
    CheckRecord(slots, 0, 0);
  }
}

void Scene::HitTest(Input& in, host::EffectInstance& effect, bool changesAlpha) {
  ChooseRequest(in);
  std::unique_ptr<host::Image> other;
  host::Image* alpha = alpha_.get();
  if (in.Chance(15)) {
    other = MakeImage(in, Size(in, kMaxSprite), Size(in, kMaxSprite), PickFormat(in, kAlphaFormats));
    FillAlpha(*other, in, bulk_);
    MaybeDropMemory(in, *other);
    alpha = other.get();
  }
  const std::int32_t v = in.Usually(70) ? in.Int(-10, kMaxStage + 10) : in.AnyInt();
  const std::int32_t h = in.Usually(70) ? in.Int(-10, kMaxStage + 10) : in.AnyInt();
  const auto pixels = alpha->Pixels();
  const auto slots = slots_;
  std::int32_t coverage = kCoverageSentinel;
  Session::Get().LowerLaneIsa(isa_);
  const ErrorCode e = effect.Ops().HitTest(effect.Interface(), &alpha->View(), v, h, &coverage, &record_);
  FUZZ_CHECK(e == kOk, "HitTest answered " + std::to_string(e));
  if (changesAlpha) {
    FUZZ_CHECK(coverage == kCoverageSentinel || (coverage >= 0 && coverage <= 255),
               "coverage " + std::to_string(coverage));
  } else {
    FUZZ_CHECK(coverage == kCoverageSentinel, "an effect that keeps alpha wrote a coverage");
  }
  FUZZ_CHECK(alpha->Untouched() && alpha->Pixels() == pixels, "HitTest wrote the alpha view");
  CheckRecord(slots, 0, 0);
}

}  // namespace tessera::fuzz

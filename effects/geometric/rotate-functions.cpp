// Rotate's nine Lingo functions. Arguments are read one by one; a function that fails part
// way keeps what it applied before the failure.
#include "effects/geometric/angle-units.h"
#include "effects/geometric/rotate-box.h"
#include "effects/geometric/rotate.h"
#include "framework/timeline.h"

namespace tessera {
namespace {

// The values index kFunctionNames and the symbols made from it, so both lists need the same order.
// kRotateFunctionCount doubles as the "no match" result in CallFunction.
enum RotateFunction {
  kInterpolateNow,
  kSetInterpolation,
  kRelToPoint,
  kUseRadians,
  kFlip,
  kGetAngle,
  kGetVector,
  kGetRotatedRect,
  kIsPointInRotatedRect,
  kRotateFunctionCount
};
// Made into symbols on every call, in this order.
constexpr const char* kFunctionNames[kRotateFunctionCount] = {
    "InterpolateNow", "SetInterpolation", "RelToPoint", "UseRadians", "Flip",
    "GetAngle", "GetVector", "GetRotatedRect", "IsPointInRotatedRect"};

constexpr std::int32_t kRelToPointMaxArgs = 5;  // x, y, offsetAngle, flipFlag, interpolation

// A null flag is accepted and ignored.
void Raise(std::int32_t* flag) {
  if (flag != nullptr) *flag = 1;
}

// The functions' arguments: args[first + i] is argument i, `given` of them. A first index
// below 0 would point before the array, so such a call is given no arguments at all.
class Args {
 public:
  // `count` includes the entries before `first`: count 4 with first 1 gives 3 arguments.
  Args(std::int32_t count, HostValue* args, std::int32_t first, HostServices* services)
      : args_(args), first_(first), given_(first < 0 ? 0 : Sub32(count, first)), services_(services) {}
  std::int32_t Given() const { return given_; }
  // Has(i) means at least i + 1 arguments, so the functions also use it to detect one too many.
  bool Has(std::int32_t i) const { return given_ > i; }
  // 0x800407d9 when the argument does not convert; *out is then untouched.
  ErrorCode Integer(std::int32_t i, std::int32_t* out) const {
    std::int32_t value = 0;
    if (services_->values->ops->ValueToInteger(services_->values, At(i), &value) != kOk) return kErrBadArgument;
    *out = value;
    return kOk;
  }
  ErrorCode Angle(std::int32_t radians, std::int32_t i, std::int32_t* out) const {
    ErrorCode error = kOk;
    // ArgAngle wants the index in the whole array, hence the added first_. Its result is in table
    // steps whichever unit `radians` selects.
    const std::int32_t steps = ArgAngle(radians, Add32(first_, i), args_, services_, &error);
    if (error == kOk) *out = steps;
    return error;
  }
  bool Rectangle(std::int32_t i, Rect* out) const {
    HostRect r{};
    if (services_->values->ops->ValueToRect(services_->values, At(i), &r) != kOk) return false;
    out->Set(r.left, r.top, r.right, r.bottom);
    return true;
  }
  bool HostPointAt(std::int32_t i, Point* out) const {
    HostPoint p{};
    if (services_->values->ops->ValueToPoint(services_->values, At(i), &p) != kOk) return false;
    *out = Point{p.h, p.v};
    return true;
  }

 private:
  // Makes no range check; callers ask Has or Given first.
  const HostValue* At(std::int32_t i) const { return args_ + Add32(first_, i); }
  HostValue* args_;
  std::int32_t first_;
  std::int32_t given_;
  HostServices* services_;
};

// The angle as the functions see it: reduced, and negated for a mirrored sprite.
std::int32_t FunctionAngle(const RotateEffect& e) {
  const std::int32_t angle = TableIndex(CurrentAngle(e));
  // A mirrored sprite at step 64 yields -64. GetVector and RotatedBox reduce the angle again
  // before they index the tables, so a negative value is fine there.
  return e.flip != 0 ? -angle : angle;
}

// The sprite's rectangle as last drawn, centred on the destination of the last render.
Rect LastSpriteRect(const RotateEffect& e) {
  // Only the width and height of this rectangle count; its position is worked out again from the
  // destination.
  const Rect sprite(e.lastSpriteRect.left, e.lastSpriteRect.top, e.lastSpriteRect.right, e.lastSpriteRect.bottom);
  const HostRect& d = e.lastDestRect;
  // Each half is rounded down by itself: a destination from 0 to 101 and a sprite 40 wide give 50
  // - 20 = 30, so the sprite spans 30 to 70. The right and bottom edges are built from the size,
  // which therefore stays exact.
  const std::int32_t left = Sub32(Add32(d.left, Sub32(d.right, d.left) >> 1), sprite.width >> 1);
  const std::int32_t top = Sub32(Add32(d.top, Sub32(d.bottom, d.top) >> 1), sprite.height >> 1);
  return Rect(left, top, Add32(left, sprite.width), Add32(top, sprite.height));
}

ErrorCode RelToPoint(RotateEffect& e, const Args& a, std::int32_t* stateChange, std::int32_t* redraw) {
  // Tested before the mode is overwritten, since only leaving a range or infinite animation counts
  // as a state change here.
  if (e.animMode == kModeRange || e.animMode == kModeInfinite) Raise(stateChange);
  e.animMode = kModeRelativeToPoint;
  Raise(redraw);
  // With fewer than two arguments the call just switches the mode and keeps the stored point; a
  // lone x is ignored without an error.
  if (!a.Has(1)) return kOk;
  std::int32_t x = 0, y = 0;
  // Both coordinates are read before either is stored, so a bad y keeps the old point, although
  // the mode has already changed.
  if (a.Integer(0, &x) != kOk || a.Integer(1, &y) != kOk) return kErrBadArgument;
  e.relativeToX = x;
  e.relativeToY = y;
  // Ends any running pass, so that the angle no longer advances with the old speed.
  e.done = 1;
  e.frame = 0;
  e.profile.speed = 0.0f;
  if (a.Has(2)) {
    const ErrorCode error = a.Angle(e.useRadians, 2, &e.offsetAngle);
    if (error != kOk) return error;
  }
  // Integer writes only on success, so a field can be passed directly and keeps its value when the
  // conversion fails.
  if (a.Has(3) && a.Integer(3, &e.flip) != kOk) return kErrBadArgument;
  if (a.Has(4) && a.Integer(4, &e.interpolation) != kOk) return kErrBadArgument;
  // A sixth argument is reported only after the first five have taken effect.
  return a.Has(kRelToPointMaxArgs) ? kErrArgumentCountOne : kOk;
}

ErrorCode Flip(RotateEffect& e, const Args& a) {
  if (a.Given() == 0) {
    // Without an argument the call toggles: 0 becomes 1 and 1 becomes 0.
    e.flip = Sub32(1, e.flip);
    return kOk;
  }
  if (a.Given() != 1) return kErrArgumentCountOne;
  return a.Integer(0, &e.flip);
}

ErrorCode GetVector(const RotateEffect& e, const Args& a, HostValue* result, HostServices* services) {
  if (!a.Has(0)) return kErrArgumentCountOne;
  std::int32_t distance = 0;
  if (a.Integer(0, &distance) != kOk) return kErrBadArgument;
  // The sprite's own angle is the default; a second argument replaces it, read in the unit
  // UseRadians selected.
  std::int32_t angle = FunctionAngle(e);
  if (a.Has(1)) {
    const ErrorCode error = a.Angle(e.useRadians, 1, &angle);
    if (error != kOk) return error;
  }
  if (a.Has(2)) return kErrArgumentCountOne;
  const std::int32_t n = TableIndex(angle);
  // Multiplying before the shift keeps the table's fraction. The shift rounds down, also below
  // zero: with a shift of 8, an entry of 181 and distance 100 give 18100 >> 8 = 70, while -181
  // gives -71.
  const HostPoint point{Mul32(e.tables.cos[n], distance) >> kTableShift,
                        Mul32(e.tables.sin[n], distance) >> kTableShift};
  return services->values->ops->PointToValue(services->values, &point, result);
}

// The angle (argument `i`, else the current one) and the rectangle (argument i + 1, else
// the sprite as last drawn) of GetRotatedRect and IsPointInRotatedRect.
ErrorCode AngleAndRect(const RotateEffect& e, const Args& a, std::int32_t i, std::int32_t* angle, Rect* rect) {
  *angle = FunctionAngle(e);
  // The arguments are positional, so a rectangle can be passed only after an angle.
  if (a.Has(i)) {
    const ErrorCode error = a.Angle(e.useRadians, i, angle);
    if (error != kOk) return error;
  }
  *rect = LastSpriteRect(e);
  if (a.Has(i + 1) && !a.Rectangle(i + 1, rect)) return kErrRectArgument;
  // Looks for a surplus argument last, so a bad angle or rectangle is reported in preference to a
  // wrong count.
  if (a.Has(i + 2)) return kErrArgumentCountOne;
  return kOk;
}

ErrorCode GetRotatedRect(const RotateEffect& e, const Args& a, HostValue* result, HostServices* services) {
  std::int32_t angle = 0;
  Rect p;
  const ErrorCode error = AngleAndRect(e, a, 0, &angle, &p);
  if (error != kOk) return error;
  const Rect q = RotatedBox(e.tables, angle, p);
  // The host's rectangle lists top before left, unlike Rect's left, top, right, bottom.
  const HostRect out{q.top, q.left, q.bottom, q.right};
  return services->values->ops->RectToValue(services->values, &out, result);
}

ErrorCode IsPointInRotatedRect(const RotateEffect& e, const Args& a, HostValue* result, HostServices* services) {
  Point point;
  // A missing point and one that does not convert give the same error.
  if (!a.Has(0) || !a.HostPointAt(0, &point)) return kErrPointArgument;
  std::int32_t angle = 0;
  Rect p;
  // Starts at argument 1, because the point takes argument 0.
  const ErrorCode error = AngleAndRect(e, a, 1, &angle, &p);
  if (error != kOk) return error;
  const std::int32_t inside = PointInTurnedRect(angle, p, point) ? 1 : 0;
  return services->values->ops->IntegerToValue(services->values, inside, result);
}

}  // namespace

// Finds the function by comparing symbols, then hands its handler the arguments wrapped in Args.
// The two setters take the raw array instead, because ArgInteger does its own indexing.
ErrorCode RotateEffect::CallFunction(RotateEffect& e, Symbol function, std::int32_t count, HostValue* args,
                                     std::int32_t first, HostValue* result, HostServices* services,
                                     std::int32_t* stateChange, std::int32_t* redraw) {
  Symbol names[kRotateFunctionCount] = {};
  for (int i = 0; i < kRotateFunctionCount; ++i) {
    const ErrorCode made = services->values->ops->StringToSymbol(services->values, kFunctionNames[i], &names[i]);
    // Fails before any state is touched, even if the symbol that could not be made belongs to
    // another function.
    if (made != kOk) return made;
  }
  int which = kRotateFunctionCount;
  // Stops at the first match; without one `which` keeps the count and reaches the default case.
  for (int i = 0; i < kRotateFunctionCount && which == kRotateFunctionCount; ++i)
    if (names[i] == function) which = i;
  const Args a(count, args, first, services);
  switch (which) {
    case kInterpolateNow:
      e.interpolateNow = 1;
      Raise(redraw);
      return kOk;
    case kSetInterpolation: return ArgInteger(count, args, first, services, redraw, &e.interpolation);
    case kRelToPoint: return RelToPoint(e, a, stateChange, redraw);
    // No redraw flag is passed: the setting affects how angles are read from arguments and
    // returned.
    case kUseRadians: return ArgInteger(count, args, first, services, nullptr, &e.useRadians);
    case kFlip: return Flip(e, a);
    // Returns the reduced angle, negated when flipped, in the unit useRadians selects.
    case kGetAngle: return AngleToValue(FunctionAngle(e), e.useRadians, result, services);
    case kGetVector: return GetVector(e, a, result, services);
    case kGetRotatedRect: return GetRotatedRect(e, a, result, services);
    case kIsPointInRotatedRect: return IsPointInRotatedRect(e, a, result, services);
    default: return kErrNoSuchFunction;
  }
}

}  // namespace tessera

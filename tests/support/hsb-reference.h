// A slow reference of the HSB recolouring, written straight from the arithmetic with plain
// ints and no shared code, for tests that compute expected pixels on their own.
#pragma once

namespace hsb_reference {

struct Colour {
  int r, g, b;
};
inline bool operator==(const Colour& a, const Colour& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// The frame's values as the render leaves them: forced values already reduced.
struct Adjust {
  int hue = 0, sat = 0, bright = 0;
  bool forceHue = false, forceSat = false, forceBright = false;
};

struct Triple {
  int h, s, v;
};

inline Triple ToHsb(Colour c) {
  int max = c.r, min = c.r;
  if (c.g > max) max = c.g;
  if (c.b > max) max = c.b;
  if (c.g < min) min = c.g;
  if (c.b < min) min = c.b;
  const int d = max - min;
  if (d == 0 || max == 0) return {0, 0, max};
  int h;
  if (c.r == max) h = (c.g - c.b) * 60 / d;
  else if (c.g == max) h = (c.b - c.r) * 60 / d + 120;
  else h = (c.r - c.g) * 60 / d + 240;
  if (h < 0) h += 360;
  return {h, d * 255 / max, max};
}

inline int Clamp255(long long v) { return v < 0 ? 0 : v > 255 ? 255 : static_cast<int>(v); }

inline Triple Adjusted(Triple t, const Adjust& a) {
  if (a.forceHue) {
    t.h = a.hue;
  } else {
    t.h += a.hue;
    if (t.h >= 360) t.h -= 360;
    if (t.h < 0) t.h += 360;
  }
  t.s = a.forceSat ? a.sat : Clamp255(static_cast<long long>(t.s) + a.sat);
  t.v = a.forceBright ? a.bright : Clamp255(static_cast<long long>(t.v) + a.bright);
  return t;
}

inline Colour ToRgb(Triple t) {
  const int v = t.v, s = t.s;
  if (s == 0) return {v, v, v};
  const int i = t.h / 60, f = t.h % 60;
  const int p = v - v * s / 256;  // non-negative, so division equals the shift
  const int q = v - v * s * f * 68 / 1048576;
  const int u = v - v * s * (60 - f) * 68 / 1048576;
  const Colour bySector[6] = {{v, u, p}, {q, v, p}, {p, v, u}, {p, q, v}, {u, p, v}, {v, p, q}};
  return bySector[i];
}

// 8-bit channels in and out.
inline Colour Recolour8(Colour c, const Adjust& a) { return ToRgb(Adjusted(ToHsb(c), a)); }

// 5-bit channels (or the unpacked bytes of a 16-bit view): widened by 8, narrowed by 8.
inline Colour Recolour5(Colour c, const Adjust& a) {
  const Colour n = Recolour8({c.r * 8, c.g * 8, c.b * 8}, a);
  return {n.r / 8, n.g / 8, n.b / 8};
}

// A colour view's channels in its precision: 5-bit at depth 16, 8-bit otherwise.
inline Colour Recolour(Colour c, const Adjust& a, bool fiveBit) { return fiveBit ? Recolour5(c, a) : Recolour8(c, a); }

// The render's reduction of a frame's values: the hue's remainder keeps the dividend's sign;
// a forced hue is brought into 0..359, forced saturation and brightness into 0..255.
inline Adjust Reduced(long long hue, long long sat, long long bright, bool forceHue, bool forceSat,
                      bool forceBright) {
  Adjust a;
  a.hue = static_cast<int>(hue % 360);
  if (forceHue && a.hue < 0) a.hue += 360;
  a.sat = forceSat ? Clamp255(sat) : static_cast<int>(sat);
  a.bright = forceBright ? Clamp255(bright) : static_cast<int>(bright);
  a.forceHue = forceHue;
  a.forceSat = forceSat;
  a.forceBright = forceBright;
  return a;
}

}  // namespace hsb_reference

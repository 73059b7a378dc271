#include "cli/showcases.h"

#include "host/lingo-value.h"

namespace tessera::cli {
namespace {

// One loop of every showcase: pendulum passes of half of it, infinite passes of all of it.
constexpr const char* kFrames = "30";

const std::vector<Showcase> kShowcases = {
    {"rgb", "Red rises while green and blue fall, then back, easing at both ends.",
     {"--frames", kFrames, "--props",
      "[#animMode: #pendulum, #numFrames: 15, #startRed: 0, #startGreen: 0, #startBlue: 0, "
      "#redShift: 120, #greenShift: -60, #blueShift: -120, #easeIn: 4, #easeOut: 4]"}},
    {"hsb", "The hue turns once round the colour circle.",
     {"--frames", kFrames, "--props", "[#animMode: #infinite, #numFrames: 30, #startHue: 0, #hueShift: 360]"}},
    {"mosaic", "Blocks grow from single pixels to 12 by 12 and back, their sample pixels wandering.",
     {"--frames", kFrames, "--props",
      "[#animMode: #pendulum, #numFrames: 15, #startXRes: 1, #startYRes: 1, #xResolution: 12, "
      "#yResolution: 12, #changeColorFlag: 1]"}},
    {"lineskip", "Scan lines of three rows drawn, three skipped, in every frame, scrolling up one row a frame.",
     {"--frames", kFrames, "--props",
      "[#animMode: #infinite, #numFrames: 6, #startSkip: 3, #startDraw: 3, #linesToSkip: 3, #linesToDraw: 3, "
      "#startOffset: 0, #endOffset: 6]"}},
    {"magnify",
     "A smooth lens zooms from 160% to 320% and back into a point above and right of the centre; the "
     "sprite's outline stays as it is.",
     {"--frames", kFrames, "--props",
      "[#animMode: #pendulum, #numFrames: 15, #startPercentage: 160, #percentage: 320, "
      "#magPoint: point(12, -10), #interpolation: 1, #easeIn: 4, #easeOut: 4]"}},
    {"rotate", "One smooth clockwise turn; the soft edges turn with the sprite.",
     {"--frames", kFrames, "--props",
      "[#animMode: #infinite, #framesPerRevolution: 30, #startDegrees: 0, #interpolation: 1]"}},
    {"swirl", "The centre twists 270 degrees one way, then the other, while the rim stays put.",
     {"--frames", kFrames, "--props",
      "[#animMode: #pendulum, #numFrames: 15, #startDegrees: -270, #endDegrees: 270, "
      "#interpolation: 1, #easeIn: 4, #easeOut: 4]"}},
    {"snow", "White static drifts over the sprite, within its shape.",
     {"--frames", kFrames, "--props", "[#speed: 7, #intensity: 4, #strength: 4, #chroma: 0]"}},
    {"seurat", "The sprite painted as drifting round dots of its own colours, with the stage between them.",
     {"--frames", kFrames, "--props", "[#speed: 7, #intensity: 3, #radius: 3]"}},
};

// Stands outside kShowcases, so Showcases() does not return it. It passes no --props.
const Showcase kFallbackShowcase = {
    "", "Drawn with its creation values: this effect has no showcase of its own yet.",
    {"--frames", kFrames}};

}  // namespace

std::vector<std::string> ShowcaseStageArgs() { return {"--stage-size", "136x136", "--background", "1c2430"}; }

// The first matching entry wins. An unknown symbol is not an error here, so the result cannot tell
// whether an effect exists.
const Showcase& ShowcaseFor(const std::string& symbol) {
  for (const Showcase& s : kShowcases)
    if (host::SameSymbol(s.symbol, symbol)) return s;
  return kFallbackShowcase;
}

const std::vector<Showcase>& Showcases() { return kShowcases; }

}  // namespace tessera::cli

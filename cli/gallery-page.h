// The demo's index.html: the sample sprite, then per effect its animation at kAnimationZoom
// times its size, every frame numbered (cut from the frame strip at full size), the
// property lists it was given and the render command that draws the same frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessera::cli {

struct GalleryEntry {
  std::string symbol;
  std::string displayName;
  bool changesAlpha = false;
  std::string caption;
  std::vector<std::string> propertyLists;  // as given, with the frame they apply before
  std::string command;                     // the equivalent tessera render command
  std::string animationFile;               // empty without GIF output
  std::string stripFile;                   // every frame, laid out as FrameStrip lays them
  std::int32_t frameWidth = 0;
  std::int32_t frameHeight = 0;
  std::int32_t frameCount = 0;
  std::vector<std::string> failures;       // error codes the effect answered
};

constexpr int kAnimationZoom = 2;  // fine static and dots are hard to judge at their own size

std::string GalleryPage(const std::vector<GalleryEntry>& entries, const std::string& spriteFile,
                        const std::string& note);

// Text for HTML: &, <, > and " escaped.
std::string EscapeHtml(const std::string& text);

}  // namespace tessera::cli

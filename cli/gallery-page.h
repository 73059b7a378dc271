// The demo's index.html: the sample sprite, then per effect its animation, its frame strip,
// the property lists it was given and the render command that draws the same frames.
#pragma once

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
  std::string stripFile;
  std::vector<std::string> failures;       // error codes the effect answered
};

std::string GalleryPage(const std::vector<GalleryEntry>& entries, const std::string& spriteFile,
                        const std::string& note);

// Text for HTML: &, <, > and " escaped.
std::string EscapeHtml(const std::string& text);

}  // namespace tessera::cli

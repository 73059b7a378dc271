#include "cli/gallery-page.h"

#include "cli/frame-strip.h"

namespace tessera::cli {
namespace {

constexpr const char* kStyle =
    "body{font-family:sans-serif;background:#10141a;color:#dde3ea;margin:2em auto;max-width:72em;padding:0 1em}"
    "h1{font-weight:600}h2{margin-bottom:.2em}"
    "section{border-top:1px solid #2c3440;padding:1em 0}"
    ".frames{display:flex;gap:1.5em;align-items:flex-start;flex-wrap:wrap}"
    ".frames img{image-rendering:pixelated;background:#1c2430}"
    ".strip{display:flex;flex-wrap:wrap;gap:.5em;margin-top:.8em}"
    ".frame{margin:0;text-align:center;font-size:.8em;color:#8fa3b8}"
    ".frame div{image-rendering:pixelated;background-repeat:no-repeat}"
    ".animation{image-rendering:pixelated}"
    "pre{background:#1a2029;padding:.6em;white-space:pre-wrap;overflow-wrap:anywhere}"
    ".symbol{color:#8fa3b8;font-weight:normal}.error{color:#ff8c7a}a{color:#8fc1ff}";

// Frame n (from 0) of the strip at its own size, with its number under it.
std::string FrameCell(const GalleryEntry& e, std::int32_t n) {
  const std::int32_t left = (n % kStripColumns) * (e.frameWidth + kStripGap);
  const std::int32_t top = (n / kStripColumns) * (e.frameHeight + kStripGap);
  return "<figure class=\"frame\"><div style=\"width:" + std::to_string(e.frameWidth) +
         "px;height:" + std::to_string(e.frameHeight) + "px;background-image:url('" + EscapeHtml(e.stripFile) +
         "');background-position:-" + std::to_string(left) + "px -" + std::to_string(top) +
         "px\" role=\"img\" aria-label=\"frame " + std::to_string(n + 1) + "\"></div><figcaption>" +
         std::to_string(n + 1) + "</figcaption></figure>\n";
}

}  // namespace

// Works in one pass over the input, so the & of an entity it has just added is not escaped again:
// "a<b" becomes "a&lt;b". An apostrophe passes unchanged, so attribute values that use this must
// stand in double quotes.
std::string EscapeHtml(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string GalleryPage(const std::vector<GalleryEntry>& entries, const std::string& spriteFile,
                        const std::string& note) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>Tessera effect gallery</title>\n<style>" +
      std::string(kStyle) + "</style>\n</head>\n<body>\n<h1>Tessera effect gallery</h1>\n";
  page += "<p>Every effect the module registers, drawn by <code>tessera demo</code> on the built-in sample "
          "sprite <img src=\"" + EscapeHtml(spriteFile) + "\" alt=\"sample sprite\" width=\"48\" height=\"48\">. "
          "Each section shows the animation at " + std::to_string(kAnimationZoom) + " times its size and every frame, "
          "numbered, at its own size, then the property lists used and the command that draws the same frames.</p>\n";
  if (!note.empty()) page += "<p>" + EscapeHtml(note) + "</p>\n";
  for (const GalleryEntry& e : entries) {
    page += "<section id=\"" + EscapeHtml(e.symbol) + "\">\n<h2>" + EscapeHtml(e.displayName) +
            " <span class=\"symbol\">#" + EscapeHtml(e.symbol) + (e.changesAlpha ? ", changes alpha" : "") +
            "</span></h2>\n<p>" + EscapeHtml(e.caption) + "</p>\n<div class=\"frames\">\n";
    if (!e.animationFile.empty())
      page += "<img class=\"animation\" src=\"" + EscapeHtml(e.animationFile) + "\" alt=\"" +
              EscapeHtml(e.displayName) + " animation\" width=\"" + std::to_string(kAnimationZoom * e.frameWidth) +
              "\" height=\"" + std::to_string(kAnimationZoom * e.frameHeight) + "\">\n";
    page += "</div>\n<p>Every frame at its own size (<a href=\"" + EscapeHtml(e.stripFile) +
            "\">the frame strip</a>):</p>\n<div class=\"strip\">\n";
    for (std::int32_t n = 0; n < e.frameCount; ++n) page += FrameCell(e, n);
    page += "</div>\n";
    for (const std::string& props : e.propertyLists) page += "<pre>" + EscapeHtml(props) + "</pre>\n";
    page += "<pre>" + EscapeHtml(e.command) + "</pre>\n";
    for (const std::string& failure : e.failures) page += "<p class=\"error\">" + EscapeHtml(failure) + "</p>\n";
    page += "</section>\n";
  }
  return page + "</body>\n</html>\n";
}

}  // namespace tessera::cli

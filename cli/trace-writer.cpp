#include "cli/trace-writer.h"

#include <cmath>
#include <cstdio>

namespace tessera::cli {
namespace {

constexpr unsigned char kFirstPrintable = 0x20;
constexpr const char* kReplacement = "\\ufffd";  // for each byte that is not well-formed UTF-8

// The length of the well-formed UTF-8 sequence at text[at] (1 to 4), or 0: no overlong
// forms, no surrogates, nothing past U+10FFFF.
// The byte ranges are UTF-8's own: 0xc2 to 0xf4 lead a sequence, 0x80 to 0xbf continue one.
std::size_t Utf8Length(const std::string& text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return 0;
  }
  if (text.size() - at < length) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(at + i) < 0x80 || byte(at + i) > 0xbf) return 0;
  return length;
}

// A JSON string for any bytes: quotes, backslashes and control characters escaped, UTF-8
// kept as it is, and each byte of anything else written as the replacement character.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += text[i++];
    } else if (c < kFirstPrintable) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
      ++i;
    } else if (c < 0x80) {
      out += text[i++];
    } else if (const std::size_t length = Utf8Length(text, i); length != 0) {
      out.append(text, i, length);
      i += length;
    } else {
      out += kReplacement;
      ++i;
    }
  }
  return out + "\"";
}

// Calls each on the items in order and joins the results with commas; an empty container gives [].
template <typename T, typename F>
std::string Array(const T& items, F each) {
  std::string out = "[";
  bool first = true;
  for (const auto& item : items) {
    if (!first) out += ",";
    first = false;
    out += each(item);
  }
  return out + "]";
}

std::string Edges(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
  return "[" + std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) + "," + std::to_string(b) + "]";
}

// The visitor for std::visit in TraceLine. A field type that no overload accepts fails to compile.
struct FieldJson {
  std::string operator()(std::int32_t v) const { return std::to_string(v); }
  std::string operator()(const host::RectEdges& e) const { return Edges(e[0], e[1], e[2], e[3]); }
  std::string operator()(const host::LingoValue& v) const { return JsonOf(v); }
  std::string operator()(const std::string& s) const { return Quoted(s); }
};

}  // namespace

// Each case dereferences As for the type that matches its kind, so the two must be kept in step.
std::string JsonOf(const host::LingoValue& value) {
  using host::LingoKind;
  switch (value.kind()) {
    case LingoKind::kInteger: return std::to_string(*value.As<std::int32_t>());
    case LingoKind::kFloat: {
      const double d = *value.As<double>();
      // JSON has no way to write infinity or NaN.
      return std::isfinite(d) ? host::ToLingo(value) : "null";
    }
    case LingoKind::kSymbol: return Quoted("#" + value.As<host::LingoSymbol>()->name);
    case LingoKind::kString: return Quoted(*value.As<std::string>());
    case LingoKind::kPoint: {
      const host::LingoPoint& p = *value.As<host::LingoPoint>();
      return "[" + std::to_string(p.h) + "," + std::to_string(p.v) + "]";
    }
    case LingoKind::kRect: {
      const host::LingoRect& r = *value.As<host::LingoRect>();
      return Edges(r.left, r.top, r.right, r.bottom);
    }
    case LingoKind::kList:
      return Array(*value.As<host::LingoList>(), [](const host::LingoValue& v) { return JsonOf(v); });
    case LingoKind::kPropList: {
      std::string out = "{";
      bool first = true;
      for (const host::LingoProp& p : *value.As<host::LingoPropList>()) {
        if (!first) out += ",";
        first = false;
        // JSON keys must be strings, so the key's Lingo text is quoted whatever its kind. Repeated
        // keys are all written, in list order.
        out += Quoted(host::ToLingo(p.key)) + ":" + JsonOf(p.value);
      }
      return out + "}";
    }
  }
  // Reached by a kind that has no case above.
  return "null";
}

std::string TraceLine(const host::HostCall& call) {
  std::string line = "{\"frame\":" + std::to_string(call.frame) + ",\"call\":" + Quoted(call.call);
  for (const host::CallField& field : call.fields)
    line += "," + Quoted(field.name) + ":" + std::visit(FieldJson{}, field.value);
  if (!call.kernelTier.empty()) line += ",\"tier\":" + Quoted(call.kernelTier);
  return line + "}";
}

}  // namespace tessera::cli

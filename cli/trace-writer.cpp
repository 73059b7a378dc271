#include "cli/trace-writer.h"

#include <cmath>
#include <cstdio>

namespace tessera::cli {
namespace {

constexpr unsigned char kFirstPrintable = 0x20;

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < kFirstPrintable) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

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

struct FieldJson {
  std::string operator()(std::int32_t v) const { return std::to_string(v); }
  std::string operator()(const host::RectEdges& e) const { return Edges(e[0], e[1], e[2], e[3]); }
  std::string operator()(const host::LingoValue& v) const { return JsonOf(v); }
  std::string operator()(const std::string& s) const { return Quoted(s); }
};

}  // namespace

std::string JsonOf(const host::LingoValue& value) {
  using host::LingoKind;
  switch (value.kind()) {
    case LingoKind::kInteger: return std::to_string(*value.As<std::int32_t>());
    case LingoKind::kFloat: {
      const double d = *value.As<double>();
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
        out += Quoted(host::ToLingo(p.key)) + ":" + JsonOf(p.value);
      }
      return out + "}";
    }
  }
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

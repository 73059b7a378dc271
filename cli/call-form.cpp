#include "cli/call-form.h"

#include <cctype>

#include "cli/property-descriptions.h"
#include "cli/usage-error.h"
#include "host/lingo-value.h"

namespace tessera::cli {
namespace {

constexpr const char* kSpriteWord = "sprite";

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

class Cursor {
 public:
  explicit Cursor(const std::string& text) : text_(text) {}
  void SkipSpace() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])) != 0) ++at_;
  }
  std::string Word() {
    SkipSpace();
    const std::size_t start = at_;
    while (at_ < text_.size() && IsWordChar(text_[at_])) ++at_;
    return text_.substr(start, at_ - start);
  }
  bool Take(char c) {
    SkipSpace();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  bool Peek(char c) {
    SkipSpace();
    return at_ < text_.size() && text_[at_] == c;
  }
  std::size_t at() const { return at_; }
  void Seek(std::size_t at) { at_ = at; }

 private:
  const std::string& text_;
  std::size_t at_ = 0;
};

}  // namespace

CallForm ShortCallForm(const std::string& option, const std::string& text) {
  Cursor c(text);
  const std::string name = c.Word();
  if (name.empty() || !c.Take('(')) return {text, ""};
  if (!host::SameSymbol(c.Word(), kSpriteWord)) return {text, ""};
  const auto refuse = [&]() {
    throw UsageError(option + ": after the sprite comes the effect's symbol, as in " + name + "(sprite 1, #effect" +
                     ", ...), or leave both out: " + name + "(...)");
  };
  // The sprite's number or variable: `sprite 3`, `sprite n`, `sprite(3)`.
  if (c.Take('(')) {
    c.Word();
    if (!c.Take(')')) refuse();
  } else if (!c.Peek(',')) {
    c.Word();
  }
  if (!c.Take(',') || !c.Take('#')) refuse();
  const std::size_t symbolStart = c.at();
  const std::string effect = c.Word();
  if (effect.empty() || c.at() != symbolStart + effect.size()) refuse();
  if (!c.Take(',') && !c.Peek(')')) refuse();
  return {name + "(" + text.substr(c.at()), effect};
}

}  // namespace tessera::cli

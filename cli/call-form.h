// --call texts as the help texts write them, Name(sprite 1, #magnify, 10, 20), or as the
// tool always took them, Name(10, 20). The sprite and the effect's symbol are the host's
// business (the host passes them to every custom function and the function skips them), so
// the tool drops them and keeps the effect's symbol to check it against the effect rendered.
#pragma once

#include <string>

namespace tessera::cli {

struct CallForm {
  std::string text;    // the call without the sprite and the effect: "SetMagPoint(10, 20)"
  std::string effect;  // the symbol named after the sprite, without '#'; "" in the short form
};

// The sprite may be written `sprite`, `sprite 3`, `sprite n` or `sprite(3)`. A sprite that is
// not followed by the effect's symbol is a UsageError naming `option`. Other texts are
// handed back as they are, for the Lingo parser to judge.
CallForm ShortCallForm(const std::string& option, const std::string& text);

}  // namespace tessera::cli

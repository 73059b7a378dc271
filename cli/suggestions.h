// "Did you mean": the known name nearest to a mistyped one, for effect names, options,
// property names and symbols.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessera::cli {

// Edits (insert, delete, replace, or swap two neighbours) that turn a into b, ignoring case.
std::size_t EditDistance(std::string_view a, std::string_view b);

// The candidate nearest to `word`, when it is near enough to be a slip of the keyboard
// (a third of the word's letters, at least one); "" otherwise. The first of equals wins.
std::string Nearest(std::string_view word, const std::vector<std::string>& candidates);

// "; did you mean PREFIX+nearest?" or "".
std::string DidYouMean(std::string_view word, const std::vector<std::string>& candidates,
                       std::string_view prefix = "");

}  // namespace tessera::cli

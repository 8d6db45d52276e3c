#pragma once

#include <string>

namespace vantrel {
class MainState;

// The text "クリップボードへコピー(範囲)" / "(全部)" put on the clipboard: the row menu's for the
// registry and pickup views, the summary menu's for the summary views.
// Tab-separated, CR LF after every line.
std::string N23Text(const MainState& ws, bool all);
std::string N21Text(const MainState& ws, bool all);
}  // namespace vantrel

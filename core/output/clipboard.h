#pragma once

#include <string>

namespace vantrel {
class MainState;

// The text "クリップボードへコピー(範囲)" / "(全部)" put on the clipboard: N23 for the
// registry and pickup views (PopupMenu1), N21 for the summary views (PopupMenu2).
// Tab-separated, CR LF after every line.
std::string N23Text(const MainState& ws, bool all);
std::string N21Text(const MainState& ws, bool all);
}  // namespace vantrel

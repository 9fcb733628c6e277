#pragma once
// The results card painted on the CPU, without a window or GL, so a headless run makes the same
// picture as the window: the game's colours, its stars, a bus on a road, and the card's words in the
// UI's font.
#include <string>

#include "frontend/png_writer.h"
#include "platform/share_card.h"

namespace bg::frontend {

// The star colours the card paints, as the UI draws them (lit and not earned).
inline constexpr uint8_t kCardStarLit[3] = {255, 205, 40};
inline constexpr uint8_t kCardStarOff[3] = {90, 95, 110};

// ShareCard::kWidth x kHeight, opaque. False with the reason (the font cannot be read).
bool PaintCard(const ShareCard& card, Picture& out, std::string& error);
// The CardPainter the executable installs: PaintCard as PNG bytes.
bool PaintCardPng(const ShareCard& card, std::string& png, std::string& error);

}  // namespace bg::frontend

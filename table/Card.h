#pragma once
// One card on the table. A value 0..51: rank = value % 13 (0 ace .. 12 king), suit = value / 13
// (0 clubs, 1 diamonds, 2 hearts, 3 spades); diamonds and hearts are red.
#include "platform/Gdi.h"

inline constexpr int CARD_FACEDOWN = 0x100;
inline constexpr int CARD_LIFTED = 0x200;

// Draws an image whole and opaque, card width by card height, with its top-left corner at (x, y).
void DrawCardImage(CDC* dc, CBitmap* image, int x, int y);

class CCard {
public:
    CCard() = default;
    explicit CCard(int value) : m_value(value) {}

    CRect m_rect;      // where the card lies; set by CPile::Layout
    int m_value = 0;
    int m_flags = 0;   // CARD_FACEDOWN, CARD_LIFTED

    void Draw(CDC* dc) const;  // its back when face down, else its face, at m_rect's top-left
    void DrawFace(CDC* dc, int x, int y) const;  // its face whatever its flags
    CBitmap* FaceImage() const;
    BOOL IsAce() const { return m_value % 13 == 0; }
    BOOL IsKing() const { return m_value % 13 == 12; }
    BOOL SameColour(const CCard* other) const { return IsRed() == other->IsRed(); }
    BOOL SameSuit(const CCard* other) const { return m_value / 13 == other->m_value / 13; }
    int RankDiff(const CCard* other) const { return m_value % 13 - other->m_value % 13; }
    bool IsRed() const { return m_value >= 13 && m_value <= 38; }
    bool IsFaceDown() const { return (m_flags & CARD_FACEDOWN) != 0; }
    bool IsLifted() const { return (m_flags & CARD_LIFTED) != 0; }
};

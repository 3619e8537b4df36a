#pragma once
// Plain one-colour card images installed into theApp, so that a test can tell from a pixel which
// image was drawn there. The real images and metrics come back when the fixture ends.
#include <string>

#include <gtest/gtest.h>

#include "app/Brevanto.h"
#include "platform/Gdi.h"
#include "support/PileText.h"

namespace tabletest {

inline constexpr COLORREF kBack = RGB(0, 0, 200);
inline constexpr COLORREF kEmpty = RGB(90, 0, 0);
inline constexpr COLORREF kDeal = RGB(0, 220, 0);
inline constexpr COLORREF kTable = RGB(0, 127, 0);
inline constexpr COLORREF FaceColour(int value) { return RGB(100 + 2 * value, 255, 255); }

// What a pixel shows: "back", "empty", "deal", "table", a card such as "Kh", or "?".
inline std::string ImageAt(COLORREF pixel)
{
    if (pixel == kBack) return "back";
    if (pixel == kEmpty) return "empty";
    if (pixel == kDeal) return "deal";
    if (pixel == kTable) return "table";
    for (int v = 0; v < 52; ++v)
        if (pixel == FaceColour(v)) return testsupport::CardText(v);
    return "?";
}

class SolidImages : public ::testing::Test {
protected:
    void SetUp() override
    {
        theApp.SetCardMetrics(71, 96);
        theApp.m_bAutoFlip = TRUE;
        theApp.m_bmpBack.CreateSolid(71, 96, kBack);
        theApp.m_bmpEmpty.CreateSolid(71, 96, kEmpty);
        theApp.m_bmpDeal.CreateSolid(71, 96, kDeal);
        for (int v = 0; v < 52; ++v) theApp.m_bmpCards[v].CreateSolid(71, 96, FaceColour(v));
    }
    void TearDown() override { theApp.LoadCardImages(); }
};

}  // namespace tabletest

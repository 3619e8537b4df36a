#pragma once
// Points, sizes and rectangles with the Windows rules: a rectangle's right and bottom edges lie
// outside it, an empty rectangle contains nothing, and two rectangles intersect only when their
// overlap is not empty.
#include "platform/Types.h"

struct CPoint {
    int x = 0;
    int y = 0;
    constexpr CPoint() = default;
    constexpr CPoint(int px, int py) : x(px), y(py) {}
    constexpr CPoint operator-(CPoint o) const { return {x - o.x, y - o.y}; }
    constexpr CPoint operator+(CPoint o) const { return {x + o.x, y + o.y}; }
    constexpr bool operator==(const CPoint&) const = default;
};

struct CSize {
    int cx = 0;
    int cy = 0;
    constexpr CSize() = default;
    constexpr CSize(int w, int h) : cx(w), cy(h) {}
    constexpr bool operator==(const CSize&) const = default;
};

struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr CRect() = default;
    constexpr CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr CPoint TopLeft() const { return {left, top}; }
    constexpr CPoint BottomRight() const { return {right, bottom}; }
    constexpr BOOL IsRectEmpty() const { return right <= left || bottom <= top; }
    constexpr BOOL PtInRect(CPoint p) const
    {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    constexpr void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    constexpr void SetRectEmpty() { left = top = right = bottom = 0; }
    constexpr void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
    constexpr void OffsetRect(CPoint d) { OffsetRect(d.x, d.y); }
    // Sets this rectangle to the overlap of a and b; an empty overlap gives the all-zero rectangle
    // and FALSE.
    constexpr BOOL IntersectRect(const CRect& a, const CRect& b)
    {
        CRect r(a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom);
        if (r.IsRectEmpty() || a.IsRectEmpty() || b.IsRectEmpty()) {
            SetRectEmpty();
            return FALSE;
        }
        *this = r;
        return TRUE;
    }
    // Sets this rectangle to the smallest one that holds a and b; an empty one takes no part.
    constexpr BOOL UnionRect(const CRect& a, const CRect& b)
    {
        if (a.IsRectEmpty()) { *this = b; }
        else if (b.IsRectEmpty()) { *this = a; }
        else {
            *this = CRect(a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
                          a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom);
        }
        if (IsRectEmpty()) { SetRectEmpty(); return FALSE; }
        return TRUE;
    }
    constexpr bool operator==(const CRect&) const = default;
};

constexpr BOOL PtInRect(const CRect* r, CPoint p) { return r->PtInRect(p); }
constexpr BOOL IntersectRect(CRect* dst, const CRect* a, const CRect* b) { return dst->IntersectRect(*a, *b); }
constexpr BOOL OffsetRect(CRect* r, int dx, int dy) { r->OffsetRect(dx, dy); return TRUE; }

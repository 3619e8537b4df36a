#pragma once
// Images, brushes and the drawing surface. An image is drawn whole and opaque: a memory surface
// has the image selected into it, and BitBlt copies it to the target at a point.
#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.h"

class QPainter;
class QImage;

struct BITMAP {
    int bmWidth = 0;   // logical pixels
    int bmHeight = 0;
};

inline constexpr DWORD SRCCOPY = 0x00CC0020;

class CBitmap {
public:
    CBitmap();
    ~CBitmap();
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    // Loads the named image of the program's bitmap resources ("CARD1" ... "CARDBACK").
    // FALSE when there is no such resource; the object then stays empty. The pixels are drawn
    // the first time they are asked for, at the device pixel ratio in force at the load.
    BOOL LoadBitmap(const char* resourceName);
    // Makes a plain image of the given logical size filled with one colour (tests, tools).
    BOOL CreateSolid(int width, int height, COLORREF colour);
    // Takes a copy of the given pixels, at their own device pixel ratio (tests, tools).
    BOOL CreateFromImage(const QImage& image);
    void DeleteObject();
    bool IsLoaded() const;
    // Fills in the image's size in logical pixels; returns the number of bytes filled, 0 when empty.
    int GetBitmap(BITMAP* bm) const;

    // The pixels, at the screen's device pixel ratio (platform use); null when empty.
    const QImage* Image() const;
    // Whether the pixels have been drawn yet (a loaded image draws them at its first use).
    bool IsDrawn() const { return m_image != nullptr; }

    // Of an image with see-through parts, for each row of its pixels: how many at the row's left
    // and right ends are not opaque (platform use: the rest of the row is copied whole). A row
    // with see-through pixels between opaque ones has left -1. Empty for an opaque image.
    struct ClearEnds {
        int left = 0, right = 0;
    };
    const std::vector<ClearEnds>& RowEnds() const;

private:
    std::string m_resourceName;  // the resource to draw the pixels from, until they are drawn
    double m_ratio = 1.0;
    mutable std::unique_ptr<QImage> m_image;
    mutable std::vector<ClearEnds> m_rowEnds;  // found with the pixels
};

class CBrush {
public:
    CBrush() = default;
    BOOL CreateSolidBrush(COLORREF colour);
    void DeleteObject();
    bool IsCreated() const { return m_created; }
    COLORREF GetColour() const { return m_colour; }

private:
    COLORREF m_colour = 0;
    bool m_created = false;
};

// A drawing surface: a window's paint surface, a memory surface holding one selected image, or an
// offscreen image of its own (CImageDC).
class CDC {
public:
    CDC();
    explicit CDC(QPainter* painter);  // platform use: a surface over a live painter
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // A memory surface for copying images to 'like'.
    BOOL CreateCompatibleDC(CDC* like);
    // Selects an image into a memory surface; returns the one selected before (may be null).
    CBitmap* SelectObject(CBitmap* bitmap);

    // Copies width x height logical pixels from (xSrc, ySrc) of the image selected into src to
    // (x, y) of this surface. Opaque pixels replace what is there; where the image is see-through
    // (the rounded corners of the cards and markers) the surface's own pixels show.
    BOOL BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop);
    void FillSolidRect(const CRect& rect, COLORREF colour);
    // The area that drawing can reach: the paint's clip box, or the whole offscreen image.
    int GetClipBox(CRect* rect) const;

    QPainter* Painter() const { return m_painter; }
    struct Target;  // platform use

protected:
    // The painter's clip is read at the first drawing call; a surface that changes the clip
    // afterwards calls ClipChanged.
    void ClipChanged();

    QPainter* m_painter = nullptr;
    CBitmap* m_selected = nullptr;

private:
    std::unique_ptr<Target> m_target;  // where images are copied directly, once known
    bool m_targetKnown = false;
    const Target* DirectTarget();
};

// An offscreen surface of its own size, for the card sheet, benchmarks and tests.
class CImageDC : public CDC {
public:
    CImageDC(int width, int height, double devicePixelRatio = 1.0);
    ~CImageDC() override;
    // Limits drawing to rect, as a paint clipped to an invalidated area does.
    void SetClip(const CRect& rect);
    COLORREF GetPixel(int x, int y) const;  // logical coordinates
    BOOL SaveAs(const std::string& pngPath) const;
    const QImage& Image() const;

private:
    std::unique_ptr<QImage> m_image;
    std::unique_ptr<QPainter> m_ownPainter;
};

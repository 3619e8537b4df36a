// Writes a picture of the whole card image set and of a sample table with one pile of every kind,
// drawn by the real pile code, to check the art by eye.
//   cardsheet [OUT.png] [--dpr RATIO] [--icon ICON.png]
// OUT.png defaults to cardsheet.png; --dpr draws the images at that device pixel ratio (default
// 1); --icon also writes the 256 x 256 program icon.
#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/Brevanto.h"
#include "platform/CardArt.h"
#include "table/Card.h"
#include "platform/ImageResources.h"
#include "table/Pile.h"

namespace {

constexpr int kGap = 8;
constexpr int kMargin = 16;

void Label(CDC* dc, int x, int y, const char* text)
{
    QPainter* p = dc->Painter();
    p->save();
    QFont f("DejaVu Sans");
    f.setPixelSize(11);
    p->setFont(f);
    p->setPen(QColor(235, 245, 235));
    p->drawText(QPointF(x, y), QString::fromUtf8(text));
    p->restore();
}

CRect CardRect(int x, int y, int height = 0)
{
    return CRect(x, y, x + theApp.m_cardWidth, y + (height ? height : theApp.m_cardHeight));
}

// One pile of every kind, made and drawn as a game makes and draws them.
void DrawSampleTable(CDC* dc, int left, int top)
{
    const int w = theApp.m_cardWidth, h = theApp.m_cardHeight;
    const int col = w + 3 * kGap;
    int x = left;

    CPile stock(PILE_STOCK);
    stock.Fill(1, 15, -1);
    stock.m_rect = CardRect(x, top);

    // A row whose three older cards are stacked under the face-up ones, as a turned waste shows.
    x += col;
    CPile row(PILE_ROW);
    stock.DealTo(&row, FALSE, 3);
    stock.DealTo(&row, TRUE, 3);
    row.m_rect = CardRect(x, top);

    // A column of face-down cards under a face-up run.
    x += col + 2 * row.m_upOffset;
    CPile column(PILE_COLUMN);
    stock.DealTo(&column, FALSE, 4);
    stock.DealTo(&column, TRUE, 4);
    column.m_rect = CardRect(x, top, 3 * h);

    x += col;
    CPile single(PILE_SINGLE);
    stock.DealTo(&single, TRUE, 2);
    single.m_rect = CardRect(x, top);

    x += col;
    CPile empty(PILE_COLUMN);
    empty.m_rect = CardRect(x, top);

    x += col;
    CPile deal(PILE_SINGLE);
    deal.m_dealMarker = TRUE;
    deal.m_rect = CardRect(x, top);

    // A column whose top three cards are being dragged: left out of the pile, drawn displaced.
    x += col;
    CPile dragged(PILE_COLUMN);
    stock.DealTo(&dragged, FALSE, 2);
    stock.DealTo(&dragged, TRUE, 5);
    dragged.m_rect = CardRect(x, top, 3 * h);
    int n = 0;
    for (auto it = dragged.m_cards.rbegin(); it != dragged.m_cards.rend() && n < 3; ++it, ++n)
        (*it)->m_flags |= CARD_LIFTED;

    CPile* piles[] = {&stock, &row, &column, &single, &empty, &deal, &dragged};
    for (CPile* pile : piles) {
        pile->Layout();
        pile->Draw(dc);
    }
    // The drag offset is start point minus pointer: the run appears moved right and down.
    dragged.DrawLifted(dc, CPoint(-w - 2 * kGap, -30));

    const int ly = top - 6;
    Label(dc, stock.m_rect.left, ly, "stock");
    Label(dc, row.m_rect.left, ly, "row");
    Label(dc, column.m_rect.left, ly, "column");
    Label(dc, single.m_rect.left, ly, "single");
    Label(dc, empty.m_rect.left, ly, "empty");
    Label(dc, deal.m_rect.left, ly, "deal place");
    Label(dc, dragged.m_rect.left, ly, "lifted run");
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::string out = "cardsheet.png", icon;
    double ratio = 1.0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--dpr") == 0 && i + 1 < argc)
            ratio = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--icon") == 0 && i + 1 < argc)
            icon = argv[++i];
        else
            out = argv[i];
    }
    if (ratio < 1.0) ratio = 1.0;

    QApplication app(argc, argv);
    platform::SetArtDevicePixelRatio(ratio);
    if (!theApp.LoadCardImages()) {
        std::fprintf(stderr, "cardsheet: the card images could not be loaded\n");
        return 1;
    }

    const int w = theApp.m_cardWidth, h = theApp.m_cardHeight;
    const int sheetWidth = 2 * kMargin + 13 * w + 12 * kGap;
    const int gridHeight = 5 * (h + kGap);
    const int tableTop = kMargin + gridHeight + 24;
    const int sheetHeight = tableTop + 3 * h + kMargin;

    CImageDC dc(sheetWidth, sheetHeight, ratio);
    dc.FillSolidRect(CRect(0, 0, sheetWidth, sheetHeight), RGB(0, 127, 0));
    for (int v = 0; v < 52; ++v)
        DrawCardImage(&dc, &theApp.m_bmpCards[v], kMargin + (v % 13) * (w + kGap), kMargin + (v / 13) * (h + kGap));
    const int extrasTop = kMargin + 4 * (h + kGap);
    DrawCardImage(&dc, &theApp.m_bmpBack, kMargin, extrasTop);
    DrawCardImage(&dc, &theApp.m_bmpEmpty, kMargin + (w + kGap), extrasTop);
    DrawCardImage(&dc, &theApp.m_bmpDeal, kMargin + 2 * (w + kGap), extrasTop);

    DrawSampleTable(&dc, kMargin, tableTop);

    if (!dc.SaveAs(out)) {
        std::fprintf(stderr, "cardsheet: cannot write %s\n", out.c_str());
        return 1;
    }
    if (!icon.empty()) {
        QImage img;
        if (!platform::LoadImageResource("IDR_MAINFRAME", &img)) return 1;
        // The desktop file's icon is always 256 x 256 device pixels.
        if (img.width() != platform::kIconSize)
            img = img.scaled(platform::kIconSize, platform::kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        img.setDevicePixelRatio(1.0);
        if (!img.save(QString::fromStdString(icon), "PNG")) {
            std::fprintf(stderr, "cardsheet: cannot write %s\n", icon.c_str());
            return 1;
        }
    }
    return 0;
}

#pragma once
// The court figures of the card faces: for each jack, queen and king a double-headed half-length
// figure in a framed panel, its headdress telling the rank, its robe's colours and pattern the
// suit, and what it holds telling the four of a rank apart. Used by the card art only.
#include <functional>

class QPainter;
class QPointF;

namespace platform {

// Paints a suit sign of the given height centred at a point (the card art's own pip).
using SuitSignPainter = std::function<void(QPainter*, int suit, const QPointF& centre, double height)>;

// Paints the court panel of rank 10 (jack), 11 (queen) or 12 (king) of suit 0 (clubs), 1
// (diamonds), 2 (hearts) or 3 (spades) into a card face's logical rectangle (0, 0, 71, 96),
// between the corner indices.
void DrawCourtPanel(QPainter* p, int rank, int suit, const SuitSignPainter& suitSign);

}  // namespace platform

// Placeholder bodies so that the tree links while the table is built.
#include "table/Pile.h"
CPile::CPile(int kind) : m_kind(kind), m_downOffset(5), m_upOffset(20) {}
CPile::~CPile() = default;
void CPile::Fill(int, int, int) {}
void CPile::Shuffle() {}
void CPile::Clear() { m_cards.clear(); }
void CPile::Layout() {}
void CPile::Draw(CDC*) {}
void CPile::DrawLifted(CDC*, CPoint) const {}
std::unique_ptr<CCardMove> CPile::DealTo(CPile*, BOOL, int) { return nullptr; }
std::unique_ptr<CCardMove> CPile::MoveRun(CPile*, CCardPos) { return nullptr; }
std::optional<CCardPos> CPile::HitTest(CPoint) { return std::nullopt; }
void CPile::SetAllFlags(int) {}
CCardPos CPile::FindCompleteRun() { return {}; }
void CPile::SeedShufflesFrom(unsigned) {}
void CPile::SeedShufflesFromClock() {}

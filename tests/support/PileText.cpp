/*
 * Converts between short card text and the cards of a CPile, in both directions. Both ways pass
 * through one number, suit times 13 plus rank, taken from the positions in two shared letter
 * strings. Reading strips the marks off a word before the card itself is parsed, and writing puts
 * them back, '*' before '+'.
 */
#include "PileText.h"

#include <cctype>
#include <sstream>
#include <stdexcept>

namespace testsupport {
namespace {
// The order of the letters is the encoding: K is at 12 and h at 2, so "Kh" is 2 * 13 + 12 = 38.
constexpr std::string_view kRanks = "A23456789TJQK";
constexpr std::string_view kSuits = "cdhs";

[[noreturn]] void Bad(std::string_view card)
{
    throw std::invalid_argument("not a card: '" + std::string(card) + "'");
}
}  // namespace

int CardValue(std::string_view card)
{
    // The size test keeps an empty text from wrapping size() - 1 around; it then fails the length
    // check below and throws.
    std::string_view rank = card.substr(0, card.size() > 0 ? card.size() - 1 : 0);
    if (rank == "10") rank = "T";
    if (rank.size() != 1 || card.size() < 2) Bad(card);
    const auto r = kRanks.find(static_cast<char>(std::toupper(static_cast<unsigned char>(rank[0]))));
    const auto s = kSuits.find(static_cast<char>(std::tolower(static_cast<unsigned char>(card.back()))));
    if (r == std::string_view::npos || s == std::string_view::npos) Bad(card);
    return static_cast<int>(s * 13 + r);
}

std::string CardText(int value)
{
    // Values outside the deck are printed, as "?52", rather than used to index past the letter
    // strings.
    if (value < 0 || value > 51) return "?" + std::to_string(value);
    return {kRanks[value % 13], kSuits[value / 13]};
}

std::string CardText(const CCardPos& pos)
{
    return pos.IsNull() ? std::string("-") : CardText(pos->m_value);
}

void SetPileText(CPile& pile, std::string_view text)
{
    pile.Clear();
    std::istringstream in{std::string(text)};
    std::string word;
    while (in >> word) {
        int flags = 0;
        std::string_view card = word;
        // Marks are taken off the end in either order. A word made only of marks leaves an empty
        // card, which CardValue rejects.
        while (!card.empty() && (card.back() == '*' || card.back() == '+')) {
            flags |= card.back() == '*' ? CARD_FACEDOWN : CARD_LIFTED;
            card.remove_suffix(1);
        }
        auto c = std::make_unique<CCard>(CardValue(card));
        c->m_flags = flags;
        pile.m_cards.push_back(std::move(c));
    }
}

std::unique_ptr<CPile> MakePile(int kind, std::string_view text)
{
    auto pile = std::make_unique<CPile>(kind);
    SetPileText(*pile, text);
    return pile;
}

std::string PileText(const CPile& pile)
{
    std::string out;
    for (const auto& card : pile.m_cards) {
        if (!out.empty()) out += ' ';
        out += CardText(card->m_value);
        if (card->m_flags & CARD_FACEDOWN) out += '*';
        if (card->m_flags & CARD_LIFTED) out += '+';
    }
    return out;
}

}  // namespace testsupport

/*
 * Deals seeded games without a window, has the solver settle them and prints the results.
 * RunSolveCommand fills in absent options, gets each start position from FirstDealPosition and
 * passes it to solver::Solve. A single deal is reported in full with its moves, while a series
 * gets one line per deal and a summary of counts and times.
 */
#include "app/SolveCommand.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/MainFrame.h"
#include "games/SolverPosition.h"
#include "games/Spider.h"
#include "res/resource.h"
#include "table/Cardgame.h"

namespace {

// The settings dialog's button for a number of suits.
int SpiderChoice(int suits) { return suits == 4 ? 2 : suits == 2 ? 1 : 0; }

// The time below which the given share of the sorted times lies (nearest rank).
std::int64_t Percentile(const std::vector<std::int64_t>& sorted, double share)
{
    if (sorted.empty()) return 0;
    // With five times, a share of 0.5 gives 2.5, so rank 3 and index 2; 0.99 gives 4.95, so rank
    // 5, the longest time. The clamp keeps the index inside the list even for a share of 0.
    const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

solver::Position FirstDealPosition(UINT gameId, unsigned seed, int suits)
{
    // Must come before the view is made, or the deal would not follow from seed.
    CPile::SeedShufflesFrom(seed);
    // A game view deals as it is made: the first deal a run makes is its first view's.
    CSpider::PresetSuitChoice(SpiderChoice(suits));
    // gameId must be a game that has a view, as the class is used without a null test.
    std::unique_ptr<CCardgame> view(dynamic_cast<CCardgame*>(GameViewClass(gameId)->CreateObject()));
    CSpider::PresetSuitChoice(-1);
    return SolverPosition(*view);
}

std::string DescribeLine(const solver::Position& start, const std::vector<solver::Move>& line)
{
    std::string text;
    // A working copy: each move is described before it is applied, while its cards are still where
    // it takes them from.
    solver::Position position = start;
    int number = 0;
    for (const solver::Move& move : line) {
        text += std::to_string(++number) + ". " + solver::DescribeMove(position, move) + "\n";
        solver::Apply(position, move);
    }
    return text;
}

std::string SolveReport(const solver::Position& start, const solver::Result& result)
{
    std::string text = solver::VerdictName(result.verdict);
    text += ": ";
    if (result.verdict == solver::Verdict::Winnable) text += std::to_string(result.line.size()) + " moves, ";
    text += std::to_string(result.positions) + " positions, " + std::to_string(result.millis) + " ms\n";
    if (result.verdict == solver::Verdict::Winnable) text += DescribeLine(start, result.line);
    return text;
}

int SolveExitStatus(solver::Verdict verdict)
{
    switch (verdict) {
    case solver::Verdict::Winnable: return 0;
    case solver::Verdict::Lost: return 1;
    case solver::Verdict::Unknown: break;
    }
    return 3;
}

int RunSolveCommand(const StartupOptions& options, std::ostream& out)
{
    const UINT game = options.m_firstGame != 0 ? options.m_firstGame : ID_VIEW_KLONDIKE;
    const unsigned seed = options.m_seed.value_or(1);
    solver::Budget budget;
    // An explicit --budget 0 stays 0; the default replaces only an absent option.
    budget.maxMillis = options.m_budgetMs.value_or(10000);
    const int suits = options.m_suits.value_or(1);

    if (!options.m_deals) {
        const solver::Position start = FirstDealPosition(game, seed, suits);
        const solver::Result result = solver::Solve(start, budget);
        out << SolveReport(start, result) << std::flush;
        return SolveExitStatus(result.verdict);
    }

    int counts[3] = {};  // by verdict
    std::vector<std::int64_t> times;
    for (unsigned k = 0; k < *options.m_deals; ++k) {
        // Unsigned, so the seed after 4294967295 is 0.
        const unsigned dealSeed = seed + k;
        const solver::Result result = solver::Solve(FirstDealPosition(game, dealSeed, suits), budget);
        ++counts[static_cast<int>(result.verdict)];
        times.push_back(result.millis);
        out << "seed " << dealSeed << ": " << solver::VerdictName(result.verdict);
        if (result.verdict == solver::Verdict::Winnable) out << " " << result.line.size() << " moves";
        out << " " << result.millis << " ms\n" << std::flush;
    }
    std::sort(times.begin(), times.end());
    // Printing by index relies on the verdicts numbering winnable 0, lost 1 and unknown 2.
    out << *options.m_deals << " deals: " << counts[0] << " winnable, " << counts[1] << " lost, " << counts[2]
        << " unknown\n"
        << "time: median " << Percentile(times, 0.5) << " ms, 90th percentile " << Percentile(times, 0.9)
        << " ms, 99th percentile " << Percentile(times, 0.99) << " ms\n"
        << std::flush;
    // Lost deals count as settled and do not change the status.
    return counts[2] > 0 ? 3 : 0;
}

#pragma once
// What the five searches share: the budget's bookkeeping and a bounded transposition table.
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "solver/Solver.h"

namespace solver {

// Counts expanded positions and tells when the budget is spent. The clock and the stop request
// are read every 1024 positions only: reading them is dearer than expanding a small position.
class SearchLimits {
public:
    explicit SearchLimits(const Budget& budget)
        : m_budget(budget), m_start(std::chrono::steady_clock::now())
    {
    }
    // Counts one expanded position; false once the budget is spent (and from then on).
    bool Expand()
    {
        ++m_positions;
        if (m_out) return false;
        if (m_budget.maxPositions && m_positions > m_budget.maxPositions) return !(m_out = true);
        if ((m_positions & 1023) == 0) {
            if (m_budget.maxMillis && Millis() >= m_budget.maxMillis) return !(m_out = true);
            if (m_budget.stopRequested && m_budget.stopRequested()) return !(m_out = true);
        }
        return true;
    }
    bool Exhausted() const { return m_out; }
    // Marks the budget spent for a reason of the search's own (its table is full, say).
    void GiveUp() { m_out = true; }
    std::uint64_t Positions() const { return m_positions; }
    std::int64_t Millis() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start)
            .count();
    }
    const Budget& GetBudget() const { return m_budget; }
    // Fills the counts of a result.
    void Finish(Result& result) const
    {
        result.positions = m_positions;
        result.millis = Millis();
    }

private:
    const Budget& m_budget;
    std::chrono::steady_clock::time_point m_start;
    std::uint64_t m_positions = 0;
    bool m_out = false;
};

// A key of two words, for positions that do not pack into one without loss.
struct Key128 {
    std::uint64_t lo = 0, hi = 0;
    bool operator==(const Key128&) const = default;
};

// A set of position keys with open addressing that grows by doubling up to a memory bound (the
// doubling's moment of old and new slots together included) and never evicts: once it would pass the bound, Insert reports Full and the caller decides (a search that
// needs the set to stay sound gives up; one that only uses it to save work carries on).
// The all-zero key marks an empty slot, so the table keeps that one key in a flag of its own.
template <class Key>
class KeyTable {
public:
    enum class Outcome { Inserted, Present, Full };

    explicit KeyTable(std::size_t maxBytes, std::size_t initialSlots = 1u << 14) : m_maxBytes(maxBytes)
    {
        std::size_t slots = 1;
        while (slots < initialSlots) slots <<= 1;
        while (slots > 16 && slots * sizeof(Key) > maxBytes) slots >>= 1;
        m_slots.assign(slots, Key{});
    }

    Outcome Insert(Key key)
    {
        if (key == Key{}) {
            if (m_hasZero) return Outcome::Present;
            m_hasZero = true;
            ++m_count;
            return Outcome::Inserted;
        }
        if ((m_count + 1) * 4 > m_slots.size() * 3 && !Grow()) {
            return Contains(key) ? Outcome::Present : Outcome::Full;
        }
        std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
            if (m_slots[i] == key) return Outcome::Present;
            if (m_slots[i] == Key{}) {
                m_slots[i] = key;
                ++m_count;
                return Outcome::Inserted;
            }
        }
    }
    bool Contains(Key key) const
    {
        if (key == Key{}) return m_hasZero;
        std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
            if (m_slots[i] == key) return true;
            if (m_slots[i] == Key{}) return false;
        }
    }
    std::size_t Size() const { return m_count; }
    std::size_t Bytes() const { return m_slots.size() * sizeof(Key); }
    void Clear()
    {
        std::fill(m_slots.begin(), m_slots.end(), Key{});
        m_count = 0;
        m_hasZero = false;
    }

private:
    static std::uint64_t Mix(std::uint64_t x)
    {
        x ^= x >> 30;
        x *= 0xbf58476d1ce4e5b9ULL;
        x ^= x >> 27;
        x *= 0x94d049bb133111ebULL;
        return x ^ (x >> 31);
    }
    static std::size_t Hash(std::uint64_t key) { return static_cast<std::size_t>(Mix(key)); }
    static std::size_t Hash(const Key128& key) { return static_cast<std::size_t>(Mix(key.lo ^ Mix(key.hi))); }

    bool Grow()
    {
        // While the keys move over, the old slots and the new ones are held together: both count
        // against the bound, so that no search passes it even for a moment.
        const std::size_t slots = m_slots.size() * 2;
        if ((slots + m_slots.size()) * sizeof(Key) > m_maxBytes) return false;
        std::vector<Key> old(slots, Key{});
        old.swap(m_slots);
        const std::size_t mask = slots - 1;
        for (const Key& key : old) {
            if (key == Key{}) continue;
            std::size_t i = Hash(key) & mask;
            while (!(m_slots[i] == Key{})) i = (i + 1) & mask;
            m_slots[i] = key;
        }
        return true;
    }

    std::size_t m_maxBytes;
    std::vector<Key> m_slots;
    std::size_t m_count = 0;
    bool m_hasZero = false;
};

}  // namespace solver

#pragma once
// A list position: a handle to one element of an owning list (a pile's cards, the table's piles)
// that stays valid while the element stays in a list, also when the element is spliced from one
// list into another, and reaches the next and previous elements. A default position is null.
#include <cassert>
#include <iterator>
#include <list>
#include <memory>
#include <optional>

template <class T>
using COwningList = std::list<std::unique_ptr<T>>;

template <class T>
class CListPos {
public:
    using Iterator = typename COwningList<T>::iterator;

    CListPos() = default;
    explicit CListPos(Iterator it) : m_it(it) {}

    bool IsNull() const { return !m_it.has_value(); }
    explicit operator bool() const { return m_it.has_value(); }
    Iterator Iter() const { assert(m_it); return *m_it; }
    T* Get() const { return m_it ? (*m_it)->get() : nullptr; }
    T* operator->() const { return Get(); }

    bool operator==(const CListPos& o) const { return m_it == o.m_it; }

    // The position after this one in 'list', or null at the end.
    CListPos Next(COwningList<T>& list) const
    {
        if (!m_it) return {};
        auto n = std::next(*m_it);
        return n == list.end() ? CListPos() : CListPos(n);
    }
    // The position before this one in 'list', or null at the beginning.
    CListPos Prev(COwningList<T>& list) const
    {
        if (!m_it || *m_it == list.begin()) return {};
        return CListPos(std::prev(*m_it));
    }
    static CListPos Head(COwningList<T>& list) { return list.empty() ? CListPos() : CListPos(list.begin()); }
    static CListPos Tail(COwningList<T>& list) { return list.empty() ? CListPos() : CListPos(std::prev(list.end())); }

private:
    std::optional<Iterator> m_it;
};

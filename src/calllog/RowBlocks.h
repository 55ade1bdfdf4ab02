#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

// The call list's rows, in blocks of 2 MiB: a row goes in at either end without moving the
// others, as in a deque, but a million rows take 16 blocks instead of 62 500 small ones.
// Each block after the first is asked of the system on huge pages (where it gives them),
// so filling it costs one page fault instead of 512 and freeing it one call: with a million
// rows, those were a tenth of the time a file took to open. The first block keeps normal
// pages, so a list of a few live calls holds a few pages, not 2 MiB.
template<typename T> class RowBlocks
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    static constexpr std::size_t BlockBytes = std::size_t(2) << 20;
    static constexpr std::size_t PerBlock = BlockBytes / sizeof(T);
    static_assert((PerBlock & (PerBlock - 1)) == 0, "a row's block and place come from its bits");

    RowBlocks() = default;
    RowBlocks(const RowBlocks &) = delete;
    RowBlocks &operator=(const RowBlocks &) = delete;
    ~RowBlocks() { clear(); }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    T &operator[](std::size_t i) { return at(i); }
    const T &operator[](std::size_t i) const { return at(i); }
    T &front() { return at(0); }
    T &back() { return at(m_size - 1); }

    void push_back(const T &row)
    {
        if (m_first + m_size == m_blocks.size() * PerBlock)
            m_blocks.push_back(newBlock(!m_blocks.empty()));
        ::new (static_cast<void *>(&at(m_size))) T(row);
        ++m_size;
    }

    void push_front(const T &row)
    {
        if (m_first == 0) {
            m_blocks.insert(m_blocks.begin(), newBlock(!m_blocks.empty()));
            m_first = PerBlock;
        }
        --m_first;
        ++m_size;
        ::new (static_cast<void *>(&at(0))) T(row);
    }

    void clear()
    {
        for (T *block : m_blocks)
            freeBlock(block);
        m_blocks = {};
        m_first = 0;
        m_size = 0;
    }

    void swap(RowBlocks &other) noexcept
    {
        m_blocks.swap(other.m_blocks);
        std::swap(m_first, other.m_first);
        std::swap(m_size, other.m_size);
    }

private:
    // The blocks' rows are not the vector's own, so a const list still reaches them as T.
    T &at(std::size_t i) const
    {
        const std::size_t j = m_first + i;
        return m_blocks[j / PerBlock][j % PerBlock];
    }

    static T *newBlock(bool hugePages);
    static void freeBlock(T *block);

    std::vector<T *> m_blocks;
    std::size_t m_first = 0; // where row 0 is, counted from the first block's start
    std::size_t m_size = 0;
};

// A block of BlockBytes, aligned to them (as a huge page must be); never null.
void *newRowBlock(std::size_t bytes, bool hugePages);
void freeRowBlock(void *block, std::size_t bytes);

template<typename T> T *RowBlocks<T>::newBlock(bool hugePages)
{
    return static_cast<T *>(newRowBlock(BlockBytes, hugePages));
}

template<typename T> void RowBlocks<T>::freeBlock(T *block)
{
    freeRowBlock(block, BlockBytes);
}

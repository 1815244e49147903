#pragma once

#include <cstddef>
#include <new>

// Hands out blocks that start on a cache line and fill whole cache lines, so that two engine
// instances computing on different cores never write to the same line.
template <typename T> class CacheLineAllocator
{
public:
    using value_type = T;
    static constexpr std::size_t LineSize = 64;

    CacheLineAllocator() = default;
    template <typename U> CacheLineAllocator(const CacheLineAllocator<U> &) {}

    T *allocate(std::size_t n)
    {
        return static_cast<T *>(::operator new (Rounded(n), std::align_val_t{LineSize}));
    }
    // Unsized: Clang before 19 declares the sized forms only under -fsized-deallocation.
    void deallocate(T *p, std::size_t) { ::operator delete (p, std::align_val_t{LineSize}); }

    template <typename U> bool operator==(const CacheLineAllocator<U> &) const { return true; }

private:
    static std::size_t Rounded(std::size_t n)
    {
        if (n > (static_cast<std::size_t>(-1) - LineSize) / sizeof(T))
            throw std::bad_array_new_length();
        return (n * sizeof(T) + LineSize - 1) / LineSize * LineSize;
    }
};

// The memory of the file in memory: large blocks taken from the system
// directly and given back whole when freed, their rows left as they lie when
// made, since they are all written right after.
//
// The parts of the file are read on several threads and freed on another:
// the C library would keep their memory among those threads' arenas for the
// rest of the program. And rows made by one thread beforehand would touch
// the memory that the threads writing them in parts at once then find
// touched already.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace platform::registry {

template <class T>
struct ImageMemory {
    using value_type = T;
    // Blocks this large or larger are the system's.
    static constexpr size_t kMapped = size_t(1) << 20;

    ImageMemory() = default;
    template <class U>
    ImageMemory(const ImageMemory<U>&) {}

    T* allocate(size_t n) {
        if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
        const size_t bytes = n * sizeof(T);
        if (bytes < kMapped) return static_cast<T*>(::operator new(bytes));
        void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) noexcept {
        const size_t bytes = n * sizeof(T);
        if (bytes < kMapped) ::operator delete(p);
        else ::munmap(p, bytes);
    }
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
    template <class U>
    bool operator==(const ImageMemory<U>&) const {
        return true;
    }
};

}  // namespace platform::registry

// KFixedPool: storage for many objects of one size without the allocator's header and rounding.
#pragma once
#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

// A large mesh has millions of points and polygons. The general allocator adds a header to
// each and rounds to 16 bytes (an 80-byte polygon takes 96); objects of one size taken from
// blocks of 1024 take their size. Freed objects wait on a list of the freeing thread and go
// to a shared list when many gather or the thread ends; blocks are kept for reuse for the
// life of the program. Under the address sanitizer every object is its own allocation, so
// that misuse of one is still seen.
#if defined(__SANITIZE_ADDRESS__)
#define KESTRANE_FIXED_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTRANE_FIXED_POOL 0
#endif
#endif
#ifndef KESTRANE_FIXED_POOL
#define KESTRANE_FIXED_POOL 1
#endif

template <std::size_t Size>
class KFixedPool {
  static_assert(Size >= sizeof(void*) && Size % 8 == 0, "slots hold a link and keep 8-byte alignment");

 public:
  static void* Allocate() {
#if KESTRANE_FIXED_POOL
    Free_& local = Local().free;
    if (!local.head) Shared().Refill(local);
    Slot* s = local.head;
    local.head = s->next;
    --local.count;
    return s;
#else
    return ::operator new(Size);
#endif
  }
  static void Free(void* p) {
#if KESTRANE_FIXED_POOL
    Free_& local = Local().free;
    local.Push(static_cast<Slot*>(p));
    if (local.count > kThreadKeep) Shared().Give(local);
#else
    ::operator delete(p);
#endif
  }

 private:
  struct Slot {
    Slot* next;
  };
  struct Free_ {
    Slot* head = nullptr;
    Slot* tail = nullptr;
    std::size_t count = 0;
    void Push(Slot* s) {
      s->next = head;
      if (!head) tail = s;
      head = s;
      ++count;
    }
    void Splice(Free_& other) {
      if (!other.head) return;
      other.tail->next = head;
      if (!head) tail = other.tail;
      head = other.head;
      count += other.count;
      other = Free_();
    }
  };
  static constexpr std::size_t kBlockObjects = 1024;
  static constexpr std::size_t kThreadKeep = 1 << 15;

  class SharedFree {
   public:
    void Refill(Free_& local) {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_free.head) {
        local.Splice(m_free);
        return;
      }
      auto* block = static_cast<unsigned char*>(::operator new(Size * kBlockObjects));
      m_blocks.push_back(block);
      for (std::size_t i = kBlockObjects; i-- > 0;) local.Push(reinterpret_cast<Slot*>(block + i * Size));
    }
    void Give(Free_& local) {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_free.Splice(local);
    }

   private:
    std::mutex m_mutex;
    Free_ m_free;
    std::vector<unsigned char*> m_blocks;  // never freed: objects destroyed at exit come back late
  };
  struct ThreadFree {
    Free_ free;
    ~ThreadFree() { Shared().Give(free); }
  };
  // Never destroyed, for the same reason.
  static SharedFree& Shared() {
    static SharedFree* shared = new SharedFree;
    return *shared;
  }
  static ThreadFree& Local() {
    thread_local ThreadFree local;
    return local;
  }
};

// Class-specific allocation from the pool for objects of exactly the class's size; a derived
// class of another size goes to the general allocator (sized delete tells them apart).
#define KESTRANE_POOLED_ALLOCATION(Class)                                                     \
  static void* operator new(std::size_t size) {                                              \
    return size == sizeof(Class) ? KFixedPool<sizeof(Class)>::Allocate() : ::operator new(size); \
  }                                                                                          \
  static void operator delete(void* p, std::size_t size) {                                   \
    if (size == sizeof(Class))                                                               \
      KFixedPool<sizeof(Class)>::Free(p);                                                    \
    else                                                                                     \
      ::operator delete(p);                                                                  \
  }

// KPodVector: a growable array of trivially copyable values that grows in place where it can.
#pragma once
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

// The octree's node and item arrays grow while the tree is built, to sizes not known before.
// A std::vector moves to a new block each time it doubles, and for a moment holds both; this
// one grows with realloc, which for large blocks remaps the pages instead of copying them, so
// the old block is never resident beside the new one. The interface is the part of
// std::vector the octree uses.
template <class T>
class KPodVector {
  static_assert(std::is_trivially_copyable_v<T>, "values are moved with realloc");

 public:
  using value_type = T;

  KPodVector() = default;
  KPodVector(const KPodVector&) = delete;
  KPodVector& operator=(const KPodVector&) = delete;
  ~KPodVector() { std::free(m_data); }

  T& operator[](std::size_t i) { return m_data[i]; }
  const T& operator[](std::size_t i) const { return m_data[i]; }
  T* data() { return m_data; }
  const T* data() const { return m_data; }
  T* begin() { return m_data; }
  T* end() { return m_data + m_size; }
  const T* begin() const { return m_data; }
  const T* end() const { return m_data + m_size; }
  std::size_t size() const { return m_size; }
  std::size_t capacity() const { return m_capacity; }
  bool empty() const { return m_size == 0; }

  // Throws std::bad_alloc when the memory cannot be had; the values stay as they were.
  void reserve(std::size_t n) {
    if (n > m_capacity) Resize(n);
  }
  void push_back(const T& value) {
    if (m_size == m_capacity) Resize(m_capacity ? 2 * m_capacity : 16);
    m_data[m_size++] = value;
  }
  // Appends [first, last).
  template <class It>
  void append(It first, It last) {
    const std::size_t n = std::size_t(last - first);
    reserve(m_size + n);
    for (std::size_t i = 0; i < n; ++i) m_data[m_size + i] = first[i];
    m_size += n;
  }
  void shrink_to_fit() {
    if (m_capacity == m_size) return;
    if (m_size == 0) {
      clear();
      return;
    }
    try {
      Resize(m_size);
    } catch (const std::bad_alloc&) {
      // Keeping the larger block is harmless.
    }
  }
  // Empty, with the block freed.
  void clear() {
    std::free(m_data);
    m_data = nullptr;
    m_size = m_capacity = 0;
  }

 private:
  void Resize(std::size_t capacity) {
    if (capacity > std::size_t(-1) / sizeof(T)) throw std::bad_alloc();
    void* block = std::realloc(m_data, capacity * sizeof(T));
    if (!block) throw std::bad_alloc();
    m_data = static_cast<T*>(block);
    m_capacity = capacity;
  }

  T* m_data = nullptr;
  std::size_t m_size = 0;
  std::size_t m_capacity = 0;
};

// SHA-256 (FIPS 180-4) of a byte string, as 64 lower-case hex digits; for fingerprints of large test outputs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <string>

namespace test_sha256 {

// Input of any length is cut into 64-byte blocks, and each full block is mixed into the eight
// state words at once, so only a partial block is ever buffered. Update may be called repeatedly,
// and the way the bytes are split between calls does not change the digest. HexDigest comes last
// and once per object, since its padding runs through the same buffer and state.
class Hasher {
 public:
  void Update(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    m_length += size;
    while (size > 0) {
      // Take no more than the block still has room for: with 60 bytes buffered and 10 arriving, 4
      // complete the block and 6 start the next.
      const std::size_t take = std::min<std::size_t>(64 - m_fill, size);
      for (std::size_t i = 0; i < take; ++i) m_block[m_fill + i] = p[i];
      m_fill += take;
      p += take;
      size -= take;
      if (m_fill == 64) {
        Compress();
        m_fill = 0;
      }
    }
  }

  std::string HexDigest() {
    // Read before padding, because the Update calls below also advance m_length.
    const std::uint64_t bits = m_length * 8;
    const unsigned char pad = 0x80;
    // The marker goes in even after a full block. Zeros then run up to byte 56, leaving 8 for the
    // length: "abc" takes 52 zeros, while 60 buffered bytes spill into a second block.
    Update(&pad, 1);
    const unsigned char zero = 0;
    while (m_fill != 56) Update(&zero, 1);
    unsigned char length[8];
    // Most significant byte first; these 8 bytes fill the block and trigger the last Compress.
    for (int i = 0; i < 8; ++i) length[i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
    Update(length, 8);
    std::string out;
    char hex[9];
    for (std::uint32_t h : m_state) {
      // Zero-padded to eight digits, so a word with leading zeros keeps its place.
      std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(h));
      out += hex;
    }
    return out;
  }

 private:
  // n must stay within 1 to 31, as a shift by 32 is undefined.
  static std::uint32_t Rotate(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

  void Compress() {
    static const std::uint32_t k[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
    std::uint32_t w[64];
    // Big-endian whatever the host: padded "abc" gives w[0] = 0x61626380.
    for (int i = 0; i < 16; ++i)
      w[i] = std::uint32_t(m_block[4 * i]) << 24 | std::uint32_t(m_block[4 * i + 1]) << 16 |
             std::uint32_t(m_block[4 * i + 2]) << 8 | std::uint32_t(m_block[4 * i + 3]);
    for (int i = 16; i < 64; ++i) {
      const std::uint32_t s0 = Rotate(w[i - 15], 7) ^ Rotate(w[i - 15], 18) ^ (w[i - 15] >> 3);
      const std::uint32_t s1 = Rotate(w[i - 2], 17) ^ Rotate(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    std::uint32_t e = m_state[4], f = m_state[5], g = m_state[6], h = m_state[7];
    for (int i = 0; i < 64; ++i) {
      const std::uint32_t S1 = Rotate(e, 6) ^ Rotate(e, 11) ^ Rotate(e, 25);
      const std::uint32_t ch = (e & f) ^ (~e & g);
      const std::uint32_t t1 = h + S1 + ch + k[i] + w[i];
      const std::uint32_t S0 = Rotate(a, 2) ^ Rotate(a, 13) ^ Rotate(a, 22);
      const std::uint32_t maj = (a & b) ^ (a & c) ^ (b & c);
      const std::uint32_t t2 = S0 + maj;
      // Shifted from h down, so each value is copied before it is overwritten.
      h = g;
      g = f;
      f = e;
      e = d + t1;
      d = c;
      c = b;
      b = a;
      a = t1 + t2;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
    m_state[4] += e;
    m_state[5] += f;
    m_state[6] += g;
    m_state[7] += h;
  }

  std::uint32_t m_state[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                              0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  unsigned char m_block[64] = {};
  // Below 64 whenever Update returns.
  std::size_t m_fill = 0;
  std::uint64_t m_length = 0;
};

inline std::string Of(const std::string& bytes) {
  Hasher h;
  h.Update(bytes.data(), bytes.size());
  return h.HexDigest();
}

}  // namespace test_sha256

// The program's pseudo-random generator: noise tables, star fields and array jitter draw from it.
#pragma once
#include <cstdint>

// Largest value a draw returns.
constexpr int kRandomMax = 32767;

// Advances the calling thread's state as state * 214013 + 2531011 (modulo 2^32) and returns
// bits 16 to 30 of the new state (0 to 32767). Every thread starts at state 1 and the program
// never seeds it, so each thread runs through the same sequence from its start.
int RandomDraw();

// The calling thread's state, for tests that must see a sequence from a known point.
std::uint32_t GetRandomState();
void SetRandomState(std::uint32_t state);

// The program's three name counters for new cameras ("Cam" + n), form files ("FRM" + n + ".FRM") and
// lights ("Lht" + n): shared by every workspace, each starting at 0 when the program starts.
#pragma once

enum class KNameCounter { kCamera, kFormFile, kLight };

// The highest number a counter gives; the next one after it is 1.
constexpr int kNameCounterMax = 99999;

// The counter's current value (the number it gave last; 0 before the first).
int GetNameCounter(KNameCounter counter);
// Sets the counter (tests, and a program start that begins again from 0).
void SetNameCounter(KNameCounter counter, int value);
// Moves the counter on by one, from kNameCounterMax back to 1, and returns the new value.
int AdvanceNameCounter(KNameCounter counter);

// The supersampling filter: reduces a raw render file by its factor with a fixed weighted kernel.
#pragma once

// Reads the raw render file (int32 width, height, factor, then rows of RGB bytes) and writes
// the filtered file with factor 1: each f x f block of samples becomes one pixel, weighted by
// the factor's kernel (2: box; 3 and 5: tent) and divided by the kernel's sum with
// truncation. With factor 1 the raw file is moved to the filtered name. The raw file is gone
// afterwards. Streams the input: only three accumulator rows are held.
// Errors: a file that cannot be opened, created, moved or deleted raises its file exception;
// a header with a negative size, a factor without a kernel (other than 1, 2, 3 or 5) or a
// file that ends early raises an archive exception (the raw file then stays).
void FilterRenderFile(const char* rawFileName, const char* filteredFileName);

// The weight of the sample at (row, column) of a block for factor 2, 3 or 5, and the kernel's
// divisor; 0 for a factor without a kernel.
int FilterWeight(int factor, int row, int column);
int FilterDivisor(int factor);

#pragma once
// The COM task allocator.
#include "win/wintypes.h"

void* CoTaskMemAlloc(SIZE_T bytes);
void* CoTaskMemRealloc(void* block, SIZE_T bytes);
void CoTaskMemFree(void* block);

#pragma once
// How the image code spreads a picture's work over the cores.

#include <functional>

// The cores the image code spreads a picture's work over (1 to 8).
int ImageCoreCount();

// Runs work(k) for every k in [0, count): k = 0 on the calling thread, each other k on a thread of its
// own (on the calling thread when no thread can be had), and returns when all are done.
void RunOnThreads(int count, const std::function<void(int)>& work);

// Runs work(begin, end) over [0, count) split into at most `threads` even bands (RunOnThreads).
void InBands(int count, int threads, const std::function<void(int, int)>& work);

#pragma once
// Bitmap helpers for the wallpaper composer and the previews, each in a file of its own: the threads
// the image code runs on, the 24-bit bitmap and its row view, the nine filters, the resampler,
// centring on a background and drawing at a constant opacity.

#include "core/image/AlphaDrawing.h"
#include "core/image/Bitmap24.h"
#include "core/image/Centring.h"
#include "core/image/Filters.h"
#include "core/image/ImageThreads.h"
#include "core/image/Resampler.h"

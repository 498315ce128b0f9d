#pragma once
// Thumbnails of plain JPEG pictures decoded block by block, for the picture decoder (Pictures.cpp):
// the one user of the JPEG library's inner modules.

#include <cstddef>
#include <cstdio>
#include <memory>

#include <jpeglib.h>

class TRowResampler;

// The blocks one picture keeps, and where its pixels come from.
struct SparseJpeg;
struct SparseJpegDeleter {
    void operator()(SparseJpeg* sparse) const noexcept;
};
using SparseJpegPtr = std::unique_ptr<SparseJpeg, SparseJpegDeleter>;

// Once the decoder is started: the blocks to keep for the pixels stream reads, when the picture may
// be decoded block by block; null to decode it row by row (also when there is no room for them).
SparseJpegPtr StartSparse(jpeg_decompress_struct& info, const TRowResampler& stream) noexcept;

// Decodes the blocks sparse keeps, MCU by MCU down to the last row read, and hands each row read to
// stream once its samples are there. Called where the caller's setjmp catches the library's errors:
// only plain C objects live in this frame.
void DecodeSparse(SparseJpeg& sparse, jpeg_decompress_struct& info, TRowResampler& stream);

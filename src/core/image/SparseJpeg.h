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

// Whether this build decodes thumbnails block by block: only with a JPEG library whose inner modules
// it knows. Without it every function here leaves the picture to be decoded row by row.
bool SparseJpegDecodingBuilt();

// Whether the picture may be decoded block by block for a resampler that reads columnsRead columns,
// once the decoder knows its output (jpeg_calc_output_dimensions): samples of 8 bits, one
// Huffman-coded scan of every component, grey or YCbCr sampled 4:4:4, 4:2:2 or 4:2:0, decoded at its
// own size to blue, green, red and upsampled smoothly, and a quarter of the columns read or fewer.
bool SuitsSparseDecoding(jpeg_decompress_struct& info, size_t columnsRead);

// Once the decoder is started: the blocks to keep for the pixels stream reads, when the picture may
// be decoded block by block; null to decode it row by row (also when there is no room for them).
SparseJpegPtr StartSparse(jpeg_decompress_struct& info, const TRowResampler& stream) noexcept;

// Decodes the blocks sparse keeps, MCU by MCU down to the last row read, and hands each row read to
// stream once its samples are there. Called where the caller's setjmp catches the library's errors:
// only plain C objects live in this frame.
void DecodeSparse(SparseJpeg& sparse, jpeg_decompress_struct& info, TRowResampler& stream);

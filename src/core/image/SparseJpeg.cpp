#include "core/image/SparseJpeg.h"

#include "core/image/Resampler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

// 1 when the build knows the JPEG library's inner modules (CMake checks the library's version and the
// members used here); without them every thumbnail is decoded row by row.
#ifndef KELBO_SPARSE_JPEG
#define KELBO_SPARSE_JPEG 0
#endif

#if KELBO_SPARSE_JPEG

// After jpeglib.h, which it needs: the decoder's entropy decoder and inverse DCT, which the decoding
// here calls block by block.
#include <jpegint.h>

// A thumbnail reads a few columns of a few rows. A plain JPEG (one Huffman-coded scan of YCbCr or
// grey) is then decoded block by block: the entropy decoder reads every block once, as it must, but
// keeps only the coefficients of the blocks those pixels come from (skipping a block's coefficients
// costs half of decoding them), only those go through the library's own inverse DCT, and the pixels
// are made from their samples the way the library makes them: its smooth upsampling of the colour
// samples and its YCbCr conversion. So they are the bytes of the whole decode.

namespace {

// The kept blocks of one component, side by side: block row r and block column c of the picture are
// at RowSlot[r] and ColumnSlot[c] (-1 when not kept).
struct SparseComponent {
    std::vector<int> RowSlot, ColumnSlot;
    std::unique_ptr<uint8_t[]> Samples; // not cleared: the inverse DCT writes every sample of a kept block
    size_t Pitch = 0;
    int Width = 0, Height = 0; // the component's samples
    bool Halved[2] = {};       // a colour component with half the samples across / down

    uint8_t* Row(int y) const {
        return Samples.get() + (size_t(RowSlot[size_t(y >> 3)]) * 8 + (y & 7)) * Pitch;
    }
    int At(int x, int y) const { return Row(y)[size_t(ColumnSlot[size_t(x >> 3)]) * 8 + (x & 7)]; }
    // The sample columns (or rows) pixel column (row) p is made from: the nearest, and the next
    // nearest one on the side of p, inside the component (the library's edge rule).
    std::pair<int, int> Sources(int p, int axis) const {
        if (!Halved[axis]) return {p, p};
        const int size = axis == 0 ? Width : Height;
        const int nearest = p >> 1;
        return {nearest, (p & 1) ? std::min(nearest + 1, size - 1) : std::max(nearest - 1, 0)};
    }
};

} // namespace

struct SparseJpeg {
    int Components = 0;
    SparseComponent C[3];
    std::vector<int> Columns, Rows;  // the pixels read, ascending
    std::vector<int> ReadyAfter;     // for each of Rows, the MCU row after which its samples are there
    std::vector<char> McuRowKept;    // whether an MCU row has a kept block
    std::vector<char> McuColumnKept; // whether an MCU column has one
    alignas(32) JBLOCK Blocks[D_MAX_BLOCKS_IN_MCU]; // the SIMD inverse DCT loads them aligned
};

void SparseJpegDeleter::operator()(SparseJpeg* sparse) const noexcept {
    delete sparse;
}

namespace {

// The library's YCbCr to RGB tables (16 fraction bits, rounded as it rounds them).
struct YccTables {
    int CrR[256], CbB[256], CrG[256], CbG[256];
    YccTables() {
        constexpr int kHalf = 1 << 15;
        const auto fix = [](double v) { return static_cast<int>(v * 65536 + 0.5); };
        for (int i = 0, x = -128; i < 256; ++i, ++x) {
            CrR[i] = (fix(1.40200) * x + kHalf) >> 16;
            CbB[i] = (fix(1.77200) * x + kHalf) >> 16;
            CrG[i] = -fix(0.71414) * x;
            CbG[i] = -fix(0.34414) * x + kHalf;
        }
    }
};

// Which blocks to keep for the pixels read. Raises std::bad_alloc when there is no room for them.
void PrepareSparse(SparseJpeg& sparse, const jpeg_decompress_struct& info, std::vector<int> columns,
                   std::vector<int> rows) {
    sparse.Components = info.num_components;
    sparse.Columns = std::move(columns);
    sparse.Rows = std::move(rows);
    sparse.ReadyAfter.assign(sparse.Rows.size(), 0);
    sparse.McuRowKept.assign(info.MCU_rows_in_scan, 0);
    for (int ci = 0; ci < info.num_components; ++ci) {
        const jpeg_component_info& info_c = info.comp_info[ci];
        SparseComponent& c = sparse.C[ci];
        c.Width = static_cast<int>(info_c.downsampled_width);
        c.Height = static_cast<int>(info_c.downsampled_height);
        c.Halved[0] = info_c.h_samp_factor < info.max_h_samp_factor;
        c.Halved[1] = info_c.v_samp_factor < info.max_v_samp_factor;
        c.ColumnSlot.assign(info_c.width_in_blocks, -1);
        c.RowSlot.assign(info_c.height_in_blocks, -1);
        for (const int x : sparse.Columns) {
            const auto [a, b] = c.Sources(x, 0);
            c.ColumnSlot[size_t(a >> 3)] = c.ColumnSlot[size_t(b >> 3)] = 0;
        }
        for (size_t k = 0; k < sparse.Rows.size(); ++k) {
            const auto [a, b] = c.Sources(sparse.Rows[k], 1);
            c.RowSlot[size_t(a >> 3)] = c.RowSlot[size_t(b >> 3)] = 0;
            const int mcuRow = std::max(a, b) / 8 / info_c.MCU_height;
            sparse.ReadyAfter[k] = std::max(sparse.ReadyAfter[k], mcuRow);
        }
        int kept = 0;
        for (int& slot : c.ColumnSlot)
            if (slot == 0) slot = kept++;
        c.Pitch = size_t(kept) * 8;
        kept = 0;
        for (size_t r = 0; r < c.RowSlot.size(); ++r)
            if (c.RowSlot[r] == 0) {
                c.RowSlot[r] = kept++;
                sparse.McuRowKept[r / size_t(info_c.MCU_height)] = 1;
            }
        c.Samples.reset(new uint8_t[size_t(kept) * 8 * c.Pitch]);
    }
    sparse.McuColumnKept.assign(info.MCUs_per_row, 0);
    for (int i = 0; i < info.comps_in_scan; ++i) {
        const jpeg_component_info& comp = *info.cur_comp_info[i];
        const SparseComponent& c = sparse.C[comp.component_index];
        for (size_t bx = 0; bx < c.ColumnSlot.size(); ++bx)
            if (c.ColumnSlot[bx] >= 0) sparse.McuColumnKept[bx / size_t(comp.MCU_width)] = 1;
    }
}

// Row y's pixels of the columns read, blue, green, red, into out.
void MakeSparseRow(SparseJpeg& sparse, int y, uint8_t* out) {
    static const YccTables tables;
    const auto clamp = [](int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
    const SparseComponent& luma = sparse.C[0];
    if (sparse.Components == 1) {
        for (const int x : sparse.Columns) std::memset(out + 3 * x, luma.At(x, y), 3);
        return;
    }
    // The colour samples at pixel (x, y): with half the rows, the nearest row weighs 3 and the next
    // nearest 1; with half the columns, those sums (or the samples) again 3 and 1, rounded as the
    // library rounds (up on even pixels, down on odd ones), and the picture's first and last columns
    // from their own sample.
    const auto colour = [y](const SparseComponent& c, int x) {
        if (!c.Halved[0]) return c.At(x, y);
        // Plain names, not a structured binding: the lambda below uses them.
        const std::pair<int, int> rows = c.Sources(y, 1);
        const int row = rows.first, nextRow = rows.second;
        const auto column = [&](int sx) {
            return c.Halved[1] ? 3 * c.At(sx, row) + c.At(sx, nextRow) : c.At(sx, row);
        };
        const auto [near, next] = c.Sources(x, 0);
        const bool edge = near == next;
        if (c.Halved[1]) {
            const int bias = (x & 1) ? 7 : 8;
            return edge ? (4 * column(near) + bias) >> 4 : (3 * column(near) + column(next) + bias) >> 4;
        }
        const int bias = (x & 1) ? 2 : 1;
        return edge ? column(near) : (3 * column(near) + column(next) + bias) >> 2;
    };
    for (const int x : sparse.Columns) {
        const int luminance = luma.At(x, y);
        const int cb = colour(sparse.C[1], x), cr = colour(sparse.C[2], x);
        uint8_t* pixel = out + 3 * x;
        pixel[0] = clamp(luminance + tables.CbB[cb]);
        pixel[1] = clamp(luminance + ((tables.CbG[cb] + tables.CrG[cr]) >> 16));
        pixel[2] = clamp(luminance + tables.CrR[cr]);
    }
}

} // namespace

bool SparseJpegDecodingBuilt() {
    return true;
}

bool SuitsSparseDecoding(jpeg_decompress_struct& info, size_t columnsRead) {
    // Samples of 8 bits: a library that decodes 12-bit pictures does so through other inverse DCTs,
    // into wider samples.
    if (info.data_precision != 8 || info.progressive_mode || info.arith_code || info.buffered_image ||
        info.CCIR601_sampling || !info.do_fancy_upsampling || jpeg_has_multiple_scans(&info) ||
        info.comps_in_scan != info.num_components || info.min_DCT_scaled_size != DCTSIZE ||
        columnsRead * 4 > info.output_width)
        return false;
    for (int c = 0; c < info.num_components; ++c)
        if (info.comp_info[c].DCT_scaled_size != DCTSIZE || !info.comp_info[c].component_needed) return false;
    if (info.num_components == 1)
        return info.jpeg_color_space == JCS_GRAYSCALE && info.out_color_space == JCS_EXT_BGR;
    if (info.num_components != 3 || info.jpeg_color_space != JCS_YCbCr || info.out_color_space != JCS_EXT_BGR)
        return false;
    const jpeg_component_info* comp = info.comp_info;
    const int h = comp[0].h_samp_factor, v = comp[0].v_samp_factor;
    if (!((h == 1 && v == 1) || (h == 2 && v == 1) || (h == 2 && v == 2))) return false;
    for (int c = 1; c < 3; ++c) {
        if (comp[c].h_samp_factor != 1 || comp[c].v_samp_factor != 1) return false;
        // The library upsamples a colour component only two samples wide by repeating them.
        if (h == 2 && comp[c].downsampled_width <= 2) return false;
    }
    return true;
}

SparseJpegPtr StartSparse(jpeg_decompress_struct& info, const TRowResampler& stream) noexcept {
    try {
        std::vector<int> columns = stream.ColumnsRead();
        if (!SuitsSparseDecoding(info, columns.size())) return nullptr;
        std::vector<int> rows;
        const int height = static_cast<int>(info.output_height);
        for (int y = stream.NextRowRead(0); y < height; y = stream.NextRowRead(y + 1)) rows.push_back(y);
        if (rows.empty()) return nullptr;
        SparseJpegPtr sparse(new SparseJpeg);
        PrepareSparse(*sparse, info, std::move(columns), std::move(rows));
        return sparse;
    } catch (const std::bad_alloc&) {
    }
    return nullptr;
}

void DecodeSparse(SparseJpeg& sparse, jpeg_decompress_struct& info, TRowResampler& stream) {
    JBLOCKROW blocks[D_MAX_BLOCKS_IN_MCU];
    jpeg_component_info* owner[D_MAX_BLOCKS_IN_MCU];
    int column[D_MAX_BLOCKS_IN_MCU], row[D_MAX_BLOCKS_IN_MCU];
    size_t next = 0;
    const int lastMcuRow = sparse.ReadyAfter.back();
    for (int mcuRow = 0; mcuRow <= lastMcuRow; ++mcuRow) {
        const bool kept = sparse.McuRowKept[size_t(mcuRow)] != 0;
        for (JDIMENSION mcuColumn = 0; mcuColumn < info.MCUs_per_row; ++mcuColumn) {
            // Nothing kept: the decoder skips the coefficients of the whole MCU.
            if (!kept || !sparse.McuColumnKept[mcuColumn]) {
                if (!(*info.entropy->decode_mcu)(&info, nullptr)) return;
                continue;
            }
            int count = 0;
            bool any = false;
            for (int i = 0; i < info.comps_in_scan; ++i) {
                jpeg_component_info* comp = info.cur_comp_info[i];
                const SparseComponent& c = sparse.C[comp->component_index];
                for (int y = 0; y < comp->MCU_height; ++y)
                    for (int x = 0; x < comp->MCU_width; ++x, ++count) {
                        const int bx = int(mcuColumn) * comp->MCU_width + x,
                                  by = mcuRow * comp->MCU_height + y;
                        blocks[count] = nullptr;
                        if (bx >= int(comp->width_in_blocks) || by >= int(comp->height_in_blocks) ||
                            c.ColumnSlot[size_t(bx)] < 0 || c.RowSlot[size_t(by)] < 0)
                            continue;
                        std::memset(sparse.Blocks[count], 0, sizeof(JBLOCK));
                        blocks[count] = &sparse.Blocks[count];
                        owner[count] = comp;
                        column[count] = bx;
                        row[count] = by;
                        any = true;
                    }
            }
            if (!(*info.entropy->decode_mcu)(&info, any ? blocks : nullptr)) return;
            for (int b = 0; any && b < count; ++b) {
                if (!blocks[b]) continue;
                SparseComponent& c = sparse.C[owner[b]->component_index];
                // A block's eight rows follow each other in its slot.
                JSAMPROW lines[DCTSIZE];
                lines[0] = c.Row(row[b] * DCTSIZE);
                for (int l = 1; l < DCTSIZE; ++l) lines[l] = lines[l - 1] + c.Pitch;
                (*info.idct->inverse_DCT[owner[b]->component_index])(
                    &info, owner[b], sparse.Blocks[b], lines,
                    static_cast<JDIMENSION>(c.ColumnSlot[size_t(column[b])] * DCTSIZE));
            }
        }
        for (; next < sparse.Rows.size() && sparse.ReadyAfter[next] <= mcuRow; ++next) {
            const int y = sparse.Rows[next];
            MakeSparseRow(sparse, y, stream.SourceRow(y));
            stream.RowsDone(y + 1);
        }
    }
}

#else

struct SparseJpeg {};

void SparseJpegDeleter::operator()(SparseJpeg* sparse) const noexcept {
    delete sparse;
}

bool SparseJpegDecodingBuilt() {
    return false;
}

bool SuitsSparseDecoding(jpeg_decompress_struct&, size_t) {
    return false;
}

SparseJpegPtr StartSparse(jpeg_decompress_struct&, const TRowResampler&) noexcept {
    return nullptr;
}

void DecodeSparse(SparseJpeg&, jpeg_decompress_struct&, TRowResampler&) {}

#endif

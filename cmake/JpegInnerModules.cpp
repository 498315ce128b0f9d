// Compiles only with a JPEG library whose inner modules the block-by-block thumbnail decoder knows
// (JpegInnerModules.cmake): its version, and every member the decoder uses. No line of it is continued
// with a backslash: the check hands the text on through CMake, which takes the backslashes.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jpegint.h>
#if !defined(LIBJPEG_TURBO_VERSION_NUMBER) || JPEG_LIB_VERSION != 62
#error "not a JPEG library whose inner modules the block-by-block decoder knows"
#elif LIBJPEG_TURBO_VERSION_NUMBER < KELBO_JPEG_KNOWN_FROM
#error "a libjpeg-turbo older than the block-by-block decoder knows"
#elif LIBJPEG_TURBO_VERSION_NUMBER >= KELBO_JPEG_KNOWN_BELOW
#error "a libjpeg-turbo newer than the block-by-block decoder knows"
#endif
boolean (*decodeMcu)(j_decompress_ptr, JBLOCKROW*) = nullptr;
void (*inverseDct)(j_decompress_ptr, jpeg_component_info*, JCOEFPTR, JSAMPARRAY, JDIMENSION) = nullptr;
int main() {
    jpeg_decompress_struct info{};
    if (info.entropy) decodeMcu = info.entropy->decode_mcu;
    if (info.idct) inverseDct = info.idct->inverse_DCT[0];
    const jpeg_component_info& c = info.comp_info[0];
    JBLOCK blocks[D_MAX_BLOCKS_IN_MCU];
    return int(c.downsampled_width + c.downsampled_height + c.width_in_blocks + c.height_in_blocks) +
           c.MCU_width + c.MCU_height + c.DCT_scaled_size + c.component_index + c.h_samp_factor +
           c.v_samp_factor + int(c.component_needed) + info.min_DCT_scaled_size + info.data_precision +
           info.comps_in_scan + info.cur_comp_info[0]->MCU_width + int(info.MCUs_per_row) +
           int(info.MCU_rows_in_scan) + info.max_h_samp_factor + int(sizeof blocks);
}

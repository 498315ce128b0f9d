#pragma once
// The one place where picture files are decoded: the composer, the calendar and every window's
// thumbnail and preview go through here. Only a regular file is read: a FIFO, a device or a folder
// raises EConvertError at once, without waiting for anything to come from it.
//
// The decoder is the one the caller names (from the file's extension); the content is never sniffed,
// so a PNG named ".jpg" fails like a broken JPEG. A picture is always taken at its own pixel size: a
// name such as "beach@2x.jpg" does not make it a high-density picture drawn at half its size.

#include "core/image/Filters.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>

// The decoder for a wallpaper picture's extension (".JPG"/".JPEG", ".PNG", ".BMP" in any case):
// "jpeg", "png" or "bmp"; empty for any other extension.
QByteArray WallpaperPictureFormat(const QString& fileName);

// Decodes fileName with the decoder format names ("jpeg", "png", "bmp", or any other the image
// plugins know) as it comes; JPEG pictures come as 24-bit bitmaps. The EXIF orientation is not applied.
// A picture whose 24-bit bitmap would be larger than QImageReader::allocationLimit() is refused.
// Raises EConvertError with the decoder's text.
QImage ReadPicture(const QString& fileName, const QByteArray& format);

// What a decoded picture's bitmap may cost, in bytes: QImageReader::allocationLimit() (no limit when it
// is 0). Every picture decoded here is held to it.
qint64 ImageAllocationLimitBytes();

// Decodes into the 24-bit bitmap the image code works on. A picture with an alpha channel is blended
// over the wallpaper background colour (AppConfig.WallpaperBackground); an opaque one keeps its bytes.
// Raises EConvertError.
QImage ReadBitmap24(const QString& fileName, const QByteArray& format);

// A thumbnail: the picture scaled to size with the filter (Nearest unless told), its aspect not kept;
// the same pixels as ReadBitmap24 followed by ResampleBitmap(..., filter), and the same errors.
// pictureSize (when given) gets the picture's own size. A JPEG picture is read once, by one decoder
// that makes pixels only of the rows the filter reads. Raises EConvertError.
QImage ReadThumbnail24(const QString& fileName, const QByteArray& format, QSize size, QSize* pictureSize,
                       uint8_t filter = rfNearest);

// A JPEG picture resampled while it is decoded: plan gets the picture's own size and gives the size to
// resample it to with filter (ResampleBitmap's filter numbers), or an invalid QSize() to keep it as it
// is. The same pixels as ReadBitmap24 followed by ResampleBitmap, and the same errors, in about the
// time of the decoding alone: one decoder, each row of the file decoded once, hands its rows to the
// row resampler (TRowResampler), which works on the other cores meanwhile. Raises EConvertError.
QImage ReadJpegResampled(const QString& fileName, const std::function<QSize(QSize)>& plan, uint8_t filter);

// The picture decoding function on arbitrary bytes as JPEG, PNG and BMP, under a small allocation
// limit: it decodes or raises EConvertError, and a picture it gives is never past the limit. A JPEG's
// thumbnail, which decodes only what it reads (block by block, for a picture at least four times as
// wide as the thumbnail), is the whole picture resampled, damaged or not.
#include "FuzzSupport.h"
#include "core/Exceptions.h"
#include "core/image/Bitmap24.h"
#include "core/image/Filters.h"
#include "core/image/Pictures.h"
#include "core/image/Resampler.h"

#include <QImageReader>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QImageReader::setAllocationLimit(64); // MiB
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString fileName = dir.path() + QStringLiteral("/picture");
    if (!WriteInput(fileName, data, size)) return 0;
    const qint64 limit = qint64{QImageReader::allocationLimit()} << 20;
    for (const char* format : {"jpeg", "png", "bmp"}) {
        try {
            const QImage image = ReadPicture(fileName, format);
            FUZZ_CHECK(!image.isNull());
            FUZZ_CHECK(qint64{image.width()} * image.height() * 3 <= limit);
            if (qstrcmp(format, "jpeg") == 0) FUZZ_CHECK(image.format() == kBitmap24Format);
            QImage small = ReadThumbnail24(fileName, format, QSize(16, 12), nullptr);
            if (FuzzPlanted()) small = small.copy(0, 0, 15, 12); // a thumbnail a column short
            FUZZ_CHECK(small.size() == QSize(16, 12));
            if (qstrcmp(format, "jpeg") == 0) {
                QImage expected = image;
                FUZZ_CHECK(ResampleBitmap(expected, 16, 12, rfNearest) && small == expected);
            }
        } catch (const EConvertError&) {
        }
    }
    return 0;
}

#pragma once
// The floor of a wallpaper change: the least work that turns a picture file into the screen-sized BMP
// file the desktop reads. The picture is decoded by the fastest decoder there is for it
// (libjpeg-turbo with its fast DCT and fast upsampling for JPEG, the image plugins for the others, no
// conversion after but of a palette or one-bit picture to colours), and a BMP of the size the composer writes
// (the screen's, as a rule) is written from its rows the way the composer writes one (bottom row first,
// through a file that is synced and renamed into place).
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>
#include <QSize>
#include <QString>
#include <algorithm>
#include <cstring>

#include <turbojpeg.h>

namespace bench {

inline QByteArray ReadFileBytes(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// libjpeg-turbo with nothing around it; flags 0 decodes exactly as the program does, the fast flags
// as fast as the library can.
inline QImage TurboDecode(const QString& fileName, int flags = TJFLAG_FASTDCT | TJFLAG_FASTUPSAMPLE) {
    const QByteArray bytes = ReadFileBytes(fileName);
    tjhandle handle = tjInitDecompress();
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    QImage bitmap;
    if (tjDecompressHeader3(handle, data, static_cast<unsigned long>(bytes.size()), &width, &height,
                            &subsampling, &colourspace) == 0) {
        bitmap = QImage(width, height, QImage::Format_BGR888);
        if (tjDecompress2(handle, data, static_cast<unsigned long>(bytes.size()), bitmap.bits(), width,
                          static_cast<int>(bitmap.bytesPerLine()), height, TJPF_BGR, flags) != 0)
            bitmap = QImage();
    }
    tjDestroy(handle);
    return bitmap;
}

inline bool IsJpegFile(const QString& fileName) {
    return fileName.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) ||
           fileName.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive);
}

// A BMP file of the given size, row y from the picture's row y * height / screen height (its first
// screen-width pixels, the rest of a narrower picture's row left black).
inline bool WriteScreenBmp(const QImage& picture, QSize screen, const QString& fileName) {
    QSaveFile file(fileName);
    if (picture.isNull() || !file.open(QIODevice::WriteOnly)) return false;
    const qint64 rowBytes = (qint64{screen.width()} * 3 + 3) & ~qint64{3};
    char header[54] = {'B', 'M'};
    auto put = [&header](int at, quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i) header[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    put(2, static_cast<quint32>(54 + rowBytes * screen.height()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<quint32>(screen.width()), 4);
    put(22, static_cast<quint32>(screen.height()), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, static_cast<quint32>(rowBytes * screen.height()), 4);
    file.write(header, sizeof header);
    QByteArray row(rowBytes, '\0');
    const int bytesPerPixel = picture.depth() / 8;
    const qint64 copied = std::min<qint64>(qint64{picture.width()} * bytesPerPixel, rowBytes);
    for (int y = screen.height() - 1; y >= 0; --y) {
        const int from = static_cast<int>(qint64{y} * picture.height() / screen.height());
        std::memcpy(row.data(), picture.constScanLine(from), static_cast<size_t>(copied));
        if (file.write(row) != rowBytes) return false;
    }
    return file.commit();
}

// The floor for one picture; false when the picture cannot be decoded.
inline bool DecodeAndWrite(const QString& picture, QSize screen, const QString& bmpFile) {
    QImage decoded;
    if (IsJpegFile(picture)) {
        decoded = TurboDecode(picture);
    } else {
        QImageReader reader(picture);
        decoded = reader.read();
        // A picture of fewer than 8 bits a pixel or of palette indices has to become colours to be
        // the picture in a 24-bit BMP: the one conversion the floor makes.
        if (!decoded.isNull() && decoded.depth() < 24)
            decoded = decoded.convertToFormat(QImage::Format_RGB888);
    }
    return WriteScreenBmp(decoded, screen, bmpFile);
}

} // namespace bench

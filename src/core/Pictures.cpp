/*
 * Loads wallpaper pictures in the format their extension names and turns them into
 * kBitmap24Format, optionally shrinking them for thumbnails. ReadThumbnail24 builds on
 * ReadBitmap24, which builds on ReadPicture. Read and conversion failures raise EConvertError.
 */
#include "Pictures.h"

#include "Exceptions.h"
#include "Paths.h"
#include "VCLImageUtils.h"

#include <QImageReader>

QByteArray WallpaperPictureFormat(const QString& fileName) {
    // Upper-casing makes the match case-blind, so ".jpeg" and ".JPG" both give "jpeg"; any other
    // extension, or none, gives an empty format.
    const QString ext = ExtractFileExt(fileName).toUpper();
    if (ext == QLatin1String(".JPG") || ext == QLatin1String(".JPEG")) return QByteArrayLiteral("jpeg");
    if (ext == QLatin1String(".PNG")) return QByteArrayLiteral("png");
    if (ext == QLatin1String(".BMP")) return QByteArrayLiteral("bmp");
    return {};
}

QImage ReadPicture(const QString& fileName, const QByteArray& format) {
    QImageReader reader(fileName, format);
    // With detection off, only the handler for the given format reads the file, so contents that
    // don't match the extension fail instead of being read as another format.
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(false);
    QImage picture = reader.read();
    if (picture.isNull()) throw EConvertError(reader.errorString());
    // The reader takes "@2x" in a file name as a device-pixel ratio; pixels are what count here.
    picture.setDevicePixelRatio(1.0);
    return picture;
}

QImage ReadBitmap24(const QString& fileName, const QByteArray& format) {
    QImage picture = ReadPicture(fileName, format);
    // A picture with alpha is first made opaque RGB32, so the 24-bit conversion starts from a
    // format without alpha.
    if (picture.hasAlphaChannel()) picture.convertTo(QImage::Format_RGB32);
    picture.convertTo(kBitmap24Format);
    if (picture.isNull() || picture.format() != kBitmap24Format)
        throw EConvertError(QStringLiteral("Cannot convert the picture to 24 bits"));
    return picture;
}

QImage ReadThumbnail24(const QString& fileName, const QByteArray& format, QSize size, QSize* pictureSize) {
    QImage picture = ReadBitmap24(fileName, format);
    // The size is taken before resampling, so the caller learns the original dimensions; nullptr
    // skips it.
    if (pictureSize) *pictureSize = picture.size();
    ResampleBitmap(picture, size.width(), size.height(), rfNearest);
    return picture;
}

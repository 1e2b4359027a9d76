// icongen: the program's icon (the 32 x 32 picture bmpgen draws) as PNG files in the
// sizes of the desktop's hicolor icon theme.
// Usage: icongen <icon.bmp> <output folder> <icon name>
// writes <output folder>/<N>x<N>/apps/<icon name>.png for each size N.
#include <QDir>
#include <QImage>
#include <QString>
#include <array>
#include <cstdio>
#include <numeric>

namespace {

constexpr std::array kSizes = {16, 22, 24, 32, 48, 64, 128, 256};

// Every picture pixel grows into a square of whole pixels first, to a size that the
// wanted size divides; averaging equal squares then brings it down. Multiples of the
// picture's size come out as plain enlargements, with sharp edges.
QImage ScaledIcon(const QImage &picture, int size) {
    const int side = picture.width();
    const int factor = size / std::gcd(size, side);
    const QImage enlarged =
        picture.scaled(side * factor, side * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (enlarged.width() == size)
        return enlarged;
    return enlarged.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: icongen <icon.bmp> <output folder> <icon name>\n");
        return 2;
    }
    const QImage picture =
        QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_ARGB32);
    if (picture.isNull() || picture.width() != picture.height()) {
        std::fprintf(stderr, "icongen: %s: not a square picture\n", argv[1]);
        return 1;
    }
    const QDir output(QString::fromLocal8Bit(argv[2]));
    const QString name = QString::fromLocal8Bit(argv[3]);
    for (const int size : kSizes) {
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        const QString file =
            output.filePath(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
        if (!output.mkpath(folder) || !ScaledIcon(picture, size).save(file, "PNG")) {
            std::fprintf(stderr, "icongen: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}

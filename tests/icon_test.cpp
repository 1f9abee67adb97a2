// The icons in the theme's sizes, rendered from dblist.svg at build time,
// show the picture of the window's own 32-pixel icon, dblist.xpm.
#include <QColor>
#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Both images' pixels, premultiplied so that a fully transparent pixel is
// the same whatever its colour.
int Distance(QRgb a, QRgb b) {
    const QRgb A = qPremultiply(a), B = qPremultiply(b);
    return std::max({std::abs(qRed(A) - qRed(B)), std::abs(qGreen(A) - qGreen(B)),
                     std::abs(qBlue(A) - qBlue(B)), std::abs(qAlpha(A) - qAlpha(B))});
}

// Pixels of rendered that differ by more than tolerance from reference, of
// the same size; by default, clearly.
int Different(const QImage& rendered, const QImage& reference, int tolerance = 96) {
    int Count = 0;
    for (int Y = 0; Y < rendered.height(); ++Y)
        for (int X = 0; X < rendered.width(); ++X)
            Count += Distance(rendered.pixel(X, Y), reference.pixel(X, Y)) > tolerance;
    return Count;
}

QImage Load(const QString& path) {
    return QImage(path).convertToFormat(QImage::Format_ARGB32);
}

const QImage& Picture() {
    static const QImage Xpm = Load(DBLIST_APP_DIR "/dblist.xpm");
    return Xpm;
}

QImage Rendered(int size) {
    return Load(QString(DBLIST_ICON_DIR "/%1x%1/dblist.png").arg(size));
}

// Cells of the picture whose colour the rendering, 32 pixels wide or more,
// does not show at the cell's centre; the fold's diagonal, drawn smooth
// where the picture has steps, is left out.
QStringList CellsAmiss(const QImage& rendered) {
    const double Scale = rendered.width() / 32.0;
    QStringList Cells;
    for (int Y = 0; Y < 32; ++Y)
        for (int X = 0; X < 32; ++X) {
            const bool OnDiagonal = std::abs(X - Y - 18) <= 1 && Y <= 9;
            const QRgb Centre = rendered.pixel(int((X + 0.5) * Scale), int((Y + 0.5) * Scale));
            if (!OnDiagonal && Distance(Centre, Picture().pixel(X, Y)) > 96)
                Cells << QString("(%1,%2)").arg(X).arg(Y);
        }
    return Cells;
}

// The 32-pixel icon in the theme is the window's own picture, unchanged.
TEST(IconTest, ThirtyTwoPixelsIsTheWindowsPicture) {
    const QImage Png = Load(DBLIST_APP_DIR "/dblist.png");
    ASSERT_EQ(Png.size(), Picture().size());
    EXPECT_EQ(Different(Png, Picture(), 0), 0);
}

// The 16-pixel icon is drawn for its size: the PNG the systems install is
// its XPM, pixel for pixel, and every pixel is clear or one of the 32-pixel
// picture's colours whole, with none of the blends a scaled picture has.
TEST(IconTest, SixteenPixelsIsDrawnForItsSize) {
    const QImage Xpm = Load(DBLIST_APP_DIR "/dblist-16.xpm");
    const QImage Png = Load(DBLIST_APP_DIR "/dblist-16.png");
    ASSERT_EQ(Xpm.size(), QSize(16, 16));
    ASSERT_EQ(Png.size(), Xpm.size());
    EXPECT_EQ(Different(Png, Xpm, 0), 0);
    QSet<QRgb> Palette;
    for (int Y = 0; Y < 32; ++Y)
        for (int X = 0; X < 32; ++X)
            Palette.insert(Picture().pixel(X, Y));
    QStringList Blended;
    for (int Y = 0; Y < 16; ++Y)
        for (int X = 0; X < 16; ++X)
            if (const QRgb Pixel = Png.pixel(X, Y); qAlpha(Pixel) != 0 && !Palette.contains(Pixel))
                Blended << QString("(%1,%2)").arg(X).arg(Y);
    EXPECT_EQ(Blended.join(' ').toStdString(), "");
    // The letters show: red on white in the rows where the picture has them.
    int Red = 0;
    for (int Y = 0; Y < 16; ++Y)
        for (int X = 0; X < 16; ++X)
            Red += Png.pixel(X, Y) == qRgb(255, 0, 0);
    EXPECT_GE(Red, 20);
}

TEST(IconTest, EverySizeShowsThePicture) {
    ASSERT_EQ(Picture().size(), QSize(32, 32));
    for (int Size : {16, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(Size);
        const QImage Icon = Rendered(Size);
        ASSERT_EQ(Icon.size(), QSize(Size, Size));
        if (Size >= 32) {
            EXPECT_EQ(CellsAmiss(Icon).join(' ').toStdString(), "");
        } else {
            // Smaller: against the picture scaled down, as blended as the
            // rendering; a few pixels on edges may round the other way.
            const QImage Reference =
                Picture().scaled(Size, Size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            EXPECT_LE(Different(Icon, Reference), Size / 4);
        }
    }
}

} // namespace

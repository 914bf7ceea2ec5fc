#include "ui/preview_glyph.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace quillory {

namespace {

// The greens of the refresh and tick glyphs: a dark rim under a bright core.
const QColor Rim(0x15, 0x65, 0x1b);
const QColor Core(0x3c, 0xbf, 0x3a);
constexpr int GlyphSize = 18;

QImage DrawEye(int scale)
{
    QImage image(GlyphSize * scale, GlyphSize * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);

    // The lids: a dark rim with a bright core, as the strokes of the arrow glyphs.
    QPainterPath lids;
    lids.moveTo(1.3, 9);
    lids.cubicTo(5, 2.6, 13, 2.6, 16.7, 9);
    lids.cubicTo(13, 15.4, 5, 15.4, 1.3, 9);
    lids.closeSubpath();
    painter.setPen(QPen(Rim, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::white);
    painter.drawPath(lids);
    painter.setPen(QPen(Core, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(lids);

    // The iris and the pupil.
    painter.setPen(QPen(Rim, 1.0));
    painter.setBrush(Core);
    painter.drawEllipse(QPointF(9, 9), 2.7, 2.7);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Rim);
    painter.drawEllipse(QPointF(9, 9), 1.2, 1.2);
    return image;
}

// The disabled look of the generated glyphs: colour removed, contrast squeezed into light greys.
QImage Greyed(QImage image)
{
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = 102 + qGray(line[x]) * (209 - 102) / 255;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
        }
    }
    return image;
}

} // namespace

QIcon PreviewGlyph()
{
    QIcon icon;
    for (const int scale : {1, 2}) {
        QImage eye = DrawEye(scale);
        eye.setDevicePixelRatio(scale);
        QImage grey = Greyed(eye);
        grey.setDevicePixelRatio(scale);
        icon.addPixmap(QPixmap::fromImage(eye), QIcon::Normal);
        icon.addPixmap(QPixmap::fromImage(grey), QIcon::Disabled);
    }
    return icon;
}

} // namespace quillory

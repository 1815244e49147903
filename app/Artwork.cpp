#include "app/Artwork.h"

namespace {

const QSize BannerSize(640, 60);

} // namespace

QIcon ProgramIcon()
{
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/nolvak-%1.png").arg(size), QSize(size, size));
    return icon;
}

QPixmap BannerPicture(int shownWidth, qreal devicePixelRatio)
{
    QIcon banner;
    banner.addFile(QStringLiteral(":/banner.png"), BannerSize);
    banner.addFile(QStringLiteral(":/banner@2x.png"), BannerSize * 2);
    const QPixmap picture = banner.pixmap(BannerSize, devicePixelRatio);
    // Cut here rather than left to the label, whose centring takes its offset into the picture
    // in device pixels for window units at any other ratio than 1.
    const qreal ratio = picture.devicePixelRatio();
    const int cutLeft = (BannerSize.width() - shownWidth) / 2;
    QPixmap shown = picture.copy(
        QRectF(cutLeft * ratio, 0, shownWidth * ratio, BannerSize.height() * ratio).toRect());
    shown.setDevicePixelRatio(ratio);
    return shown;
}

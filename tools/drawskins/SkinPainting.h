#pragma once
// What every skin file of the tool shares: writing one picture at 1x and 2x, and the list of
// skin sets that the files register for themselves, so that each area keeps its artwork in a
// file of its own (`FOLVARA_SKIN_SET(timeline, writeTimelineSkins);` at namespace scope).
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>

#include <functional>
#include <vector>

/// A colour written as 0xRRGGBB, with an opacity.
inline QColor rgb(int hex, qreal alpha = 1.0)
{
    QColor color((hex >> 16) & 0xff, (hex >> 8) & 0xff, hex & 0xff);
    color.setAlphaF(float(alpha));
    return color;
}

using SkinSetWriter = void (*)(const QString &folder);

struct SkinSet
{
    const char *name;
    SkinSetWriter write;
};

/// Every registered set, in name order, so the output does not depend on the link order.
const std::vector<SkinSet> &registeredSkinSets();
int registerSkinSet(const char *name, SkinSetWriter write);

#define FOLVARA_SKIN_SET(name, writer)                                                           \
    [[maybe_unused]] static const int s_skinSet_##name = registerSkinSet(#name, writer)

/// Saves "name.png" (scale 1) or "name@2x.png" (scale 2) into the folder; a failure is
/// reported and makes the tool fail at the end.
void save(const QImage &image, const QString &folder, const QString &name, int scale);
/// A transparent canvas of `width` x `height` points at the scale.
QImage canvas(qreal width, qreal height, int scale);
/// A picture drawn by `paint` on a `width` x `height` point canvas, at 1x and 2x.
void writePicture(const char *name, qreal width, qreal height,
                  const std::function<void(QPainter &)> &paint, const QString &folder);
bool skinWritingFailed();

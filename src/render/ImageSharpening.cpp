/*
 * Sharpens a finished picture through an entry point loaded from a separate module. The module is
 * looked up on first use and the outcome, good or bad, is kept for the process. Each failure hands
 * back the input picture, so callers can use the result without checking.
 */
#include "ImageSharpening.h"

#include "SharpeningModule_p.h"

#include <platform/Log.h>
#include <platform/SharedModule.h>

#include <cmath>
#include <mutex>

namespace {

// Opened once, from whichever thread sharpens first; null when the module cannot be opened.
SharpeningModuleUnsharpMask sharpeningModuleEntry(QString *error)
{
    static std::once_flag once;
    static SharpeningModuleUnsharpMask entry = nullptr;
    static QString failure;
    // Entry and failure text are written only inside call_once, so the reads below need no lock.
    std::call_once(once, [] {
        entry = reinterpret_cast<SharpeningModuleUnsharpMask>(SharedModule::moduleEntry(
            QString::fromLatin1(kSharpeningModuleName), kSharpeningModuleEntry, &failure));
        if (!entry) {
            failure = QStringLiteral("Pictures cannot be sharpened: %1").arg(failure);
            FV_LOG(failure);
        }
    });
    // The log gets the failure once, but each later caller is told too.
    if (!entry && error)
        *error = failure;
    return entry;
}

} // namespace

namespace ImageSharpening {

QImage unsharpMask(const QImage &image, float intensity, float radius, QString *error)
{
    // The negated comparisons also catch NaN.
    if (image.isNull() || !(intensity > 0.0f) || !(radius > 0.0f) || !std::isfinite(intensity)
        || !std::isfinite(radius))
        return image;
    const SharpeningModuleUnsharpMask sharpen = sharpeningModuleEntry(error);
    if (!sharpen)
        return image;
    const QImage::Format format = image.format();
    // Blending the colour of pixels that are partly transparent needs it unpremultiplied.
    QImage work = image.convertToFormat(QImage::Format_ARGB32);
    // Works in place; bits() detaches first, so the caller's image keeps its pixels.
    if (!sharpen(work.bits(), work.width(), work.height(), size_t(work.bytesPerLine()),
                 double(intensity), double(radius))) {
        if (error)
            *error = QStringLiteral("The picture could not be sharpened");
        return image;
    }
    QImage result = work.convertToFormat(format);
    result.setColorSpace(image.colorSpace());
    result.setDotsPerMeterX(image.dotsPerMeterX());
    result.setDotsPerMeterY(image.dotsPerMeterY());
    return result;
}

} // namespace ImageSharpening

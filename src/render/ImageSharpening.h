#pragma once
#include <QColorSpace>
#include <QImage>
#include <QString>

/// Output sharpening of rendered pictures.
namespace ImageSharpening {

/// Unsharp mask on the unpremultiplied colour: out = in + intensity × (in − blur(in)), where
/// blur is a Gaussian of standard deviation `radius` pixels; alpha is kept. The result has the
/// image's format and colour space. An intensity or radius that is not positive returns the
/// image itself, pixel for pixel. So does a failure (the sharpening module cannot be opened),
/// with the reason in *error and in the log.
QImage unsharpMask(const QImage &image, float intensity, float radius, QString *error = nullptr);

} // namespace ImageSharpening

#pragma once
// Reading print files back and finding in them what the designer's canvas shows: the readers'
// runs, light values with a sampler, the search for a region's best shift, ink boxes and edges.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace printfidelity {

/// Runs an outside reader; its exit code, or -1 when it did not run to its end.
int runReader(const QString &program, const QStringList &arguments, QByteArray *output = nullptr);

/// Light values of a picture, with a bilinear sampler.
struct Grey
{
    int width = 0;
    int height = 0;
    std::vector<float> values;

    explicit Grey(const QImage &picture);
    float at(int x, int y) const;
    float sample(double x, double y) const;
};

/// Where an element lies in a file against where the canvas shows it.
struct Found
{
    QPointF shift;       // the file's place less the canvas's, in output pixels
    double spread = 0.0; // light spread of the element's region (0 for a flat region)
    double error = 0.0;  // root mean square light difference at the best place
};

/// Looks for the canvas's region `shown` (canvas pixels) in `file`, where the canvas maps to the
/// file by `toFile`: the shift within `reach` pixels that matches best, to about a tenth of a
/// pixel (the best whole shift, then a finer grid round a parabola's minimum).
Found locate(const Grey &canvas, const QRect &shown, const Grey &file, const QPointF &toFile,
             int reach = 4);

/// Saves a picture under the designer's test output, read back once; its path.
QString keepPicture(const QImage &picture, const QString &name);

/// The box of the pixels of `region` that differ from the page colour.
QRect inkBox(const QImage &picture, const QRect &region, const QColor &page);

QString describe(const QPointF &p);

/// The frame's edges as a picture shows them: for each side that lies inside the trimmed spread
/// with the page beyond it, the median of the steps along rows or columns, in the canvas's
/// pixels; nothing for a side that cannot be seen.
struct Edges
{
    std::optional<double> left, top, right, bottom;
};

Edges frameEdges(const Grey &picture, const QPointF &toPicture, const QRectF &frame,
                 const QSize &spread);

/// Where the picture inside a frame lies in a file against the canvas: found in nine patches
/// over the frame (corners, sides and middle) that hold enough detail.
struct PictureFound
{
    QPointF mean;
    QPointF worst;
    qsizetype patches = 0;
    /// Each patch's name and shift.
    QString detail;
};

PictureFound pictureShift(const Grey &canvas, const QRectF &frame, const QSize &spread,
                          const Grey &file, const QPointF &toFile);

/// The share of the pixels just inside a frame (a ring three pixels in, within `within`) that
/// show the page colour: near 0 for a photo that covers its frame, near 1 where it does not.
/// The frame is in the picture's pixels, moved by `toPicture`.
double pageInsideFrame(const QImage &picture, const QPointF &toPicture, const QRectF &frame,
                       const QRect &within, const QColor &page);

/// A picture resampled onto another grid: the part `source` of it (fractional) averaged into
/// `size` pixels, in grey.
QImage resampled(const QImage &picture, const QRectF &source, const QSize &size);

} // namespace printfidelity

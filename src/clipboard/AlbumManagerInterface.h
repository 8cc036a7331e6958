#pragma once
#include <QColor>
#include <QSizeF>

/// What the clipboard payload reads of a project's album model. The album manager implements
/// it.
class AlbumManagerInterface
{
public:
    virtual ~AlbumManagerInterface() = default;

    virtual bool useTemplatesWith3to2FramesRatio() const = 0;
    virtual bool useTemplatesWithoutSquareFrames() const = 0;
    /// The album size in inches (YES) or in output pixels (NO); zero without an album size.
    virtual QSizeF albumSizeInInches(bool inInches) const = 0;
    /// The output size in inches (YES) or in output pixels (NO); zero without an output size.
    virtual QSizeF outputSizeInInches(bool inInches) const = 0;
    virtual qint64 outputDpi() const = 0;
    virtual bool innerBleedIsNonZero() const = 0;
    /// `isMattedAlbum` of the album's specification options.
    virtual bool isMattedAlbum() const = 0;

    /// The album's default image border: width, its unit type and colour.
    virtual double defaultFrameBorderValue() const = 0;
    virtual qint32 defaultFrameBorderType() const = 0;
    virtual QColor defaultFrameBorderColor() const = 0;
};

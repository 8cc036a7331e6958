#pragma once
#include <designer/objects/DVObject.h>

#include <QList>
#include <QSizeF>
#include <QString>

/// What the designer's menus read of the designer while they are built and validated: the
/// current tool, the layout's frames, the selection tool's arrange options, the frame-ratio
/// manager's answer and the image library's files. Main thread.
class DVContextMenuValidationSource
{
public:
    virtual ~DVContextMenuValidationSource() = default;
    /// 0 selection, 1 hand, 2 image frame, 3 text, 4 zoom.
    virtual quint64 currentInstrumentType() const = 0;
    /// The layout's frames whose selected flag is set, in layout order (`selectedFrames`).
    virtual QList<DVObjectPtr> layoutSelectedFrames() const = 0;
    /// The number of the layout's image and text frames (`frames`).
    virtual qsizetype layoutFramesCount() const = 0;
    /// Bits 2, 4, 8 and 16 of the arrange commands that would change the selection's order.
    virtual qint32 allowedArrangeOptionsForSelection() const = 0;
    /// The index of the frame-ratio list's entry the size already has, or -1.
    virtual qint32 ratioForFrameSize(const QSizeF &size) const = 0;
    /// The path of the image's original file; empty when the image is not known.
    virtual QString pathToOriginalImageWithUUID(const QString &imageUUID) const = 0;
};

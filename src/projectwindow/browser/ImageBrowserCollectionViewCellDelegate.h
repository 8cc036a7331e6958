#pragma once
#include <QString>
#include <QStringList>

class ImageBrowserCollectionViewCell;

/// What a grid cell asks the image browser about the image at its index.
class ImageBrowserCollectionViewCellDelegate
{
public:
    virtual ~ImageBrowserCollectionViewCellDelegate() = default;
    virtual QString uuidForCell(const ImageBrowserCollectionViewCell *cell) const = 0;
    virtual qint64 labelColorTypeForCell(const ImageBrowserCollectionViewCell *cell) const = 0;
    virtual qint64 imageRatingForCell(const ImageBrowserCollectionViewCell *cell) const = 0;
    virtual QString imageNameForCell(const ImageBrowserCollectionViewCell *cell) const = 0;
    virtual QString tooltipForCell(const ImageBrowserCollectionViewCell *cell) const = 0;
    virtual void dataDelegateShouldReloadData() = 0;
    virtual void recivedDoubleClickOnCell(ImageBrowserCollectionViewCell *cell) = 0;
    /// Files dropped on a cell: they are imported.
    virtual void didReceiveDropOnImageTableWithPaths(const QStringList &paths) = 0;
};

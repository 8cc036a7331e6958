#pragma once
#include <document/FVProjectDocument.h>
#include <ui/collection/AnimatedTableViewCell.h>

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPointer>

class CustomImageView;
class ImageBrowserCollectionViewCellDelegate;

/// One cell of the image grid: the thumbnail on a white mat, a highlight band when selected,
/// an optional name line cut at its head, a placeholder while no thumbnail exists, and the
/// whole cell faint while the image is placed in the album. It draws no rating, label or flag.
/// Main thread.
class ImageBrowserCollectionViewCell final : public AnimatedTableViewCell
{
    Q_OBJECT
public:
    static constexpr const char *kReuseIdentifier = "cell";
    static constexpr int kThumbnailInset = 4;
    static constexpr qreal kGrayedOpacity = 0.35;
    /// Files dropped on a cell are imported this long after the drop.
    static constexpr int kDropDelayMilliseconds = 100;

    explicit ImageBrowserCollectionViewCell(QWidget *parent = nullptr);
    ~ImageBrowserCollectionViewCell() override;

    /// Label type 3: the highlight of selected cells.
    static QColor highlightColor();
    /// The name's font, bold at 12 points.
    static QFont nameFont();
    /// Name colours when not selected and when selected.
    static QColor nameColor(bool selected);

    CustomImageView *imageThumbnail() const { return m_imageView; }
    FVProjectDocument *document() const { return m_document; }
    void setDocument(FVProjectDocument *document);
    QString uuid() const { return m_uuid; }
    void setUuid(const QString &uuid);
    QString imageName() const { return m_imageName; }
    void setImageName(const QString &name);
    qint64 labelColorType() const { return m_labelColorType; }
    void setLabelColorType(qint64 type) { m_labelColorType = type; }
    qint64 rating() const { return m_rating; }
    void setRating(qint64 rating) { m_rating = rating; }
    bool grayed() const { return m_grayed; }
    void setGrayed(bool grayed);
    bool showImageNames() const { return m_showImageNames; }
    void setShowImageNames(bool show);
    ImageBrowserCollectionViewCellDelegate *dataDelegate() const { return m_dataDelegate; }
    void setDataDelegate(ImageBrowserCollectionViewCellDelegate *delegate) // not owned
    {
        m_dataDelegate = delegate;
    }
    void setCellToolTip(const QString &toolTip);

    void updateCellsData() override;
    void prepareForReuse() override;
    /// Where the thumbnail is drawn, in the cell's coordinates (y down); empty without one.
    QRectF drawnThumbnailRect() const;
    /// The thumbnail view's frame for a cell of that size.
    static QRect thumbnailFrame(const QSize &cellSize, bool showImageNames);
    /// The placeholder icon's rectangle in a cell of that size (y down).
    static QRectF placeholderRect(const QSize &cellSize, bool showImageNames);
    /// The name's text rectangle (and the pill's when selected).
    QRectF nameRect() const;

    bool performDragOperation(const QMimeData *mimeData, const QPointF &position,
                              Qt::KeyboardModifiers modifiers) override;
    DragPasteboard::DragOperation draggingEntered(const QMimeData *mimeData,
                                                  const QPointF &position,
                                                  Qt::KeyboardModifiers modifiers) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutThumbnail();
    double shownOpacity() const { return m_grayed ? kGrayedOpacity : 1.0; }

    CustomImageView *m_imageView = nullptr; // child
    QPointer<FVProjectDocument> m_document;
    QString m_uuid;
    QString m_imageName;
    QString m_toolTip;
    qint64 m_labelColorType = 0;
    qint64 m_rating = 0;
    bool m_grayed = false;
    bool m_showImageNames = false;
    QPixmap m_placeholderIcon;
    ImageBrowserCollectionViewCellDelegate *m_dataDelegate = nullptr; // not owned
};

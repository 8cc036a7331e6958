#pragma once
#include <album/TimelineElement.h>
#include <album/TimelineElementDelegate.h>
#include <ui/collection/AnimatedTableViewCell.h>

#include <QImage>
#include <QPointer>
#include <QString>

class CustomImageView;
class FVProjectDocument;
class FVProjectWindow;
class QLabel;
class TimelineElementViewDelegate;

/// One cell of the timeline strip: the 256-pixel thumbnail of a placed image inside a white
/// mat, the selection frame, the mark of a spread's background image, and the missing-image
/// notice while there is no thumbnail. The picture comes from the image library's loader, off
/// the GUI thread; while it is not there the cell shows the placeholder and looks again every
/// two seconds. Main thread.
class TimelineElementView final : public AnimatedTableViewCell, public TimelineElementDelegate
{
    Q_OBJECT
public:
    static constexpr int kImageInset = 4;
    static constexpr int kSelectionLineWidth = 8;
    static constexpr int kBackgroundMarkWidth = 21;
    static constexpr int kBackgroundMarkHeight = 17;
    /// 0 none, 1 left half, 2 right half: kept for the drop hover, drawn nowhere.
    enum HighlightPart : qint32 { HighlightNone = 0, HighlightLeft = 1, HighlightRight = 2 };

    explicit TimelineElementView(const QString &reuseIdentifier, QWidget *parent = nullptr);
    ~TimelineElementView() override;

    /// Binds the cell to the element (null unbinds).
    void updateFromTimelineElement(const TimelineElementPtr &element);
    void updateCellsData() override;
    void prepareForReuse() override;
    void setHovering(bool hovering) override;
    void onCellUpdateTimer() override;

    void highlightLeftPart();
    void highlightRightPart();
    void resetHighlight();
    qint32 hightlightPart() const { return m_hightlightPart; }
    bool drawFrame() const { return m_drawFrame; }
    void setDrawFrame(bool drawFrame) { m_drawFrame = drawFrame; }
    bool isBackground() const { return m_isBackground; }

    FVProjectWindow *parentWindow() const { return m_parentWindow; }
    void setParentWindow(FVProjectWindow *window) { m_parentWindow = window; } // not owned
    FVProjectDocument *document() const { return m_document; }
    void setDocument(FVProjectDocument *document); // not owned
    TimelineElementPtr timelineElement() const { return m_timelineElement.lock(); }
    TimelineElementViewDelegate *dataDelegate() const { return m_dataDelegate; }
    void setDataDelegate(TimelineElementViewDelegate *delegate) { m_dataDelegate = delegate; }

    CustomImageView *imageView() const { return m_imageView; }
    QLabel *backgroundImageView() const { return m_backgroundImageView; }
    /// True while the thumbnail is asked for and has not come.
    bool isWaitingForThumbnail() const { return m_waiting; }
    /// The image shown, or null while the notice is drawn.
    QImage shownImage() const { return m_shownImage; }
    /// The element's state for the debug window.
    QVariantMap debugInfo() const;
    /// The cell as drawn, for the drag image.
    QImage cacheImage();

    // TimelineElementDelegate
    void observedTimelineElementDidChangeItself() override {}
    void observedSpreadElementDidChangeTimelineOrder(const QList<qint64> &order) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void requestThumbnail();
    void showThumbnail(const QImage &image);
    void layoutSubviews();
    int wantedThumbnailPixels() const;
    void drawMissingNotice(QPainter &painter);

    CustomImageView *m_imageView = nullptr;   // child
    QLabel *m_backgroundImageView = nullptr;  // child, shown only for a background image
    QPointer<FVProjectWindow> m_parentWindow;
    FVProjectDocument *m_document = nullptr; // not owned; outlives the window and its cells
    std::weak_ptr<TimelineElement> m_timelineElement;
    TimelineElementViewDelegate *m_dataDelegate = nullptr; // not owned
    QString m_imageUUID;
    QImage m_shownImage;
    qint32 m_hightlightPart = HighlightNone;
    bool m_drawFrame = false;
    bool m_isBackground = false;
    bool m_waiting = false;
    bool m_relayoutOnArrival = false;
};

#pragma once
#include <ui/collection/AnimatedTableViewCell.h>
#include <ui/controls/BackgroundImagesCollection.h>

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QStringList>

#include <optional>

class CategoriesCollectionViewCellDelegate;
class FVProjectWindow;
class OverlayView;
class QGraphicsOpacityEffect;
class QPropertyAnimation;

/// One tab of the category bar: a three-part skin for rest, hover and selection, the title,
/// and an overlay that turns white or red while identifiers dragged over it may or may not be
/// filed there. Main thread.
class CategoriesCollectionViewCell final : public AnimatedTableViewCell
{
    Q_OBJECT
public:
    static constexpr const char *kAddTabTitle = "+";
    static constexpr int kOverlayFadeMilliseconds = 150;

    explicit CategoriesCollectionViewCell(QWidget *parent = nullptr);

    /// The title font every tab and the width computation use.
    static QFont titleFont();
    static QColor allowedOverlayColor();
    static QColor refusedOverlayColor();

    QString name() const { return m_name; }
    void setName(const QString &name);
    bool isInEditMode() const { return m_isInEditMode; }
    bool isPressed() const { return m_isPressed; }
    FVProjectWindow *parentWindow() const { return m_parentWindow; }
    void setParentWindow(FVProjectWindow *window) { m_parentWindow = window; } // not owned
    CategoriesCollectionViewCellDelegate *categoryDelegate() const { return m_categoryDelegate; }
    void setCategoryDelegate(CategoriesCollectionViewCellDelegate *delegate)
    {
        m_categoryDelegate = delegate; // not owned
    }
    OverlayView *overlayView() const { return m_overlayView; }
    /// The overlay's opacity now, and whether it shows the allowed colour.
    qreal overlayOpacity() const;
    bool overlayShowsAllowed() const { return m_overlayAllowed; }

    void updateCellsData() override;
    /// The identifiers a drag carries, or none when it carries no text or all of its images
    /// already are in this tab's category.
    std::optional<QStringList> uuidsFromDragInfo(const QMimeData *mimeData) const;
    void updateOverlayViewWithAlpha(qreal alpha);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool dropAllowed(const QMimeData *mimeData) const;
    void showDropFeedback(const QMimeData *mimeData);

    QString m_name;
    bool m_isInEditMode = false;
    bool m_isPressed = false;
    bool m_overlayAllowed = false;
    OverlayView *m_overlayView = nullptr;          // child
    QGraphicsOpacityEffect *m_overlayEffect = nullptr; // owned by the overlay
    QPointer<QPropertyAnimation> m_overlayFade;
    BackgroundImagesCollection m_highlightedImages;
    BackgroundImagesCollection m_normalImages;
    BackgroundImagesCollection m_hoveredImages;
    QPointer<FVProjectWindow> m_parentWindow;
    CategoriesCollectionViewCellDelegate *m_categoryDelegate = nullptr; // not owned
};

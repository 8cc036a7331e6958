#pragma once
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class SpreadView;

/// The area of one spread inside a spread cell: page colours or the album's texture, the custom
/// mark, the notices for no layout, too many images and missing images, and the cover over the
/// absent half of a single-page spread. The cell's image and text views are its children.
class SpreadContentView final : public QWidget
{
    Q_OBJECT
public:
    explicit SpreadContentView(SpreadView *spreadView, QWidget *parent = nullptr);

    /// A name that names no image leaves the page colours in place; null removes the texture.
    void setTextureImageName(const std::optional<QString> &name);
    std::optional<QString> textureImageName() const { return m_textureImageName; }
    bool hasTexture() const { return !m_textureImage.isNull(); }
    /// The page side the last painting found; 0 before the first.
    qint32 drawnPageSide() const { return m_drawnPageSide; }
    /// Raises the single-page cover above every frame view (when it is due).
    void movePageBackgroundToTop();
    /// The cover of the absent page, null until first needed.
    QWidget *pageBackgroundView() const;

    /// The notices' text attributes: bold 11 points, calibrated white 201/255.
    static QFont noticeFont();
    static QColor noticeColor();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    class PageCover;
    void updatePageCover();

    SpreadView *m_spreadView; // owns this view
    std::optional<QString> m_textureImageName;
    QPixmap m_textureImage;
    PageCover *m_pageBackgroundView = nullptr; // child
    qint32 m_drawnPageSide = 0;
};

/// The strip at the fold between the two pages: a half-transparent light grey.
class DividerSpreadView final : public QWidget
{
    Q_OBJECT
public:
    explicit DividerSpreadView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

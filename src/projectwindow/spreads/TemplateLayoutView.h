#pragma once
#include "ShadowView.h"

#include <templates/TemplateLayout.h>
#include <ui/collection/AnimatedTableViewCell.h>
#include <ui/controls/CustomButton.h>

#include <QPixmap>
#include <QPointer>

class FVProjectWindow;
class LikeButton;
class ShadowView;
class TemplateLayoutView;
class TemplateLibrary;
using TemplateLibraryPtr = std::shared_ptr<TemplateLibrary>;

/// Where a layout thumbnail gets its layout (the row).
class TemplateLayoutViewDataDelegate
{
public:
    virtual ~TemplateLayoutViewDataDelegate() = default;
    virtual TemplateLayoutPtr templateLayoutForCell(TemplateLayoutView *cell) = 0;
};

/// Hears the pointer entering and leaving a thumbnail while the window picks a layout.
class TemplateLayoutViewMouseMoveDelegate
{
public:
    virtual ~TemplateLayoutViewMouseMoveDelegate() = default;
    virtual void templateLayoutViewDidHandleMouseEnter(TemplateLayoutView *cell) = 0;
    virtual void templateLayoutViewDidHandleMouseExit(TemplateLayoutView *cell) = 0;
};

/// One thumbnail of a layouts row: the outlines of a layout's frames (beige for a custom
/// template, grey for a library's), a yellow border for the spread's current layout, a grey one
/// while hovered, and a star to like the layout. Main thread.
class TemplateLayoutView final : public AnimatedTableViewCell, public CustomButtonDelegate
{
    Q_OBJECT
public:
    static constexpr double kSelectionLineWidth = 8;
    static constexpr double kStarBottom = 9;

    explicit TemplateLayoutView(const QString &reuseIdentifier, QWidget *parent = nullptr);
    ~TemplateLayoutView() override;

    void updateFromLayout(const TemplateLayoutPtr &layout);
    void updateCellsData() override;
    TemplateLayoutPtr layout() const { return m_layout; }
    TemplateLibraryPtr library() const { return m_library; }
    /// The area the frames fill: the bounds with a library, else empty.
    QRectF framesDrawingArea() const { return m_framesDrawingArea; }

    void setHovering(bool hovering) override;
    void onBtnLike();
    void onBtnDislike();
    void updateLikeButtonsWithState(qint32 state);
    void showLikeButtons();
    LikeButton *likeButton() const { return m_likeButton; }
    bool showsLikedStar() const { return m_showsLikedStar; }
    ShadowView *shadowView() const { return m_shadowView; }

    bool tracksMouseMove() const { return m_tracksMouseMove; }
    void setTracksMouseMove(bool tracks) { m_tracksMouseMove = tracks; }
    qint32 pageSide() const { return m_pageSide; }
    void setPageSide(qint32 side) { m_pageSide = side; }
    FVProjectWindow *parentWindow() const { return m_parentWindow; }
    void setParentWindow(FVProjectWindow *window) { m_parentWindow = window; }
    void setMouseMoveDelegate(TemplateLayoutViewMouseMoveDelegate *delegate)
    {
        m_mouseMoveDelegate = delegate;
    }
    void setDataDelegate(TemplateLayoutViewDataDelegate *delegate) { m_dataDelegate = delegate; }

    // CustomButtonDelegate
    void customButtonDidClick(CustomButton *button) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    bool isPickingTemplateMode() const;
    void updateFramesDrawingArea();
    void updateHoveringStatusWithPoint(const QPointF &point);
    void placeCompanions();
    void setLikeState(LikeState state);

    LikeButton *m_likeButton = nullptr;
    QPointer<ShadowView> m_shadowView; // a sibling under the cell, owned by the cell's parent
    QRectF m_framesDrawingArea;
    QPixmap m_imageLikeOn;
    QPixmap m_imageLikeOff;
    bool m_showsLikedStar = false;
    bool m_tracksMouseMove = false;
    qint32 m_pageSide = 0;
    TemplateLayoutPtr m_layout;
    TemplateLibraryPtr m_library;
    FVProjectWindow *m_parentWindow = nullptr;                           // not owned
    TemplateLayoutViewMouseMoveDelegate *m_mouseMoveDelegate = nullptr;  // not owned
    TemplateLayoutViewDataDelegate *m_dataDelegate = nullptr;           // not owned
};

#pragma once
#include <QList>
#include <QPointer>
#include <QRect>

#include <memory>

class DVHotCornerButton;
class QWidget;

/// The four corner squares of the text frame being edited.
class DVHotCornerGroup
{
public:
    DVHotCornerGroup();
    ~DVHotCornerGroup();
    DVHotCornerGroup(const DVHotCornerGroup &) = delete;
    DVHotCornerGroup &operator=(const DVHotCornerGroup &) = delete;

    /// Four transparent squares centred on the corners of `textLayerFrame` (the content
    /// view's coordinates): top-left, top-right, bottom-right, bottom-left, above whatever the
    /// content view holds.
    static std::unique_ptr<DVHotCornerGroup> addHotCorners(QWidget *contentView,
                                                           const QRect &textLayerFrame);

    /// Moves the buttons onto the corners of `textLayerFrame`, as `addHotCorners` placed them;
    /// a button already there stays untouched.
    void placeHotCornerButtons(const QRect &textLayerFrame);
    /// The buttons still there.
    QList<DVHotCornerButton *> hotCornerButtons() const;
    void setHotCornerButtons(const QList<DVHotCornerButton *> &buttons);
    /// Takes every button out of its parent (deleted on the next turn of the event loop) and
    /// drops the list.
    void removeAllHotCornerButtons();

private:
    QList<QPointer<DVHotCornerButton>> m_hotCornerButtons;
};

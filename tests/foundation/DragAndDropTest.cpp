/*
 * Checks when drags are refused because a dialog is in the way. A small widget asks DragAndDrop
 * from its drag-enter handler, and a helper sends it made-up drag events, so the bare query and
 * the event path are tested side by side. The steps build on each other: two open windows without
 * a dialog, then an application-modal dialog, then a sheet on the first window.
 */
#include <foundation/DragAndDrop.h>

#include <QCoreApplication>
#include <QDialog>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A drop target as the program's views are: it asks first, then accepts.
class DropTarget : public QWidget
{
public:
    using QWidget::QWidget;
    int accepted = 0;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (DragAndDrop::refuseDragWhenBlocked(this, event))
            return;
        event->acceptProposedAction();
        ++accepted;
    }
};

// Sends a drag entering the target; true when the target took it.
bool dragEnters(DropTarget &target)
{
    QMimeData data;
    data.setText(QStringLiteral("image.jpg"));
    QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Cleared before sending, so that an accepted event afterwards is the handler's doing.
    event.setAccepted(false);
    QCoreApplication::sendEvent(&target, &event);
    return event.isAccepted() && event.dropAction() != Qt::IgnoreAction;
}

} // namespace

TEST(DragAndDropTest, ModalWindowsAndSheetsBlockDrags)
{
    QWidget firstWindow;
    auto *firstTarget = new DropTarget(&firstWindow);
    firstTarget->setAcceptDrops(true);
    QWidget secondWindow;
    auto *secondTarget = new DropTarget(&secondWindow);
    secondTarget->setAcceptDrops(true);
    firstWindow.show();
    secondWindow.show();

    EXPECT_FALSE(DragAndDrop::dragAndDropShouldBeBlocked(firstTarget));
    EXPECT_TRUE(dragEnters(*firstTarget));

    {
        QDialog modal;
        modal.setModal(true);
        modal.show();
        EXPECT_TRUE(DragAndDrop::dragAndDropShouldBeBlocked(firstTarget));
        EXPECT_TRUE(DragAndDrop::dragAndDropShouldBeBlocked(secondTarget));
        // An application-modal dialog blocks every window, so the answer is yes even without a
        // widget to ask about.
        EXPECT_TRUE(DragAndDrop::dragAndDropShouldBeBlocked(nullptr));
        EXPECT_FALSE(dragEnters(*secondTarget));
        modal.hide();
    }
    EXPECT_FALSE(DragAndDrop::dragAndDropShouldBeBlocked(firstTarget));

    {
        // A sheet blocks drops into its own window only.
        QDialog sheet(&firstWindow);
        sheet.open();
        ASSERT_EQ(sheet.windowModality(), Qt::WindowModal);
        EXPECT_TRUE(DragAndDrop::dragAndDropShouldBeBlocked(firstTarget));
        EXPECT_FALSE(DragAndDrop::dragAndDropShouldBeBlocked(secondTarget));
        EXPECT_FALSE(dragEnters(*firstTarget));
        EXPECT_TRUE(dragEnters(*secondTarget));
        sheet.hide();
    }
    EXPECT_FALSE(DragAndDrop::dragAndDropShouldBeBlocked(firstTarget));
    // The first target took its one drag before any dialog, the second during the other window's
    // sheet. Refused drags return before the counter.
    EXPECT_EQ(firstTarget->accepted, 1);
    EXPECT_EQ(secondTarget->accepted, 1);
}

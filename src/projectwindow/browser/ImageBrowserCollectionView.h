#pragma once
#include <images/ImageResource.h>
#include <ui/collection/AnimatedTableView.h>

#include <QColor>
#include <QKeyEvent>
#include <QPointer>

#include <functional>

class FVProjectWindow;
class QDrag;

/// The image browser's grid of thumbnails. Over the collection base it draws the empty grid's
/// picture and text, imports on a double click into empty space, removes, copies and copies
/// file names of the selected images, feeds its drag delegate while images are dragged out
/// (from a timer, since Qt's drag loop tells the source nothing), keeps the selection of a
/// cancelled drag, and imports files dropped into empty space. Main thread.
class ImageBrowserCollectionView final : public AnimatedTableView
{
    Q_OBJECT
public:
    /// A drop and the end of a drag are handled this long after the platform's event.
    static constexpr int kDeferredMilliseconds = 100;
    /// How often the pointer is read while images are dragged out.
    static constexpr int kDragPollMilliseconds = 16;
    /// The image browser panel's background.
    static constexpr QColor kPanelColor{66, 66, 66};

    explicit ImageBrowserCollectionView(QWidget *parent = nullptr);

    void customInit() override;

    FVProjectWindow *parentWindow() const { return m_parentWindow; }
    void setParentWindow(FVProjectWindow *window) { m_parentWindow = window; } // not owned
    /// Asks for the import panel (a double click into empty space).
    void setImportRequest(std::function<void()> request) { m_importRequest = std::move(request); }
    /// Runs the platform's drag loop; tests replace it to drop or cancel without one.
    void setDragExecutor(DragSessionRunner executor) { m_dragExecutor = std::move(executor); }

    /// The Edit menu's Delete: nothing while the template picker is open.
    void deleteSelection();
    /// The context menu's and the panel's remove command: the whole selection.
    void cellDidSelectToDeleteItself(AnimatedTableViewCell *cell) override;
    void copy();
    void copyFilenames();
    /// The selected images' identifiers in ascending index order.
    QStringList selectedImageUUIDs() const;
    /// File names (without extension) of the selected originals, sorted as a file manager does,
    /// joined by ",".
    QString selectedFileNamesText() const;

    void mouseDown(const TableMouseEvent &event) override;
    void mouseUp(const TableMouseEvent &event) override;
    void finishDragging() override;
    QSizeF marginsForCell(AnimatedTableViewCell *cell) const override;
    DragPasteboard::DragOperation draggingEntered(const TableDragInfo &info) override;
    bool performDragOperation(const TableDragInfo &info) override;
    std::optional<PreviewItem> previewItemAtIndex(qint64 index) const override;

    // Context menu and main-menu validation (ImageBrowserCollectionView+Menu.cpp)
    void rightMouseUp(const TableMouseEvent &event) override;
    /// The context menu's items for the current selection and the recorded pointer.
    QList<QAction *> contextMenuItems();
    /// Runs the command named by the item (its key, else its title).
    void onPopupMenu(QAction *item) override;
    /// Enables and unchecks a main-menu item by its selector; none for other items.
    std::optional<bool> validateMenuItem(QAction *item);
    /// Runs a main-menu item by its selector; false for items the grid does not carry.
    bool performMenuItem(QAction *item);
    /// A selected image has no original on disk or is marked missing.
    bool isEnableMenuItemRelinkMissingFiles() const;
    void reloadSelectedImageResources();
    void setTapedPoint(const QPointF &point) { m_tapedPoint = point; }

    /// Where the empty grid's text is drawn, for a grid of the current size.
    QRectF emptyTextRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    /// Select All selects this panel's cells, not the main menu's spreads.
    bool takesKeyBeforeMenus(const QKeyEvent &event) const override
    {
        return event.matches(QKeySequence::SelectAll);
    }

private:
    QList<ImageResourcePtr> selectedImageResources() const;
    Qt::DropAction runDragSession(QDrag *drag);
    void endDragSession(QDrag *drag, Qt::DropAction result);
    QColor emptyTextColor() const;

    QPointer<FVProjectWindow> m_parentWindow;
    std::function<void()> m_importRequest;
    DragSessionRunner m_dragExecutor;
    int m_lastClickCount = 1;
};

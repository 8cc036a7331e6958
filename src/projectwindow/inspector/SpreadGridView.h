#pragma once
#include <ui/collection/SGDCollectionItemObject.h>
#include <ui/collection/SGDCustomCollectionViewDelegate.h>
#include <ui/collection/SpreadGridScrollWheelDelegate.h>
#include <ui/controls/CustomExpandedView.h>

#include <QList>
#include <QPointer>

#include <functional>

class FVProjectDocument;
class FVProjectWindow;
class QLabel;
class SGDCollectionBackgroundView;
class SGDCustomCollectionView;
class SpreadGridScrollView;
class SpredGridController;

/// The project summary's grid of all spreads: thumbnails with their open proofing tasks, the
/// upscale mark and the active mark, and a count line of spreads and pages. The grid's moves,
/// cut, copy, paste, delete and jumps go to the album and the project window. Always as tall as
/// its rows; the summary scrolls instead. Main thread.
class SpreadGridView final : public CustomExpandedView,
                             public SGDCustomCollectionViewDelegate,
                             public SpreadGridScrollWheelDelegate
{
    Q_OBJECT
public:
    static constexpr qint64 kThumbnailWidth = 100;

    /// Where the items come from; by default the document's window's spreads list.
    using ItemsProvider = std::function<QList<SGDCollectionItemObject>(FVProjectDocument *, qint64 width)>;

    explicit SpreadGridView(QWidget *parent = nullptr);
    ~SpreadGridView() override;
    void customInit();
    void setItemsProvider(ItemsProvider provider) { m_itemsProvider = std::move(provider); }

    void updateWithProject(FVProjectDocument *document);
    void updateSpreadNumberTextField();
    qint64 freeSpace() const { return m_freeSpace; }
    void setFreeSpace(qint64 freeSpace);
    void hideAllSpreadNumbers();
    void spreadElementsCloudProofingTaskDidChange(const QVariant &object);
    void activeSpreadDidChange(const QVariantMap &userInfo);
    /// Lays the section out for a frame of this width and height.
    void layoutForFrame(const QRect &frame);

    // SGDCustomCollectionViewDelegate
    void insertIndexesToIndexes(const IndexSet &indexes, const IndexSet &toIndexes) override;
    void shouldJumpToObjectAtIndexAndSelectSpread(qint64 index, bool selectSpread) override;
    void runSpreadCRUDOperationForSpreadAtIndexes(qint64 operation, const IndexSet &indexes) override;
    qint64 incompleteTaskCount() override;
    void updateContentDidFinish() override;
    void scrollWheelDidChange(QWheelEvent *event) override;

    SGDCustomCollectionView *collectionView() const { return m_grid; }
    SpredGridController *spreadGridController() const { return m_controller; }
    QLabel *spreadNumbersTextField() const { return m_countLine; }
    SGDCollectionBackgroundView *collectionBackgroundView() const { return m_background; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    FVProjectWindow *projectWindow() const;
    QList<SGDCollectionItemObject> itemsFor(FVProjectDocument *document) const;

    FVProjectDocument *m_document = nullptr; // not owned
    QPointer<QObject> m_documentObject;
    SGDCustomCollectionView *m_grid = nullptr;
    SGDCollectionBackgroundView *m_background = nullptr;
    SpreadGridScrollView *m_scrollView = nullptr;
    SpredGridController *m_controller = nullptr;
    QLabel *m_countLine = nullptr;
    qint64 m_freeSpace = 0;
    ItemsProvider m_itemsProvider;
    bool m_inLayout = false;
    bool m_refillPending = false;
};

// Context menus and previews of the list views, driven through real widgets: a right click
// opens the table's menu, Space opens the shared preview window over the selection, the arrows
// page through it in the preview order and Space closes it.
#include "CollectionTestSupport.h"

#include <ui/controls/PreviewPanel.h>
#include <ui/controls/SystemBeep.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

/// A table that offers a menu on the right-button release and previews its items' files.
class PreviewingTableView : public AnimatedTableView
{
public:
    using AnimatedTableView::AnimatedTableView;
    // Indexed by cell, not by preview position.
    QStringList paths;
    QList<qint64> chosenTags;
    QStringList chosenTitles;
    QStringList menuTitles{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};

    // The position counts in the preview order and is first mapped to a cell: with the order 8, 3,
    // 4, position 1 means cell 3 and the title "Photo 3". A position outside the order, or a cell
    // beyond the end of paths, gives no item.
    std::optional<PreviewItem> previewItemAtIndex(qint64 position) const override
    {
        const QList<qint64> &order = allRecentlySelectedIndexes();
        if (position < 0 || position >= order.size() || order.at(position) >= paths.size())
            return std::nullopt;
        const qint64 cell = order.at(position);
        return PreviewItem{paths.at(cell), QStringLiteral("Photo %1").arg(cell)};
    }
    void onPopupMenu(QAction *item) override
    {
        chosenTags.append(item->data().toLongLong());
        chosenTitles.append(item->text());
    }
    // Opens the menu once the base class has handled the release. Entry 1 is to come out disabled
    // and entry 2 checked, which the menu test relies on.
    void rightMouseUp(const TableMouseEvent &event) override
    {
        AnimatedTableView::rightMouseUp(event);
        IndexSet inactive;
        inactive.addIndex(1);
        // Matches none of the three titles; the menu must still come out with three entries.
        inactive.addIndex(7);
        IndexSet marked;
        marked.addIndex(2);
        showPopupMenuWithItems(menuTitles, inactive, marked);
    }
};

class PreviewHarness : public QWidget
{
public:
    AnimatedTableScrollView *scrollView = nullptr;
    PreviewingTableView *table = nullptr;
    RecordingPanel panel;

    explicit PreviewHarness(int count) : panel(count)
    {
        // Wide enough for the 12 cells of 100 pixels that the largest test uses, so a click can
        // reach each of them without scrolling.
        resize(1900, 200);
        scrollView = new AnimatedTableScrollView(this);
        scrollView->setGeometry(rect());
        scrollView->customInit();
        table = new PreviewingTableView;
        scrollView->setWidget(table);
        table->customInit();
        table->setCellsLayoutType(AnimatedTableLayout::OneRow);
        panel.cellSize = {100, 120};
        table->setDataSource(&panel);
        table->setDelegate(&panel);
        table->reloadDataAnimated(false);
    }
    // Translates from table to window coordinates, because click sends its events to the window.
    QPoint centreOf(qint64 index) const
    {
        return table->mapTo(const_cast<PreviewHarness *>(this),
                            table->rectForCellAtIndex(index).center().toPoint());
    }
    void click(qint64 index, Qt::KeyboardModifiers modifiers = {},
               Qt::MouseButton button = Qt::LeftButton)
    {
        // Sent to the native window, so Qt itself finds the widget under the point. The handle is
        // null until the window has been created, so show() has to come first.
        QTest::mouseClick(windowHandle(), button, modifiers, centreOf(index));
    }
};

/// Runs `act` on the menu once it is open, looking for it without blocking the event loop.
void whenMenuOpens(const std::function<void(QMenu *)> &act)
{
    // To be called before the action that opens the menu: if the menu blocks its caller, the timer
    // still fires from the menu's own event loop.
    auto *poll = new QTimer;
    poll->setInterval(20);
    // On the heap, because the callback runs after this function has returned.
    auto attempts = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, act, attempts]() {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // Gives up at the 250th miss, after about 250 * 20 ms = 5 seconds, so a menu that never
        // opens fails the assertion below instead of being polled for ever.
        if (!menu && ++*attempts < 250)
            return;
        // Stopped before act runs: act may process events, and another tick would then run it a
        // second time.
        poll->stop();
        poll->deleteLater();
        ASSERT_NE(menu, nullptr);
        act(menu);
    });
    poll->start();
}

QList<QAction *> menuItems(QMenu *menu)
{
    return menu->actions();
}

} // namespace

TEST(ListMenusTest, RightClickShowsTaggedItemsAndDeliversTheChoice)
{
    PreviewHarness window(12);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    struct Case
    {
        const char *name;
        int pick; // -1 dismisses
        QList<qint64> tags;
    };
    // Covers a plain entry, the checked entry and closing without a choice, which must deliver no
    // tag.
    const Case cases[] = {{"choose A", 0, {0}}, {"choose C", 2, {2}}, {"dismiss", -1, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The table is shared by all cases; without this the second one would compare {0, 2} with
        // {2}.
        window.table->chosenTags.clear();
        bool inspected = false;
        whenMenuOpens([&](QMenu *menu) {
            const QList<QAction *> items = menuItems(menu);
            EXPECT_EQ(items.size(), 3);
            for (int i = 0; i < items.size(); ++i)
                EXPECT_EQ(items.at(i)->data().toLongLong(), i);
            EXPECT_TRUE(items.at(0)->isEnabled());
            EXPECT_FALSE(items.at(1)->isEnabled());
            EXPECT_TRUE(items.at(2)->isChecked());
            EXPECT_FALSE(items.at(0)->isChecked());
            inspected = true;
            if (c.pick < 0) {
                menu->close();
            } else {
                // Return triggers the active entry, so the test does not depend on where the menu
                // draws it.
                menu->setActiveAction(items.at(c.pick));
                QTest::keyClick(menu, Qt::Key_Return);
            }
        });
        window.click(4, {}, Qt::RightButton);
        // Waits for the callback, which refers to variables of this iteration. Without this check
        // a menu that never opened would pass the dismiss case, whose tag list is empty either
        // way.
        QTRY_VERIFY_WITH_TIMEOUT(inspected, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(window.table->chosenTags, c.tags, 2000);
    }
    // A separator keeps its place in the numbering and never gets a tag.
    QList<QAction *> items{window.table->createMenuItemWithTitle(QStringLiteral("One"), true),
                           new QAction(window.table),
                           window.table->createMenuItemWithTitle(QStringLiteral("Two"), true, {}, 0, 1)};
    items[1]->setSeparator(true);
    bool seen = false;
    whenMenuOpens([&](QMenu *menu) {
        const QList<QAction *> shown = menuItems(menu);
        EXPECT_EQ(shown.at(0)->data().toLongLong(), 0);
        EXPECT_FALSE(shown.at(1)->data().isValid());
        EXPECT_EQ(shown.at(2)->data().toLongLong(), 2);
        EXPECT_TRUE(shown.at(2)->isChecked());
        seen = true;
        menu->close();
    });
    window.table->chosenTags.clear();
    window.table->showPopupMenuWithMenuItems(items);
    // Checked without waiting: the call above is expected to return only when the menu has closed,
    // so the callback must have run by now.
    EXPECT_TRUE(seen);
    EXPECT_TRUE(window.table->chosenTags.isEmpty());
    // A disabled item made by the factory cannot be chosen.
    QAction *disabled = window.table->createMenuItemWithTitle(QStringLiteral("Off"), false);
    EXPECT_FALSE(disabled->isEnabled());
}

// Each step starts from the state the one before left behind: the clicks fix the preview order,
// and the paging checks count positions in it. Steps cannot be reordered on their own.
TEST(ListPreviewsTest, SpaceOpensThePreviewInSelectionOrderAndArrowsPage)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    PreviewHarness window(10);
    for (int i = 0; i < 10; ++i) {
        QImage photo(320, 200, QImage::Format_RGB32);
        // Steps of 36 give the ten photos ten different hues, from 0 to 324.
        photo.fill(QColor::fromHsv(i * 36, 200, 220));
        const QString path = folder.filePath(QStringLiteral("photo%1.jpg").arg(i));
        ASSERT_TRUE(photo.save(path, "JPEG"));
        // Appended in index order, so that entry i is the file of cell i.
        window.table->paths.append(path);
    }
    window.table->setSupportQuickLook(true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int beeps = 0;
    SystemBeep::setBeepHandler([&beeps]() { ++beeps; });

    // Nothing selected: a beep, no window.
    window.table->setFocus();
    QTest::keyClick(window.table, Qt::Key_Space);
    EXPECT_EQ(beeps, 1);
    // Asks first whether a shared panel exists, so the check does not itself call for one.
    EXPECT_FALSE(PreviewPanel::sharedPreviewPanelExists() &&
                 PreviewPanel::sharedPreviewPanel()->isVisible());

    window.click(3);
    window.click(8, Qt::ControlModifier);
    ASSERT_EQ(window.table->selection().toList(), (QList<qint64>{3, 8}))
        << window.centreOf(8).x() << " " << window.table->width();
    // The selection is listed in ascending order, this list with the latest click first. The
    // preview follows this one.
    EXPECT_EQ(window.table->recentlySelectedIndexes(), (QList<qint64>{8, 3}));
    window.table->setFocus();
    QTest::keyClick(window.table, Qt::Key_Space);
    // The recently selected cells 8 and 3 come first. The others follow upwards from the cell
    // after 3 and wrap at the end: 4 to 7, then 9, as 8 is already listed, then 0, 1 and 2. Each
    // of the ten cells appears once, so the arrows can reach every photo.
    EXPECT_EQ(window.table->allRecentlySelectedIndexes(),
              (QList<qint64>{8, 3, 4, 5, 6, 7, 9, 0, 1, 2}));
    PreviewPanel *panel = PreviewPanel::sharedPreviewPanel();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(window.table->previewPanel(), panel);
    EXPECT_EQ(panel->currentTitle(), QStringLiteral("Photo 8"));
    // The title is there at once, but the image may arrive later and is waited for. It then has
    // the full size of the file.
    QTRY_VERIFY_WITH_TIMEOUT(!panel->currentImage().isNull(), 5000);
    EXPECT_EQ(panel->currentImage().size(), QSize(320, 200));
    QTest::keyClick(panel, Qt::Key_Right);
    EXPECT_EQ(panel->currentTitle(), QStringLiteral("Photo 3"));
    QTest::keyClick(panel, Qt::Key_Right);
    EXPECT_EQ(panel->currentTitle(), QStringLiteral("Photo 4"));
    // From position 2 the three steps back lead to 1, to 0 and then round to position 9, which
    // holds cell 2.
    QTest::keyClick(panel, Qt::Key_Left);
    QTest::keyClick(panel, Qt::Key_Left);
    QTest::keyClick(panel, Qt::Key_Left);
    EXPECT_EQ(panel->currentTitle(), QStringLiteral("Photo 2")) << "wraps round to the last";
    QTRY_VERIFY_WITH_TIMEOUT(!panel->currentImage().isNull(), 5000);
    // Grabbing makes the panel paint itself with an image loaded; the check only asks that a
    // picture comes out, not what it shows.
    const QImage shown = panel->grab().toImage();
    EXPECT_FALSE(shown.isNull());
    QTest::keyClick(panel, Qt::Key_Space);
    EXPECT_FALSE(panel->isVisible());

    // The table's second Space closes an open panel too.
    QTest::keyClick(window.table, Qt::Key_Space);
    // The pointer taken earlier still serves: the panel was hidden, not replaced, and the
    // selection is unchanged, so one Space brings it back.
    ASSERT_TRUE(panel->isVisible());
    QTest::keyClick(window.table, Qt::Key_Space);
    EXPECT_FALSE(panel->isVisible());

    // A table without previews passes Space on.
    window.table->setSupportQuickLook(false);
    QTest::keyClick(window.table, Qt::Key_Space);
    EXPECT_FALSE(panel->isVisible());
    SystemBeep::setBeepHandler({});
}

TEST(ListPreviewsTest, PreviewReaderRefusesWhatIsNotALocalPicture)
{
    QTemporaryDir folder;
    const QString text = folder.filePath(QStringLiteral("notes.jpg"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Plain text under an image name, so a reader that trusted the suffix would be caught here.
    file.write("not a picture");
    file.close();
    EXPECT_TRUE(PreviewPanel::readPreviewImage(text, {100, 100}).isNull());
    EXPECT_TRUE(PreviewPanel::readPreviewImage(folder.path(), {100, 100}).isNull());
    EXPECT_TRUE(PreviewPanel::readPreviewImage(QString(), {100, 100}).isNull());
    QImage big(2000, 1000, QImage::Format_RGB32);
    big.fill(Qt::darkGreen);
    const QString path = folder.filePath(QStringLiteral("big.png"));
    ASSERT_TRUE(big.save(path));
    // The scale is 400 / 2000 = 0.2 for both sides, so the picture keeps its shape and fills only
    // half the height of the box.
    EXPECT_EQ(PreviewPanel::readPreviewImage(path, {400, 400}).size(), QSize(400, 200));
}


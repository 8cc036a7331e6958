// The start window's and the wizard's collection views: white backgrounds, the recent-project
// cell's title and double click, and the library card's mark, text and selection frame.
#include <app/StartupWizardCollectionViews.h>
#include <foundation/LocalizedStrings.h>
#include <images/ImageLabel.h>
#include <ui/collection/AnimatedTableScrollView.h>
#include <ui/collection/TICollectionViewDataSource.h>
#include <ui/collection/TICollectionViewCellDelegate.h>
#include <ui/collection/TICollectionViewDelegate.h>

#include <QTest>

#include <gtest/gtest.h>

namespace {

struct RecentProjectsSource : TICollectionViewDataSource
{
    quint64 numberOfCellsInCollectionView(TICollectionView *) override { return 3; }
    QSizeF sizeForCellsInCollectionView(TICollectionView *) override { return {280, 40}; }
    TICollectionViewCell *collectionViewCellForIndex(TICollectionView *, quint64 index) override
    {
        auto *cell = new StartupWindowRecentProjectsCollectionViewCell;
        cell->setTitle(QStringLiteral("Wedding %1").arg(index + 1));
        cell->setSelectable(true);
        return cell;
    }
};

struct DoubleClicks : TICollectionViewDelegate
{
    QList<quint64> indexes;
    void collectionViewDidDoubleClickedCellAtIndex(TICollectionView *, quint64 index) override
    {
        indexes.append(index);
    }
};

// The id is the same for each card, so "7" in an expected title can come from nowhere but the
// library id.
TemplateLibraryPtr cardLibrary(const QString &display, const QString &name, qint32 orientation)
{
    auto library = std::make_shared<TemplateLibrary>();
    library->setDisplayName(display);
    library->setName(name);
    library->setLibraryId(QStringLiteral("7"));
    library->setPageOrientation(orientation);
    return library;
}

} // namespace

TEST(StartupWizardCollectionViewsTest, ALibraryCardsTitleFollowsItsNamesAndTheBuild)
{
    struct Case
    {
        const char *name;
        QString display;
        qint32 orientation;
        bool release;
        QString expected;
    };
    // A display name is used alone for a release build; any other build adds the id in brackets,
    // so "D" becomes "D (7)". With no display name, the title is a kind word chosen by
    // orientation, then " - " and the name. Orientation 5 has no kind word, which leaves " -
    // Classic" with its leading separator.
    const Case cases[] = {
        {"display name, release", QStringLiteral("D"), 1, true, QStringLiteral("D")},
        {"display name, other build", QStringLiteral("D"), 1, false, QStringLiteral("D (7)")},
        {"vertical kind", QString(), 1, true, localized("LibraryTypeVertical") + QStringLiteral(" - Classic")},
        {"digital kind", QString(), 0, true, localized("LibraryTypeDigital") + QStringLiteral(" - Classic")},
        {"unknown kind", QString(), 5, false, QStringLiteral(" - Classic")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TemplateLibraryPtr library = cardLibrary(c.display, QStringLiteral("Classic"), c.orientation);
        EXPECT_EQ(NewProjectWindowLibrariesCollectionViewCell::titleOfLibrary(*library, c.release),
                  c.expected);
    }
}

TEST(StartupWizardCollectionViewsTest, ALibraryCardPlacesItsMarkTextAndSelectionFrame)
{
    NewProjectWindowLibrariesCollectionViewCell cell;
    // The expected geometry follows from this size. The 32-point mark is centred in the height,
    // (64 - 32) / 2 = 16, and the text runs from x = 110 to the right edge, 300 - 110 = 190 wide.
    cell.resize(300, 64);
    cell.updateFromLibrary(cardLibrary(QStringLiteral("Square classics"), QStringLiteral("Sq"), 2));
    EXPECT_EQ(NewProjectWindowLibrariesCollectionViewCell::iconRectForSize(QSizeF(300, 64)),
              QRectF(44, 16, 32, 32));
    const QRectF text = cell.textRect();
    EXPECT_EQ(text.x(), 110);
    EXPECT_EQ(text.width(), 190);
    EXPECT_NEAR(text.center().y(), 32, 0.5);
    const QColor yellow = ImageLabel::colorForStandardType(3);
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected);
        cell.setSelected(selected);
        // Grabbing renders the widget without showing it first. The image is in device pixels, so
        // the ratio is needed to find a point given in widget coordinates.
        const QImage shot = cell.grab().toImage();
        const qreal ratio = shot.devicePixelRatio();
        // With a ratio of 2, the point (150, 2) is read from pixel (300, 4).
        const auto at = [&](int x, int y) { return shot.pixelColor(QPoint(int(x * ratio), int(y * ratio))); };
        // 4 points of the 8-point frame show inside; the mark is drawn.
        EXPECT_EQ(at(2, 32) == yellow, selected);
        EXPECT_EQ(at(150, 2) == yellow, selected);
        // This point lies just inside the visible 4 points of the frame, so it must not be yellow
        // in either state. A frame drawn too thick would fail here.
        EXPECT_NE(at(6, 32), yellow);
        EXPECT_FALSE(cell.image().isNull());
        // The point is the middle of the mark's rectangle, 44 + 16 across and 16 + 16 down.
        EXPECT_NE(at(60, 32), QColor(Qt::white)) << "the library mark";
    }
}

TEST(StartupWizardCollectionViewsTest, RecentProjectCellsIgnoreClicksAndReportDoubleClicks)
{
    struct CellDoubleClicks : TICollectionViewCellDelegate
    {
        int count = 0;
        void cellDidReceiveDoubleClick(TICollectionViewCell *) override { ++count; }
    };
    StartupWindowRecentProjectsCollectionViewCell cell;
    cell.setTitle(QStringLiteral("Wedding 2"));
    cell.resize(280, 40);
    CellDoubleClicks delegate;
    cell.setDelegate(&delegate);
    cell.show();
    // The mouse events below need a window on screen, so the test ends here if it does not appear.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cell));
    EXPECT_FALSE(cell.image().isNull()) << "the program's icon";
    QTest::mouseClick(&cell, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(delegate.count, 0);
    // The total must be exactly one. The presses that make up a double click must not be reported
    // separately.
    QTest::mouseDClick(&cell, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(delegate.count, 1);
    const QImage shot = cell.grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    // The point is 10 points from the right edge at half height, clear of the icon and the short
    // title, so it shows the background.
    EXPECT_EQ(shot.pixelColor(QPoint(int(270 * ratio), int(20 * ratio))), QColor(Qt::white));
}

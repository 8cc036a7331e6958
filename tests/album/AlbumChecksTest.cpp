#include "AlbumTestSupport.h"
#include "CatalogueTestSupport.h"

#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>

#include <gtest/gtest.h>

#include <QCryptographicHash>

namespace {

/// Spreads of `pages` pages, two each (no single-page first or last spread).
void giveSpreads(AlbumManager &album, qint64 pages)
{
    album.arrayPrintSpreads().clear();
    for (qint64 i = 0; i < pages / 2; ++i)
        album.arrayPrintSpreads().append(SpreadElement::create());
}

QVariantMap specification(const QVariantMap &values)
{
    QVariantMap made{{"company_name", "Folio Albums"},
                     {"first_spread_type", qint64(0)},
                     {"last_spread_type", qint64(0)}};
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it.value().toString() == QLatin1String("<absent>"))
            made.remove(it.key());
        else
            made.insert(it.key(), it.value());
    }
    return made;
}

/// Restores the dismissed hints and the quality threshold the test changes.
class SettingsGuard
{
public:
    SettingsGuard()
        : m_hints(DefaultsCenter::sharedInstance().storedHints())
        , m_threshold(DefaultsCenter::sharedInstance().imageScaleFactorThreshold())
    {
        DefaultsCenter::sharedInstance().setStoredHints(QStringList());
    }
    ~SettingsGuard()
    {
        DefaultsCenter::sharedInstance().setStoredHints(m_hints);
        DefaultsCenter::sharedInstance().setImageScaleFactorThreshold(m_threshold);
    }

private:
    QStringList m_hints;
    double m_threshold;
};

} // namespace

TEST(AlbumChecksTest, PageLimitsIncrementsAndTheirMessage)
{
    struct Case
    {
        const char *name;
        QVariantMap values;
        qint64 pages;
        bool withinLimits;
        std::optional<QString> message;
        bool validIncrement;
    };
    const QString both = localized("LimitationsIcorrectSpreadCount");
    const QString minimum = localized("LimitationsIcorrectSpreadCountMinimum");
    const QString maximum = localized("LimitationsIcorrectSpreadCountMaximum");
    const Case cases[] = {
        {"no maximum, below the minimum",
         {{"min_pages_count", "20"}, {"max_pages_count", "N/A"}},
         18,
         false,
         minimum.arg(20),
         true},
        {"no maximum in lower case",
         {{"min_pages_count", "20"}, {"max_pages_count", "n/a"}},
         400,
         true,
         minimum.arg(20),
         true},
        {"no minimum",
         {{"min_pages_count", "N/A"}, {"max_pages_count", "40"}},
         42,
         false,
         maximum.arg(40),
         true},
        // A product sold without page limits leaves them out, empty or "NULL": no album is
        // refused for its page count, and there is nothing to say about it.
        {"both absent",
         {{"min_pages_count", "<absent>"}, {"max_pages_count", "<absent>"}},
         2,
         true,
         std::nullopt,
         true},
        {"both empty", {{"min_pages_count", ""}, {"max_pages_count", ""}}, 36, true, std::nullopt,
         true},
        {"both NULL",
         {{"min_pages_count", "NULL"}, {"max_pages_count", "null"}},
         36,
         true,
         std::nullopt,
         true},
        {"both 0", {{"min_pages_count", "0"}, {"max_pages_count", 0}}, 36, true, std::nullopt, true},
        {"only a minimum, the maximum empty",
         {{"min_pages_count", "20"}, {"max_pages_count", ""}},
         400,
         true,
         minimum.arg(20),
         true},
        {"no album yet within absent limits", {}, 0, true, std::nullopt, true},
        {"the limits themselves",
         {{"min_pages_count", "20"}, {"max_pages_count", "80"}},
         20,
         true,
         both.arg(20).arg(80),
         true},
        {"the maximum",
         {{"min_pages_count", "20"}, {"max_pages_count", "80"}},
         80,
         true,
         both.arg(20).arg(80),
         true},
        {"above the maximum",
         {{"min_pages_count", "20"}, {"max_pages_count", 80}},
         82,
         false,
         both.arg(20).arg(80),
         true},
        {"no limits at all",
         {{"min_pages_count", "N/A"}, {"max_pages_count", "N/A"}},
         6,
         true,
         std::nullopt,
         true},
        {"increment 4, 22 pages",
         {{"min_pages_count", "N/A"}, {"max_pages_count", "N/A"}, {"pages_count_increment", 4}},
         22,
         true,
         std::nullopt,
         false},
        {"increment 4, 24 pages",
         {{"min_pages_count", "N/A"}, {"max_pages_count", "N/A"}, {"pages_count_increment", 4}},
         24,
         true,
         std::nullopt,
         true},
        {"increment 0",
         {{"min_pages_count", "N/A"}, {"max_pages_count", "N/A"}, {"pages_count_increment", 0}},
         22,
         true,
         std::nullopt,
         true},
        {"a custom specification passes",
         {{"is_custom_specification", true},
          {"min_pages_count", "20"},
          {"max_pages_count", "30"},
          {"pages_count_increment", 4}},
         2,
         true,
         std::nullopt,
         true},
    };
    const AlbumManagerPtr album = AlbumManager::create(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        album->setSpecificationsOptions(specification(c.values));
        giveSpreads(*album, c.pages);
        ASSERT_EQ(album->currentPagesCount(), c.pages);
        EXPECT_EQ(album->isValidPagesLimitation(), c.withinLimits);
        EXPECT_EQ(album->limitationMessage(), c.message);
        EXPECT_EQ(album->isValidPagesIncrement(), c.validIncrement);
    }
}

TEST(AlbumChecksTest, SpreadTypesTheCompanyAccepts)
{
    struct Case
    {
        const char *name;
        QVariant storedFirst, storedLast, first, last;
        bool valid;
    };
    const QVariant absent;
    const Case cases[] = {
        {"both forms: anything", 2, 0, true, false, true},
        {"single pages kept", 1, 1, true, true, true},
        {"first made a double page", 1, 1, false, true, false},
        {"last made a double page", 1, 1, true, false, false},
        {"double pages kept", 0, 0, false, false, true},
        {"a stored last form 'both' reads as a single page", 0, 2, false, true, true},
        {"other forms: first and last alike", 3, 3, 3, 3, true},
        {"other forms: first and last differ", 3, 3, 3, 0, false},
        {"nothing stored: double pages", absent, absent, absent, absent, true},
        {"nothing stored, a single first page", absent, absent, true, absent, false},
    };
    const AlbumManagerPtr album = AlbumManager::create(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap options;
        const std::pair<const char *, QVariant> values[] = {
            {"stored_first_spread_type", c.storedFirst},
            {"stored_last_spread_type", c.storedLast},
            {"first_spread_type", c.first},
            {"last_spread_type", c.last},
        };
        for (const auto &[key, value] : values) {
            if (value.isValid())
                options.insert(key, value);
        }
        album->setSpecificationsOptions(options);
        EXPECT_EQ(album->isValidSpreadTypes(), c.valid);
    }
}

TEST(AlbumChecksTest, UpscaledImagesAgainstTheQualityThreshold)
{
    SettingsGuard settings;
    DefaultsCenter::sharedInstance().setImageScaleFactorThreshold(150);
    const AlbumManagerPtr album = AlbumManager::create(1);
    EXPECT_FALSE(album->isUpscaledImages());
    QList<TimelineElementPtr> elements;
    for (const double factor : {0.8, 1.2, 1.49}) {
        elements.append(TimelineElement::create());
        elements.last()->setOutputImageScaleFactor(factor);
    }
    album->setArrayTimelineElements(elements);
    EXPECT_FALSE(album->isUpscaledImages());
    elements.at(1)->setOutputImageScaleFactor(1.5);
    EXPECT_TRUE(album->isUpscaledImages());
}

class AlbumDuplicatesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        document.album->setCurrentLibPageOrientation(2);
        for (const char *name : {"a", "b", "c", "d"})
            document.images.add(true, QString::fromLatin1(name)).path =
                QStringLiteral("/shoot/%1.jpg").arg(QString::fromLatin1(name));
    }
    void placeSpreads(const QList<QStringList> &spreads)
    {
        document.album->arrayPrintSpreads().clear();
        for (const QStringList &uuids : spreads) {
            const SpreadElementPtr spread = SpreadElement::createWithDocument(&document);
            spread->addUUIDs(uuids);
            document.album->arrayPrintSpreads().append(spread);
        }
    }

    TestAlbumDocument document;
};

TEST_F(AlbumDuplicatesTest, ImagesShownTwice)
{
    // b twice on spread 2, a on spreads 1 and 3.
    placeSpreads({{"c"}, {"a", "d"}, {"b", "b"}, {"a"}});
    ASSERT_EQ(document.album->arrayPrintSpreads().at(2)->uuids(), (QStringList{"b", "b"}));
    EXPECT_EQ(document.album->spreadIndexesWhichContainsDuplicateImages(),
              (QList<qint64>{1, 2, 3}));
    EXPECT_EQ(document.album->getListOfDuplicatedImagesOnSpreads(),
              (QStringList{"b.jpg", "a.jpg"}));

    placeSpreads({{"c"}, {"a", "d"}, {"b"}});
    EXPECT_EQ(document.album->spreadIndexesWhichContainsDuplicateImages(), QList<qint64>());
    EXPECT_EQ(document.album->getListOfDuplicatedImagesOnSpreads(), QStringList());

    // The ghost spread's images do not count.
    placeSpreads({{"c"}});
    document.album->ghostSpread()->addUUIDs({"c"});
    EXPECT_EQ(document.album->spreadIndexesWhichContainsDuplicateImages(), QList<qint64>());
}

TEST_F(AlbumDuplicatesTest, FilesOfTheSameNameForAPackage)
{
    document.images.add(true, "a2").path = "/other/a.jpg";
    document.images.add(true, "a3").path = "/third/a.jpg";
    document.images.add(true, "a4").path = "/other/a.png";
    placeSpreads({{"a", "b"}, {"a2", "a"}, {"a4", "a3", "b"}});
    const QVariantMap items =
        document.album->getListOfDuplicatedAndCopiedItemsItemsForPackgeExport();
    EXPECT_EQ(items.value("correctItems").toStringList(),
              (QStringList{"/shoot/a.jpg", "/shoot/b.jpg", "/other/a.png"}));
    EXPECT_EQ(items.value("duplicatedItems").toStringList(), (QStringList{"a.jpg", "a.jpg"}));

    // One file placed twice is no conflict.
    placeSpreads({{"a"}, {"a", "c"}});
    const QVariantMap single =
        document.album->getListOfDuplicatedAndCopiedItemsItemsForPackgeExport();
    EXPECT_EQ(single.value("correctItems").toStringList(),
              (QStringList{"/shoot/a.jpg", "/shoot/c.jpg"}));
    EXPECT_EQ(single.value("duplicatedItems").toStringList(), QStringList());
}

TEST(AlbumHintsTest, CompanyHintsStayHiddenUntilTheirTextChanges)
{
    SettingsGuard settings;
    const AlbumManagerPtr album = AlbumManager::create(1);
    album->setSpecificationsOptions(specification({{"user_new_project_hint", "Keep faces inside."},
                                                   {"user_export_hint", "Export as JPG."},
                                                   {"user_dv_hint", ""}}));
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash("Folio AlbumsKeep faces inside.", QCryptographicHash::Md5)
            .toHex());
    EXPECT_EQ(album->getHashedHintForString("Keep faces inside."), digest);
    EXPECT_EQ(album->getHintWithType(AlbumManager::HintNewProject), "Keep faces inside.");
    EXPECT_EQ(album->getHintWithType(AlbumManager::HintDesigner), std::nullopt);

    album->hideHintForType(AlbumManager::HintNewProject);
    EXPECT_EQ(DefaultsCenter::sharedInstance().storedHints(), QStringList{digest});
    EXPECT_EQ(album->getHintWithType(AlbumManager::HintNewProject), std::nullopt);
    EXPECT_EQ(album->getHintWithType(AlbumManager::HintExport), "Export as JPG.");

    // A new text, or the same text of another company, is a new hint.
    QVariantMap changed = album->specificationsOptions();
    changed.insert("user_new_project_hint", "Keep faces well inside.");
    album->setSpecificationsOptions(changed);
    EXPECT_EQ(album->getHintWithType(AlbumManager::HintNewProject), "Keep faces well inside.");
    changed.insert("user_new_project_hint", "Keep faces inside.");
    changed.insert("company_name", "Marlowe Press");
    album->setSpecificationsOptions(changed);
    EXPECT_EQ(album->getHintWithType(AlbumManager::HintNewProject), "Keep faces inside.");
}

TEST(AlbumHintsTest, TheProgramsHints)
{
    SettingsGuard settings;
    const AlbumManagerPtr album = AlbumManager::create(1);
    album->setSpecificationsOptions(specification({}));
    struct Case
    {
        qint32 type;
        std::optional<QString> hint;
    };
    const Case cases[] = {
        {AlbumManager::HintGapAdjustmentDisabled, localized("PopupHintGapAdjustmentDisabled")},
        {AlbumManager::HintBackgroundColorAdjustmentDisabled,
         localized("PopupHintBackgroundColorAdjustmentDisabled")},
        {AlbumManager::HintBorderAdjustmentDisabled,
         localized("PopupHintBorderColorAndWidthColorAdjustmentDisabled")},
        {AlbumManager::HintBackgroundFramesDisabled,
         localized("PopupHintBackgroundFramesDisabled")},
        // Without a designer hint the text is formatted with the empty text.
        {AlbumManager::HintDesignerDisallowed, localized("PopupHintDesignerViewDisallow").arg("")},
        {AlbumManager::HintNewProject, std::nullopt},
        {8, std::nullopt},
        {-1, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(album->getHintWithType(c.type), c.hint);
        // Dismissing these does not hide them.
        album->hideHintForType(c.type);
        EXPECT_EQ(album->getHintWithType(c.type), c.hint);
    }
    QVariantMap withDesignerHint = album->specificationsOptions();
    withDesignerHint.insert("user_dv_hint", "Ask the lab first.");
    album->setSpecificationsOptions(withDesignerHint);
    EXPECT_EQ(album->getHintWithType(AlbumManager::HintDesignerDisallowed),
              localized("PopupHintDesignerViewDisallow").arg("Ask the lab first."));
}

// Refreshing a project's specification from the catalogue

class AlbumSpecificationRefreshTest : public ShippedCatalogueTestBase
{
protected:
    QVariantMap catalogueSpecification(const char *company, QSizeF size, const char *type,
                                       const char *subtype, const char *orientation) const
    {
        return catalogue
            ->getAlbumSpecificationForCompany(company, size, type, subtype, false, orientation)
            .value_or(QVariantMap());
    }
};

TEST_F(AlbumSpecificationRefreshTest, ACompanySpecificationIsRefreshedKeepingTheProjectsChoices)
{
    const QVariantMap current = catalogueSpecification("Nordlys Fotobok", {30.48, 30.48},
                                                       "Fotobok - Hardcover", "Matt", "s");
    ASSERT_FALSE(current.isEmpty());
    QVariantMap project = current;
    project.insert("dpi", qint64(200));
    project.insert("user_export_hint", "an older hint");
    project.insert("selected_name", "30.48x30.48");
    project.insert("is_custom_specification", false);
    project.insert("first_spread_type", true);
    project.remove("last_spread_type");
    project.insert("design_ruleset_id", "ruleset-7");

    const AlbumManagerPtr album = AlbumManager::create(1);
    album->setSpecificationsOptions(project);
    album->validateAlbumSpecifications(*catalogue);
    const QVariantMap refreshed = album->specificationsOptions();
    EXPECT_EQ(refreshed.value("dpi"), current.value("dpi"));
    EXPECT_EQ(refreshed.value("user_export_hint"), current.value("user_export_hint"));
    EXPECT_EQ(refreshed.value("selected_name"), "30.48x30.48");
    EXPECT_EQ(refreshed.value("first_spread_type"), true);
    EXPECT_FALSE(refreshed.contains("last_spread_type"));
    EXPECT_EQ(refreshed.value("design_ruleset_id"), "ruleset-7");
}

TEST_F(AlbumSpecificationRefreshTest, SpecificationsTheCatalogueDoesNotRefresh)
{
    const QVariantMap current = catalogueSpecification("Nordlys Fotobok", {30.48, 30.48},
                                                       "Fotobok - Hardcover", "Matt", "s");
    struct Case
    {
        const char *name;
        QVariantMap changes;
    };
    const Case cases[] = {
        {"a custom specification", {{"is_custom_specification", true}}},
        {"a company the catalogue does not know", {{"company_name", "Nobody"}}},
        {"a size the company does not make", {{"album_size", "{11.000, 11.000}"}}},
        {"another album type", {{"album_type", "Leather"}}},
    };
    const AlbumManagerPtr album = AlbumManager::create(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap project = current;
        project.insert("dpi", qint64(200));
        for (auto it = c.changes.cbegin(); it != c.changes.cend(); ++it)
            project.insert(it.key(), it.value());
        album->setSpecificationsOptions(project);
        album->updateAlbumSpecification(*catalogue);
        album->validateAlbumSpecifications(*catalogue);
        EXPECT_EQ(album->specificationsOptions(), project);
    }
}

TEST_F(AlbumSpecificationRefreshTest, TheFolioFineArtAlbumKeepsTheFormsItsRulesAllow)
{
    const char *fineArt = "Fine Art Album - All Paper & Cover Types";
    const QVariantMap current = catalogueSpecification("Folio Albums", {12, 12}, fineArt, "", "s");
    ASSERT_EQ(current.value("first_spread_type"), qint64(1));
    ASSERT_EQ(current.value("last_spread_type"), qint64(0));
    ASSERT_EQ(current.value("stored_first_spread_type"), qint64(1));
    ASSERT_EQ(current.value("stored_last_spread_type"), qint64(1));
    const AlbumManagerPtr album = AlbumManager::create(1);

    // The user's switch of the last spread to a page, as the company asks, stays.
    QVariantMap project = current;
    project.insert("last_spread_type", true);
    project.insert("selected_name", "12x12");
    album->setSpecificationsOptions(project);
    album->validateAlbumSpecifications(*catalogue);
    EXPECT_EQ(album->specificationsOptions().value("first_spread_type"), qint64(1));
    EXPECT_EQ(album->specificationsOptions().value("last_spread_type"), true);
    EXPECT_EQ(album->specificationsOptions().value("selected_name"), "12x12");
    EXPECT_TRUE(album->isValidSpreadTypes());

    // A form the rules refuse (a two-page first spread) is the catalogue's again; the allowed
    // one beside it stays.
    project.insert("first_spread_type", false);
    album->setSpecificationsOptions(project);
    album->updateAlbumSpecification(*catalogue);
    EXPECT_EQ(album->specificationsOptions().value("first_spread_type"), false);
    album->validateAlbumSpecifications(*catalogue);
    EXPECT_EQ(album->specificationsOptions().value("first_spread_type"), qint64(1));
    EXPECT_EQ(album->specificationsOptions().value("last_spread_type"), true);

    // Neither allowed: both forms are the catalogue's.
    project.insert("last_spread_type", false);
    album->setSpecificationsOptions(project);
    album->validateAlbumSpecifications(*catalogue);
    EXPECT_EQ(album->specificationsOptions().value("first_spread_type"), qint64(1));
    EXPECT_EQ(album->specificationsOptions().value("last_spread_type"), qint64(0));

    // The 10 x 10 of the same type keeps the project's forms.
    QVariantMap smaller = catalogueSpecification("Folio Albums", {10, 10}, fineArt, "", "s");
    smaller.insert("first_spread_type", false);
    album->setSpecificationsOptions(smaller);
    album->validateAlbumSpecifications(*catalogue);
    EXPECT_EQ(album->specificationsOptions().value("first_spread_type"), false);
}

/*
 * Checks guides in three stored forms: a JSON object, the template model's guide and a keyed
 * archive. The first two carry just the rectangle and the orientation, so a guide built from them
 * gets a fresh identifier, while the archive brings the stored one back. The round trips send a
 * guide out in one form, read it back and compare the fields.
 */
#include "DesignerObjectsTestSupport.h"

#include <designer/objects/DVStaticGuide.h>
#include <templates/TemplateGuide.h>
#include <templates/TemplateLayout.h>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

TEST(DVStaticGuideTest, NewGuideIsVerticalWithAFreshIdentifier)
{
    const DVStaticGuide first;
    const DVStaticGuide second;
    // 32 hex digits and 4 hyphens make 36 characters, so the text has no braces.
    EXPECT_EQ(first.uuid().size(), 36);
    EXPECT_NE(first.uuid(), second.uuid());
    EXPECT_FALSE(first.horizontal());
    EXPECT_EQ(first.frame(), QRectF());
}

TEST(DVStaticGuideTest, JsonObjectRoundTripKeepsRectangleAndOrientationWithANewIdentifier)
{
    struct Case
    {
        const char *name;
        QRectF rect;
        bool horizontal;
        const char *text;
    };
    const Case cases[] = {
        {"horizontal at a fraction", {0, 511.5, 2048, 1}, true, "{{0, 511.5}, {2048, 1}}"},
        {"vertical", {1024, 0, 1, 1365.3333}, false, "{{1024, 0}, {1, 1365.3333}}"},
        {"negative origin", {-12.25, 3, 1, 20}, false, "{{-12.25, 3}, {1, 20}}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DVStaticGuide guide;
        guide.setFrame(c.rect);
        guide.setHorizontal(c.horizontal);

        const nlohmann::json object = guide.jsonObject();
        // Compares the whole object, so an identifier or any other additional key in the JSON
        // would fail.
        EXPECT_EQ(object, (nlohmann::json{{"frame", c.text}, {"horizontal", c.horizontal}}));

        const DVStaticGuidePtr read = DVStaticGuide::initWithJsonObject(object);
        ASSERT_TRUE(read);
        // The text form keeps 1365.3333 as written, where the archive narrows it to single
        // precision.
        EXPECT_EQ(read->frame(), c.rect);
        EXPECT_EQ(read->horizontal(), c.horizontal);
        EXPECT_NE(read->uuid(), guide.uuid());
        EXPECT_EQ(read->uuid().size(), 36);
    }
}

TEST(DVStaticGuideTest, JsonObjectWithoutARectangleTextIsRefused)
{
    struct Case
    {
        const char *name;
        nlohmann::json object;
    };
    const Case cases[] = {
        {"not an object", nlohmann::json::array({"{{0, 1}, {2, 3}}", true})},
        {"no frame", {{"horizontal", true}}},
        {"frame not text", {{"frame", 12}, {"horizontal", true}}},
        {"null", nullptr},
    };
    // Refusal shows as a null pointer. The array holds a well-formed rectangle text and a flag, so
    // it is turned down for its shape, not for its values.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(DVStaticGuide::initWithJsonObject(c.object));
    }

    // A missing or non-boolean flag reads as a vertical guide.
    const auto unflagged = DVStaticGuide::initWithJsonObject({{"frame", "{{4, 0}, {1, 9}}"}});
    // The rectangle is required but the flag is not: a flag of the wrong type falls back to false
    // instead of refusing the guide, and the text "yes" is not converted.
    ASSERT_TRUE(unflagged);
    EXPECT_FALSE(unflagged->horizontal());
    EXPECT_EQ(unflagged->frame(), QRectF(4, 0, 1, 9));
    EXPECT_FALSE(
        DVStaticGuide::initWithJsonObject({{"frame", "{{4, 0}, {1, 9}}"}, {"horizontal", "yes"}})
            ->horizontal());
}

TEST(DVStaticGuideTest, TemplateLayoutGuidesBecomeGuideObjectsAndBack)
{
    // A custom template's guides as the template model reads them from its document.
    const nlohmann::json document = nlohmann::json::parse(R"({
        "frames": [], "content_expanded": "", "guides": [
            {"frame": "{{0, 700.5}, {2048, 1}}", "horizontal": true},
            {"frame": "{{1024, 0}, {1, 1024}}", "horizontal": false}]})");
    const TemplateLayout layout(document);
    ASSERT_EQ(layout.guides().size(), 2);

    QList<TemplateGuide> written;
    for (const TemplateGuide &stored : layout.guides()) {
        const DVStaticGuide guide(stored);
        EXPECT_EQ(guide.frame(), stored.frame);
        EXPECT_EQ(guide.horizontal(), stored.horizontal);
        EXPECT_EQ(guide.uuid().size(), 36);
        written.append(guide.templateGuide());
    }
    // Compares the guides in order, so the way through the guide objects must lose neither the
    // half in 700.5 nor the flag.
    EXPECT_EQ(written, layout.guides());
    // The list comparison would also pass if parsing gave both guides the same flag; these two
    // lines hold the flags against the document itself.
    EXPECT_TRUE(written[0].horizontal);
    EXPECT_FALSE(written[1].horizontal);
}

TEST(DVStaticGuideTest, ArchiveReplacesTheFreshIdentifierAndRoundsTheRectangle)
{
    DVStaticGuide guide;
    guide.setUuid(QStringLiteral("GUIDE-1"));
    guide.setFrame(QRectF(0.1, 0, 1, 1365.3333));
    guide.setHorizontal(true);
    guide.setSelected(true);

    const auto read = throughArchive(guide);
    ASSERT_TRUE(read);
    // A new guide makes up its own identifier, so decoding has to overwrite that with the archived
    // one.
    EXPECT_EQ(read->uuid(), QStringLiteral("GUIDE-1"));
    EXPECT_EQ(read->frame().x(), 0.100000001490116119384765625);
    // 1365.3333 has no exact float, so the height comes back as the nearest one.
    EXPECT_EQ(read->frame().height(), single(1365.3333));
    EXPECT_TRUE(read->horizontal());
    EXPECT_FALSE(read->selected());
}

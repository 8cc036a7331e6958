/*
 * Checks the stored forms of a template layout: the JSON document, the keyed archive, the schema
 * that guards the JSON, and the checker object. Most tests take one fully filled layout from
 * fullLayout, send it through throughJsonFile or throughArchive, and compare what comes back, so a
 * field dropped by writer or reader shows up as a default. Hand-written archivables that borrow
 * the real archive class names supply older or broken archives. Tests that build or read full
 * layouts first hold a guard that clears the global library delegate, since setting or reading a
 * like state can otherwise reach a library.
 */
#include <templates/TemplateLayout.h>

#include <foundation/FVJSON.h>
#include <nlohmann/json.hpp>
#include <foundation/JSONSchemaValidator.h>
#include <platform/Assert.h>
#include <platform/KeyedArchive.h>
#include <platform/ResourceLocator.h>

#include <TestEnvironment.h>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Largest signed 64-bit value, 9223372036854775807, which marks a layout without a content
// divider. A double cannot hold it exactly, so storage has to keep it as an integer.
constexpr qint64 kNone = std::numeric_limits<qint64>::max();

// Stands for the loaded libraries being away, so like states stay as read.
struct StorageNoLibraries
{
    // The current delegate is saved in the initializer list, before the body clears it. Swapped
    // round, the destructor would put back null.
    StorageNoLibraries()
        : previous(TemplateLayout::libraryDelegate())
    {
        TemplateLayout::setLibraryDelegate(nullptr);
    }
    // Runs on early exits too, so a failed ASSERT still gives the next test the delegate it
    // expects. The guard has to be a named local, because a temporary would restore the delegate
    // at the end of its own statement.
    ~StorageNoLibraries() { TemplateLayout::setLibraryDelegate(previous); }
    TemplateLayoutLibraryDelegate *previous;
};

LayoutFramePtr frameAt(const QRectF &rect, qint64 connections = 1)
{
    auto frame = std::make_shared<LayoutFrame>();
    frame->setFrame(rect);
    frame->setConnections(connections);
    return frame;
}

// A custom template as the designer saves it: every optional part filled in.
TemplateLayoutPtr fullLayout()
{
    // Three frames with contents for two: the first frame is the background, which the contents
    // leave out. Values differ from the defaults wherever possible, so a lost field cannot pass
    // for a kept one.
    auto layout = std::make_shared<TemplateLayout>();
    layout->setCreatedBy(QStringLiteral("Anna"));
    layout->setType(3);
    auto background = frameAt(QRectF(0, 0, 2048, 1024));
    // The digits past the first decimal are there to show rounding: the stored forms give 100.3,
    // 80.0 and 800.4, while the checker object still has 100.26.
    auto first = frameAt(QRectF(100.26, 80.04, 800.35, 600), 9);
    // Tells the two formats apart: JSON reads back as 2.68 and the archive as 2.7. The double
    // nearest to 2.675 lies slightly below it, so the JSON result also depends on how the rounding
    // is done.
    first->setRotation(2.675);
    first->setFrameID(QStringLiteral("frame-1"));
    first->setLayoutOrder(1);
    first->setLayoutBitMask(LayoutFrame::BleedOnTop | LayoutFrame::BleedOnLeft);
    auto second = frameAt(QRectF(1100, 80, 600, 800), 3);
    second->setLayoutOrder(2);
    layout->setArrayFrames({background, first, second});
    // Two characters for each image frame: "h*" is a horizontal priority frame, "v " a plain
    // vertical one.
    layout->setContentExpanded(QStringLiteral("h*v "));
    layout->setLibraryName(QStringLiteral("Classic"));
    layout->setUniqueKey(QStringLiteral("Classicabc---_17"));
    // Full spread counts 1 and the 3:2 ratio counts 4 in the layout bit mask, so this layout
    // stores 5. Full bleed, worth 2, stays off.
    layout->setFullSpreadLayout(true);
    layout->setIs3to2RatioLayout(true);
    layout->setSpreadSize(QSizeF(2048, 1024));
    layout->setPhysicalSpreadSize(QSizeF(24.5, 12.25));
    layout->setTemplateId(17);
    layout->setFlipedItemsDictionary(QMap<QString, QString>{
        {QStringLiteral("FlipedHorizontalKey"), QStringLiteral("Classic---_18")}});
    layout->setPageBaseContentDivider(kNone);
    // Any value but 0 makes frame 0 the background. That is what lets two contents entries match
    // three frames.
    layout->setBackgroundFrameAlignment(2);
    layout->setMatIds(QStringList{QStringLiteral("mat-1"), QStringLiteral("mat-2")});
    layout->setGuides({TemplateGuide{QRectF(0, 511.5, 2048, 1), true},
                       TemplateGuide{QRectF(1024, 0, 1, 1024), false}});
    layout->setLibraryUUID(QStringLiteral("library-uuid"));
    layout->setSpreadUUID(QStringLiteral("spread-uuid"));
    layout->setSourceFileUUID(44);
    layout->setFormatVersion(QStringLiteral("1.0.0"));
    layout->setApplicationVersion(QStringLiteral("2.1.13"));
    layout->setPlatform(QStringLiteral("Mac OS X"));
    // Set so that the round trips can show it missing afterwards. With a delegate installed this
    // call would also pass the state on to the library, hence the guard in the callers.
    layout->setLikeState(LikeState::Liked);
    // Comes after the frames, contents and background alignment because it reads all three to fill
    // in counts, reading order and priorities.
    layout->restoreFrameProperties();
    return layout;
}

// The custom-template file as it is written and read back: compact JSON text.
TemplateLayoutPtr throughJsonFile(const TemplateLayout &layout)
{
    // EXPECT is used because ASSERT needs a function returning void. After a failure the fallbacks
    // carry on with empty bytes and then an empty object; the object matters, as the
    // TemplateLayout constructor throws on any other kind of JSON value.
    const std::optional<QByteArray> data = FVJSON::JSONDataRepresentation(layout.jsonObject());
    EXPECT_TRUE(data.has_value());
    const std::optional<nlohmann::json> object =
        FVJSON::jsonObjectFromData(data.value_or(QByteArray()));
    EXPECT_TRUE(object.has_value());
    return std::make_shared<TemplateLayout>(object.value_or(nlohmann::json::object()));
}

TemplateLayoutPtr throughArchive(const TemplateLayout &layout)
{
    // The cast gives null when decoding failed or produced another class, so callers assert on the
    // pointer before using it.
    FVError error;
    ArchivablePtr object = KeyedUnarchiver::unarchivedObject(
        KeyedArchiver::archivedData(layout), TemplateLayout::archiveClassList(), &error);
    EXPECT_TRUE(error.isNull()) << error.message.toStdString();
    return std::dynamic_pointer_cast<TemplateLayout>(object);
}

TemplateLayoutPtr decodeLayout(const Archivable &archivable, FVError *error = nullptr)
{
    // Unlike throughArchive this expects nothing itself, since some callers hand in archives that
    // must be refused. They judge the result by the null pointer and the error.
    return std::dynamic_pointer_cast<TemplateLayout>(KeyedUnarchiver::unarchivedObject(
        KeyedArchiver::archivedData(archivable), TemplateLayout::archiveClassList(), error));
}

// A layout archive written by hand around real frames.
class HandWrittenLayout final : public Archivable
{
public:
    QList<LayoutFramePtr> frames;

    QString archiveClassName() const override { return QStringLiteral("TemplateLayout"); }
    void encodeWithCoder(KeyedArchiver &coder) const override
    {
        // Holds plain pointers into the shared frames, which stay owned by the member list for as
        // long as the encoding runs.
        QList<const Archivable *> list;
        for (const LayoutFramePtr &frame : frames)
            list.append(frame.get());
        coder.encodeObjectList(QStringLiteral("frames"), list);
        coder.encodeFloat(QStringLiteral("spread_size_width"), 2048.0f);
        coder.encodeFloat(QStringLiteral("spread_size_height"), 1024.0f);
    }
};

// A frame the way older archives wrote it: the long rectangle keys and no layer order, so each
// reads with layer order -1.
class OlderFrame final : public Archivable
{
public:
    explicit OlderFrame(const QRectF &rect)
        : m_rect(rect)
    {
    }
    QString archiveClassName() const override { return QStringLiteral("LayoutFrame"); }
    void encodeWithCoder(KeyedArchiver &coder) const override
    {
        // The archive holds floats. The cases use whole numbers up to 1200, which a float
        // represents exactly, so the geometry decisions see the intended sizes.
        coder.encodeFloat(QStringLiteral("layout_frame_key_origin_x"), float(m_rect.x()));
        coder.encodeFloat(QStringLiteral("layout_frame_key_origin_y"), float(m_rect.y()));
        coder.encodeFloat(QStringLiteral("layout_frame_key_size_width"), float(m_rect.width()));
        coder.encodeFloat(QStringLiteral("layout_frame_key_size_height"), float(m_rect.height()));
    }

private:
    QRectF m_rect;
};

// An older layout archive of such frames, with whichever further keys a case writes.
class OlderLayout final : public Archivable
{
public:
    // Must be set before archiving, as calling an empty std::function throws. Cases with nothing
    // to add pass a lambda with an empty body.
    std::function<void(KeyedArchiver &)> write;
    QList<std::shared_ptr<OlderFrame>> frames;

    QString archiveClassName() const override { return QStringLiteral("TemplateLayout"); }
    void encodeWithCoder(KeyedArchiver &coder) const override
    {
        QList<const Archivable *> list;
        for (const auto &frame : frames)
            list.append(frame.get());
        coder.encodeObjectList(QStringLiteral("frames"), list);
        coder.encodeFloat(QStringLiteral("spread_size_width"), 2048.0f);
        coder.encodeFloat(QStringLiteral("spread_size_height"), 1024.0f);
        // Runs after the frames and the spread size, so a case adds keys to an archive that
        // already has its geometry.
        write(coder);
    }
};

QString schemaPath()
{
    return ResourceLocator::pathForResource(QStringLiteral("custom_template_schema_1_0_0"),
                                            QStringLiteral("json"));
}

bool schemaAccepts(const nlohmann::json &document, QStringList *messages = nullptr)
{
    // Validation works on the dumped text, not on the in-memory value, so a real such as 9.2e18
    // reaches the validator in the form a file would have.
    return JSONSchemaValidator::validateDocumentData(QByteArray::fromStdString(document.dump()),
                                                     schemaPath(), QString(), QString(), messages);
}

} // namespace

TEST(TemplateLayoutStorageFormsTest, JsonRoundTripKeepsTheDocumentFields)
{
    StorageNoLibraries noLibraries;
    const TemplateLayoutPtr source = fullLayout();
    const TemplateLayoutPtr read = throughJsonFile(*source);

    EXPECT_EQ(read->createdBy(), QStringLiteral("Anna"));
    EXPECT_EQ(read->type(), 3);
    EXPECT_EQ(read->libraryName(), QStringLiteral("Classic"));
    EXPECT_EQ(read->uniqueKey(), QStringLiteral("Classicabc---_17"));
    EXPECT_EQ(read->contentExpanded(), QStringLiteral("h*v "));
    // The none marker has to survive as it is: with a smaller index the layout would turn page
    // based and the next check would fail.
    EXPECT_EQ(read->pageBaseContentDivider(), kNone);
    EXPECT_FALSE(read->isPageBaseTemplate());
    EXPECT_EQ(read->backgroundFrameAlignment(), 2);
    EXPECT_TRUE(read->fullSpreadLayout());
    EXPECT_FALSE(read->fullBleedLayout());
    EXPECT_TRUE(read->is3to2RatioLayout());
    EXPECT_EQ(read->spreadSize(), QSizeF(2048, 1024));
    EXPECT_EQ(read->physicalSpreadSize(), QSizeF(24.5, 12.25));
    EXPECT_EQ(read->flipedItemsDictionary(), source->flipedItemsDictionary());
    EXPECT_EQ(read->matIds(), source->matIds());
    EXPECT_EQ(read->guides(), source->guides());
    EXPECT_EQ(read->formatVersion(), QStringLiteral("1.0.0"));
    EXPECT_EQ(read->applicationVersion(), QStringLiteral("2.1.13"));
    EXPECT_EQ(read->platform(), QStringLiteral("Mac OS X"));

    // Not in the document.
    EXPECT_EQ(read->templateId(), 0);
    // These identifiers were all set in the source, as were the template id 17 and the like state.
    // The document leaves them out, so the reader ends with the initial values.
    EXPECT_TRUE(read->libraryUUID().isNull());
    EXPECT_TRUE(read->spreadUUID().isNull());
    EXPECT_EQ(read->sourceFileUUID(), 0);
    EXPECT_EQ(read->storedLikeState(), std::nullopt);

    // Frames: rectangles to 1 decimal, rotation to 2, no bleed flags; counts, priorities and
    // reading order come back from the contents.
    ASSERT_EQ(read->arrayFrames().size(), 3);
    // Index 0 is the background, so the first image frame sits at index 1.
    const LayoutFrame &first = *read->arrayFrames()[1];
    // QRectF compares with a small tolerance, so the decimals need not match bit for bit.
    EXPECT_EQ(first.frame(), QRectF(100.3, 80.0, 800.4, 600));
    EXPECT_DOUBLE_EQ(first.rotation(), 2.68);
    EXPECT_EQ(first.connections(), 9);
    EXPECT_EQ(first.frameID(), QStringLiteral("frame-1"));
    EXPECT_EQ(first.layoutBitMask(), 0);
    EXPECT_TRUE(first.isPriority());
    // Reading order counts image frames only: "h*" describes frame 1 as number 0 and "v "
    // describes frame 2 as number 1.
    EXPECT_EQ(first.ordinalNumber(), 0);
    EXPECT_EQ(read->arrayFrames()[2]->ordinalNumber(), 1);
    EXPECT_EQ(read->numHorizontals(), 1u);
    EXPECT_EQ(read->numVerticals(), 1u);
}

TEST(TemplateLayoutStorageFormsTest, JsonDocumentKeys)
{
    StorageNoLibraries noLibraries;
    const nlohmann::json document = fullLayout()->jsonObject();
    for (const char *key :
         {"spread_size", "physical_spread_size", "type", "frames", "library_name", "unique_key",
          "content_expanded", "page_base_content_divider_index", "layout_type_bit_mask",
          "background_frame_alignment", "flipedItems", "mat_id", "createdby", "guides",
          "file_format_version", "application_version", "platform"}) {
        EXPECT_TRUE(document.contains(key)) << key;
    }
    // Together with the loop this fixes the exact key set: the 17 listed names are present and
    // there is no room for another.
    EXPECT_EQ(document.size(), 17u);
    // 1 for full spread plus 4 for the 3:2 ratio; the three flags share this one key.
    EXPECT_EQ(document["layout_type_bit_mask"], 5);
    EXPECT_EQ(document["guides"][0]["frame"], "{{0, 511.5}, {2048, 1}}");
    EXPECT_EQ(document["guides"][0]["horizontal"], true);

    // A bare layout writes only what is always written; no guides key for an empty list.
    const nlohmann::json bare = TemplateLayout().jsonObject();
    EXPECT_EQ(bare.size(), 9u) << bare.dump();
    EXPECT_FALSE(bare.contains("guides"));
    EXPECT_FALSE(bare.contains("unique_key"));
    // In memory a new layout has no mat list at all, yet the document still gets an empty array.
    // An absent list and an empty one therefore look the same in JSON.
    EXPECT_EQ(bare["mat_id"], nlohmann::json::array());
    EXPECT_EQ(bare["flipedItems"], nlohmann::json::object());
    EXPECT_TRUE(TemplateLayout(bare).guides().isEmpty());

    // A layout made from another has no mirrored variants at all.
    const nlohmann::json derived = TemplateLayout::initWithTemplate(*fullLayout())->jsonObject();
    // Absent and empty differ for this field: a new layout has an empty map and writes {}, while
    // initWithTemplate leaves the map unset and the key is omitted.
    EXPECT_FALSE(derived.contains("flipedItems"));
}

TEST(TemplateLayoutStorageFormsTest, DividerStaysExactInJson)
{
    StorageNoLibraries noLibraries;
    TemplateLayout layout;
    const std::optional<QByteArray> text = FVJSON::JSONDataRepresentation(layout.jsonObject());
    ASSERT_TRUE(text.has_value());
    // Looks at the text itself, because a number that had passed through a double could still be
    // clamped back to the right value on reading and hide the loss.
    EXPECT_TRUE(text->contains("\"page_base_content_divider_index\":9223372036854775807"))
        << text->constData();
    EXPECT_EQ(throughJsonFile(layout)->pageBaseContentDivider(), kNone);

    struct Case
    {
        const char *name;
        const char *document;
        qint64 divider;
    };
    // A missing key gives 0, not the none marker a new layout starts with. 18446744073709551615 is
    // the largest unsigned 64-bit value and would become -1 in a plain cast to signed. Converting
    // 1e300 to an integer is undefined in C++, so the reader has to clamp first.
    const Case cases[] = {
        {"missing: page based", R"({"frames": []})", 0},
        {"an index", R"({"page_base_content_divider_index": 3})", 3},
        {"the largest value", R"({"page_base_content_divider_index": 9223372036854775807})", kNone},
        {"beyond the signed range", R"({"page_base_content_divider_index": 18446744073709551615})",
         kNone},
        {"a real is truncated", R"({"page_base_content_divider_index": 2.9})", 2},
        {"a huge real is clamped", R"({"page_base_content_divider_index": 1e300})", kNone},
        {"text reads as 0", R"({"page_base_content_divider_index": "5"})", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TemplateLayout read(nlohmann::json::parse(c.document));
        EXPECT_EQ(read.pageBaseContentDivider(), c.divider);
    }
    // Divider 0 is a real index, so a document without the key reads as page based.
    EXPECT_TRUE(TemplateLayout(nlohmann::json::parse(cases[0].document)).isPageBaseTemplate());
}

TEST(TemplateLayoutStorageFormsTest, JsonReaderSkipsWhatIsNoFrame)
{
    // Each list mixes usable entries with ones of the wrong kind. The reader is expected to drop
    // the wrong ones and carry on, without throwing.
    const TemplateLayout read(nlohmann::json::parse(
        R"({"frames": [{"x": 1, "y": 2, "width": 3, "height": 4}, 7, "frame", null],
            "content_expanded": "h ", "mat_id": ["a", 3], "guides": [{"frame": "{{1, 2}, {3, 4}}"}, {"horizontal": true}],
            "flipedItems": {"FlipedVerticalKey": "X---_1", "other": 2}, "type": "4"})"));
    ASSERT_EQ(read.arrayFrames().size(), 1);
    // Also shows that the skipped entries are not counted as frames: one "h " entry matches the
    // one frame left, whereas a mismatch would leave the count at 0.
    EXPECT_EQ(read.numHorizontals(), 1u);
    EXPECT_EQ(read.matIds(), QStringList{QStringLiteral("a")});
    // The guide without a rectangle is dropped. The one without a direction is kept and reads as
    // not horizontal.
    ASSERT_EQ(read.guides().size(), 1);
    EXPECT_EQ(read.guides()[0].frame, QRectF(1, 2, 3, 4));
    EXPECT_FALSE(read.guides()[0].horizontal);
    EXPECT_EQ(read.flipedItemsDictionary()->size(), 1);
    // A number given as text is not converted, and the result is 0, not the -1 of a new layout.
    EXPECT_EQ(read.type(), 0);
}

TEST(TemplateLayoutStorageFormsTest, JsonThatIsNoObjectIsABrokenCaller)
{
    EXPECT_THROW(static_cast<void>(TemplateLayout(nlohmann::json::array())),
                 AssertionFailureException);
    try {
        TemplateLayout layout(nlohmann::json("text"));
    } catch (const AssertionFailureException &exception) {
        // The reason is expected to carry both the place of the failed check and its message, so
        // each part is searched for separately.
        EXPECT_TRUE(exception.reason().contains(
            QStringLiteral("DataClasses/LayoutClasses/TemplateLayout")));
        EXPECT_TRUE(exception.reason().contains(
            QStringLiteral("Serialized object must be dictionary class.")));
    }
}

TEST(TemplateLayoutStorageFormsTest, SchemaAcceptsWhatJsonObjectWrites)
{
    StorageNoLibraries noLibraries;
    // Stops here if the resource was not deployed; otherwise every document below would fail for a
    // reason unrelated to its contents.
    ASSERT_FALSE(schemaPath().isEmpty()) << "schema resource missing";
    TemplateLayout noFrames;
    const TemplateLayoutPtr derived = TemplateLayout::initWithTemplate(*fullLayout());
    // The documents cover the differing key sets the writer can produce: all 17 keys, the 9 of a
    // bare layout, one without flipedItems, and a custom copy with its hashed key and version
    // stamps.
    const struct
    {
        const char *name;
        nlohmann::json document;
    } documents[] = {
        {"every optional key", fullLayout()->jsonObject()},
        {"a bare layout", noFrames.jsonObject()},
        {"no mirrored variants", derived->jsonObject()},
        {"a custom copy", fullLayout()->copyAsCustomLayout()->jsonObject()},
    };
    for (const auto &d : documents) {
        SCOPED_TRACE(d.name);
        QStringList messages;
        EXPECT_TRUE(schemaAccepts(d.document, &messages))
            << messages.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(TemplateLayoutStorageFormsTest, SchemaRejectsBrokenDocuments)
{
    StorageNoLibraries noLibraries;
    const nlohmann::json good = fullLayout()->jsonObject();
    const struct
    {
        const char *name;
        // Changes the one thing named by the case, on a private copy of the good document.
        std::function<void(nlohmann::json &)> breakIt;
    } cases[] = {
        {"no frames", [](nlohmann::json &d) { d.erase("frames"); }},
        {"no divider", [](nlohmann::json &d) { d.erase("page_base_content_divider_index"); }},
        {"no spread size", [](nlohmann::json &d) { d.erase("spread_size"); }},
        {"divider as text",
         [](nlohmann::json &d) { d["page_base_content_divider_index"] = "none"; }},
        {"divider as a real",
         [](nlohmann::json &d) { d["page_base_content_divider_index"] = 9.2e18; }},
        {"frame without x", [](nlohmann::json &d) { d["frames"][1].erase("x"); }},
        {"frame width as text", [](nlohmann::json &d) { d["frames"][0]["width"] = "wide"; }},
        {"frames not a list", [](nlohmann::json &d) { d["frames"] = nlohmann::json::object(); }},
        {"guide without flag", [](nlohmann::json &d) { d["guides"][0].erase("horizontal"); }},
        {"key not text", [](nlohmann::json &d) { d["unique_key"] = 17; }},
        {"root not an object", [](nlohmann::json &d) { d = nlohmann::json::array({1}); }},
    };
    // Without this the rejections below would prove nothing, since a schema that refuses
    // everything would pass them too.
    ASSERT_TRUE(schemaAccepts(good));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::json document = good;
        c.breakIt(document);
        EXPECT_FALSE(schemaAccepts(document));
    }
}

TEST(TemplateLayoutStorageFormsTest, ArchiveRoundTripKeepsEverythingButTheLikeState)
{
    StorageNoLibraries noLibraries;
    const TemplateLayoutPtr source = fullLayout();
    const TemplateLayoutPtr read = throughArchive(*source);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->createdBy(), QStringLiteral("Anna"));
    EXPECT_EQ(read->type(), 3);
    EXPECT_EQ(read->libraryName(), QStringLiteral("Classic"));
    EXPECT_EQ(read->uniqueKey(), QStringLiteral("Classicabc---_17"));
    EXPECT_EQ(read->contentExpanded(), QStringLiteral("h*v "));
    EXPECT_EQ(read->flipedItemsDictionary(), source->flipedItemsDictionary());
    EXPECT_EQ(read->pageBaseContentDivider(), kNone);
    EXPECT_EQ(read->spreadSize(), QSizeF(2048, 1024));
    EXPECT_EQ(read->physicalSpreadSize(), QSizeF(24.5, 12.25));
    EXPECT_EQ(read->getLayoutBitMask(), 5);
    EXPECT_EQ(read->backgroundFrameAlignment(), 2);
    // The template id, the two UUIDs and the source file id are kept here, while the JSON form
    // drops them.
    EXPECT_EQ(read->templateId(), 17);
    EXPECT_EQ(read->spreadUUID(), QStringLiteral("spread-uuid"));
    EXPECT_EQ(read->libraryUUID(), QStringLiteral("library-uuid"));
    EXPECT_EQ(read->sourceFileUUID(), 44);
    EXPECT_EQ(read->matIds(), source->matIds());
    EXPECT_EQ(read->guides(), source->guides());
    EXPECT_EQ(read->formatVersion(), QStringLiteral("1.0.0"));
    EXPECT_EQ(read->applicationVersion(), QStringLiteral("2.1.13"));
    EXPECT_EQ(read->platform(), QStringLiteral("Mac OS X"));
    // The source was set to Liked, so the empty value shows that the archive does not carry the
    // state.
    EXPECT_EQ(read->storedLikeState(), std::nullopt);

    ASSERT_EQ(read->arrayFrames().size(), 3);
    const LayoutFrame &first = *read->arrayFrames()[1];
    EXPECT_EQ(first.frame(), QRectF(100.3, 80.0, 800.4, 600));
    EXPECT_DOUBLE_EQ(first.rotation(), 2.7) << "the archive rounds rotations to 1 decimal";
    // Bleed flags survive in the archive; the JSON form reads them back as 0.
    EXPECT_EQ(first.layoutBitMask(), LayoutFrame::BleedOnTop | LayoutFrame::BleedOnLeft);
    EXPECT_TRUE(first.isPriority());
    EXPECT_EQ(read->numHorizontals(), 1u);

    // Every flag combination comes back.
    for (qint64 mask = 0; mask < 8; ++mask) {
        SCOPED_TRACE(mask);
        TemplateLayout layout;
        layout.setValuesFromLayoutBitMask(mask);
        const TemplateLayoutPtr again = throughArchive(layout);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->getLayoutBitMask(), mask);
    }
}

TEST(TemplateLayoutStorageFormsTest, OlderArchiveSpellingsAreRead)
{
    StorageNoLibraries noLibraries;
    struct Case
    {
        const char *name;
        std::function<void(KeyedArchiver &)> write;
        std::function<void(const TemplateLayout &)> check;
    };
    // All cases share three frames: 1200 x 800 (h), 800 x 1200 (v) and 1000 x 1000 (s). Each case
    // adds its own keys, and its check looks only at what those keys, or their absence, decide.
    const Case cases[] = {
        {"older library name and divider",
         [](KeyedArchiver &c) {
             c.encodeString(QStringLiteral("libraryname"), QStringLiteral("Vintage"));
             // Precedence differs by field. For the divider the upper-case key wins, so 3 is read
             // and not 5; for the library name the next case shows the newer spelling winning.
             c.encodeInt64(QStringLiteral("PAGE_BASE_CONTENT_DIVIDER_INDEX"), 3);
             c.encodeInt64(QStringLiteral("page_base_content_divider_index"), 5);
         },
         [](const TemplateLayout &l) {
             EXPECT_EQ(l.libraryName(), QStringLiteral("Vintage"));
             EXPECT_EQ(l.pageBaseContentDivider(), 3);
         }},
        {"current library name wins",
         [](KeyedArchiver &c) {
             c.encodeString(QStringLiteral("library_name"), QStringLiteral("Classic"));
             c.encodeString(QStringLiteral("libraryname"), QStringLiteral("Vintage"));
         },
         [](const TemplateLayout &l) { EXPECT_EQ(l.libraryName(), QStringLiteral("Classic")); }},
        {"full spread only",
         [](KeyedArchiver &c) { c.encodeBool(QStringLiteral("full_spread_layout"), true); },
         [](const TemplateLayout &l) {
             EXPECT_TRUE(l.fullSpreadLayout());
             EXPECT_FALSE(l.fullBleedLayout());
             EXPECT_FALSE(l.is3to2RatioLayout());
         }},
        {"bit mask wins over the full-spread flag",
         [](KeyedArchiver &c) {
             c.encodeBool(QStringLiteral("full_spread_layout"), true);
             // 6 is 2 + 4, full bleed and 3:2. The mask replaces the flag instead of adding to it,
             // so full spread ends up off although its own key says true.
             c.encodeInt64(QStringLiteral("layout_type_bit_mask"), 6);
         },
         [](const TemplateLayout &l) {
             EXPECT_FALSE(l.fullSpreadLayout());
             EXPECT_TRUE(l.fullBleedLayout());
             EXPECT_TRUE(l.is3to2RatioLayout());
         }},
        {"no contents: built from the frames' geometry, no priority", [](KeyedArchiver &) {},
         [](const TemplateLayout &l) {
             // Without stored contents the letters come from the frame proportions. Geometry says
             // nothing about priority, so no entry gets a star.
             EXPECT_EQ(l.contentExpanded(), QStringLiteral("h v s "));
             EXPECT_EQ(l.numHorizontals(), 1u);
             EXPECT_EQ(l.numVerticals(), 1u);
             EXPECT_EQ(l.numSquares(), 1u);
             for (const LayoutFramePtr &frame : l.arrayFrames())
                 EXPECT_FALSE(frame->isPriority());
             // A missing key gives an empty map here, unlike the mat list below, which stays
             // unset.
             ASSERT_TRUE(l.flipedItemsDictionary().has_value());
             EXPECT_TRUE(l.flipedItemsDictionary()->isEmpty());
             EXPECT_EQ(l.backgroundFrameAlignment(), 0);
             EXPECT_FALSE(l.matIds().has_value());
             EXPECT_EQ(l.storedLikeState(), std::nullopt);
         }},
        {"no contents with a background frame: the background is not described",
         [](KeyedArchiver &c) { c.encodeInt32(QStringLiteral("background_frame_alignment"), 1); },
         [](const TemplateLayout &l) {
             // An alignment of 1 makes frame 0 the background, so its "h " disappears and the
             // numbering starts at frame 1.
             EXPECT_EQ(l.contentExpanded(), QStringLiteral("v s "));
             EXPECT_EQ(l.arrayFrames()[1]->ordinalNumber(), 0);
             EXPECT_EQ(l.arrayFrames()[2]->ordinalNumber(), 1);
         }},
        {"stored divider 0 is worked out from the frames",
         [](KeyedArchiver &c) {
             // The two-part key marks a layout whose divider can be computed. The left edges are
             // 0, 0 and 1100 on a spread 2048 wide, so the last frame on the left page has index
             // 1.
             c.encodeString(QStringLiteral("uniquecode"), QStringLiteral("Classic---_17"));
             c.encodeInt64(QStringLiteral("page_base_content_divider_index"), 0);
         },
         [](const TemplateLayout &l) { EXPECT_EQ(l.pageBaseContentDivider(), 1); }},
        {"layer orders of an older archive are numbered", [](KeyedArchiver &) {},
         [](const TemplateLayout &l) {
             // All three frames read as -1, so none has a usable order and they are numbered 0, 1,
             // 2 by position.
             EXPECT_EQ(l.arrayFrames()[0]->layoutOrder(), 0);
             EXPECT_EQ(l.arrayFrames()[2]->layoutOrder(), 2);
         }},
    };
    // A new writer for each case keeps keys from leaking between them. The third frame starts at
    // 1100, right of the middle at 1024, which the divider case relies on.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OlderLayout writer;
        writer.write = c.write;
        for (const QRectF &rect :
             {QRectF(0, 0, 1200, 800), QRectF(0, 0, 800, 1200), QRectF(1100, 0, 1000, 1000)})
            writer.frames.append(std::make_shared<OlderFrame>(rect));
        FVError error;
        const TemplateLayoutPtr read = decodeLayout(writer, &error);
        ASSERT_TRUE(read) << error.message.toStdString();
        ASSERT_EQ(read->arrayFrames().size(), 3);
        c.check(*read);
    }
}

TEST(TemplateLayoutStorageFormsTest, ArchiveWithForeignObjectsIsRefused)
{
    // A layout among the frames is no frame: the decode fails instead of building a layout.
    HandWrittenLayout archived;
    // One real frame is enough: it puts the class name LayoutFrame into the archive, which the
    // narrower class list further down does not contain.
    archived.frames = {std::make_shared<LayoutFrame>()};
    struct Nested final : public Archivable
    {
        // Its class is on the allow-list that decodeLayout passes, so the refusal has to come from
        // its place among the frames.
        TemplateLayout inner;
        QString archiveClassName() const override { return QStringLiteral("TemplateLayout"); }
        void encodeWithCoder(KeyedArchiver &coder) const override
        {
            coder.encodeObjectList(QStringLiteral("frames"), {&inner});
        }
    } nested;
    FVError error;
    EXPECT_FALSE(decodeLayout(nested, &error));
    EXPECT_FALSE(error.isNull());

    // A class outside the allow-list is not built at all.
    ArchiveClassList onlyLayouts;
    onlyLayouts.insert(QStringLiteral("TemplateLayout"), TemplateLayout::archiveFactory());
    FVError refused;
    EXPECT_FALSE(KeyedUnarchiver::unarchivedObject(KeyedArchiver::archivedData(archived),
                                                   onlyLayouts, &refused));
    EXPECT_FALSE(refused.isNull());
}

TEST(TemplateLayoutStorageFormsTest, CheckerObjectDescribesEveryFrame)
{
    StorageNoLibraries noLibraries;
    const nlohmann::json checker = fullLayout()->templateCheckerObject();
    // Built from the layout in memory, so nothing has been rounded for storage.
    EXPECT_EQ(checker["background_alignment"], 2);
    // Background 2048 x 1024 (h), 800.35 x 600 (h), 600 x 800 (v).
    EXPECT_EQ(checker["template_contents_string"], "2h1v");
    ASSERT_EQ(checker["frames"].size(), 3u);
    // The background shares number 0 with the first image frame: it is left out of the numbering
    // and keeps its initial value.
    EXPECT_EQ(checker["frames"][0]["frame_order_num"], 0);
    // Needed besides the comparison, because nlohmann::json treats 0 and 0.0 as equal.
    EXPECT_TRUE(checker["frames"][0]["frame_order_num"].is_number_integer());
    EXPECT_EQ(checker["frames"][1]["frame_order_num"], 0);
    EXPECT_EQ(checker["frames"][2]["frame_order_num"], 1);
    // Compared as floats, so a value that went through single precision still matches.
    EXPECT_EQ(float(checker["frames"][1]["frame_x"].get<double>()), 100.26f);
    EXPECT_EQ(checker["frames"][2]["frame_height"].get<double>(), 800.0);

    // Squares by the frame type's own borders.
    TemplateLayout squares;
    // The limit lies between these two: 1000 / 1100 is about 0.909 and counts as square, 1000 /
    // 1112 is about 0.899 and counts as vertical. The groups come out as v before s whatever the
    // frame order, and a group with no frames is left out.
    squares.setArrayFrames({frameAt(QRectF(0, 0, 1000, 1100)), frameAt(QRectF(0, 0, 1000, 1112))});
    EXPECT_EQ(squares.templateCheckerObject()["template_contents_string"], "1v1s");
}

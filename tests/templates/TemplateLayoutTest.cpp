/*
 * Checks the in-memory rules of a template layout: how contents text, frame geometry and unique
 * keys determine counts, reading order, layer order, content divider and mirrored variants.
 * layoutUnderTest builds small layouts whose library name matches the LibraryShelf fake, and each
 * test sets whatever else it needs before calling the method in question. Like state and
 * popularity come from a delegate shared by all layouts, so tests that depend on it install their
 * own through ScopedLibraryDelegate, which restores the previous one. The copy tests separate what
 * a deep copy keeps from what it resets.
 */
#include <templates/TemplateLayout.h>
#include <templates/TemplateLayoutLibraryDelegate.h>

#include <foundation/Utilities.h>

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace {

// Leaves the unique key unset and does not call restoreFrameProperties, so counts, reading order
// and priorities still have their initial values until a test asks for them. The spread is 2048
// wide, which puts the page border at 1024.
TemplateLayoutPtr layoutUnderTest(const QList<QRectF> &rects, const QString &contents = QString(),
                             qint32 backgroundAlignment = 0)
{
    auto layout = std::make_shared<TemplateLayout>();
    QList<LayoutFramePtr> frames;
    for (const QRectF &rect : rects) {
        auto frame = std::make_shared<LayoutFrame>();
        frame->setFrame(rect);
        frames.append(frame);
    }
    layout->setArrayFrames(frames);
    layout->setContentExpanded(contents);
    layout->setBackgroundFrameAlignment(backgroundAlignment);
    layout->setLibraryName(QStringLiteral("Classic"));
    layout->setSpreadSize(QSizeF(2048, 1024));
    return layout;
}

// A loaded library as the layouts see it: like states by unique key, popularity by key.
class LibraryShelf final : public TemplateLayoutLibraryDelegate
{
public:
    QString libraryName = QStringLiteral("Classic");
    QHash<QString, LikeState> likes;
    QHash<QString, qint64> popularity;
    // Counts only the questions for this library's own layouts, so a test can tell a kept answer
    // from a second lookup.
    int lookups = 0;
    QList<QPair<QString, LikeState>> recorded;
    QList<bool> singlePageFlags;

    // No value means "not my layout", which differs from Neutral, the answer for a layout of this
    // library that has no recorded state.
    std::optional<LikeState> layoutLikeStateForTemplate(const TemplateLayout &layout,
                                                        bool singlePage) override
    {
        if (layout.libraryName() != libraryName)
            return std::nullopt;
        ++lookups;
        singlePageFlags.append(singlePage);
        return likes.value(layout.uniqueKey(), LikeState::Neutral);
    }
    // False tells the caller that nothing was stored. The recorded list keeps every accepted call
    // in order, so a test can also prove that no write took place.
    bool setLikeStateForTemplate(LikeState state, const TemplateLayout &layout,
                                 bool singlePage) override
    {
        if (layout.libraryName() != libraryName)
            return false;
        singlePageFlags.append(singlePage);
        likes.insert(layout.uniqueKey(), state);
        recorded.append({layout.uniqueKey(), state});
        return true;
    }
    // A layout of this library without an entry has popularity 0; one of another library gets no
    // value at all.
    std::optional<qint64> popularityForTemplate(const TemplateLayout &layout) override
    {
        if (layout.libraryName() != libraryName)
            return std::nullopt;
        return popularity.value(layout.uniqueKey(), 0);
    }
};

class ScopedLibraryDelegate
{
public:
    // The delegate is not owned. It has to be declared before the guard, so that it is destroyed
    // after the guard has put the previous one back.
    explicit ScopedLibraryDelegate(TemplateLayoutLibraryDelegate *delegate)
        : m_previous(TemplateLayout::libraryDelegate())
    {
        TemplateLayout::setLibraryDelegate(delegate);
    }
    ~ScopedLibraryDelegate() { TemplateLayout::setLibraryDelegate(m_previous); }

private:
    TemplateLayoutLibraryDelegate *m_previous;
};

QString md5(const QByteArray &text)
{
    // Lower-case hex digits, the form in which a content hash appears inside unique keys.
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex());
}

} // namespace

TEST(TemplateLayoutTest, InitialValues)
{
    ScopedLibraryDelegate noLibraries(nullptr);
    TemplateLayout layout;
    // The stored state stays unset until likeState is called or a state is set, so a new layout
    // has not asked any library yet.
    EXPECT_EQ(layout.storedLikeState(), std::nullopt);
    EXPECT_EQ(layout.type(), -1);
    EXPECT_EQ(layout.pageBaseContentDivider(), std::numeric_limits<qint64>::max());
    EXPECT_FALSE(layout.isPageBaseTemplate());
    EXPECT_EQ(layout.backgroundFrameAlignment(), 0);
    // Present but empty: a new layout may receive variants, while one made by initWithTemplate has
    // no map.
    ASSERT_TRUE(layout.flipedItemsDictionary().has_value());
    EXPECT_TRUE(layout.flipedItemsDictionary()->isEmpty());
    EXPECT_FALSE(layout.matIds().has_value());
    EXPECT_TRUE(layout.guides().isEmpty());
    EXPECT_EQ(layout.numFrames(), 0u);
    EXPECT_TRUE(layout.uniqueKey().isNull());
    EXPECT_EQ(layout.getLayoutBitMask(), 0);
}

TEST(TemplateLayoutTest, FramesCodeToExpandedContents)
{
    struct Case
    {
        const char *code;
        const char *expected;
    };
    // Each group is a count followed by a letter, and a star after the letter marks every frame of
    // that group, so "2h*1v" gives "h*h*v ". The star takes the place of the blank, which keeps
    // each frame at two characters. Stars on two groups, a letter with no count before it, or a
    // count as large as 99999999999 give empty contents; a count of 0 just adds nothing.
    const Case cases[] = {
        {"1v2h", "v h h "},   {"12h", "h h h h h h h h h h h h "},
        {"2h*1v", "h*h*v "},  {"1v2h*", "v h*h*"},
        {"1v2h**", "v h*h*"}, {"2H1v", "H H v "},
        {"1h*1v*", ""},       {"0h1v", "v "},
        {"3s", "s s s "},     {"1v-2h", "v h h "},
        {"abc", ""},          {"", ""},
        {"h2", ""},           {"99999999999h", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const QString content =
            TemplateLayout::templateNameToTemplateContent(QString::fromLatin1(c.code));
        EXPECT_EQ(content, QString::fromLatin1(c.expected));
        // Qt tells null strings from empty ones, and unusable codes are expected to give the empty
        // kind.
        EXPECT_FALSE(content.isNull());
    }
    // 12 frames at two characters each. The counting function below goes the other way and takes
    // the same text back to 12.
    EXPECT_EQ(TemplateLayout::templateNameToTemplateContent(QStringLiteral("12h")).size(), 24);
    EXPECT_EQ(
        TemplateLayout::templateContentToFramesCount(QStringLiteral("h h h h h h h h h h h h ")),
        12u);
    // Only complete pairs count: "h*" is one, and the final "v" lacks its second character.
    EXPECT_EQ(TemplateLayout::templateContentToFramesCount(QStringLiteral("h*v")), 1u);
    EXPECT_EQ(TemplateLayout::templateContentToFramesCount(QString()), 0u);
}

TEST(TemplateLayoutTest, RestoreFramePropertiesFromContents)
{
    // Background frame first; the contents describe the two image frames only.
    TemplateLayoutPtr layout =
        layoutUnderTest({{0, 0, 2048, 1024}, {100, 100, 400, 600}, {600, 100, 600, 400}},
                   QStringLiteral("v h*"), 3);
    // A marker value that no numbering of three frames would produce, so it shows whether the
    // background was touched.
    layout->arrayFrames()[0]->setOrdinalNumber(9);
    layout->restoreFrameProperties();
    EXPECT_EQ(layout->numVerticals(), 1u);
    EXPECT_EQ(layout->numHorizontals(), 1u);
    EXPECT_EQ(layout->numSquares(), 0u);
    EXPECT_EQ(layout->arrayFrames()[0]->ordinalNumber(), 9)
        << "the background frame is not counted";
    // Numbering starts after the background: "v " goes to frame 1 and "h*" to frame 2.
    EXPECT_EQ(layout->arrayFrames()[1]->ordinalNumber(), 0);
    EXPECT_EQ(layout->arrayFrames()[2]->ordinalNumber(), 1);
    EXPECT_FALSE(layout->arrayFrames()[1]->isPriority());
    EXPECT_TRUE(layout->arrayFrames()[2]->isPriority());

    // Letters other than lower-case h and v count as squares.
    TemplateLayoutPtr upper =
        layoutUnderTest({{0, 0, 10, 10}, {20, 0, 10, 10}, {40, 0, 10, 10}}, QStringLiteral("H s v "));
    // The upper-case H lands among the squares with the s, which leaves no horizontals.
    upper->restoreFrameProperties();
    EXPECT_EQ(upper->numSquares(), 2u);
    EXPECT_EQ(upper->numVerticals(), 1u);
    EXPECT_EQ(upper->numHorizontals(), 0u);

    // Contents that do not describe every frame leave counts at 0 and the frames as they are.
    TemplateLayoutPtr mismatched =
        layoutUnderTest({{0, 0, 10, 10}, {20, 0, 10, 10}}, QStringLiteral("h "));
    mismatched->arrayFrames()[1]->setOrdinalNumber(5);
    mismatched->arrayFrames()[1]->setIsPriority(true);
    // A stale count set on purpose. The call has to clear it before finding that one entry cannot
    // describe two frames.
    mismatched->setNumHorizontals(4);
    mismatched->restoreFrameProperties();
    EXPECT_EQ(mismatched->numHorizontals(), 0u);
    // Frames keep their earlier number and priority, since there is nothing reliable to replace
    // them with.
    EXPECT_EQ(mismatched->arrayFrames()[1]->ordinalNumber(), 5);
    EXPECT_TRUE(mismatched->arrayFrames()[1]->isPriority());
}

TEST(TemplateLayoutTest, LayerOrdersAreRenumberedOnlyWhenUnusable)
{
    struct Case
    {
        const char *name;
        QList<qint64> orders;
        QList<qint64> expected;
    };
    // Orders are rewritten by position in two situations: several frames all share one value, or
    // no frame has an order of 0 or more. {-1, -1, -3} shows the second, as its values differ. A
    // single usable order such as the 4 in {-1, 4, -1} protects the whole list, duplicates
    // included.
    const Case cases[] = {
        {"all the same", {5, 5, 5}, {0, 1, 2}},
        {"distinct orders stay", {2, 0, 1}, {2, 0, 1}},
        {"none set", {-1, -1, -3}, {0, 1, 2}},
        {"one usable order keeps all", {-1, 4, -1}, {-1, 4, -1}},
        {"a single unset frame", {-1}, {0}},
        {"a single set frame stays", {6}, {6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<QRectF> rects;
        QString contents;
        for (qsizetype i = 0; i < c.orders.size(); ++i) {
            rects.append(QRectF(100.0 * i, 0, 90, 60));
            // One entry for each frame, so the contents fit and the cases stay clear of the
            // mismatch handling.
            contents += QStringLiteral("h ");
        }
        TemplateLayoutPtr layout = layoutUnderTest(rects, contents);
        for (qsizetype i = 0; i < c.orders.size(); ++i)
            layout->arrayFrames()[i]->setLayoutOrder(c.orders[i]);
        layout->restoreFrameProperties();
        for (qsizetype i = 0; i < c.orders.size(); ++i)
            EXPECT_EQ(layout->arrayFrames()[i]->layoutOrder(), c.expected[i]) << "frame " << i;
    }
}

TEST(TemplateLayoutTest, UniqueKeyForms)
{
    TemplateLayout layout;
    layout.setLibraryName(QStringLiteral("Classic"));

    // With a real template id the other two numbers are ignored: 3 and 8 do not appear in the key.
    layout.updateUniqueWithTemplateId(17, 3, 8);
    EXPECT_EQ(layout.uniqueKey(), QStringLiteral("Classic---_17"));
    // The key starts with the library name directly followed by "---". A custom key has a hash in
    // between.
    EXPECT_FALSE(layout.isCustomTemplate());

    // kNoneIndex says the layout has no id of its own, so the key is made from the two remaining
    // numbers, giving three parts.
    layout.updateUniqueWithTemplateId(TemplateLayout::kNoneIndex, 3, 8);
    EXPECT_EQ(layout.uniqueKey(), QStringLiteral("Classic---_3_---_8"));

    layout.updateUniqueKeyWithLibraryId(QStringLiteral("Classic"), QStringLiteral("12"),
                                        QStringLiteral("spread-A"));
    EXPECT_EQ(layout.uniqueKey(), QStringLiteral("Classic---12---spread-A"));

    // Names are not format strings.
    layout.setLibraryName(QStringLiteral("50%1 off"));
    // The name contains "%1", which QString::arg would replace. The expected key still holds it,
    // so the name must not be used as a pattern.
    layout.updateUniqueWithTemplateId(4, 0, 0);
    EXPECT_EQ(layout.uniqueKey(), QStringLiteral("50%1 off---_4"));

    // The page side marker in the key is what makes a single-page template, and text after it does
    // not matter.
    layout.setUniqueKey(QStringLiteral("Classic---_3---page_side_0:bg"));
    EXPECT_TRUE(layout.isSinglePageTemplate());
    layout.setUniqueKey(QStringLiteral("Classic---_3"));
    EXPECT_FALSE(layout.isSinglePageTemplate());
}

TEST(TemplateLayoutTest, MirroredVariantKeys)
{
    struct Case
    {
        const char *name;
        // The sign is dropped when the key is built: -7 gives "_7". -1 is the exception and stands
        // for no variant, so it does not become "_1".
        qint64 id;
        bool horizontal;
        bool vertical;
        const char *expectedKey;
        const char *expectedValue;
    };
    const Case cases[] = {
        {"horizontal only, negative id", -7, true, false, FLIPED_HORIZONTAL_INDEX_DICTIONARY_KEY,
         "Classic---_7"},
        {"vertical only", 12, false, true, FLIPED_VERTICAL_INDEX_DICTIONARY_KEY, "Classic---_12"},
        {"both flags", 5, true, true, nullptr, nullptr},
        {"neither flag", 5, false, false, nullptr, nullptr},
        {"id -1", -1, true, false, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TemplateLayout layout;
        layout.setLibraryName(QStringLiteral("Classic"));
        // Exactly one direction must be set. With both or neither there is no single dictionary
        // key to store under, and the map stays empty.
        layout.addFlipedIndex(c.id, c.horizontal, c.vertical);
        const QMap<QString, QString> items = layout.flipedItemsDictionary().value();
        // A null key in the table means that no entry is expected.
        if (!c.expectedKey) {
            EXPECT_TRUE(items.isEmpty());
            continue;
        }
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items.value(QString::fromLatin1(c.expectedKey)),
                  QString::fromLatin1(c.expectedValue));
    }

    TemplateLayout pair;
    pair.setLibraryName(QStringLiteral("Classic"));
    // Two ids, one for each page, join into a three-part value. Here too the sign is dropped, so
    // -3 and 8 give "_3_---_8".
    pair.addFlipedLeftPageIndex(-3, 8, true, false);
    EXPECT_EQ(pair.flipedItemsDictionary()->value(QStringLiteral("FlipedHorizontalKey")),
              QStringLiteral("Classic---_3_---_8"));
    // One missing page, given as -1, is enough to store nothing.
    pair.addFlipedLeftPageIndex(4, -1, false, true);
    EXPECT_FALSE(pair.flipedItemsDictionary()->contains(QStringLiteral("FlipedVerticalKey")));
    pair.addFlipedLeftPageIndex(4, 9, false, true);
    EXPECT_EQ(pair.flipedItemsDictionary()->value(QStringLiteral("FlipedVerticalKey")),
              QStringLiteral("Classic---_4_---_9"));
}

TEST(TemplateLayoutTest, ContentDividerFromGeometry)
{
    struct Case
    {
        const char *name;
        const char *key;
        QList<double> xs;
        qint64 expected;
    };
    const qint64 none = TemplateLayout::kNoneIndex;
    // The expected index is that of the last frame on the left page, provided a later frame lies
    // on the right one. With left edges 0, 1024 and 1500 the border is 1024, and a frame exactly
    // on it still counts as left, which gives 1. If either page has no frames there is no divider.
    // Keys with three parts, or no key, also give none.
    const Case cases[] = {
        {"two-part key, first frame on the left page", "Classic---_17", {0, 1100, 1500}, 0},
        {"two-part key, every frame on the right page", "Classic---_17", {1100, 1500}, none},
        {"frame exactly at the middle stays left", "Classic---_17", {0, 1024, 1500}, 1},
        {"no frame on the right page", "Classic---_17", {0, 500}, none},
        {"three parts", "Classic---_3_---_8", {0, 1100}, none},
        {"a bar makes it page based", "Classic|left", {0, 300, 1100}, 1},
        {"no key", nullptr, {0, 1100}, none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<QRectF> rects;
        for (double x : c.xs)
            rects.append(QRectF(x, 0, 300, 200));
        TemplateLayoutPtr layout = layoutUnderTest(rects);
        layout->setUniqueKey(c.key ? QString::fromLatin1(c.key) : QString());
        // Starting from 0 and not from the initial none marker shows that the call really writes
        // none in the cases that expect it.
        layout->setPageBaseContentDivider(0);
        layout->readContentDivider();
        EXPECT_EQ(layout->pageBaseContentDivider(), c.expected);
    }
}

TEST(TemplateLayoutTest, ContentsFromGeometry)
{
    // The last frame, 1000 x 1050, is not exactly square but close enough to get an s.
    TemplateLayoutPtr layout =
        layoutUnderTest({{0, 0, 1200, 800}, {0, 0, 800, 1200}, {0, 0, 1000, 1000}, {0, 0, 1000, 1050}});
    layout->createContentExpanded();
    EXPECT_EQ(layout->contentExpanded(), QStringLiteral("h v s s "));
    layout->setBackgroundFrameAlignment(1);
    // The second call replaces the earlier text. Frame 0 is now the background, so its "h " is
    // gone.
    layout->createContentExpanded();
    EXPECT_EQ(layout->contentExpanded(), QStringLiteral("v s s "));
}

TEST(TemplateLayoutTest, ContentHashAndCustomKey)
{
    ScopedLibraryDelegate noLibraries(nullptr);
    TemplateLayoutPtr layout =
        layoutUnderTest({{0, 0, 100, 50}, {110, 0, 100, 50.5}}, QStringLiteral("h h "));
    layout->setUniqueKey(QStringLiteral("Classic---_17"));
    // The digest input is the rectangles written one after another with no separator. Changing the
    // number format would change the hash, and with it every key that contains it.
    const QString rects = QStringLiteral("{{0, 0}, {100, 50}}{{110, 0}, {100, 50.5}}");
    EXPECT_EQ(layout->contentHash(), md5(rects.toUtf8()));
    // The salt is appended after the rectangles, so equal geometry can still lead to different
    // keys.
    EXPECT_EQ(layout->contentHashWithSalt(QStringLiteral("salt")),
              md5((rects + QStringLiteral("salt")).toUtf8()));

    // The digest ignores everything but the rectangles in order.
    TemplateLayoutPtr other = layoutUnderTest({{0, 0, 100, 50}, {110, 0, 100, 50.5}});
    // Differs from the first layout in library name, bleed flag, contents and unique key, with the
    // frames equal.
    other->setLibraryName(QStringLiteral("Modern"));
    other->setFullBleedLayout(true);
    EXPECT_EQ(other->contentHash(), layout->contentHash());
    TemplateLayoutPtr swapped = layoutUnderTest({{110, 0, 100, 50.5}, {0, 0, 100, 50}});
    EXPECT_NE(swapped->contentHash(), layout->contentHash());

    TemplateLayoutPtr custom = layout->copyAsCustomLayout();
    // The hash goes between the library name and the rest of the old key: "Classic---_17" becomes
    // "Classic", the 32 hex digits, then "---_17". The id stays readable at the end.
    EXPECT_EQ(custom->uniqueKey(),
              QStringLiteral("Classic") + layout->contentHash() + QStringLiteral("---_17"));
    EXPECT_TRUE(custom->isCustomTemplate());
    // This is what isCustomTemplate turns on: the library name is no longer followed directly by
    // "---".
    EXPECT_FALSE(custom->uniqueKey().startsWith(QStringLiteral("Classic---")));
    EXPECT_EQ(custom->formatVersion(), QStringLiteral("1.0.0"));
    EXPECT_EQ(custom->platform(), QStringLiteral("Mac OS X"));
    EXPECT_EQ(custom->applicationVersion(), QStringLiteral("2.1.13"));
    // copyAsCustomLayout works on a copy, so neither the new key nor the version stamps may reach
    // the source.
    EXPECT_EQ(layout->uniqueKey(), QStringLiteral("Classic---_17")) << "the source keeps its key";
    EXPECT_TRUE(layout->formatVersion().isNull());

    TemplateLayoutPtr salted = layout->copy();
    salted->updateCustomTemplateUniqueKey(QStringLiteral("4C6E0B8E-1111-4222-8333-944455556666"));
    EXPECT_NE(salted->uniqueKey(), custom->uniqueKey());
    // The salt changes the hash part only; the ending taken from the old key stays.
    EXPECT_TRUE(salted->uniqueKey().endsWith(QStringLiteral("---_17")));

    TemplateLayoutPtr single = layoutUnderTest({{0, 0, 100, 50}});
    // A key without "---" has no ending to keep, so the new one is just the library name and the
    // hash.
    single->setUniqueKey(QStringLiteral("plainkey"));
    single->updateCustomTemplateUniqueKey(QString());
    EXPECT_EQ(single->uniqueKey(), QStringLiteral("Classic") + single->contentHash());
}

TEST(TemplateLayoutTest, CustomVersionOnlyForCustomTemplates)
{
    TemplateLayout layout;
    layout.setLibraryName(QStringLiteral("Classic"));
    layout.setUniqueKey(QStringLiteral("Classic---_2"));
    // "Classic---_2" is a library key, so the call has to leave the version fields unset. With a
    // custom key the same fields are stamped, as the custom copy above shows.
    layout.updateCustomTemplateVersion();
    EXPECT_TRUE(layout.formatVersion().isNull());
    EXPECT_TRUE(layout.platform().isNull());
}

TEST(TemplateLayoutTest, LayoutContentAndFlags)
{
    TemplateLayout layout;
    layout.setContentExpanded(QStringLiteral("v h*h "));
    // Blanks and stars are removed, leaving one letter for each frame.
    EXPECT_EQ(layout.layoutContent(), QStringLiteral("vhh"));
    // 6 turns on full bleed (2) and 3:2 (4). The extra 8 belongs to no flag and is dropped, so the
    // mask reads back as 6 and not 14.
    layout.setValuesFromLayoutBitMask(6 | 8);
    EXPECT_FALSE(layout.fullSpreadLayout());
    EXPECT_TRUE(layout.fullBleedLayout());
    EXPECT_TRUE(layout.is3to2RatioLayout());
    EXPECT_EQ(layout.getLayoutBitMask(), 6);
    layout.setPageBaseContentDivider(2);
    EXPECT_TRUE(layout.isPageBaseTemplate());
}

TEST(TemplateLayoutTest, CopyIsDeepAndLeavesOutTheSourceIdentifiers)
{
    ScopedLibraryDelegate noLibraries(nullptr);
    TemplateLayoutPtr source =
        layoutUnderTest({{0, 0, 100, 50}, {110, 0, 100, 50}}, QStringLiteral("h*h "));
    // Done before copying so that the source has counts and priorities; the copy is expected to
    // have them without a call of its own.
    source->restoreFrameProperties();
    source->setCreatedBy(QStringLiteral("designer"));
    source->setType(4);
    source->setUniqueKey(QStringLiteral("Classic---_9"));
    source->setFullSpreadLayout(true);
    source->setPhysicalSpreadSize(QSizeF(20, 10));
    source->setTemplateId(9);
    source->addFlipedIndex(10, true, false);
    // 0 is a valid divider and differs from the initial none marker, so it shows that copy keeps
    // the field and initWithTemplate resets it.
    source->setPageBaseContentDivider(0);
    source->setBackgroundFrameAlignment(0);
    source->setMatIds(QStringList{QStringLiteral("m1")});
    source->setGuides({TemplateGuide{QRectF(0, 512, 2048, 1), true}});
    source->setFormatVersion(QStringLiteral("1.0.0"));
    // These three identify where the source is stored. A copy starts without them, while the
    // template id and unique key go along.
    source->setLibraryUUID(QStringLiteral("lib-uuid"));
    source->setSpreadUUID(QStringLiteral("spread-uuid"));
    source->setSourceFileUUID(33);
    source->setLikeState(LikeState::Disliked);

    const TemplateLayoutPtr copy = source->copy();
    EXPECT_EQ(copy->createdBy(), QStringLiteral("designer"));
    EXPECT_EQ(copy->numHorizontals(), 2u);
    EXPECT_EQ(copy->storedLikeState(), LikeState::Disliked);
    EXPECT_EQ(copy->type(), 4);
    EXPECT_EQ(copy->contentExpanded(), QStringLiteral("h*h "));
    EXPECT_EQ(copy->uniqueKey(), QStringLiteral("Classic---_9"));
    EXPECT_TRUE(copy->fullSpreadLayout());
    EXPECT_EQ(copy->spreadSize(), QSizeF(2048, 1024));
    EXPECT_EQ(copy->physicalSpreadSize(), QSizeF(20, 10));
    EXPECT_EQ(copy->templateId(), 9);
    EXPECT_EQ(copy->flipedItemsDictionary(), source->flipedItemsDictionary());
    EXPECT_EQ(copy->pageBaseContentDivider(), 0);
    EXPECT_EQ(copy->matIds(), source->matIds());
    EXPECT_EQ(copy->guides(), source->guides());
    EXPECT_EQ(copy->formatVersion(), QStringLiteral("1.0.0"));
    EXPECT_TRUE(copy->libraryUUID().isEmpty());
    EXPECT_TRUE(copy->spreadUUID().isEmpty());
    EXPECT_EQ(copy->sourceFileUUID(), 0);

    ASSERT_EQ(copy->arrayFrames().size(), 2);
    // Different pointers mean the frames themselves were duplicated, not just the list that holds
    // them.
    EXPECT_NE(copy->arrayFrames()[0].get(), source->arrayFrames()[0].get());
    EXPECT_TRUE(copy->arrayFrames()[0]->isPriority());
    // Changes both a frame and the list in the copy; the source must show neither change.
    copy->arrayFrames()[0]->setFrame(QRectF(5, 5, 5, 5));
    copy->arrayFrames().removeLast();
    EXPECT_EQ(source->arrayFrames().size(), 2);
    EXPECT_EQ(source->arrayFrames()[0]->frame(), QRectF(0, 0, 100, 50));

    const TemplateLayoutPtr fromTemplate = TemplateLayout::initWithTemplate(*source);
    // initWithTemplate goes less far than copy: the mirrored variants are unset and the divider is
    // back at none, although the source has an entry and divider 0. Key, template id and guides
    // are still taken over.
    EXPECT_FALSE(fromTemplate->flipedItemsDictionary().has_value());
    EXPECT_EQ(fromTemplate->pageBaseContentDivider(), TemplateLayout::kNoneIndex);
    EXPECT_EQ(fromTemplate->backgroundFrameAlignment(), 0);
    EXPECT_EQ(fromTemplate->uniqueKey(), source->uniqueKey());
    EXPECT_EQ(fromTemplate->templateId(), 9);
    EXPECT_EQ(fromTemplate->guides(), source->guides());
    EXPECT_EQ(fromTemplate->sourceFileUUID(), 0);
    EXPECT_NE(fromTemplate->arrayFrames()[1].get(), source->arrayFrames()[1].get());
}

TEST(TemplateLayoutTest, LikeStateAndPopularityComeFromTheLibrary)
{
    {
        // The inner block ends this guard before the shelf is installed, so the two delegates do
        // not overlap.
        ScopedLibraryDelegate noLibraries(nullptr);
        TemplateLayout orphan;
        orphan.setLibraryName(QStringLiteral("Classic"));
        // Without a library the answer is Liked, not Neutral, and asking also stores it, as the
        // next check shows.
        EXPECT_EQ(orphan.likeState(), LikeState::Liked) << "no library loaded";
        EXPECT_EQ(orphan.storedLikeState(), LikeState::Liked);
        EXPECT_EQ(orphan.getPopularity(), 0);
        orphan.setLikeState(LikeState::Disliked);
        EXPECT_EQ(orphan.likeState(), LikeState::Disliked);
    }

    LibraryShelf shelf;
    // Filled before the layout asks, because the first answer is kept and later changes here would
    // not be noticed by likeState.
    shelf.likes.insert(QStringLiteral("Classic---_4"), LikeState::Disliked);
    shelf.popularity.insert(QStringLiteral("Classic---_4"), 52);
    ScopedLibraryDelegate libraries(&shelf);

    TemplateLayoutPtr layout = layoutUnderTest({{0, 0, 10, 10}});
    layout->setUniqueKey(QStringLiteral("Classic---_4"));
    EXPECT_EQ(layout->likeState(), LikeState::Disliked);
    EXPECT_EQ(layout->likeState(), LikeState::Disliked);
    EXPECT_EQ(shelf.lookups, 1) << "asked once, then kept";
    EXPECT_EQ(layout->getPopularity(), 52);
    EXPECT_EQ(layout->popularity(), 52);

    // A copy takes the state as it is and writes nothing back.
    const TemplateLayoutPtr copy = layout->copy();
    // The copy takes the stored state directly. Going through setLikeState would have added an
    // entry to the shelf's list.
    EXPECT_EQ(copy->storedLikeState(), LikeState::Disliked);
    EXPECT_TRUE(shelf.recorded.isEmpty());

    // Setting a state updates the layout and writes through to the library under the layout's
    // unique key.
    layout->setLikeState(LikeState::Liked);
    ASSERT_EQ(shelf.recorded.size(), 1);
    EXPECT_EQ(shelf.recorded.first(), qMakePair(QStringLiteral("Classic---_4"), LikeState::Liked));
    EXPECT_EQ(layout->likeState(), LikeState::Liked);

    TemplateLayoutPtr single = layoutUnderTest({{0, 0, 10, 10}});
    single->setUniqueKey(QStringLiteral("Classic---_4---page_side_0"));
    // Earlier calls already added flags; clearing them leaves exactly the one from this lookup.
    shelf.singlePageFlags.clear();
    // The longer key has no entry on the shelf, so the page does not inherit the Disliked state
    // recorded for "Classic---_4".
    EXPECT_EQ(single->likeState(), LikeState::Neutral);
    ASSERT_EQ(shelf.singlePageFlags.size(), 1);
    EXPECT_TRUE(shelf.singlePageFlags.first());

    TemplateLayoutPtr elsewhere = layoutUnderTest({{0, 0, 10, 10}});
    elsewhere->setLibraryName(QStringLiteral("Modern"));
    // A loaded library that does not own the layout gives the same results as no library at all:
    // Liked and popularity 0.
    EXPECT_EQ(elsewhere->likeState(), LikeState::Liked);
    EXPECT_EQ(elsewhere->getPopularity(), 0);
}

TEST(TemplateLayoutTest, DebugInfoDictionary)
{
    ScopedLibraryDelegate noLibraries(nullptr);
    TemplateLayoutPtr layout =
        layoutUnderTest({{0, 0, 100, 50}, {0, 0, 50, 100}}, QStringLiteral("h v "));
    // Fills in the two counts reported below; layoutUnderTest leaves them at 0.
    layout->restoreFrameProperties();
    layout->setUniqueKey(QStringLiteral("Classic---_1"));
    const QVariantMap info = layout->debugInfoDictionary();
    // The key names are matched exactly as spelled, including the singular "Horizontal" beside the
    // plural "Verticals". A QVariantMap returns an invalid value for an unknown key, which would
    // read as an empty string or 0.
    EXPECT_EQ(info.value(QStringLiteral("spread size")).toString(), QStringLiteral("{2048, 1024}"));
    EXPECT_EQ(info.value(QStringLiteral("Horizontal")).toULongLong(), 1u);
    EXPECT_EQ(info.value(QStringLiteral("Verticals")).toULongLong(), 1u);
    EXPECT_EQ(info.value(QStringLiteral("numFrames")).toULongLong(), 2u);
    EXPECT_EQ(info.value(QStringLiteral("frames")).toList().size(), 2);
    EXPECT_EQ(info.value(QStringLiteral("uniqueKey")).toString(), QStringLiteral("Classic---_1"));
    EXPECT_EQ(info.value(QStringLiteral("popularity")).toLongLong(), 0);
}

/*
 * Checks how DBLibraryWrapper finds page layouts by template id and joins them into new layouts:
 * two pages side by side, one page beside a background, or one page moved to the right half. The
 * page() helper builds the sources, and identify() adds a library identity where a test needs the
 * longer key form. The tests then trace the key, flags and frames of the result back to its
 * sources. Lookups by id see only layouts handed over through appendTemplateLists, while the
 * static compose and key functions work directly on the layouts passed in.
 */
#include <librarydb/DBLibraryWrapper.h>

#include <gtest/gtest.h>

namespace {

constexpr qint64 kNone = DBLibraryWrapper::kNoneIndex;

struct FrameFixture
{
    QRectF rect;
    bool priority = false;
};

// The default width of 2047.3 halves to 1023.65, which has two decimals, so the tests can tell a
// shift rounded to 1023.7 from an unrounded one. Connections start at 2 and the frame id holds
// page and position (f3-1 is the second frame of page 3), so a copied frame can be matched with
// its source after its ordinal has changed.
TemplateLayoutPtr page(qint64 id, const QList<FrameFixture> &frames,
                       const QSizeF &spreadSize = {2047.3, 1000})
{
    auto layout = std::make_shared<TemplateLayout>();
    layout->setTemplateId(id);
    layout->setLibraryName("Classic");
    layout->setSpreadSize(spreadSize);
    layout->setPhysicalSpreadSize({20, 10});
    QString contents;
    for (qsizetype i = 0; i < frames.size(); ++i) {
        auto frame = std::make_shared<LayoutFrame>();
        frame->setFrame(frames.at(i).rect);
        frame->setOrdinalNumber(qint32(i));
        frame->setLayoutOrder(i);
        frame->setIsPriority(frames.at(i).priority);
        frame->setConnections(2 + i);
        frame->setFrameID(QStringLiteral("f%1-%2").arg(id).arg(i));
        layout->arrayFrames().append(frame);
        // Two characters per frame, orientation and then priority. A square counts as horizontal
        // because of >=, so a 10 by 10 frame gives "h ", while a 400 by 300 priority frame
        // followed by a plain 300 by 400 one gives "h*v ".
        contents += frames.at(i).rect.width() >= frames.at(i).rect.height() ? "h" : "v";
        contents += frames.at(i).priority ? "*" : " ";
    }
    layout->setContentExpanded(contents);
    setNumbersOfHVSLayouts(*layout, contents);
    layout->updateUniqueWithTemplateId(id, kNone, kNone);
    return layout;
}

// Fills in library id, source file and spread uuid together, because the composed keys switch to
// their identified form only when both pages have this identity.
void identify(TemplateLayout &layout, qint64 sourceFile, const QString &uuid)
{
    layout.setLibraryUUID("classic-id");
    layout.setSourceFileUUID(sourceFile);
    layout.setSpreadUUID(uuid);
    layout.updateUniqueKeyWithLibraryId("classic-id", QString::number(sourceFile), uuid);
}

TEST(DBLibraryWrapperCompositionTest, FindsPageLayoutsFromAGuessedPosition)
{
    DBLibraryWrapper index;
    EXPECT_FALSE(index.findPagebaseTemplateByTemplateId(5));
    QList<TemplateLayoutPtr> pages;
    for (qint64 id : {5, 6, 7, 8, 9})
        pages.append(page(id, {{{0, 0, 10, 10}}}));
    index.appendTemplateLists({}, {}, pages);
    EXPECT_EQ(index.findPagebaseTemplateByTemplateId(7), pages.at(2));
    EXPECT_EQ(index.findPagebaseTemplateByTemplateId(5), pages.at(0));
    EXPECT_EQ(index.findPagebaseTemplateByTemplateId(9), pages.at(4));
    EXPECT_FALSE(index.findPagebaseTemplateByTemplateId(12));
    EXPECT_FALSE(index.findPagebaseTemplateByTemplateId(3));

    // A gap in the ids: the guess overshoots and the search walks back.
    DBLibraryWrapper sparse;
    QList<TemplateLayoutPtr> gapped;
    for (qint64 id : {5, 6, 8, 9, 14})
        gapped.append(page(id, {{{0, 0, 10, 10}}}));
    sparse.appendTemplateLists({}, {}, gapped);
    // Id 8 is three above the first id but sits at index 2, so an index taken straight from the
    // difference would land on 9. For 14 the difference is 9, past the end of the five entries,
    // and 7 falls in the gap between 6 and 8.
    EXPECT_EQ(sparse.findPagebaseTemplateByTemplateId(8), gapped.at(2));
    EXPECT_EQ(sparse.findPagebaseTemplateByTemplateId(14), gapped.at(4));
    EXPECT_FALSE(sparse.findPagebaseTemplateByTemplateId(7));

    // Composing by id gives a null result when a needed page is missing, even if the other one
    // exists: page 5 is there, 12 is not. In the background call below, id 0 marks the side
    // without a page, so only the missing 3 matters.
    EXPECT_FALSE(index.createSpreadBaseTemplateFromPageBaseTemplateWithID(5, 12, "h h ", false,
                                                                          false, false));
    EXPECT_FALSE(index.createSpreadBaseTemplateWithBackgroundFromPageBaseTemplateWithID(
        0, 3, "h ", true, false, false));
    EXPECT_FALSE(index.createSinglePageBaseTemplateFromaPageBaseTemplateWithID(12, "h ", false));
    EXPECT_TRUE(index.createSinglePageBaseTemplateFromaPageBaseTemplateWithID(6, "h ", false));
}

TEST(DBLibraryWrapperCompositionTest, LeftAndRightPages)
{
    const TemplateLayoutPtr left = page(3, {{{10, 20, 400, 300}, true}, {{450, 20, 300, 400}}});
    const TemplateLayoutPtr right =
        page(8, {{{30, 40, 200, 300}}, {{250, 40, 300, 200}}, {{600, 40, 300, 200}}});
    // The merged list must keep left before right, giving m1, m2, m3.
    left->setMatIds(QStringList{"m1"});
    right->setMatIds(QStringList{"m2", "m3"});
    left->setFlipedItemsDictionary(
        QMap<QString, QString>{{FLIPED_HORIZONTAL_INDEX_DICTIONARY_KEY, "4"},
                               {FLIPED_VERTICAL_INDEX_DICTIONARY_KEY, "5"}});
    right->setFlipedItemsDictionary(
        QMap<QString, QString>{{FLIPED_HORIZONTAL_INDEX_DICTIONARY_KEY, "9"}});

    DBLibraryWrapper index;
    index.appendTemplateLists({}, {}, {left, right});
    // The three flags come out as full spread, full bleed and 3:2 ratio, in that order. The ratio
    // flag is taken as passed and not measured: the first frame is 400 by 300, which is 4:3, and
    // the spread still reports 3:2.
    const TemplateLayoutPtr spread = index.createSpreadBaseTemplateFromPageBaseTemplateWithID(
        3, 8, "h*v v h h ", true, false, true);
    ASSERT_TRUE(spread);
    EXPECT_EQ(spread->type(), 1);
    EXPECT_EQ(spread->templateId(), kNone);
    EXPECT_EQ(spread->libraryName(), "Classic");
    EXPECT_EQ(spread->spreadSize(), QSizeF(2047.3, 1000));
    EXPECT_EQ(spread->contentExpanded(), "h*v v h h ");
    // The divider is the number of frames before the right page begins, here the two of the left
    // page. It splits the joined frame list back into its pages.
    EXPECT_EQ(spread->pageBaseContentDivider(), 2);
    EXPECT_TRUE(spread->isPageBaseTemplate());
    EXPECT_EQ(spread->backgroundFrameAlignment(), 0);
    EXPECT_EQ(spread->numHorizontals(), 3u);
    EXPECT_EQ(spread->numVerticals(), 2u);
    EXPECT_TRUE(spread->fullSpreadLayout());
    EXPECT_FALSE(spread->fullBleedLayout());
    EXPECT_TRUE(spread->is3to2RatioLayout());
    EXPECT_EQ(spread->matIds(), std::optional<QStringList>(QStringList{"m1", "m2", "m3"}));
    EXPECT_EQ(spread->uniqueKey(), "Classic---_3_---_8");
    EXPECT_EQ(spread->uniqueKey(), DBLibraryWrapper::composedSpreadUniqueKey(*left, *right));
    // Only the horizontal twins exist on both pages; a horizontal mirror swaps the pages.
    EXPECT_EQ(spread->flipedItemsDictionary()->value(FLIPED_HORIZONTAL_INDEX_DICTIONARY_KEY),
              "Classic---_9_---_4");
    EXPECT_FALSE(spread->flipedItemsDictionary()->contains(FLIPED_VERTICAL_INDEX_DICTIONARY_KEY));

    ASSERT_EQ(spread->arrayFrames().size(), 5);
    // Half the spread width rounded to one decimal: 1023.65 -> 1023.7.
    const double shift = 1023.7;
    const QRectF expectedRects[] = {{10, 20, 400, 300},
                                    {450, 20, 300, 400},
                                    {30 + shift, 40, 200, 300},
                                    {250 + shift, 40, 300, 200},
                                    {600 + shift, 40, 300, 200}};
    for (qsizetype i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const LayoutFrame &frame = *spread->arrayFrames().at(i);
        EXPECT_EQ(frame.ordinalNumber(), i);
        EXPECT_EQ(frame.layoutOrder(), i);
        EXPECT_NEAR(frame.frame().x(), expectedRects[i].x(), 1e-4);
        EXPECT_EQ(frame.frame().size(), expectedRects[i].size());
        // Ordinals run on across both pages, but connections and frame ids are copied unchanged.
        // Frame 3 of the spread is the second frame of page 8, so it has ordinal 3, connections 2
        // + 1 = 3 and id f8-1.
        EXPECT_EQ(frame.connections(), 2 + (i < 2 ? i : i - 2));
        EXPECT_EQ(frame.isPriority(), i == 0);
        EXPECT_EQ(frame.frameID(),
                  i < 2 ? QStringLiteral("f3-%1").arg(i) : QStringLiteral("f8-%1").arg(i - 2));
    }
    // New frames, not the pages' own.
    EXPECT_NE(spread->arrayFrames().first(), left->arrayFrames().first());

    // Mat ids only when both pages have some.
    right->setMatIds(std::nullopt);
    EXPECT_FALSE(DBLibraryWrapper::composeSpread(*left, *right, "", false, false, false)->matIds());
}

TEST(DBLibraryWrapperCompositionTest, IdentifiedPagesGiveAnIdentifiedKey)
{
    const TemplateLayoutPtr left = page(3, {{{10, 20, 400, 300}}});
    const TemplateLayoutPtr right = page(8, {{{10, 20, 400, 300}}});
    identify(*left, 1, "L-uuid");
    identify(*right, 2, "R-uuid");
    // The library id appears once, followed by both source files and then both uuids, each pair
    // joined with a bar and left before right. Swapping the pages would therefore give another
    // key.
    EXPECT_EQ(DBLibraryWrapper::composedSpreadUniqueKey(*left, *right),
              "classic-id---1|2---L-uuid|R-uuid");
    EXPECT_EQ(
        DBLibraryWrapper::composeSpread(*left, *right, "h h ", false, false, false)->uniqueKey(),
        "classic-id---1|2---L-uuid|R-uuid");
    EXPECT_EQ(DBLibraryWrapper::composedBackgroundUniqueKey(*left, false),
              "classic-id---1---L-uuid:bg");
    // One page without identity: the numbered form.
    right->setSpreadUUID(QString());
    // The left page still has its full identity, but one gap is enough for the key to fall back to
    // library name and template ids for both pages.
    EXPECT_EQ(DBLibraryWrapper::composedSpreadUniqueKey(*left, *right), "Classic---_3_---_8");
}

TEST(DBLibraryWrapperCompositionTest, OnePageBesideABackground)
{
    const TemplateLayoutPtr source = page(6, {{{-12, 20, 400, 300}}, {{450, 20, 300, 400}}});
    source->setMatIds(QStringList{"m"});
    DBLibraryWrapper index;
    index.appendTemplateLists({}, {}, {source});
    struct Case
    {
        qint64 leftId, rightId;
        const char *keySuffix;
        double shift;
    };
    // The page on the left keeps its x values and gets the suffix ":bg"; on the right it is
    // shifted by half the width and gets ":bg_f". The suffix keeps the two arrangements of the
    // same page apart.
    const Case cases[] = {{6, 0, ":bg", 0}, {0, 6, ":bg_f", 1023.65}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keySuffix);
        const TemplateLayoutPtr spread =
            index.createSpreadBaseTemplateWithBackgroundFromPageBaseTemplateWithID(
                c.leftId, c.rightId, "h v ", false, true, false);
        ASSERT_TRUE(spread);
        EXPECT_EQ(spread->uniqueKey(), QStringLiteral("Classic---_6") + c.keySuffix);
        EXPECT_EQ(spread->uniqueKey(),
                  DBLibraryWrapper::composedBackgroundUniqueKey(*source, c.rightId != 0));
        // Only the background frame comes before the divider, whichever side the page is on, so
        // this is 1 although the page itself has two frames.
        EXPECT_EQ(spread->pageBaseContentDivider(), 1);
        EXPECT_EQ(spread->backgroundFrameAlignment(), 1);
        EXPECT_TRUE(spread->fullSpreadLayout()); // the flag argument is not used
        EXPECT_TRUE(spread->fullBleedLayout());
        EXPECT_EQ(spread->matIds(), source->matIds());
        ASSERT_EQ(spread->arrayFrames().size(), 3);
        const LayoutFrame &background = *spread->arrayFrames().first();
        EXPECT_EQ(background.frame(), QRectF(0, 0, 2047.3, 1000));
        EXPECT_EQ(background.ordinalNumber(), 0);
        EXPECT_FALSE(background.isPriority());
        // On the right half x becomes |x| + half the width, not rounded.
        const double xs[] = {c.shift == 0 ? -12.0 : 12 + c.shift, 450 + c.shift};
        for (int i = 0; i < 2; ++i) {
            const LayoutFrame &frame = *spread->arrayFrames().at(i + 1);
            // For the right side the expected values are 12 + 1023.65 = 1035.65 and 450 + 1023.65
            // = 1473.65. The tolerance is tight enough to reject a shift of 1023.7, which would be
            // off by 0.05.
            EXPECT_NEAR(frame.frame().x(), xs[i], 1e-9) << i;
            // The background takes ordinal 0, so the page's frames move up by one, while their ids
            // and connections stay as they were on the source page.
            EXPECT_EQ(frame.ordinalNumber(), i + 1);
            EXPECT_EQ(frame.layoutOrder(), i + 1);
            EXPECT_EQ(frame.frameID(), QStringLiteral("f6-%1").arg(i));
            EXPECT_EQ(frame.connections(), 2 + i);
        }
    }
}

TEST(DBLibraryWrapperCompositionTest, SinglePageOnTheRightHalf)
{
    const TemplateLayoutPtr source = page(6, {{{10, 20, 400, 300}, true}, {{1500, 20, 300, 400}}});
    // composeSinglePage takes no full-bleed argument, so the result can only get this flag from
    // the source layout.
    source->setFullBleedLayout(true);
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background);
        const TemplateLayoutPtr single =
            DBLibraryWrapper::composeSinglePage(*source, "h*v ", background);
        EXPECT_EQ(single->uniqueKey(),
                  QStringLiteral("Classic---_6---page_side_0") + (background ? ":bg" : ""));
        EXPECT_EQ(single->uniqueKey(),
                  DBLibraryWrapper::singlePageUniqueKey(*source, 0, background));
        EXPECT_TRUE(single->isSinglePageTemplate());
        EXPECT_FALSE(single->isPageBaseTemplate());
        EXPECT_EQ(single->pageBaseContentDivider(), kNone);
        EXPECT_EQ(single->backgroundFrameAlignment(), background ? 1 : 0);
        EXPECT_FALSE(single->fullSpreadLayout());
        EXPECT_TRUE(single->fullBleedLayout());
        const qsizetype offset = background ? 1 : 0;
        ASSERT_EQ(single->arrayFrames().size(), 2 + offset);
        if (background) {
            const LayoutFrame &frame = *single->arrayFrames().first();
            // Here the background covers just the right half, unlike the full-width one of a
            // spread. Start and width are both the rounded half, so it ends at 2047.4, a tenth
            // beyond the 2047.3 wide spread.
            EXPECT_NEAR(frame.frame().x(), 1023.7, 1e-4);
            EXPECT_NEAR(frame.frame().width(), 1023.7, 1e-4);
            EXPECT_EQ(frame.frame().height(), 1000);
            EXPECT_FALSE(frame.isPriority());
        }
        for (qsizetype i = 0; i < single->arrayFrames().size(); ++i) {
            EXPECT_EQ(single->arrayFrames().at(i)->ordinalNumber(), i);
            EXPECT_EQ(single->arrayFrames().at(i)->layoutOrder(), i);
        }
        // A frame on the left half moves right; one already right of the middle stays.
        EXPECT_NEAR(single->arrayFrames().at(offset)->frame().x(), 10 + 1023.7, 1e-4);
        EXPECT_TRUE(single->arrayFrames().at(offset)->isPriority());
        // Compared exactly because this frame must not be shifted: adding the half again would put
        // it at 2523.7, outside the spread.
        EXPECT_EQ(single->arrayFrames().at(offset + 1)->frame().x(), 1500);
    }
}

} // namespace

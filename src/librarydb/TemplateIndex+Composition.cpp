// Spread layouts composed on demand from page layouts.
#include "TemplateIndex.h"
#include "TemplateIndex_p.h"

#include <foundation/Utilities.h>

#include <QMutexLocker>

#include <cmath>

namespace {

// The fields every composition takes from its (left) page.
TemplateLayoutPtr newComposedLayout(const TemplateLayout &page, const QString &contentExpanded)
{
    // Starts a composition that the callers finish. The frame counts are those of one page, which
    // composeSpread replaces with sums, and the callers still have to set the key, flags and
    // frames.
    auto layout = std::make_shared<TemplateLayout>();
    layout->setType(1);
    layout->setSpreadSize(page.spreadSize());
    layout->setPhysicalSpreadSize(page.physicalSpreadSize());
    layout->setLibraryName(page.libraryName());
    layout->setNumHorizontals(page.numHorizontals());
    layout->setNumSquares(page.numSquares());
    layout->setNumVerticals(page.numVerticals());
    // A composed layout has no id of its own; it is identified by the unique key set later.
    layout->setTemplateId(TemplateIndex::kNoneIndex);
    layout->setContentExpanded(contentExpanded);
    return layout;
}

bool hasMatIds(const TemplateLayout &page)
{
    // The has_value test must come first, as dereferencing an empty optional is undefined
    // behaviour.
    return page.matIds().has_value() && !page.matIds()->isEmpty();
}

std::optional<qint64> flipedEntry(const TemplateLayout &page, const char *key)
{
    // A missing dictionary, a missing key and a value that does not convert to an integer all end
    // as nullopt, so callers need just one test before they use the id.
    const auto &items = page.flipedItemsDictionary();
    if (!items)
        return std::nullopt;
    auto it = items->constFind(QString::fromLatin1(key));
    if (it == items->constEnd())
        return std::nullopt;
    bool ok = false;
    const qint64 id = it->toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

LayoutFramePtr framePlacedFrom(const LayoutFrame &source, qint32 ordinal, const QRectF &rect)
{
    // Builds a new frame so that the page's own frame, which other compositions may read, keeps
    // its number and position. Ordinal and layout order get the same value.
    auto frame = std::make_shared<LayoutFrame>();
    frame->setOrdinalNumber(ordinal);
    frame->setLayoutOrder(ordinal);
    frame->setFrame(rect);
    frame->setIsPriority(source.isPriority());
    frame->setConnections(source.connections());
    frame->setFrameID(source.frameID());
    return frame;
}

} // namespace

// Finds a layout by id, using its distance from the first id as a starting guess. The list is
// expected in ascending id order, since the direction of the search depends on it. Returns null
// for an empty list or an unknown id.
TemplateLayoutPtr TemplateIndex::findPagebaseTemplateByTemplateId(qint64 templateId) const
{
    // Held for the whole search because list is a reference to the shared data. The returned
    // shared pointer keeps the layout alive after the lock is released.
    QMutexLocker locker(&d->mutex);
    const QList<TemplateLayoutPtr> &list = d->pageBaseTemplates;
    if (list.isEmpty())
        return nullptr;
    const qint64 size = list.size();
    // With consecutive ids the guess hits at once. With ids 10, 11, 13, 14, looking for 13 guesses
    // index 3, finds 14 there and steps back to index 2. Looking for 14 guesses index 4, which is
    // out of range, so the search runs forward from 0.
    const qint64 guess = templateId - list.first()->templateId();
    qint64 start = guess;
    int step = 1;
    if (guess < 0 || guess >= size) {
        start = 0;
    } else if (templateId < list.at(guess)->templateId()) {
        step = -1;
    }
    for (qint64 i = start; i >= 0 && i < size; i += step) {
        if (list.at(i)->templateId() == templateId)
            return list.at(i);
    }
    return nullptr;
}

QString TemplateIndex::composedSpreadUniqueKey(const TemplateLayout &leftPage,
                                               const TemplateLayout &rightPage)
{
    // A scratch layout, used just to run the key-building methods and then dropped.
    TemplateLayout key;
    key.setLibraryName(leftPage.libraryName());
    // Both pages need an identity for the UUID form; if one lacks it, the pair falls back to
    // template ids. Left precedes right in either form, so swapping the pages gives different
    // arguments: source files 5 and 9 give "5|9" one way and "9|5" the other.
    if (hasIdentity(leftPage) && hasIdentity(rightPage)) {
        // The spread UUIDs are strings and go through a single two-argument arg call, which
        // substitutes both at once, so a percent sequence inside the first cannot be taken for a
        // placeholder. The source file ids are numbers, so chained calls do no harm.
        key.updateUniqueKeyWithLibraryId(
            rightPage.libraryUUID(),
            QStringLiteral("%1|%2").arg(leftPage.sourceFileUUID()).arg(rightPage.sourceFileUUID()),
            QStringLiteral("%1|%2").arg(leftPage.spreadUUID(), rightPage.spreadUUID()));
    } else {
        key.updateUniqueWithTemplateId(kNoneIndex, leftPage.templateId(), rightPage.templateId());
    }
    return key.uniqueKey();
}

// The suffix separates the two arrangements of one page: ":bg" for the page on the left, ":bg_f"
// for the page on the right. The id fallback passes the page id first, where a composed spread
// passes kNoneIndex.
QString TemplateIndex::composedBackgroundUniqueKey(const TemplateLayout &page, bool pageOnRight)
{
    TemplateLayout key;
    key.setLibraryName(page.libraryName());
    if (hasIdentity(page))
        key.updateUniqueKeyWithLibraryId(page.libraryUUID(), QString::number(page.sourceFileUUID()),
                                         page.spreadUUID());
    else
        key.updateUniqueWithTemplateId(page.templateId(), kNoneIndex, kNoneIndex);
    return key.uniqueKey() + (pageOnRight ? QStringLiteral(":bg_f") : QStringLiteral(":bg"));
}

// Extends the page's own key with the side number and, with a background, ":bg". The plain and
// background variants of a page therefore get different keys.
QString TemplateIndex::singlePageUniqueKey(const TemplateLayout &page, qint32 pageSide,
                                           bool background)
{
    // Concatenated: the page key is outside text and must not meet QString::arg.
    return page.uniqueKey() + QStringLiteral("---") + QLatin1String(SINGLE_PAGE_SIDE_KEY)
           + QString::number(pageSide) + (background ? QStringLiteral(":bg") : QString());
}

// Joins two page layouts into one spread. Spread sizes and library name come from the left page,
// while frame counts are sums. The contents string and the three flags are taken as given and not
// checked against the pages.
TemplateLayoutPtr TemplateIndex::composeSpread(const TemplateLayout &leftPage,
                                               const TemplateLayout &rightPage,
                                               const QString &contentExpanded, bool fullSpread,
                                               bool fullBleed, bool has3to2RatioFrames)
{
    TemplateLayoutPtr layout = newComposedLayout(leftPage, contentExpanded);
    layout->setNumHorizontals(leftPage.numHorizontals() + rightPage.numHorizontals());
    layout->setNumSquares(leftPage.numSquares() + rightPage.numSquares());
    layout->setNumVerticals(leftPage.numVerticals() + rightPage.numVerticals());
    // The left page's frame count marks where the right page begins: with 3 and 2 frames the
    // divider is 3.
    layout->setPageBaseContentDivider(qint64(leftPage.numFrames()));
    // Mat ids are joined, left first, only when both pages have some. If either has none, no mat
    // ids are set on the spread.
    if (hasMatIds(leftPage) && hasMatIds(rightPage))
        layout->setMatIds(*leftPage.matIds() + *rightPage.matIds());
    layout->setUniqueKey(composedSpreadUniqueKey(leftPage, rightPage));

    // A horizontal mirror swaps the pages; a vertical one keeps them.
    const auto leftHorizontal = flipedEntry(leftPage, FLIPED_HORIZONTAL_INDEX_DICTIONARY_KEY);
    const auto rightHorizontal = flipedEntry(rightPage, FLIPED_HORIZONTAL_INDEX_DICTIONARY_KEY);
    // Both pages must have a mirrored counterpart, otherwise no entry is added. If left page 5
    // mirrors to 7 and right page 6 to 8, the horizontally mirrored spread has 8 on the left and 7
    // on the right.
    if (leftHorizontal && rightHorizontal)
        layout->addFlipedLeftPageIndex(*rightHorizontal, *leftHorizontal, true, false);
    const auto leftVertical = flipedEntry(leftPage, FLIPED_VERTICAL_INDEX_DICTIONARY_KEY);
    const auto rightVertical = flipedEntry(rightPage, FLIPED_VERTICAL_INDEX_DICTIONARY_KEY);
    if (leftVertical && rightVertical)
        layout->addFlipedLeftPageIndex(*leftVertical, *rightVertical, false, true);

    const auto leftFrameCount = qint32(leftPage.numFrames());
    // Right-page frames are moved by half the left page's spread width. On a spread 20 wide, a
    // frame at x 1 lands at 11; left-page frames keep their place.
    const double shift = Utilities::truncateValue(leftPage.spreadSize().width() / 2, 1);
    QList<LayoutFramePtr> frames;
    frames.reserve(leftPage.arrayFrames().size() + rightPage.arrayFrames().size());
    for (const LayoutFramePtr &source : leftPage.arrayFrames())
        frames.append(framePlacedFrom(*source, source->ordinalNumber(), source->frame()));
    // Ordinals continue after the left page's: with 3 left frames, a right frame numbered 0
    // becomes 3. Without the offset the two pages would have clashing numbers.
    for (const LayoutFramePtr &source : rightPage.arrayFrames())
        frames.append(framePlacedFrom(*source, source->ordinalNumber() + leftFrameCount,
                                      source->frame().translated(shift, 0)));
    layout->setArrayFrames(frames);

    layout->setFullSpreadLayout(fullSpread);
    layout->setFullBleedLayout(fullBleed);
    layout->setIs3to2RatioLayout(has3to2RatioFrames);
    return layout;
}

// Places one page on its half over a background frame that spans the whole spread. The frame
// counts remain those of the page, so the background is not included in them.
TemplateLayoutPtr TemplateIndex::composeSpreadWithBackground(const TemplateLayout &page,
                                                             bool pageOnRight,
                                                             const QString &contentExpanded,
                                                             bool fullBleed,
                                                             bool has3to2RatioFrames)
{
    TemplateLayoutPtr layout = newComposedLayout(page, contentExpanded);
    // The background is the first frame, so the page's frames begin at position 1.
    layout->setPageBaseContentDivider(1);
    layout->setBackgroundFrameAlignment(1);
    layout->setMatIds(page.matIds());
    layout->setFullSpreadLayout(true);
    layout->setFullBleedLayout(fullBleed);
    layout->setIs3to2RatioLayout(has3to2RatioFrames);
    layout->setUniqueKey(composedBackgroundUniqueKey(page, pageOnRight));

    const QSizeF spreadSize = page.spreadSize();
    const double half = spreadSize.width() / 2;
    QList<LayoutFramePtr> frames;
    frames.reserve(page.arrayFrames().size() + 1);
    auto background = std::make_shared<LayoutFrame>();
    background->setIsPriority(false);
    background->setOrdinalNumber(0);
    background->setLayoutOrder(0);
    background->setFrame(QRectF(0, 0, spreadSize.width(), spreadSize.height()));
    // The background must be appended before the page's frames, to match its ordinal 0 and the
    // divider of 1.
    frames.append(background);
    qint32 position = 0;
    for (const LayoutFramePtr &source : page.arrayFrames()) {
        LayoutFramePtr frame = source->copy();
        // For a page on the right, moveLeft shifts the rectangle without changing its size. On a
        // spread 20 wide, x 2 becomes 12. Taking the absolute value keeps a frame with a negative
        // x from starting left of the middle.
        QRectF rect = source->frame();
        if (pageOnRight)
            rect.moveLeft(std::abs(rect.x()) + half);
        frame->setFrame(rect);
        // Numbers are assigned by position, starting at 1 because the background holds 0; the
        // source's own ordinals are not used.
        frame->setOrdinalNumber(position + 1);
        frame->setLayoutOrder(position + 1);
        frame->setFrameID(source->frameID());
        frames.append(frame);
        ++position;
    }
    layout->setArrayFrames(frames);
    return layout;
}

// Builds a layout whose page occupies the right half of the spread, optionally over a background
// on that half. Unlike the two spread compositions, it sets no content divider and takes the
// full-bleed and 3:2 flags from the page itself.
TemplateLayoutPtr TemplateIndex::composeSinglePage(const TemplateLayout &page,
                                                   const QString &contentExpanded, bool background)
{
    const double half = Utilities::truncateValue(page.spreadSize().width() / 2, 1);
    TemplateLayoutPtr layout = newComposedLayout(page, contentExpanded);
    layout->setBackgroundFrameAlignment(background ? 1 : 0);
    layout->setMatIds(page.matIds());
    layout->setFullSpreadLayout(false);
    layout->setFullBleedLayout(page.fullBleedLayout());
    layout->setIs3to2RatioLayout(page.is3to2RatioLayout());
    // Always side 0: the key names the page layout, whichever side the spread shows.
    layout->setUniqueKey(singlePageUniqueKey(page, 0, background));

    QList<LayoutFramePtr> frames;
    frames.reserve(page.arrayFrames().size() + 1);
    qint32 position = 0;
    for (const LayoutFramePtr &source : page.arrayFrames()) {
        // Frames that start in the left half move right by half a spread; those already in the
        // right half stay. With a half of 10, x 3 becomes 13 and x 12 is unchanged.
        QRectF rect = source->frame();
        if (rect.x() < half)
            rect.translate(half, 0);
        frames.append(framePlacedFrom(*source, position, rect));
        ++position;
    }
    if (background) {
        auto backgroundFrame = std::make_shared<LayoutFrame>();
        backgroundFrame->setIsPriority(false);
        backgroundFrame->setFrame(QRectF(half, 0, half, page.spreadSize().height()));
        frames.prepend(backgroundFrame);
        // Prepending the background shifts the others by one, so all frames are renumbered: the
        // background gets 0 and the page's first frame changes from 0 to 1. Without a background
        // the numbers from the loop above stand.
        for (qsizetype i = 0; i < frames.size(); ++i) {
            frames[i]->setOrdinalNumber(qint32(i));
            frames[i]->setLayoutOrder(i);
        }
    }
    layout->setArrayFrames(frames);
    return layout;
}

TemplateLayoutPtr TemplateIndex::createSpreadBaseTemplateFromPageBaseTemplateWithID(
    qint64 leftPageId, qint64 rightPageId, const QString &contentExpanded,
    bool isResultTemplateFullSpreadLayout, bool isResultTemplateFullBleed,
    bool isResultTemplateHas3to2RatioFrames) const
{
    // The two lookups lock separately, one after the other. Null is returned if either page is
    // unknown, so the result must be checked before use.
    const TemplateLayoutPtr left = findPagebaseTemplateByTemplateId(leftPageId);
    const TemplateLayoutPtr right = findPagebaseTemplateByTemplateId(rightPageId);
    if (!left || !right)
        return nullptr;
    return composeSpread(*left, *right, contentExpanded, isResultTemplateFullSpreadLayout,
                         isResultTemplateFullBleed, isResultTemplateHas3to2RatioFrames);
}

TemplateLayoutPtr TemplateIndex::createSpreadBaseTemplateWithBackgroundFromPageBaseTemplateWithID(
    qint64 leftPageId, qint64 rightPageId, const QString &contentExpanded,
    bool isResultTemplateFullSpreadLayout, bool isResultTemplateFullBleed,
    bool isResultTemplateHas3to2RatioFrames) const
{
    // The flag has no effect because composeSpreadWithBackground marks its result as a full spread
    // in every case.
    Q_UNUSED(isResultTemplateFullSpreadLayout);
    // A left id of 0 means that the page is on the right. Ids (0, 42) put page 42 on the right and
    // (42, 0) put it on the left; when the left id is not 0, the right id is ignored.
    const bool pageOnRight = leftPageId == 0;
    const TemplateLayoutPtr page =
        findPagebaseTemplateByTemplateId(pageOnRight ? rightPageId : leftPageId);
    if (!page)
        return nullptr;
    return composeSpreadWithBackground(*page, pageOnRight, contentExpanded,
                                       isResultTemplateFullBleed,
                                       isResultTemplateHas3to2RatioFrames);
}

TemplateLayoutPtr TemplateIndex::createSinglePageBaseTemplateFromaPageBaseTemplateWithID(
    qint64 pageId, const QString &contentExpanded, bool background) const
{
    // An unknown id gives null. The shared pointer held here keeps the page alive while
    // composeSinglePage reads it through a reference, after the lookup's lock has been released.
    const TemplateLayoutPtr page = findPagebaseTemplateByTemplateId(pageId);
    if (!page)
        return nullptr;
    return composeSinglePage(*page, contentExpanded, background);
}

/*
 * Collects the parts of a test library and has DBLibraryWrapper write them as a library file. The
 * setters and add methods store their argument and return the builder, so calls can be chained in
 * any order. Templates are turned into maps as they are added, while defaults, overrides and sizes
 * are put together only when description() runs. write() builds that description afresh on each
 * call.
 */
#include "LibraryDescriptionBuilder.h"

#include <foundation/Utilities.h>
#include <librarydb/DBLibraryWrapper.h>
#include <platform/KeyedArchive.h>

LibraryDescriptionBuilder &LibraryDescriptionBuilder::setSpreadSize(const QSizeF &size)
{
    m_spreadSize = size;
    return *this;
}

LibraryDescriptionBuilder &LibraryDescriptionBuilder::setPhysicalSpreadSize(const QSizeF &size)
{
    m_physicalSpreadSize = size;
    return *this;
}

LibraryDescriptionBuilder &LibraryDescriptionBuilder::setLibraryId(const QString &libraryId)
{
    m_libraryId = libraryId;
    return *this;
}

LibraryDescriptionBuilder &LibraryDescriptionBuilder::setRuleset(const QString &rulesetJson)
{
    m_ruleset = rulesetJson;
    return *this;
}

LibraryDescriptionBuilder &LibraryDescriptionBuilder::setLibraryProperty(const QString &key,
                                                                         const QVariant &value)
{
    // Setting the same key twice keeps the last value.
    m_libraryProperties.insert(key, value);
    return *this;
}

LibraryDescriptionBuilder &LibraryDescriptionBuilder::addSpreadTemplate(
    const FixtureTemplate &fixture)
{
    // The fixture is converted here, so changing it afterwards does not affect the library.
    m_spreadTemplates.append(templateDescription(fixture));
    return *this;
}

LibraryDescriptionBuilder &LibraryDescriptionBuilder::addPageTemplate(
    const FixtureTemplate &fixture)
{
    // Page templates have the same map as spread templates; only the list they are in tells them
    // apart.
    m_pageTemplates.append(templateDescription(fixture));
    return *this;
}

LibraryDescriptionBuilder &LibraryDescriptionBuilder::addSourceFile(const QString &fileName)
{
    m_sourceFiles.append(fileName);
    return *this;
}

QString LibraryDescriptionBuilder::nameOf(const QString &expanded)
{
    // The short name is computed from the expanded contents, so a fixture cannot carry a name that
    // disagrees with them.
    return Utilities::nameFromLongContentsString(expanded);
}

QVariantMap LibraryDescriptionBuilder::templateDescription(const FixtureTemplate &fixture)
{
    // Ids join template number and frame index: the second frame of template 7 gets "content-7-1"
    // and "frame-7-1". Templates sharing a number therefore share ids.
    QVariantList contents;
    for (qsizetype i = 0; i < fixture.frames.size(); ++i) {
        contents.append(QVariantMap{
            {QStringLiteral("ContentID"),
             QStringLiteral("content-%1-%2").arg(fixture.number).arg(i)},
            {QStringLiteral("bounds"), GeometryText::fromRect(fixture.frames.at(i))},
            {QStringLiteral("FrameConnection"), fixture.connection},
            {QStringLiteral("frameID"), QStringLiteral("frame-%1-%2").arg(fixture.number).arg(i)},
        });
    }
    // The contents and the location-sorted frames are the same list, so the order of the fixture's
    // frames is also their location order. The bounding box is fixed and does not follow the
    // frames.
    QVariantMap description{
        {QStringLiteral("TemplateNumber"), fixture.number},
        {QStringLiteral("NameString"), nameOf(fixture.expanded)},
        {QStringLiteral("ContentsString"), fixture.expanded},
        {QStringLiteral("ContentsHash"), QStringLiteral("hash-%1").arg(fixture.number)},
        {QStringLiteral("ParentTemplateID"), 0},
        {QStringLiteral("PagesCategory"), fixture.category},
        {QStringLiteral("Usage"), 0},
        {QStringLiteral("BoundingBox"), QStringLiteral("{{0, 0}, {100, 100}}")},
        {QStringLiteral("is3to2Ratio"), fixture.is3to2 ? 1 : 0},
        {QStringLiteral("ExpandedString"), fixture.expanded},
        {QStringLiteral("SourceFileSpreadNumber"), fixture.number},
        {QStringLiteral("FileName"), fixture.fileName},
        {QStringLiteral("isFullSpreadLayoutKey"), fixture.fullSpread},
        {QStringLiteral("isFullBleedLayout"), fixture.fullBleed},
        {QStringLiteral("backgroundFrameType"), fixture.backgroundFrameType},
        {QStringLiteral("Contents"), contents},
        {QStringLiteral("LocationSortedFrames"), contents},
    };
    // The optional keys from here on are left out when unset instead of being stored empty, so a
    // fixture can also stand for a template that lacks them.
    if (!fixture.uuid.isEmpty())
        description.insert(QStringLiteral("SpreadUUID"), fixture.uuid);
    if (!fixture.displayName.isEmpty())
        description.insert(QStringLiteral("displayName"), fixture.displayName);
    // The test is whether a value is set, not what it is: a flip number of 0 is still written.
    if (fixture.flipedHorizontal)
        description.insert(QStringLiteral("FlipedHorizontalTemplate"), *fixture.flipedHorizontal);
    if (fixture.flipedVertical)
        description.insert(QStringLiteral("FlipedVerticalTemplate"), *fixture.flipedVertical);
    // The key is present only for flipped templates; false is expressed by its absence.
    if (fixture.isFliped)
        description.insert(QStringLiteral("IsFlipedTemplate"), true);
    return description;
}

QVariantMap LibraryDescriptionBuilder::description() const
{
    QVariantMap library{
        {QStringLiteral("library_id"), m_libraryId},
        {QStringLiteral("library_display_name"), QStringLiteral("Fixture Library")},
        {QStringLiteral("library_short_display_name"), QStringLiteral("Fixture")},
        {QStringLiteral("author_name"), QStringLiteral("Fixture Author")},
        {QStringLiteral("author_email"), QStringLiteral("author@example.com")},
        {QStringLiteral("author_website"), QStringLiteral("https://example.com")},
        {QStringLiteral("author_metadata"), QStringLiteral("{}")},
        {QStringLiteral("gap_width"), 12.5},
        {QStringLiteral("hidden"), 0},
        {QStringLiteral("edge_margins"), QVariantList{10, 12.5}},
        {QStringLiteral("album_type_dependent"), 0},
    };
    // Overrides come after the defaults and replace them: setLibraryProperty("gap_width", 20) wins
    // over 12.5. They can add keys but not remove one.
    for (auto it = m_libraryProperties.constBegin(); it != m_libraryProperties.constEnd(); ++it)
        library.insert(it.key(), it.value());
    // A page is half a spread wide and equally high: a 200 x 100 spread gives 100 x 100 pages. The
    // physical size is set separately and is not derived from it.
    const QSizeF page(m_spreadSize.width() / 2, m_spreadSize.height());
    QVariantMap properties{
        {QStringLiteral("SpreadSize"), GeometryText::fromSize(m_spreadSize)},
        {QStringLiteral("PageSize"), GeometryText::fromSize(page)},
        {QStringLiteral("AuthorProperties"), QStringLiteral("{}")},
        {QStringLiteral("PhysicalSpreadSize"), GeometryText::fromSize(m_physicalSpreadSize)},
        {QStringLiteral("LibraryProperties"), library},
    };
    // Without a ruleset the key is missing altogether.
    if (!m_ruleset.isEmpty())
        properties.insert(QStringLiteral("RulesetPropertie"), m_ruleset);
    QVariantList sourceFiles;
    for (const QString &name : m_sourceFiles)
        sourceFiles.append(name);
    // Both template lists are present even when nothing was added to them.
    return QVariantMap{
        {QStringLiteral("Properties"), properties},
        {QStringLiteral("SourceFiles"), sourceFiles},
        {QStringLiteral("Templates"),
         QVariantMap{{QStringLiteral("SpreadbasedTemplates"), m_spreadTemplates},
                     {QStringLiteral("PagebasedTemplates"), m_pageTemplates}}},
    };
}

// Leaves the builder unchanged, so one builder can write several files, with more templates added
// in between. The result and the error come straight from the wrapper.
bool LibraryDescriptionBuilder::write(const QString &path, FVError *error) const
{
    DBLibraryWrapper writer;
    return writer.createLibraryAtPath(path, description(), error);
}

// The library build: packages read with their proportions checked, the library-wide files
// beside them, templates made per package, then the mirroring passes.
#include "IDMLImporter.h"

#include "IDMLDocument.h"

#include <foundation/FVJSON.h>
#include <platform/FVError.h>
#include <platform/Log.h>

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <nlohmann/json.hpp>

namespace {

// The texts of a list value of a parsed JSON object.
bool idmlJsonListHolds(const nlohmann::json &object, const char *key, const char *text)
{
    // The key is looked up only after contains() confirms it, because operator[] on a const JSON
    // object must not be given a missing key. A non-object, a missing key and a value that is no
    // array all answer false.
    if (!object.is_object() || !object.contains(key) || !object[key].is_array())
        return false;
    // Entries that are not strings are passed over; calling get<std::string>() on one would throw.
    // The comparison is exact, case included.
    for (const nlohmann::json &value : object[key]) {
        if (value.is_string() && value.get<std::string>() == text)
            return true;
    }
    return false;
}

bool idmlRulesetFlag(const QString &folder, const char *flag)
{
    // The ruleset is read and parsed anew on each call, so asking for two flags reads the file
    // twice. A missing, undecodable or unparsable ruleset just means the flag is off here;
    // buildLibraryWithParsedIDMLDocuments is where the same condition becomes an error.
    const std::optional<QString> text = IDMLImporter::readRulesetFileAtPath(folder);
    if (!text)
        return false;
    const std::optional<nlohmann::json> json = FVJSON::jsonObjectFromString(*text);
    return json && idmlJsonListHolds(*json, "flags", flag);
}

} // namespace

IDMLImporter::IDMLImporter() = default;
IDMLImporter::~IDMLImporter() = default;

// templateLibraryFromIDMLFiles resets the physical size and recomputes all three, so values set
// here matter to callers that run the later steps by themselves.
void IDMLImporter::setSizes(const QSizeF &spreadSize, const QSizeF &pageSize,
                            const QSizeF &physicalSize)
{
    m_spreadSize = spreadSize;
    m_pageSize = pageSize;
    m_physicalSpreadSize = physicalSize;
}

void IDMLImporter::createProjectFromIDMLFile(const QString &) {}

QString IDMLImporter::stringFromSize(const QSizeF &size)
{
    // One decimal is kept, so 2048 by 1365.33 becomes "{2048.0, 1365.3}". The library's size
    // properties are stored in this form.
    return QString::asprintf("{%.1f, %.1f}", size.width(), size.height());
}

QSizeF IDMLImporter::calculatePhysicalSpreadSizeFromIDMLSpreadSize(const QSizeF &size)
{
    // Each side is scaled by 300/72: 600 by 800 becomes 2500 by about 3333.3.
    return QSizeF(size.width() / 72.0 * 300.0, size.height() / 72.0 * 300.0);
}

std::optional<qint64> IDMLImporter::templateCategoryTypeWithFileName(const QString &fileName)
{
    // Both characters of the ending are indexed below, so a shorter name has to leave first.
    if (fileName.size() < 2)
        return std::nullopt;
    const QString ending = fileName.right(2).toUpper();
    if (ending.at(0) != QLatin1Char(' ') && ending.at(0) != QLatin1Char('_'))
        return std::nullopt;
    const QChar letter = ending.at(1);
    if (letter < QLatin1Char('A') || letter > QLatin1Char('Z'))
        return std::nullopt;
    // "Album_c" ends in "_C" after upper-casing and gives 'C' - 'A' + 1 = 3. Results start at 1,
    // which leaves the -1 used by buildLibraryWithParsedIDMLDocuments free to mean "no letter".
    return qint64(letter.unicode() - u'A') + 1;
}

std::optional<QString> IDMLImporter::readRulesetFileAtPath(const QString &folder)
{
    QFile file(folder + QStringLiteral("/library_ruleset.json"));
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    // The decoder learns of invalid bytes while it converts, so this test has to follow the
    // conversion. Without it the text would go on with replacement characters in it.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool IDMLImporter::isNeedToParceFrameIDs(const QString &folder)
{
    return idmlRulesetFlag(folder, "parse-frame-ids");
}

bool IDMLImporter::isNeedToParceMasterSpreads(const QString &folder)
{
    return idmlRulesetFlag(folder, "parse-master-pages");
}

std::optional<QVariantMap> IDMLImporter::readLibraryPropertiesAtPath(const QString &folder)
{
    QFile file(folder + QStringLiteral("/library_properties.json"));
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return QVariantMap();
    const std::optional<nlohmann::json> json = FVJSON::jsonObjectFromData(bytes);
    // Only an object can be the library's properties.
    if (!json || !json->is_object())
        return std::nullopt;
    return FVJSON::variantFromJSON(*json).toMap();
}

std::optional<QVariantMap> IDMLImporter::templateLibraryFromIDMLFiles(const QStringList &paths,
                                                                      const QString &author,
                                                                      FVError *error)
{
    // This also keeps the parsing step from dividing by a largest width of zero, which is what an
    // empty list would leave it with.
    if (paths.isEmpty())
        return std::nullopt;
    // Parsing only ever raises this size, so a value left from before would survive if it were
    // larger.
    m_physicalSpreadSize = QSizeF(0, 0);
    const std::optional<std::vector<std::unique_ptr<IDMLDocument>>> documents =
        parseIDMLDocumentsWithPaths(paths, error);
    if (!documents)
        return std::nullopt;
    // Set before the build, which copies it into the library's properties.
    m_authorProperties = author;
    return buildLibraryWithParsedIDMLDocuments(*documents, error);
}

std::optional<std::vector<std::unique_ptr<IDMLDocument>>> IDMLImporter::parseIDMLDocumentsWithPaths(
    const QStringList &paths, FVError *error)
{
    using Result = std::optional<std::vector<std::unique_ptr<IDMLDocument>>>;
    // All or nothing: the first package that fails ends the run, and the documents read so far are
    // released with this vector.
    std::vector<std::unique_ptr<IDMLDocument>> documents;
    bool allSinglePage = true;
    double facingProportion = 0;
    double singleProportion = 0;
    QSizeF largest(0, 0);
    for (const QString &path : paths) {
        const QString folder = QFileInfo(path).path();
        // Both flags come from the ruleset beside this very package and must be set before the
        // document is read with them. They overwrite whatever the setters stored, and after the
        // loop they hold the last package's values.
        m_parseAllTextStories = isNeedToParceFrameIDs(folder);
        m_parceMasterSpreads = isNeedToParceMasterSpreads(folder);
        FVError readError;
        std::unique_ptr<IDMLDocument> document = IDMLDocument::documentWithContentsOfFile(
            path, m_parceMasterSpreads, m_parseAllTextStories, &readError, m_packageLimits);
        if (!document)
            return failWith<Result>(error, kErrorDomain, PackageUnusable,
                                    QStringLiteral("The package %1 cannot be used: %2")
                                        .arg(path, readError.message));
        // Without a page size there is no scale and no proportion to compare.
        if (!(document->pageWidth() > 0) || !(document->pageHeight() > 0))
            return failWith<Result>(
                error, kErrorDomain, PackageUnusable,
                QStringLiteral("The package %1 has no page size in Resources/Preferences.xml")
                    .arg(path));

        const bool facing = document->builtUsingFacingPages();
        // Sizes are compared as spreads: a facing package with 600 by 800 pages counts as 1200 by
        // 800, a single-page one as 600 by 800.
        const QSizeF size(facing ? 2 * document->pageWidth() : document->pageWidth(),
                          document->pageHeight());
        // Width and height grow independently, so the largest size may combine the width of one
        // package with the height of another.
        largest = QSizeF(std::max(largest.width(), size.width()),
                         std::max(largest.height(), size.height()));
        const double proportion = size.width() / size.height();
        const QSizeF physical = calculatePhysicalSpreadSizeFromIDMLSpreadSize(largest);
        m_physicalSpreadSize = QSizeF(std::max(m_physicalSpreadSize.width(), physical.width()),
                                      std::max(m_physicalSpreadSize.height(), physical.height()));
        // Facing and single-page packages are held to separate proportions, since the same page
        // gives 1200 / 800 = 1.5 in one kind and 600 / 800 = 0.75 in the other. The reference
        // picks which of the two is tested and updated.
        double &kept = facing ? facingProportion : singleProportion;
        if (facing)
            allSinglePage = false;
        // Zero means that no package of this kind has come yet. The test is exact, without
        // tolerance: 600 by 800 and 300 by 400 both give 0.75 and pass, while 600 by 801 fails.
        const bool differs = kept != 0 && kept != proportion;
        kept = proportion;
        if (differs)
            return failWith<Result>(
                error, kErrorDomain, ProportionsDisagree,
                QStringLiteral("The page proportions of %1 differ from those of the packages "
                               "before it")
                    .arg(path));
        // With master spreads in use either kind of master is enough; ordinary spreads are then
        // not asked for.
        const bool hasSpreads = m_parceMasterSpreads
                                    ? !document->masterFullSpreads().isEmpty()
                                          || !document->masterPageBaseSpreads().isEmpty()
                                    : !document->spreads().isEmpty();
        if (!hasSpreads)
            return failWith<Result>(
                error, kErrorDomain, NoTemplates,
                QStringLiteral("The package %1 holds no %2 to make a template of (no part in %3/)")
                    .arg(path,
                         m_parceMasterSpreads ? QStringLiteral("master spread")
                                              : QStringLiteral("spread"),
                         m_parceMasterSpreads ? QStringLiteral("MasterSpreads")
                                              : QStringLiteral("Spreads")));
        documents.push_back(std::move(document));
    }
    const double w = largest.width();
    const double h = largest.height();
    // With single pages alone, the widest page fills half a spread. For 600 by 800 the scale is
    // 1024 / 600, giving a page of 1024 by 1365.3 and a spread of 2048 by 1365.3. The physical
    // width covered one page so far and is doubled, 2500 to 5000.
    if (allSinglePage) {
        const double scale = 0.5 * kSpreadUnits / w;
        m_physicalSpreadSize.setWidth(m_physicalSpreadSize.width() * 2);
        m_spreadSize = QSizeF(2 * w * scale, h * scale);
        m_pageSize = QSizeF(w * scale, m_spreadSize.height());
    } else {
        // Once a facing package is present the largest width already counts two pages, so it maps
        // to the full spread and the physical width stays as it is. For 1200 by 800 the scale is
        // 2048 / 1200, which gives the same 2048 by 1365.3 spread.
        const double scale = kSpreadUnits / w;
        m_spreadSize = QSizeF(w * scale, h * scale);
        m_pageSize = QSizeF(m_spreadSize.width() / 2, m_spreadSize.height());
    }
    return Result(std::move(documents));
}

std::optional<QVariantMap> IDMLImporter::buildLibraryWithParsedIDMLDocuments(
    const std::vector<std::unique_ptr<IDMLDocument>> &documents, FVError *error)
{
    using Result = std::optional<QVariantMap>;
    // front() below needs at least one document. This return sets no error.
    if (documents.empty())
        return std::nullopt;
    // The library-wide files are taken from the folder of the first package, even when the others
    // lie elsewhere; the parsing flags, in contrast, were read per package.
    const QString folder = QFileInfo(documents.front()->filePath()).path();
    const std::optional<QVariantMap> properties = readLibraryPropertiesAtPath(folder);
    if (!properties)
        return failWith<Result>(error, kErrorDomain, LibraryPropertiesUnreadable,
                                QStringLiteral("%1/library_properties.json is missing or is no "
                                               "JSON object")
                                    .arg(folder));
    m_currentlibraryProperties = *properties;

    // Both counters are handed on by reference, so numbering can continue from one package to the
    // next and between the two passes over a master package.
    qint64 spreadNumber = 0;
    qint64 pageNumber = 0;
    QVariantList sourceFiles;
    for (const std::unique_ptr<IDMLDocument> &document : documents) {
        // A facing package may go without a letter and gets -1; a single-page package must have
        // one, or the whole build fails.
        std::optional<qint64> category = templateCategoryTypeWithFileName(document->fileName());
        if (!category) {
            if (!document->builtUsingFacingPages())
                return failWith<Result>(
                    error, kErrorDomain, MissingCategoryLetter,
                    QStringLiteral("The single-page package %1 has no category letter at the end "
                                   "of its name")
                        .arg(document->filePath()));
            category = -1;
        }
        // A master package is added in two passes. The full master spreads join the ordinary ones
        // for the first; then the list is replaced by the page-based masters and the facing flag
        // cleared, so that the call below treats them as single pages. This changes the document
        // itself, so a document should go through one build only.
        if (document->parcedMasterFrames()) {
            document->spreads().append(document->masterFullSpreads());
            addTemplatesFromIDMLDocument(document.get(), spreadNumber, pageNumber, *category);
            document->spreads() = document->masterPageBaseSpreads();
            document->setBuiltUsingFacingPages(false);
        }
        addTemplatesFromIDMLDocument(document.get(), spreadNumber, pageNumber, *category);
        sourceFiles.append(document->fileName());
        for (const QString &warning : document->warnings())
            m_warnings += QStringLiteral("%1; %2").arg(document->fileName(), warning);
    }

    // Parsing made sure that there are spreads, but spreads without frames may still yield no
    // template.
    if (m_spreadBasedTemplates.isEmpty() && m_pageBasedTemplates.isEmpty())
        return failWith<Result>(error, kErrorDomain, NoTemplates,
                                QStringLiteral("The packages in %1 hold no template: none of their "
                                               "spreads has a frame")
                                    .arg(folder));
    // The raw text is kept because it goes into the properties unchanged, while the parsed copy
    // steers the mirroring.
    const std::optional<QString> rulesetText = readRulesetFileAtPath(folder);
    if (!rulesetText)
        return failWith<Result>(error, kErrorDomain, RulesetUnreadable,
                                QStringLiteral("%1/library_ruleset.json is missing or is not UTF-8 "
                                               "text")
                                    .arg(folder));
    const std::optional<nlohmann::json> rulesetJson = FVJSON::jsonObjectFromString(*rulesetText);
    if (!rulesetJson || !rulesetJson->is_object())
        return failWith<Result>(
            error, kErrorDomain, RulesetUnreadable,
            QStringLiteral("%1/library_ruleset.json is no JSON object").arg(folder));
    const QVariantMap ruleset = FVJSON::variantFromJSON(*rulesetJson).toMap();

    // Spreads are mirrored when the ruleset has a "no-mirroring" entry whose list does not name
    // "spreads". A ruleset without that entry gets no spread mirroring.
    if (ruleset.contains(QStringLiteral("no-mirroring"))
        && !ruleset.value(QStringLiteral("no-mirroring"))
                .toStringList()
                .contains(QStringLiteral("spreads")))
        createFlipedTemplates(m_spreadBasedTemplates, m_spreadSize, true, false, false, &ruleset);
    // The two page passes work on the same list by reference, so the vertical one starts from
    // whatever the horizontal one left there. Keep their order.
    createFlipedTemplates(m_pageBasedTemplates, m_pageSize, true, false, true, &ruleset);
    createFlipedTemplates(m_pageBasedTemplates, m_pageSize, false, true, true, &ruleset);

    // The records are wrapped one by one because the result holds plain variant lists.
    // std::as_const keeps the loop from detaching the shared list.
    QVariantList spreadTemplates;
    for (const QVariantMap &record : std::as_const(m_spreadBasedTemplates))
        spreadTemplates.append(record);
    QVariantList pageTemplates;
    for (const QVariantMap &record : std::as_const(m_pageBasedTemplates))
        pageTemplates.append(record);
    QVariantMap libraryProperties{
        {QStringLiteral("SpreadSize"), stringFromSize(m_spreadSize)},
        {QStringLiteral("PageSize"), stringFromSize(m_pageSize)},
        {QStringLiteral("PhysicalSpreadSize"), stringFromSize(m_physicalSpreadSize)},
        {QStringLiteral("LibraryProperties"), m_currentlibraryProperties},
        {QStringLiteral("RulesetPropertie"), *rulesetText},
    };
    // The test is for null, not for empty: an author given as an empty, non-null string is still
    // written.
    if (!m_authorProperties.isNull())
        libraryProperties.insert(QStringLiteral("AuthorProperties"), m_authorProperties);
    return QVariantMap{
        {QStringLiteral("Templates"),
         QVariantMap{{QStringLiteral("SpreadbasedTemplates"), spreadTemplates},
                     {QStringLiteral("PagebasedTemplates"), pageTemplates}}},
        {QStringLiteral("Properties"), libraryProperties},
        {QStringLiteral("SourceFiles"), sourceFiles},
    };
}

/*
 * Turns one spread into the list of output paths its rendered files are written to. A naming
 * scheme in the settings takes precedence: its templates are filled from a dictionary of spread,
 * page, mat and frame values. Without one, or for a whole-album document whose scheme would name
 * spreads apart, names are built from the project name and a number format. Both routes end in
 * `safeOutputPath`, which cleans the name, falls back to a plainer one and may create the folder.
 * All of it reads `m_settings`, so the settings must be filled in before names are asked for.
 */
#include "FVSpreadRenderer.h"

#include "FVSpreadRenderer_p.h"

#include <foundation/PathsManager.h>
#include <foundation/Utilities.h>

#include <QFileInfo>

#include <cstdio>

namespace {

// Goes only into names built from the project name; scheme names and individual image names do
// without it.
constexpr const char *kProofingSuffix = "_PROOFING";

/// The layout's mat identifiers that name a mat: "NULL" is the libraries' marker for none.
QStringList fileNameMatIds(const TemplateLayoutPtr &layout)
{
    // A missing layout or a layout without a mat list gives an empty list, so callers test only
    // for emptiness.
    QStringList ids = layout && layout->matIds() ? *layout->matIds() : QStringList();
    ids.removeIf([](const QString &id) {
        return id.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0;
    });
    return ids;
}

using ExportFormats::isDocumentType;

bool isSinglePageForNames(PageSide side)
{
    // Such a spread holds one page, so it yields one file even when spreads are cut into pages.
    return side == PageSide::FirstSinglePage || side == PageSide::LastSinglePage;
}

/// Scheme values name no folder of their own: a separator inside a value stays a character.
PackageFilenameData safeValues(const PackageFilenameData &data)
{
    // Only the values are changed, so separators written in the path scheme itself can still make
    // subfolders. A mat "8/10" becomes "8_10" and stays within one name.
    PackageFilenameData safe;
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        QString value = it.value();
        for (QChar &c : value) {
            if (c == u'/' || c == u'\\' || c == QChar(u'\0'))
                c = u'_';
        }
        safe.insert(it.key(), value);
    }
    return safe;
}

/// A scheme that names each spread or page apart: one document for the whole run cannot
/// take such a name (it would be the last spread's).
bool namesSpreadsApart(const QString &scheme)
{
    // The keys are left unclosed on purpose of matching by prefix: "<pageNumber" also finds
    // "<pageNumberPadded>", and "<frame" finds every key that begins with it, such as "<frameID>".
    // The match is case sensitive.
    static const char *const keys[] = {"<spreadNumber", "<pageNumber", "<matID", "<frame"};
    for (const char *key : keys) {
        if (scheme.contains(QLatin1String(key)))
            return true;
    }
    return false;
}

/// A file name whose part before the extension is empty is no name.
bool isEmptyName(const QString &name)
{
    // A scheme whose values all come out empty can leave just ".jpg". The leading dot is the test,
    // so a name such as ".album.jpg" is turned down as well.
    return name.isEmpty() || name.startsWith(QLatin1Char('.'));
}

} // namespace

QString FVSpreadRenderer::extensionForExportFileType(qint64 exportFileType)
{
    return ExportFormats::extension(exportFileType);
}

// Puts the number into a printf-like format without handing the caller's format to printf. With 7,
// "%04d" gives "0007", "%%" gives "%", and "%s" stays "%s". A second integer conversion also stays
// as text.
QString FVSpreadRenderer::formatNumber(const QString &format, qint64 number)
{
    // Only one integer conversion is ever run, rebuilt from its parsed parts; any other
    // conversion stays as text.
    QString result;
    bool converted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c != u'%') {
            result.append(c);
            continue;
        }
        if (i + 1 < format.size() && format.at(i + 1) == u'%') {
            result.append(u'%');
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        QString flags;
        while (j < format.size() && QStringLiteral("-+ 0#").contains(format.at(j)))
            flags.append(format.at(j++));
        QString width;
        // Three digits at most keep the output within the buffer below: a width of 999 fits into
        // 1100 bytes. In "%1000d" the fourth digit is then no conversion letter, so the whole of
        // it stays as text.
        while (j < format.size() && format.at(j).isDigit() && width.size() < 3)
            width.append(format.at(j++));
        // Length modifiers are skipped, not copied, because the rebuilt conversion has its own
        // "ll" to match the `long long` argument.
        while (j < format.size() && QStringLiteral("hlqjzt").contains(format.at(j)))
            ++j;
        // Only the percent sign is written here. The loop goes on with the character after it, so
        // the rest of the rejected conversion is copied as ordinary text.
        if (converted || j >= format.size() || !QStringLiteral("diu").contains(format.at(j))) {
            result.append(c);
            continue;
        }
        const QByteArray safe = QByteArrayLiteral("%") + flags.toLatin1() + width.toLatin1() + "lld";
        char buffer[1100];
        std::snprintf(buffer, sizeof buffer, safe.constData(), static_cast<long long>(number));
        result.append(QString::fromLatin1(buffer));
        converted = true;
        // The loop's own increment then steps past the conversion letter.
        i = j;
    }
    return result;
}

QString FVSpreadRenderer::projectNameInNames(const QString &projectName) const
{
    // Spaces become underscores before the name is cleaned, and a name with nothing left becomes
    // "Untitled", so names built on it never start with an empty project part.
    QString name = OutputPathGuard::safeFileName(QString(projectName).replace(u' ', u'_'));
    return name.isEmpty() ? QStringLiteral("Untitled") : name;
}

// Joins folder, subfolder and name into a path, trying the fallback name when the first choice
// gives none. The result is empty if the fallback fails too; callers still append it, so their
// lists keep one entry per expected file.
QString FVSpreadRenderer::safeOutputPath(const QString &folder, const QString &relativeFolder,
                                         const QString &fileName,
                                         const QString &fallbackName) const
{
    const QString relative = OutputPathGuard::safeRelativeFolder(relativeFolder);
    const QString name = OutputPathGuard::safeFileName(fileName);
    QString path;
    if (!isEmptyName(name))
        path = OutputPathGuard::pathInside(folder, relative, name);
    // The fallback goes straight into the export folder: the relative folder is dropped, as it may
    // be what made the first attempt fail.
    if (path.isEmpty())
        path = OutputPathGuard::pathInside(folder, QString(),
                                           OutputPathGuard::safeFileName(fallbackName));
    // Asking for a name can thus touch the disk: with this setting on, the folder of the path is
    // checked through `PathsManager` before the path is returned.
    if (!path.isEmpty() && m_settings.isNeedToCreateTemporaryFolder)
        PathsManager::checkFolderExistsAtPath(QFileInfo(path).path());
    return path;
}

QStringList FVSpreadRenderer::getPrintFileNamesForProject(
    const QString &projectName, const SpreadElement &spreadElement, const QString &path,
    bool shouldCutSpread, bool isFistSpreadPage, const QString &exportFormatter,
    bool isPoofingExporting, qint64 exportFileType)
{
    // Only a null format ends the call with no names. An empty one goes on and simply adds no
    // digits.
    if (exportFormatter.isNull())
        return {};
    const QString extension = extensionForExportFileType(exportFileType);
    const std::optional<QString> scheme = filenameTemplateForExportType(shouldCutSpread);
    const std::optional<QString> schemeFolder = pathTemplateForExportType(shouldCutSpread);
    // One document holds the whole run: a scheme that names spreads apart would give it the
    // last spread's name, so it is named after the album.
    const bool albumDocument =
        isDocumentType(exportFileType) && !m_settings.shouldPrintIndividualImages
        && namesSpreadsApart(scheme.value_or(QString()) + schemeFolder.value_or(QString()));
    // The scheme is tried before the individual image branch, so with a scheme set single images
    // are named by it too. A document run whose scheme contains, say, "<pageNumber>" drops through
    // to the album name below.
    if (m_settings.filenameScheme && !albumDocument) {
        return getListFilenamesWhichUsedScheme(
            spreadElement, isFistSpreadPage, scheme.value_or(QString()),
            schemeFolder.value_or(QString()), extension, path, shouldCutSpread);
    }
    const QString name = projectNameInNames(projectName);
    if (m_settings.shouldPrintIndividualImages)
        return generateIndividualImageNamesForSpreadElement(spreadElement, extension, name, path);

    const QString suffix = isPoofingExporting ? QString::fromLatin1(kProofingSuffix) : QString();
    const qint64 index = spreadElement.index();
    // Builds one numbered path. Project "Trip", proofing on, format "%03d", number 4 and mat "_A1"
    // give "Trip_PROOFING_004_A1" plus the extension. The same name serves as its own fallback.
    const auto numbered = [&](qint64 number, const QString &mat) {
        const QString file = name + suffix + QLatin1Char('_') + formatNumber(exportFormatter, number)
                             + mat + QLatin1Char('.') + extension;
        return safeOutputPath(path, QString(), file, file);
    };
    const TemplateLayoutPtr layout = spreadElement.layout();
    const QStringList matIds = fileNameMatIds(layout);

    // Documents take this branch even when spreads are cut, since their pages share one file.
    // Their name carries no spread number for the same reason; other formats number the uncut
    // spread from 1.
    if (!shouldCutSpread || isDocumentType(exportFileType)) {
        const QString mat = generateMatIDString(matIds, exportFileType);
        if (isDocumentType(exportFileType)) {
            const QString file = name + suffix + mat + QLatin1Char('.') + extension;
            return {safeOutputPath(path, QString(), file, file)};
        }
        return {numbered(index + 1, mat)};
    }

    // One less than the number of the spread's first page. Without the flag, index 1 gives base 2
    // and pages 3 and 4. With it the album opens on a single page, so index 1 gives base 1 and
    // pages 2 and 3.
    qint64 base = isFistSpreadPage ? 2 * index - 1 : 2 * index;
    QString left;
    QString right;
    if (!matIds.isEmpty()
        && (exportFileType == ExportFileTypeJPEG || exportFileType == ExportFileTypePSD)
        && m_settings.renderedSpreadLabelMode) {
        // The left page takes the first mat and the right page the last; with a single mat both
        // carry the same one.
        left = QLatin1Char('_') + replaceSpecialCharactersFromMatID(matIds.first());
        right = QLatin1Char('_') + replaceSpecialCharactersFromMatID(matIds.last());
    }
    if (!isSinglePageForNames(spreadElement.pageSide()))
        return {numbered(base + 1, left), numbered(base + 2, right)};
    // At index 0 with the flag set, base is -1. This step makes it 0, so the opening page is
    // numbered 1.
    if (isFistSpreadPage && spreadElement.pageSide() == PageSide::FirstSinglePage)
        ++base;
    return {numbered(base + 1, right)};
}

// Fills the scheme's name and folder templates for each file of the spread: one per image, two for
// a spread cut into pages, otherwise one. The paths come in image order, or left page before
// right.
QStringList FVSpreadRenderer::getListFilenamesWhichUsedScheme(const SpreadElement &spreadElement,
                                                              bool isFirstSpreadPage,
                                                              const QString &filenameScheme,
                                                              const QString &pathScheme,
                                                              const QString &exportedFileType,
                                                              const QString &exportedPath,
                                                              bool cutIntoPages)
{
    QStringList paths;
    const QString project = projectNameInNames(m_settings.projectName);
    const QString spreadNumber = QString::number(spreadElement.index() + 1);
    if (m_settings.shouldPrintIndividualImages) {
        for (qint64 k = 0; k < spreadElement.timelineElements().size(); ++k) {
            // The image index also picks the frame in the layout, so images and frames are taken
            // to be in the same order.
            const PackageFilenameData data = safeValues(
                createDictionaryForFilenameTemplate(spreadElement, true, k, isFirstSpreadPage));
            const QString file =
                PackageFilenameManager::createFilenameUsingScheme(filenameScheme, data, exportedFileType);
            const QString folder =
                PackageFilenameManager::createFilenameUsingScheme(pathScheme, data, std::nullopt);
            const QString fallback = QStringLiteral("%1_%2-%3.%4")
                                         .arg(project, spreadNumber)
                                         .arg(k + 1)
                                         .arg(exportedFileType);
            paths.append(safeOutputPath(exportedPath, folder, file, fallback));
        }
        return paths;
    }
    PackageFilenameData data =
        safeValues(createDictionaryForFilenameTemplate(spreadElement, false, 0, isFirstSpreadPage));
    // The caller says whether pages go apart: the overwrite check asks before any renderer is set up.
    const bool twoFiles = cutIntoPages && !isSinglePageForNames(spreadElement.pageSide());
    for (int file = 0; file < (twoFiles ? 2 : 1); ++file) {
        // The second file is the right-hand page. Its number is read back from the unpadded entry
        // and raised by one, then both page entries are replaced; the other values are shared by
        // the two files.
        if (file == 1) {
            const qint64 page = data.value(QStringLiteral("pageNumber")).toLongLong() + 1;
            data.insert(QStringLiteral("pageNumber"),
                        PackageFilenameManager::generateCorrectNumber(
                            page, m_settings.album.pagesCount, false));
            data.insert(QStringLiteral("pageNumberPadded"),
                        PackageFilenameManager::generateCorrectNumber(
                            page, m_settings.album.pagesCount, true));
        }
        const QString name =
            PackageFilenameManager::createFilenameUsingScheme(filenameScheme, data, exportedFileType);
        const QString folder =
            PackageFilenameManager::createFilenameUsingScheme(pathScheme, data, std::nullopt);
        // The page number, already raised for the second file, tells the fallback names of the two
        // halves apart.
        const QString fallback = QStringLiteral("%1_%2-%3.%4")
                                     .arg(project, spreadNumber,
                                          data.value(QStringLiteral("pageNumber")), exportedFileType);
        paths.append(safeOutputPath(exportedPath, folder, name, fallback));
    }
    return paths;
}

QStringList FVSpreadRenderer::generateIndividualImageNamesForSpreadElement(
    const SpreadElement &spreadElement, const QString &extension, const QString &projectName,
    const QString &exportedPath)
{
    const qint64 count = spreadElement.timelineElements().size();
    const int digits = int(QString::number(count).size());
    const QString spreadNumber =
        QStringLiteral("%1").arg(spreadElement.index() + 1, digits, 10, QLatin1Char('0'));
    // A package upload gets its images directly in the export folder; otherwise they go into a
    // subfolder named after the project, which the file names themselves leave out.
    const QString folder =
        m_settings.isPackageUpload ? QString() : projectName + QStringLiteral("_Images");
    QStringList paths;
    for (qint64 k = 0; k < count; ++k) {
        const QString file = QStringLiteral("spread%1-image%2.%3")
                                 .arg(spreadNumber)
                                 .arg(k + 1, 4, 10, QLatin1Char('0'))
                                 .arg(extension);
        paths.append(safeOutputPath(exportedPath, folder, file, file));
    }
    return paths;
}

qint32 FVSpreadRenderer::schemeKind(bool cutIntoPages) const
{
    // Individual images are asked about first, so the cutting flag has no effect on them. The name
    // and the path template both use this kind and therefore always belong together.
    if (m_settings.shouldPrintIndividualImages)
        return PackageFilenameManager::IndividualImages;
    return cutIntoPages ? PackageFilenameManager::Pages : PackageFilenameManager::Spreads;
}

std::optional<QString> FVSpreadRenderer::filenameTemplateForExportType(bool cutIntoPages) const
{
    // No value means that no scheme is set, which is different from a scheme whose template is
    // empty.
    if (!m_settings.filenameScheme)
        return std::nullopt;
    return PackageFilenameManager::getCorrectFilenameTemplateForExportType(
        schemeKind(cutIntoPages), m_settings.filenameScheme->toUtf8());
}

std::optional<QString> FVSpreadRenderer::pathTemplateForExportType(bool cutIntoPages) const
{
    if (!m_settings.filenameScheme)
        return std::nullopt;
    return PackageFilenameManager::getCorrectPathForExportType(schemeKind(cutIntoPages),
                                                               m_settings.filenameScheme->toUtf8());
}

PackageFilenameData FVSpreadRenderer::createDictionaryForFilenameTemplate(
    const SpreadElement &spreadElement, bool individualImageExport, qint64 imageIndex,
    bool isFirstSpreadPage) const
{
    const qint64 i = spreadElement.index();
    const qint64 spreads = m_settings.album.spreadsCount;
    const qint64 pages = m_settings.album.pagesCount;
    // The number of the spread's left page, counted from 1. Index 2 gives 5, or 4 when the album
    // opens on a single page. That opening page itself, at index 0, starts from 0 and is raised to
    // 1 below.
    qint64 page = isFirstSpreadPage ? 2 * i : 2 * i + 1;
    if (spreadElement.pageSide() == PageSide::FirstSinglePage)
        ++page;

    PackageFilenameData data;
    data.insert(QStringLiteral("spreadNumber"),
                PackageFilenameManager::generateCorrectNumber(i + 1, spreads, false));
    data.insert(QStringLiteral("spreadNumberPadded"),
                PackageFilenameManager::generateCorrectNumber(i + 1, spreads, true));
    const TemplateLayoutPtr layout = spreadElement.layout();
    const QStringList matIds = fileNameMatIds(layout);

    if (individualImageExport) {
        // Without a layout, or with an index past its frames, there is no frame: the frame entries
        // are left out and the image counts as lying on the left page.
        const LayoutFramePtr frame = layout && imageIndex >= 0
                                             && imageIndex < layout->arrayFrames().size()
                                         ? layout->arrayFrames().at(imageIndex)
                                         : nullptr;
        bool onLeft = true;
        if (frame) {
            const QSizeF size = sizeOfFrameInInches(*frame, spreadElement);
            data.insert(QStringLiteral("frameSpreadGeometricalOrder"),
                        QString::number(frame->layoutOrder() + 1));
            data.insert(QStringLiteral("frameOrientation"),
                        PackageFilenameManager::generateCorrectFrameOrientationString(
                            size.width(), size.height()));
            data.insert(QStringLiteral("framePrintSize"),
                        PackageFilenameManager::generateCorectFramePrintSizeString(
                            size.width(), size.height(), true));
            data.insert(QStringLiteral("frameID"), frame->frameID());
            // The frame and its spread in one space: the fitted layout's own.
            onLeft = isFrameOnTheLeftPage(frame->frame(), layout->spreadSize());
        }
        // A frame on the right half belongs to the next page, except on the opening single page,
        // which has no second page to count.
        const qint64 framePage =
            onLeft || spreadElement.pageSide() == PageSide::FirstSinglePage ? page : page + 1;
        QStringList frameMat;
        // A single mat covers the whole spread. With several, a left frame gets the first and a
        // right frame the last, so of A, B and C the middle one is not used here.
        if (matIds.size() == 1)
            frameMat.append(matIds.first());
        else if (!matIds.isEmpty())
            frameMat.append(onLeft ? matIds.first() : matIds.last());
        data.insert(QStringLiteral("pageNumber"),
                    PackageFilenameManager::generateCorrectNumber(framePage, pages, false));
        data.insert(QStringLiteral("pageNumberPadded"),
                    PackageFilenameManager::generateCorrectNumber(framePage, pages, true));
        data.insert(QStringLiteral("matID"),
                    PackageFilenameManager::generateCorrectMatIDStringForArray(frameMat));
        return data;
    }
    data.insert(QStringLiteral("pageNumber"),
                PackageFilenameManager::generateCorrectNumber(page, pages, false));
    data.insert(QStringLiteral("pageNumberPadded"),
                PackageFilenameManager::generateCorrectNumber(page, pages, true));
    data.insert(QStringLiteral("matID"),
                PackageFilenameManager::generateCorrectMatIDStringForArray(matIds));
    return data;
}

// Gives the printed size with bleed, in centimetres when the album's unit is "cm" and in inches
// otherwise. An output width of 3000 pixels over a layout 1000 wide makes k 3, so a frame 200 wide
// is 600 pixels, and a bleed of 10 on both sides makes 620 before the unit conversion.
QSizeF FVSpreadRenderer::sizeOfFrameInInches(const LayoutFrame &frame,
                                             const SpreadElement &spreadElement) const
{
    // Output pixels per unit of the fitted layouts: they share the space of the layout with
    // bleed, whose width is the album's output width.
    const TemplateLayoutPtr withBleed = spreadElement.layoutBleed();
    double k = withBleed ? m_settings.album.outputSizeInPixels.width() / withBleed->spreadSize().width()
                         : 0.0;
    // A layout of zero width makes the division infinite or not a number. The factor 0 then leaves
    // only the bleed in the size, as it does when there is no layout with bleed.
    if (!std::isfinite(k))
        k = 0.0;
    const qint64 dpi = m_settings.album.outputDpi;
    if (dpi <= 0)
        return QSizeF(0, 0);
    const qint32 unit = m_settings.album.primaryUnit == QLatin1String("cm") ? Utilities::UnitTypeCentimeter
                                                                             : Utilities::UnitTypeInch;
    const double bleed = 2.0 * m_settings.individualBleedValue;
    return QSizeF(
        Utilities::convertUnitValue(frame.frame().width() * k + bleed, Utilities::UnitTypePixel, unit, dpi),
        Utilities::convertUnitValue(frame.frame().height() * k + bleed, Utilities::UnitTypePixel, unit, dpi));
}

bool FVSpreadRenderer::isFrameOnTheLeftPage(const QRectF &rect, const QSizeF &spreadSize)
{
    // Both arguments must be in the same space. The comparison is strict, so a frame centred
    // exactly on the fold counts as right: in a spread 1000 wide, a centre at 490 is left and one
    // at 500 is right.
    return spreadSize.width() / 2.0 > rect.center().x();
}

QString FVSpreadRenderer::generateMatIDString(const QStringList &matIds, qint64 exportedType) const
{
    // Mat labels appear only in JPEG and PSD names, and only with the spread label mode on;
    // otherwise the empty result adds nothing to the name.
    if (matIds.isEmpty() || (exportedType != ExportFileTypeJPEG && exportedType != ExportFileTypePSD)
        || !m_settings.renderedSpreadLabelMode)
        return QString();
    QString text = QLatin1Char('_') + replaceSpecialCharactersFromMatID(matIds.first());
    // Hyphens inside an identifier have become underscores, so a hyphen here always parts two
    // mats: "8x10" and "M-2" give "_8_10-M_2".
    for (qsizetype i = 1; i < matIds.size(); ++i)
        text += QLatin1Char('-') + replaceSpecialCharactersFromMatID(matIds.at(i));
    return text;
}

QString FVSpreadRenderer::replaceSpecialCharactersFromMatID(const QString &matId)
{
    QString result = matId;
    // The full stop is replaced so that an identifier cannot look like the start of an extension.
    // Only the lower-case "x" is matched; "8X10" keeps its letter.
    for (const char *special : {"/", "-", " ", "x", "."})
        result.replace(QLatin1String(special), QStringLiteral("_"));
    return result;
}

// Output names from an album specification's file-name scheme (downloaded with the catalogue)
// and from the values that fill it (mat and frame identifiers of layouts, the project name).
// Whatever they say, every path the renderer names must lie inside the export folder.
#include "FuzzSupport.h"

#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <render/FVSpreadRenderer.h>
#include <render/PackageFilenameManager.h>
#include <templates/TemplateLayout.h>

#include <QStringList>

namespace {

// Held without a trailing slash; the check below adds one, so that a sibling such as
// /fuzz/export2/a.jpg does not pass as inside.
const QString kRoot = QStringLiteral("/fuzz/export");

// An input is the scheme, a newline, then tab-separated values: two mat identifiers, two frame
// identifiers and the project name, in that order.
QByteArray seed(const char *scheme, const char *values)
{
    return QByteArray(scheme) + '\n' + QByteArray(values);
}

} // namespace

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    seeds.add(QStringLiteral("matted"),
              seed(R"({"spreads": {"file_name_format": "S<spreadNumberPadded>-<matID>", "path": "mats/<matID>"},
 "pages": {"file_name_format": "P<pageNumberPadded>", "path": "pages"},
 "individual_images": {"file_name_format": "<spreadNumber>_<frameSpreadGeometricalOrder>_<frameOrientation>_<framePrintSize>-<matID>", "path": "<frameID>"}})",
                   "8x10/A\tB.1\tM0\tM1\tMy Album"));
    // Each value here tries to leave the folder in its own way: the mat identifiers are ".." and
    // ".", the frame identifiers "/etc" and "\x", and the project name is "../up".
    seeds.add(QStringLiteral("climbing"),
              seed(R"({"spreads": {"file_name_format": "../<matID>", "path": "../../<frameID>"}})",
                   "..\t.\t/etc\t\\x\t../up"));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = Fuzz::bytes(data, size);
    const qsizetype split = input.indexOf('\n');
    // Without a newline the whole input is the scheme and every value is empty. Only the first
    // newline splits, so later ones stay inside the values.
    const QByteArray scheme = split < 0 ? input : input.left(split);
    const QStringList values =
        split < 0 ? QStringList() : QString::fromUtf8(input.mid(split + 1)).split(u'\t');
    // QList::value gives an empty string past the end, so an input with fewer than five values
    // needs no check of its own.
    const auto value = [&values](qsizetype i) { return values.value(i); };

    auto layout = std::make_shared<TemplateLayout>();
    layout->setSpreadSize(QSizeF(2048, 1024));
    layout->setPhysicalSpreadSize(QSizeF(24, 12));
    layout->setMatIds(QStringList{value(0), value(1)});
    QList<LayoutFramePtr> frames;
    QList<TimelineElementPtr> elements;
    // One frame in each half of the 2048-wide spread: x runs from 100 to 900 and from 1100 to
    // 1900. Values 2 and 3 name them, and each frame gets a timeline element.
    for (int i = 0; i < 2; ++i) {
        auto frame = std::make_shared<LayoutFrame>();
        frame->setFrame(QRectF(100 + 1000 * i, 100, 800, 700));
        frame->setLayoutOrder(i);
        frame->setFrameID(value(2 + i));
        frames.append(frame);
        elements.append(TimelineElement::create());
    }
    layout->setArrayFrames(frames);
    SpreadElementPtr spread = SpreadElement::create();
    // Index and page side come from bytes that also serve as text, so the input needs no extra
    // fields. A scheme starting with "{" (123) gives index 3, and the length modulo 3 picks the
    // side.
    spread->updateIndex(input.isEmpty() ? 0 : uchar(input.at(0)) % 4);
    spread->setPageSide(pageSideFromValue(input.size() % 3));
    spread->setOriginalLayout(layout);
    spread->setLayoutBleed(layout);
    spread->setLayout(layout);
    spread->setTimelineElements(elements);

    // Kind 0 names individual images, 1 whole spreads and 2 spreads cut to pages, all by the
    // fuzzed scheme; 3 names individual images with no scheme set, where the fuzzed values still
    // reach the renderer.
    for (int kind = 0; kind < 4; ++kind) {
        FVSpreadRenderer renderer;
        FVSpreadRendererSettings settings;
        settings.filenameScheme = kind < 3 ? std::optional<QString>(QString::fromUtf8(scheme))
                                           : std::nullopt;
        settings.projectName = value(4);
        settings.shouldPrintIndividualImages = kind == 0 || kind == 3;
        settings.cutSpreadToPages = kind == 2;
        settings.renderedSpreadLabelMode = QStringLiteral("spreadNumbers");
        settings.album = {.spreadsCount = 12, .pagesCount = 24, .outputSizeInPixels = {7200, 3600},
                          .outputDpi = 300, .primaryUnit = QStringLiteral("cm")};
        renderer.setSettings(settings);
        const QStringList paths = renderer.getPrintFileNamesForProject(
            settings.projectName, *spread, kRoot, kind == 2, false, QStringLiteral("%02i"), false,
            FVSpreadRenderer::ExportFileTypeJPEG);
        for (const QString &path : paths) {
            if (!path.isEmpty() && !path.startsWith(kRoot + QLatin1Char('/')))
                Fuzz::fail("a name leaves the export folder", path);
            // The prefix test alone would accept /fuzz/export/../a.jpg, which starts with the root
            // and still climbs out of it.
            if (path.contains(QStringLiteral("/../")) || path.contains(QStringLiteral("/./")))
                Fuzz::fail("a name keeps a relative component", path);
        }
    }
    // The result is dropped: here only a crash or a sanitizer report counts as a failure.
    PackageFilenameManager::createPageFoleTemplatesingTemplate(
        QString::fromUtf8(scheme), {{QStringLiteral("projectName"), value(4)},
                                    {QStringLiteral("companyName"), value(0)}});
    return 0;
}

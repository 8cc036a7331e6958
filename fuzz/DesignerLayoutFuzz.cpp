// A layout entering the designer: a custom-template file of the user's library, read as the
// library reads it, chosen for the album's first spread and opened in the designer; and the same
// document past the library's own checks, as the spread's original layout beside the layout it
// has (as a project file stores both) and as the layout the spread is fitted to. In the
// designer every frame is connected and its gaps kept, as after a move; after every step the
// frames stay finite, within bounds and within the designer's frame limit.
#include "DesignerFuzzSupport.h"

#include <foundation/FVJSON.h>
#include <foundation/PathsManager.h>
#include <librarydb/CustomTemplateStore.h>
#include <templates/LayoutFrame.h>
#include <templates/TemplateLayout.h>

#include <QDir>

#include <nlohmann/json.hpp>

namespace {

// Custom templates of one input that are opened; the rest are read only.
constexpr qsizetype kOpenedTemplates = 3;

QString folder()
{
    return PathsManager::sharedManager().pathUserLibraries() + QStringLiteral("/Fuzz");
}

SpreadElement &firstSpread()
{
    return *DesignerFuzz::document().album->spreadsForCurrentPublishingDestination().first();
}

/// The first spread's layouts as the album made them, kept for the end of every input.
struct SpreadLayouts
{
    TemplateLayoutPtr original;
    TemplateLayoutPtr layout;
    TemplateLayoutPtr layoutBleed;
};

const SpreadLayouts &madeLayouts()
{
    static const SpreadLayouts made = [] {
        SpreadElement &spread = firstSpread();
        return SpreadLayouts{spread.originalLayout(), spread.layout(), spread.layoutBleed()};
    }();
    return made;
}

void restoreFirstSpread()
{
    SpreadElement &spread = firstSpread();
    spread.setOriginalLayout(madeLayouts().original);
    spread.setLayoutBleed(madeLayouts().layoutBleed);
    spread.setLayout(madeLayouts().layout);
}

void design(const char *after)
{
    DesignerFuzz::Visit visit(DesignerFuzz::document());
    if (!visit.manager)
        return;
    DVManager &manager = *visit.manager;
    DesignerFuzz::checkDesigner(manager, after);
    manager.findConnectionsBetweenAllFrames();
    manager.updateTemplateLayoutFramesAfterOperation();
    DesignerFuzz::checkDesigner(manager, after);
}

QByteArray customFile(const nlohmann::json &object)
{
    const std::optional<QByteArray> bytes = FVJSON::JSONDataRepresentation(object);
    if (!bytes)
        Fuzz::fail("a layout's document does not serialize");
    return *bytes;
}

QByteArray customFile(const TemplateLayout &layout)
{
    return customFile(layout.jsonObject());
}

/// A copy of `layout` with `frames` in place of its own, each a copy of its first frame.
TemplateLayoutPtr withFrames(const TemplateLayout &layout, const QList<QRectF> &frames)
{
    TemplateLayoutPtr changed = layout.copy();
    QList<LayoutFramePtr> made;
    for (qsizetype i = 0; i < frames.size(); ++i) {
        LayoutFramePtr frame = layout.arrayFrames().first()->copy();
        frame->setFrame(frames.at(i));
        frame->setFrameID(QString::number(i + 1));
        made.append(frame);
    }
    changed->setArrayFrames(made);
    changed->setUniqueKey(layout.uniqueKey() + QStringLiteral("-changed"));
    return changed;
}

QList<QRectF> grid(QSizeF spread, int side)
{
    QList<QRectF> frames;
    const QSizeF cell(spread.width() / side, spread.height() / side);
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column)
            frames.append(QRectF(QPointF(column * cell.width(), row * cell.height()),
                                 cell * 0.9));
    }
    return frames;
}

} // namespace

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    const TemplateLayoutPtr made = madeLayouts().original;
    if (!made || made->arrayFrames().isEmpty())
        Fuzz::fail("the album's first spread has no layout of frames");
    seeds.add(QStringLiteral("first-spread"), customFile(*made));
    const QList<TemplateLayoutPtr> spreads = DesignerFuzz::document().index.spreadBaseTemplates();
    for (qsizetype i = 0; i < std::min<qsizetype>(3, spreads.size()); ++i)
        seeds.add(QStringLiteral("square-spread-%1").arg(i + 1), customFile(*spreads.at(i)));
    const QSizeF size = made->spreadSize();
    seeds.add(QStringLiteral("grid-of-36"), customFile(*withFrames(*made, grid(size, 6))));
    seeds.add(QStringLiteral("grid-of-900"), customFile(*withFrames(*made, grid(size, 30))));
    // Frames are written in single precision; the document carries what a float cannot.
    nlohmann::json huge = made->jsonObject();
    huge["frames"][0]["width"] = 1e308;
    huge["frames"][0]["height"] = 1e308;
    seeds.add(QStringLiteral("frame-1e308"), customFile(huge));
    TemplateLayoutPtr thin = made->copy();
    thin->setSpreadSize(QSizeF(0, size.height()));
    seeds.add(QStringLiteral("spread-of-zero-width"), customFile(*thin));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = Fuzz::bytes(data, size);
    SpreadElement &spread = firstSpread();
    (void)madeLayouts();
    {
        // The user's library folder, read as the library reads it.
        QDir(folder()).removeRecursively();
        Fuzz::writeFile(folder() + QStringLiteral("/fuzzed.json"), bytes);
        DBLibraryWrapper index;
        {
            const Fuzz::QuietStandardError quiet;
            index.readCustomTemplatesFromFolder(folder());
        }
        const QList<TemplateLayoutPtr> custom = index.customTemplates();
        for (qsizetype i = 0; i < std::min(kOpenedTemplates, custom.size()); ++i) {
            if (const QString problem = LayoutBounds::layoutProblem(*custom.at(i)); !problem.isEmpty())
                Fuzz::fail("the library took a custom template out of bounds:", problem);
            spread.setOriginalLayout(custom.at(i));
            spread.translateLayout(custom.at(i));
            design("a custom template in the designer:");
            restoreFirstSpread();
        }
    }
    bool valid = false;
    {
        const Fuzz::QuietStandardError quiet;
        valid = CustomTemplateStore::isValidCustomTemplateJsonData(bytes);
    }
    const std::optional<nlohmann::json> json = valid ? FVJSON::jsonObjectFromData(bytes) : std::nullopt;
    if (json && json->is_object()) {
        const auto layout = std::make_shared<TemplateLayout>(*json);
        spread.setOriginalLayout(layout);
        design("an original layout past the library's checks:");
        spread.translateLayout(layout);
        design("a layout past the library's checks:");
        restoreFirstSpread();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}

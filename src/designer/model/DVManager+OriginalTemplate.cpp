// The edited layout back into a template at the library template's size.
#include "DVManager.h"

#include "DVTemplateConverter.h"

#include <platform/Log.h>
#include <templates/LayoutBounds.h>
#include <templates/TemplateTranslationUtilities.h>

TemplateLayoutPtr DVManager::createOriginalTemplateLayout(bool rearrange)
{
    return createOriginalTemplateLayoutWithRearragne(rearrange, false);
}

TemplateLayoutPtr DVManager::createOriginalTemplateLayoutWithRearragne(bool rearrange,
                                                                     bool isForSave)
{
    DVTemplateLayout &designerLayout = *m_designerLayout;
    DVParameters &inputs = *m_parameters;
    const double physicalWidth = designerLayout.physicalSpreadSize().width();
    const double q = physicalWidth > 0 ? 2048.0 / physicalWidth : 0.0;
    const QSizeF bleed = inputs.bleedZone * q;
    const double innerBleed = inputs.insideBleed * q;

    bool allIsZeroGap = false;
    TemplateTranslationUtilities::findConnectionsForDesignerTemplateLayout(
        designerLayout, inputs.spreadGap, &allIsZeroGap);
    if (!designerLayout.isCustomTemplate())
        designerLayout.updateCustomTemplateUniqueKey(QString());
    designerLayout.updateCustomTemplateVersion();

    TemplateLayoutPtr layout = TemplateTranslationUtilities::createOriginalTemplateLayoutFromTranslated(
        m_designerLayout, inputs.originalTemplateSize, PageSide(inputs.spreadPageSide), bleed,
        innerBleed);
    if (!layout)
        return nullptr;
    layout->setGuides(designerLayout.staticGuidesJsonObjects());

    if (allIsZeroGap && !isForSave) {
        inputs.spreadGap = 0;
        inputs.spreadElement->updateTemplateLayoutGapDistance(0);
    }
    // Back from the spread's gap to the library's, both in units of the library template. The
    // spread's gap lies between the fitted frames as the album fits them (scaled up by the
    // whole spread's width over the trim width) and has grown with the template since.
    const double fittedWidth = designerLayout.spreadSize().width();
    const double fitScale = fittedWidth > 0 ? inputs.layoutNoBleedSize.width() / fittedWidth : 1.0;
    const double libraryGap = gapInTemplateUnits(inputs.libraryGap, *layout);
    const double spreadGap = gapInTemplateUnits(inputs.spreadGap, *layout) * fitScale;
    layout = TemplateTranslationUtilities::translateTemplateLayout(*layout, libraryGap, spreadGap);

    const QString thin = QStringLiteral(" Thin");
    const QString clean = QStringLiteral(" Clean");
    if (layout->libraryName().contains(thin) || layout->uniqueKey().contains(thin)) {
        layout->setLibraryName(layout->libraryName().replace(thin, clean));
        layout->setUniqueKey(layout->uniqueKey().replace(thin, clean));
    }

    DVTemplateConverter::validateBackgroundFrames(*layout, rearrange ? &designerLayout : nullptr);
    if (const std::optional<RearrangementResult> order =
            DVTemplateConverter::getRearrangesForTemplateLayout(*layout)) {
        if (rearrange)
            designerLayout.sortFramesWithRearrange(*order);
        DVTemplateConverter::sortFramesInTemplateLayout(*layout, *order);
    }
    DVTemplateConverter::buildCorrectParametersForTemplateLayout(*layout);
    // What goes on from here is saved as the user's template and written into the project.
    if (const QString problem = LayoutBounds::layoutProblem(*layout); !problem.isEmpty()) {
        FV_LOG(QStringLiteral("The designed layout is not made a template: %1.").arg(problem));
        return nullptr;
    }
    return layout;
}

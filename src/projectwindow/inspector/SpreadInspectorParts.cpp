/*
 * Stores functions that make the concrete spread, project summary and proofing views in
 * InspectorPanelParts; no view is built until one of those functions is called.
 */
#include "SpreadInspectorParts.h"

#include "ClientProofingWebView.h"
#include "ProjectInfoContextView.h"
#include "RightPanelSuperview.h"
#include "SpreadContextView.h"

namespace SpreadInspectorParts {

void fill(InspectorPanelParts &parts)
{
    parts.spreadContextView = &SpreadContextView::make;
    parts.projectInfoContextView = &ProjectInfoContextView::make;
    parts.proofingWebView = [] { return std::make_unique<ClientProofingWebView>(); };
}

void installStandard()
{
    fill(InspectorPanelParts::standard());
}

} // namespace SpreadInspectorParts

#pragma once

struct InspectorPanelParts;

/// The spread inspector, the project summary and the proofing page as the inspector panel's
/// parts.
namespace SpreadInspectorParts {

/// Fills the parts with the program's views.
void fill(InspectorPanelParts &parts);
/// Fills InspectorPanelParts::standard() (once, at start-up).
void installStandard();

} // namespace SpreadInspectorParts

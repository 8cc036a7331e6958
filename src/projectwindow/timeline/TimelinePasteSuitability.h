#pragma once
#include <QString>

class AlbumManager;
class PasteboardContainer;
class QWidget;

/// Compares a container copied in one project with the album that receives it: warns once
/// about a different album type, template library, proportions, inner bleed or template filter
/// (copied spreads only), and, where the album's specification restricts borders, gaps or
/// background frames, reports and repairs what does not fit. It never refuses the paste; every
/// alert has the single button "OkPopupAlertButton". Main thread.
namespace TimelinePasteSuitability {

/// What the check needs of the receiving project beyond its album.
struct Target
{
    /// The album's template library (the last of the document's libraries).
    QString albumLibraryName;
    /// The shown name of the album's current template filter.
    QString templateFilterName;
    QWidget *alertParent = nullptr;
};

/// May change the container in place, before the caller pastes it.
void checkPasteboardContainerForSuitablePaste(PasteboardContainer &container,
                                              const AlbumManager &album, const Target &target);

} // namespace TimelinePasteSuitability

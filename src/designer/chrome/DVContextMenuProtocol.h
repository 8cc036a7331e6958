#pragma once

class QAction;

/// The designer's menu actions that the canvas forwards from the main menu and the context
/// menu to the menu manager, each with the item that sent it.
class DVContextMenuProtocol
{
public:
    virtual ~DVContextMenuProtocol() = default;
    virtual void processFlipHorizontally(QAction *sender) = 0;
    virtual void processFlipVertically(QAction *sender) = 0;
    virtual void processBringToFront(QAction *sender) = 0;
    virtual void processBringForward(QAction *sender) = 0;
    virtual void processSendBackWard(QAction *sender) = 0;
    virtual void processSendToBack(QAction *sender) = 0;
    virtual void processRevealInFinder(QAction *sender) = 0;
    virtual void processRevealInImageBrowser(QAction *sender) = 0;
    virtual void processEditInPhotoshop(QAction *sender) = 0;
    virtual void processReloadFromOriginal(QAction *sender) = 0;
    virtual void processReplaceImage(QAction *sender) = 0;
    /// The item's "tag" property is the frame-ratio list's index.
    virtual void processFrameRatio(QAction *sender) = 0;
};

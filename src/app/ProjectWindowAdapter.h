#pragma once
#include "ProjectWindowInterface.h"

#include <memory>

class FVProjectWindow;

/// A project window as the application shell asks it: it owns the window and answers the
/// shell's questions from it. Main thread.
class ProjectWindowAdapter final : public ProjectWindowInterface
{
public:
    explicit ProjectWindowAdapter(std::unique_ptr<FVProjectWindow> window);
    ~ProjectWindowAdapter() override;

    FVProjectWindow *projectWindow() const { return m_window.get(); }

    QWidget *window() const override;
    bool isKeyWindow() const override;
    double lastEditTime() const override;
    void incrementProjectTimeUsage() override;
    qint64 projectEditingTime() const override;
    bool isDesignerViewMode() const override;
    void updateImagesBrowser() override;
    void updateSpreadsView() override;
    void updateTimelineView() override;
    void updateContextView() override;
    void updateDVContentView() override;
    /// The designer's frames: nothing while the window has no designer.
    void updateDVFramesImageNumbers(bool hide) override;
    /// Nothing while the window has no export window.
    void exportAlbum() override;
    void handButtonSelected() override;
    void mouseButtonSelected() override;
    void selectAllSpreads() override;
    /// Nothing while the window shows no company hints.
    void showHintWithType(qint32 type) override;
    /// Nothing while the window has no import entry.
    void importImagesToProjectWithPaths(const QStringList &paths) override;
    void orderFront() override;
    QString getCurrentFilteringModeHintText() const override;

private:
    std::unique_ptr<FVProjectWindow> m_window;
};

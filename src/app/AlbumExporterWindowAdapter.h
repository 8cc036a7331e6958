#pragma once
#include <projectwindow/AlbumExporterWindowInterface.h>

#include <memory>

class AlbumExporterWindow;
class FVProjectDocument;

/// The export window as a project window holds it: made for the window's document and
/// filled with the program's services.
class AlbumExporterWindowAdapter final : public AlbumExporterWindowInterface
{
public:
    explicit AlbumExporterWindowAdapter(FVProjectDocument &document);
    ~AlbumExporterWindowAdapter() override;

    /// The project window's factory.
    static std::unique_ptr<AlbumExporterWindowInterface> make(FVProjectDocument &document);

    AlbumExporterWindow *window() const { return m_window.get(); }

    void showOutdatedAlert() override;
    QString currentFVProjectId() const override;
    bool isExportToCloudProofingActive() const override;
    bool isFinishingExportToCloudProofing() const override;
    bool isWindowVisible() const override;
    void raiseWindow() override;
    void setDefaultValues() override;
    void setExportRange(const QString &range) override;
    void updateExportRange() override;
    void preselectCloudProofingExport() override;
    void beginSheetForWindow(QWidget *window, std::function<void()> didClose) override;
    QVariantMap currentExportOptions() const override;

private:
    std::unique_ptr<AlbumExporterWindow> m_window;
};

#pragma once
#include "ShellWindowController.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class PictureView;
class QLabel;

/// The about window: the brand's picture with the version, the build identifier, the
/// album-companies catalogue in use and the build date. Made once; its text is rebuilt before
/// every showing, so a newer catalogue shows at once.
class AboutWindowController final : public QObject, public ShellWindowController
{
    Q_OBJECT
public:
    static constexpr double kVersionLineSpacing = 2.7;

    /// `activeDataBaseVersion` names the catalogue in use (empty for none).
    explicit AboutWindowController(std::function<QString()> activeDataBaseVersion,
                                   QObject *parent = nullptr);
    ~AboutWindowController() override;

    QWidget *window() override;
    void updateWindow() override;

    /// The localised "BuildVersrion" text: version, build, catalogue suffix, build date.
    QString versionText() const;
    /// " / DEDAR <version>", or empty for an empty version.
    static QString catalogueSuffix(const QString &activeDataBaseVersion);

    QLabel *versionLabel() const { return m_versionLabel; }
    PictureView *mainBackgroundImage() const { return m_mainBackgroundImage; }

private:
    void windowDidLoad();

    std::function<QString()> m_activeDataBaseVersion;
    std::unique_ptr<QWidget> m_window;
    PictureView *m_mainBackgroundImage = nullptr;
    QLabel *m_versionLabel = nullptr;
};

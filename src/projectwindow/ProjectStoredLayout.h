#pragma once
#include <QRect>
#include <QRectF>
#include <QString>
#include <QVariantMap>
#include <QtGlobal>

class FVProjectWindow;
class QWidget;
struct XMLElement;

/// What a project window keeps between runs and puts back: the split positions, the panels
/// shown and the fit mode in the setting "mainWindowProperty", the frame the user gave the
/// window, and in the document's window settings the active spread and the last import folder;
/// an older project file brings the panels' parameters as XML instead. The active spread is
/// shown once the window is on the screen. Owned by the window. Main thread.
class ProjectStoredLayout final
{
public:
    /// The setting that keeps the frame the user last gave a project window, as rectangle text.
    static constexpr const char *kProjectWindowFrameKey = "projectWindowFrame";

    explicit ProjectStoredLayout(FVProjectWindow &window);

    /// The frame the user last gave a project window; null when none is stored.
    static QRect storedWindowFrame();

    /// Stores the layout and the window's frame, then the window settings.
    void cashProjectSettings();
    void saveUISettings();
    void restoreProjectSettings();
    void restoreUISettings();
    /// Scrolls both strips to the spread active when the project was saved, once the window is
    /// on the screen; false when there is none to go back to.
    bool showRestoredActiveSpread();
    /// The frame a stored frame gives the subview.
    QRectF validateFrameForView(const QRectF &frame, const QWidget *view) const;
    /// The layout as the setting "mainWindowProperty" holds it.
    QVariantMap currentLayoutProperty() const;
    QString asXMLString() const;
    void fromXMLElement(const XMLElement &windowParams);

private:
    FVProjectWindow &m_window;
    /// The spread the project was saved with active, until the window has scrolled to it.
    qint64 m_restoredActiveSpreadIndex = -1;
};

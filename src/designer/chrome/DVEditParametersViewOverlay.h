#pragma once
#include <QWidget>

class DVEditTextParametersView;

/// The part of the text-attribute panel whose hovering keeps the panel opaque: the panel fades
/// to 35 % while the pointer is away from it and back to full when it returns. It lies over
/// the whole panel and lets every click through. Main thread only.
class DVEditParametersViewOverlay : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kAwayOpacity = 0.35;
    static constexpr int kFadeMilliseconds = 300;

    explicit DVEditParametersViewOverlay(QWidget *parent = nullptr);
    DVEditTextParametersView *parentEditView() const { return m_parentEditView; }
    void setParentEditView(DVEditTextParametersView *panel)
    {
        m_parentEditView = panel;
    } // not owned
    /// Fades the panel in (entered) or out (exited).
    void mouseEntered();
    void mouseExited();

private:
    void fadeTo(double opacity);

    DVEditTextParametersView *m_parentEditView = nullptr;
};

#pragma once
#include <QFrame>

class NewLibraryOrientationView;

class NewLibraryOrientationViewDelegate
{
public:
    virtual ~NewLibraryOrientationViewDelegate() = default;
    virtual void newLibraryOrientationViewDidClick(NewLibraryOrientationView *view) = 0;
};

/// A clickable area of the add-library dialog around one library kind; what it shows is its
/// children. A press reports to the delegate.
class NewLibraryOrientationView final : public QFrame
{
    Q_OBJECT
public:
    using QFrame::QFrame;

    NewLibraryOrientationViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(NewLibraryOrientationViewDelegate *delegate)
    {
        m_delegate = delegate;
    } // not owned

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    NewLibraryOrientationViewDelegate *m_delegate = nullptr;
};

#pragma once
#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QWidget>

class CustomExpandedView;

class CustomExpandedViewProtocol
{
public:
    virtual ~CustomExpandedViewProtocol() = default;
    /// Sent after every change of the section's height.
    virtual void expandedViewChangedSize(CustomExpandedView *view) = 0;
};

/// A titled section: a header strip with a checkable disclosure button that switches between
/// the collapsed height (the header alone) and the expanded height. A click on the header
/// toggles it too. Its top edge (and so its header) stays in place. The header, centre group,
/// title and button are built by the owner and handed in.
class CustomExpandedView : public QWidget
{
    Q_OBJECT
public:
    explicit CustomExpandedView(QWidget *parent = nullptr);

    void setHeaderView(QWidget *header);
    QWidget *headerView() const { return m_headerView; }
    void setCenterView(QWidget *center) { m_centerView = center; }
    QWidget *centerView() const { return m_centerView; }
    void setExpandedViewTitleTextField(QLabel *title) { m_titleField = title; }
    QLabel *expandedViewTitleTextField() const { return m_titleField; }
    /// The disclosure button; made checkable, its clicks toggle the section.
    void setExpandViewButton(QAbstractButton *button);
    QAbstractButton *expandViewButton() const { return m_expandViewButton; }

    bool isViewExpanded() const;
    void setViewExpanded(bool expanded);
    void expandViewButtonPressed();
    void setViewTitle(const QString &title);
    double currentViewHeight() const;

    CustomExpandedViewProtocol *delegate() const { return m_delegate; }
    void setDelegate(CustomExpandedViewProtocol *delegate) { m_delegate = delegate; } // not owned
    double minViewHeigh() const { return m_minViewHeigh; }
    void setMinViewHeigh(double height) { m_minViewHeigh = height; }
    double maxViewHeigh() const { return m_maxViewHeigh; }
    void setMaxViewHeigh(double height) { m_maxViewHeigh = height; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointer<QWidget> m_headerView;
    QPointer<QWidget> m_centerView;
    QPointer<QLabel> m_titleField;
    QPointer<QAbstractButton> m_expandViewButton;
    CustomExpandedViewProtocol *m_delegate = nullptr;
    double m_minViewHeigh = 0;
    double m_maxViewHeigh = 0;
};

#pragma once
#include <QList>
#include <QPixmap>
#include <QWidget>

class EqualButtonDelegate
{
public:
    virtual ~EqualButtonDelegate() = default;
    virtual void equalButtonDidChangeState(qint32 state) = 0;
};

/// The rating filter's comparison toggle: 2 at least, then 0 at most, then 1 exactly, round
/// again; one picture per state. Main thread.
class EqualButton final : public QWidget
{
    Q_OBJECT
public:
    explicit EqualButton(QWidget *parent = nullptr);

    /// One picture per state, in state order; shows the "at least" one.
    void setOrderedImages(const QList<QPixmap> &images);
    const QList<QPixmap> &orderedImages() const { return m_orderedImages; }
    qint32 currentState() const { return m_currentState; }
    EqualButtonDelegate *delegate() const { return m_delegate; }
    void setDelegate(EqualButtonDelegate *delegate) { m_delegate = delegate; } // not owned

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    qint32 m_currentState = 2;
    QPixmap m_currentImage;
    QList<QPixmap> m_orderedImages;
    EqualButtonDelegate *m_delegate = nullptr; // not owned
};

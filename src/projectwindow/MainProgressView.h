#pragma once
#include <images/ImagesManagerDelegate.h>

#include <QFont>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <limits>
#include <memory>
#include <optional>

class FVProjectDocument;
class IconButton;
class Popover;
class QTimer;

/// The status field in the middle of the project window's toolbar: one line of text, by default
/// the album summary (spreads and used images), otherwise the newest of a few queued messages,
/// each tagged with a state: 0 summary, 1 template picker closed, 2 template-picker result,
/// 3 images loading (with the spinner), 4 to 6 drag feedback. The queue holds at most one entry
/// per state and shows its last entry. The field grows to fit its text and stays centred in its
/// parent.
///
/// As the image library's delegate it shows the progress of imports: the reports come from
/// worker threads and reach the field by queued calls; nothing waits for them. Main thread.
class MainProgressView final : public QWidget, public ImagesManagerDelegate
{
    Q_OBJECT
public:
    struct QueueEntry
    {
        QString value;
        qint32 priority = 0;
        friend bool operator==(const QueueEntry &, const QueueEntry &) = default;
    };

    static constexpr qint64 kNotFound = std::numeric_limits<qint64>::max();
    static constexpr qreal kMinimumWidth = 355;
    static constexpr qreal kTextPadding = 80;
    static constexpr int kFieldHeight = 26;

    explicit MainProgressView(QWidget *parent = nullptr);
    ~MainProgressView() override;

    /// The queue, the background, the popover, the spinner (hidden, running), the text
    /// attributes and the summary.
    void customInit();
    FVProjectDocument *document() const { return m_document; }
    void setDocument(FVProjectDocument *document) { m_document = document; } // not owned

    /// Adds (or, for the picker's states, drops) a message; without a text only re-evaluates the
    /// queue. The state given is recorded.
    void updateInformationQueueWithState(qint32 state, const std::optional<QString> &info);
    /// A loading or picker message comes back to the end of the queue; without either the
    /// summary replaces every message.
    void updateInformationQueue();
    /// Empties the queue and puts the album summary in it (no redraw).
    void restoreStateToDefault();
    /// Shows the last entry, resizes the field to the text and centres it.
    void displayCurrentState();
    /// The position of the entry of the state, or kNotFound.
    qint64 indexOfObjectInQueueWithValue(qint32 state) const;
    void createFontAttributes();
    /// Shows the popover under the popover button.
    void showPopoverView();

    /// "N spreads M of T images used".
    QString albumSummary() const;
    const QList<QueueEntry> &informationQueue() const { return m_informationQueue; }
    QString currentTextLabel() const { return m_currentTextLabel; }
    qint32 currentState() const { return m_currentState; }
    QWidget *spinner() const { return m_spinner; }
    IconButton *popoverButton() const { return m_popoverButton; }
    Popover *popover() const { return m_popover.get(); }
    QFont textFont() const { return m_font; }
    QColor textColor() const { return m_textColor; }
    /// The width the field takes for a text of that measured width.
    static qreal fieldWidthForTextWidth(qreal textWidth);
    /// The measured width of a text in the field's font.
    qreal textWidth(const QString &text) const;

    // ImagesManagerDelegate, from worker threads.
    void imagesManagerDidUpdateCountOfLoadedImages(ImagesManager *manager, qint64 loadedCount,
                                                   qint64 totalCount) override;
    void imagesManagerDidFinishImporting(ImagesManager *manager) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void removeEntryOfState(qint32 state);
    void moveEntryToEnd(qint64 position);
    void setSpinnerShown(bool shown);
    void centreInParent();
    void showLoadingProgress(qint64 totalCount);
    void finishLoadingProgress();

    QWidget *m_spinner = nullptr;         // child
    IconButton *m_popoverButton = nullptr; // child
    std::unique_ptr<Popover> m_popover;
    QFont m_font;
    QColor m_textColor;
    QColor m_shadowColor;
    QPointF m_shadowOffset;
    QList<QueueEntry> m_informationQueue;
    QPixmap m_backgroundLeftImage;
    QPixmap m_backgroundCenterImage;
    QPixmap m_backgroundRightImage;
    QString m_currentTextLabel;
    qint32 m_currentState = 0;
    FVProjectDocument *m_document = nullptr; // not owned
    QPointer<QWidget> m_watchedParent;
};

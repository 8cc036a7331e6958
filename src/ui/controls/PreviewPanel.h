#pragma once
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

/// One item the preview panel shows: a local file and its title.
struct PreviewItem
{
    QString localPath;
    QString title;
};

/// What the preview panel asks of the view that controls it.
class PreviewPanelDataSource
{
public:
    virtual ~PreviewPanelDataSource() = default;
    virtual qint64 numberOfPreviewItems() const = 0;
    virtual std::optional<PreviewItem> previewItemAtIndex(qint64 index) const = 0;
};

/// The one preview window of the program: shows the items of its data source one at a time,
/// starting at the first; the arrow keys page through them (wrapping round) and the space bar
/// or Escape closes it. Pictures are read off the GUI thread from local files only, upright,
/// with a bounded allocation. Main thread only.
class PreviewPanel : public QWidget
{
    Q_OBJECT
public:
    /// Largest decode the panel allows, in megabytes.
    static constexpr int kAllocationLimitMegabytes = 512;

    static PreviewPanel *sharedPreviewPanel();
    static bool sharedPreviewPanelExists();

    /// Not owned; the panel forgets a data source that goes with `owner`.
    void setDataSource(PreviewPanelDataSource *dataSource, QObject *owner);
    PreviewPanelDataSource *dataSource() const;
    /// Shows the panel at the first item and makes it the active window.
    void makeKeyAndOrderFront();
    void orderOut();
    void reloadData();

    qint64 currentPreviewItemIndex() const { return m_index; }
    void setCurrentPreviewItemIndex(qint64 index);
    QString currentTitle() const { return m_title; }
    QString currentPath() const { return m_path; }
    /// The picture shown now (null while it is read or when it cannot be read).
    QImage currentImage() const { return m_image; }
    /// True while a picture is being read.
    bool isLoading() const { return m_loading; }

    /// Reads a local picture upright, scaled to fit `maximumSize` pixels; null on failure.
    static QImage readPreviewImage(const QString &localPath, const QSize &maximumSize);

Q_SIGNALS:
    void previewItemChanged(qint64 index);
    void imageLoaded(qint64 index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    explicit PreviewPanel(QWidget *parent = nullptr);
    void showCurrentItem();

    PreviewPanelDataSource *m_dataSource = nullptr;
    QPointer<QObject> m_dataSourceOwner;
    qint64 m_index = 0;
    QString m_title;
    QString m_path;
    QImage m_image;
    bool m_loading = false;
    quint64 m_serial = 0;
};

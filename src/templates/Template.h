#pragma once
#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace LayerOrdering {

class Frame;

/// One template as the frame-order checker sees it: the compressed contents code, its
/// expansion (two characters per frame, the background frame not described), the background
/// alignment and the frames. The template owns its frames; `frames()` is their current order
/// (input order until the ordering replaces it).
class Template
{
public:
    Template(int id, const QString &contentsString, int backgroundAlignment);
    ~Template();
    Template(const Template &) = delete;
    Template &operator=(const Template &) = delete;

    int id() const { return m_id; }
    void setId(int id) { m_id = id; }
    QString contentsString() const { return m_contentsString; }
    QString expandedContents() const { return m_expandedContents; }
    int backgroundAlignment() const { return m_backgroundAlignment; }
    void setBackgroundAlignment(int value) { m_backgroundAlignment = value; }
    bool pagesSplit() const { return m_pagesSplit; }
    void setPagesSplit(bool value) { m_pagesSplit = value; }
    bool hasBackgroundFrame() const { return m_backgroundAlignment != 0; }

    /// Takes ownership, appends the frame and sets its priority from the expanded contents.
    Frame *addFrame(std::unique_ptr<Frame> frame);
    const QList<Frame *> &frames() const { return m_frames; }
    /// A new order of the template's own frames.
    void setFrames(const QList<Frame *> &frames);
    /// Whether the frame at `position` of the list is marked with a star.
    bool isPriorityFrame(qsizetype position) const;
    /// Index of the frame in the list, -1 when absent.
    qsizetype templatePositionNumber(const Frame *frame) const;

    /// Rebuilds the expanded contents and the contents string from the current frame order.
    void generateContentsStrings();
    /// Stars dropped, each run of equal letters (blanks ignored) as its length and letter.
    static QString compressContentsString(const QString &expandedContents);
    /// At most the first three groups of the contents code, expanded.
    static QString expandContentsString(const QString &contentsString);

private:
    int m_id = 0;
    QString m_contentsString;
    QString m_expandedContents;
    int m_backgroundAlignment = 0;
    bool m_pagesSplit = false;
    std::vector<std::unique_ptr<Frame>> m_ownedFrames;
    QList<Frame *> m_frames;
};

} // namespace LayerOrdering

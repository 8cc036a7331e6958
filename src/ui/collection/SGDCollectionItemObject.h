#pragma once
#include <QImage>
#include <QString>

#include <memory>

/// One record of the spread grid: a spread in album order with its thumbnail bitmap, its count
/// of open proofing tasks and three flags. Records are shared: a refill keeps the records of
/// unchanged spreads as the same objects.
class SGDCollectionItemObject
{
public:
    QString objUUID() const { return m_objUUID; }
    void setObjUUID(const QString &uuid) { m_objUUID = uuid; }
    qint64 objBadgeCount() const { return m_objBadgeCount; }
    void setObjBadgeCount(qint64 count) { m_objBadgeCount = count; }
    /// The thumbnail bitmap (rendered 100 pixels wide by the spreads list).
    QImage objImgData() const { return m_objImgData; }
    void setObjImgData(const QImage &image) { m_objImgData = image; }
    bool wasChanged() const { return m_wasChanged; }
    void setWasChanged(bool changed) { m_wasChanged = changed; }
    bool isNeedShowWarningIcon() const { return m_needShowWarningIcon; }
    void setNeedShowWarningIcon(bool show) { m_needShowWarningIcon = show; }
    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }

private:
    QString m_objUUID;
    qint64 m_objBadgeCount = 0;
    QImage m_objImgData;
    bool m_wasChanged = false;
    bool m_needShowWarningIcon = false;
    bool m_active = false;
};

using SGDCollectionItemObjectPtr = std::shared_ptr<SGDCollectionItemObject>;
